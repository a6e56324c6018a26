#pragma once
// Fonts and text measurement for the program's own drawing code, over the
// graphics service: the one process-wide default font, the bounds of a text
// in whole or fractional units, and shortening a text to a width.

#include "platform/guiapi/GraphicsTypes.h"

#include "core/values/String.h"

#include <cstdint>

class Font: public GraphicsFont
{
public:
	enum Style : uint32_t
	{
		kBold = GraphicsFont::kBold
	};
	enum ShortenMode : int32_t
	{
		/** Cut at the end and append "...". */
		kShortenEnd = 6
	};

	/** A copy of the default font. */
	Font ();
	explicit Font (const GraphicsFont& font)
	: GraphicsFont (font)
	{}

	/** Made once, on first use, from the graphics service, even when threads
	    ask at the same time; lives until exit. */
	static const Font& getDefaultFont ();

	/** The bounds of the text in the font, whole units. */
	static void measureText (Rect& rect, const String& text, const Font& font);
	static int32_t measureTextWidth (const String& text, const Font& font);
	static void measureTextF (RectF& rect, const String& text, const Font& font);
	static float measureTextWidthF (const String& text, const Font& font);
	/** Shortens the text in place to fit maxWidth; true when it changed. */
	static bool shortenText (String& text, float maxWidth, const Font& font, int32_t mode);
};
