#pragma once
// The graphics service's text side: the default font, measuring a text and
// shortening it to a width.
//
// Two metrics, chosen per service (setMetrics):
// - kFixedMetrics, the default, the same on every machine, for tests: a line
//   is the font's size high, each character (a Unicode code point; a lone
//   surrogate counts as one) half the size wide. Bounds of n characters are
//   (0, 0, n * size / 2, size); a size that is not finite or below 0 counts
//   as 0.
// - kCairoMetrics, what the image port draws with: cairo's text advance and
//   line height for the font's face, bold bit and size.
// Whole-unit bounds round the right and bottom edges up.
//
// Shortening mode 6 (kShortenEnd) cuts a text that is wider than the width at
// its end, between characters, and appends "..." so that it fits; when not
// even "..." fits, the text becomes empty. A text that fits is kept, as is
// any text under another mode.

#include "platform/guiapi/GraphicsTypes.h"

#include <atomic>
#include <cstdint>
#include <mutex>

struct IGraphicsText
{
	enum Metrics : int32_t
	{
		kFixedMetrics = 0,
		kCairoMetrics = 1
	};

	enum ShortenMode : int32_t
	{
		kShortenEnd = 6
	};

	/** Made on first use, once even when threads ask at the same time; lives
	    as long as the service. */
	virtual const GraphicsFont& getDefaultFont () = 0;
	virtual RectF measureTextF (const String& text, const GraphicsFont& font) = 0;
	virtual Rect measureText (const String& text, const GraphicsFont& font) = 0;
	/** True when the text was changed. */
	virtual bool shortenText (String& text, float maxWidth, const GraphicsFont& font, int32_t mode) = 0;

	virtual void setMetrics (int32_t metrics) = 0;
	virtual int32_t getMetrics () const = 0;

protected:
	~IGraphicsText () = default;
};

/** The service itself; GetGraphicsText answers the process's one, tests may
    make their own. */
class GraphicsTextService: public IGraphicsText
{
public:
	/** The default font: "Sans", 12 units, plain. */
	static constexpr float kDefaultSize = 12.f;

	GraphicsTextService ();
	~GraphicsTextService ();

	const GraphicsFont& getDefaultFont () override;
	RectF measureTextF (const String& text, const GraphicsFont& font) override;
	Rect measureText (const String& text, const GraphicsFont& font) override;
	bool shortenText (String& text, float maxWidth, const GraphicsFont& font, int32_t mode) override;
	void setMetrics (int32_t metrics) override { this->metrics = metrics; }
	int32_t getMetrics () const override { return metrics; }

	/** How many times the default font was made (1 after any use). */
	int32_t countDefaultFontsMade () const { return defaultFontsMade; }

private:
	std::once_flag defaultFontOnce;
	GraphicsFont* defaultFont = nullptr;
	std::atomic<int32_t> defaultFontsMade {0};
	std::atomic<int32_t> metrics {kFixedMetrics};
};

/** The one text service of the process; never null, never released. */
IGraphicsText* GetGraphicsText ();
