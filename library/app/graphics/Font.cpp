/*
 * Passes text measuring and shortening to the platform's graphics text service, and makes default
 * fonts as copies of one shared font.
 */
#include "app/Font.h"

#include "platform/gui/GraphicsText.h"

Font::Font ()
: GraphicsFont (getDefaultFont ())
{}

// The static is built from the platform's font because Font () would call back in here during its
// initialization.
const Font& Font::getDefaultFont ()
{
	// A function-local static is made once even when threads race to it.
	static const Font font (GetGraphicsText ()->getDefaultFont ());
	return font;
}

void Font::measureText (Rect& rect, const String& text, const Font& font)
{
	rect = GetGraphicsText ()->measureText (text, font);
}

int32_t Font::measureTextWidth (const String& text, const Font& font)
{
	Rect rect;
	measureText (rect, text, font);
	return rect.getWidth ();
}

void Font::measureTextF (RectF& rect, const String& text, const Font& font)
{
	rect = GetGraphicsText ()->measureTextF (text, font);
}

float Font::measureTextWidthF (const String& text, const Font& font)
{
	RectF rect;
	measureTextF (rect, text, font);
	// Subtracting the edges gives the width even when the rectangle does not start at 0.
	return rect.right - rect.left;
}

bool Font::shortenText (String& text, float maxWidth, const Font& font, int32_t mode)
{
	return GetGraphicsText ()->shortenText (text, maxWidth, font, mode);
}
