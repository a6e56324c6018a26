/*
 * Measures text and cuts it to a width with an ellipsis. A String is first read as UTF-16 units
 * and split into characters, then PrefixMeasure gives the width of a prefix, either from Cairo or
 * from a simple estimate, depending on the service's metrics setting. Shortening searches for the
 * longest prefix that fits, using the same measure as measureTextF, so both agree on what fits.
 * Unusable fonts measure as zero rather than failing.
 */
#include "platform/gui/GraphicsText.h"

#include "graphics/CairoText.h"
#include "graphics/TextUnits.h"

#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr const char* kEllipsis = "...";
constexpr size_t kEllipsisLength = 3;

float usableSize (const GraphicsFont& font)
{
	// A NaN, infinite, zero or negative size becomes 0, which makes the estimated width and height
	// 0 too.
	return std::isfinite (font.size) && font.size > 0 ? font.size : 0.f;
}

int32_t roundUp (float value)
{
	// Written as a negation so that NaN, for which every comparison is false, gives 0 as well.
	if (!(value > 0))
		return 0;
	// As a float the largest int32_t rounds up to 2^31, so this catches every value whose
	// conversion below would overflow. Smaller values round up: 12.1 gives 13.
	if (value >= float (std::numeric_limits<int32_t>::max ()))
		return std::numeric_limits<int32_t>::max ();
	return int32_t (std::ceil (value));
}

struct CairoContextDeleter
{
	void operator() (cairo_t* context) const { cairo_destroy (context); }
};
using CairoContext = std::unique_ptr<cairo_t, CairoContextDeleter>;

/** Widths of a text's prefixes under one font and one kind of metrics. */
class PrefixMeasure
{
public:
	PrefixMeasure (const GraphicsFont& font, int32_t metrics)
	: size (usableSize (font))
	{
		if (metrics == IGraphicsText::kCairoMetrics)
		{
			context.reset (CairoText::createMeasuringContext ());
			if (context && !CairoText::selectFont (context.get (), font))
				context.reset ();
			// Set even when no context could be made or the font was refused. Cairo metrics then
			// report 0 for width and height instead of falling back to the estimate.
			cairo = true;
		}
	}

	/** Width of characters characters, held in units [0, end), then suffix. */
	float width (const std::u16string& units, size_t end, size_t characters, const char* suffix,
	             size_t suffixCharacters) const
	{
		// The estimate takes half the font size per character: at size 12, 10 characters plus a
		// 3-character suffix give 13 * 12 / 2 = 78.
		if (!cairo)
			return float ((double (characters) + double (suffixCharacters)) * size / 2);
		if (!context)
			return 0;
		return float (CairoText::measureWidth (context.get (), TextUnits::toUtf8 (units, 0, end, suffix)));
	}

	float height () const
	{
		if (!cairo)
			return size;
		return context ? float (CairoText::lineHeight (context.get ())) : 0.f;
	}

private:
	float size;
	bool cairo = false;
	CairoContext context;
};

} // namespace

GraphicsTextService::GraphicsTextService () = default;

GraphicsTextService::~GraphicsTextService ()
{
	delete defaultFont;
}

const GraphicsFont& GraphicsTextService::getDefaultFont ()
{
	// Runs once even when several threads ask first; the others wait until the pointer is set. The
	// font belongs to the service and is deleted with it, so callers keep only a reference.
	std::call_once (defaultFontOnce, [this] {
		auto* font = new GraphicsFont;
		font->face = String ("Sans");
		font->size = kDefaultSize;
		defaultFont = font;
		defaultFontsMade++;
	});
	return *defaultFont;
}

RectF GraphicsTextService::measureTextF (const String& text, const GraphicsFont& font)
{
	std::u16string units = TextUnits::read (text);
	// The boundaries include the text's end, so there is one more of them than characters; an
	// empty text gives 0.
	size_t characters = TextUnits::boundaries (units).size () - 1;
	PrefixMeasure measure (font, metrics);
	RectF bounds;
	bounds.right = measure.width (units, units.size (), characters, "", 0);
	bounds.bottom = measure.height ();
	return bounds;
}

Rect GraphicsTextService::measureText (const String& text, const GraphicsFont& font)
{
	RectF bounds = measureTextF (text, font);
	return Rect {0, 0, roundUp (bounds.right), roundUp (bounds.bottom)};
}

bool GraphicsTextService::shortenText (String& text, float maxWidth, const GraphicsFont& font, int32_t mode)
{
	std::u16string units = TextUnits::read (text);
	std::vector<size_t> starts = TextUnits::boundaries (units);
	size_t characters = starts.size () - 1;
	PrefixMeasure measure (font, metrics);
	// A text that already fits is left alone, and so is every text when the mode is not
	// kShortenEnd. The result says whether text was changed.
	if (measure.width (units, units.size (), characters, "", 0) <= maxWidth || mode != kShortenEnd)
		return false;

	auto fits = [&] (size_t count) {
		return measure.width (units, starts[count], count, kEllipsis, kEllipsisLength) <= maxWidth;
	};
	// Not even the ellipsis alone fits. An empty text cannot get any shorter and so counts as
	// unchanged.
	if (!fits (0))
	{
		if (units.empty ())
			return false;
		text.empty ();
		return true;
	}
	// The longest prefix that fits with the ellipsis; widths grow with the
	// prefix, and the whole text is already too wide.
	size_t low = 0;
	// The search keeps fits (low) true and starts below the full length. With estimated metrics at
	// size 10, ten characters are 50 wide; for a maxWidth of 40 it tries 5 (40, fits), 7 (50) and
	// 6 (45), and ends at 5 characters plus the ellipsis.
	size_t high = characters > 0 ? characters - 1 : 0;
	while (low < high)
	{
		// Rounded up, so that low = middle always makes progress; rounded down, the loop would
		// never end once high is low + 1.
		size_t middle = low + (high - low + 1) / 2;
		if (fits (middle))
			low = middle;
		else
			high = middle - 1;
	}
	String shortened;
	// starts turns the character count into a unit offset, so the cut never falls inside a
	// surrogate pair.
	if (starts[low] > 0)
		shortened.appendChars (units.data (), int32_t (starts[low]));
	shortened.appendASCII (kEllipsis);
	text = shortened;
	return true;
}

IGraphicsText* GetGraphicsText ()
{
	static GraphicsTextService service;
	return &service;
}
