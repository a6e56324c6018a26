/*
 * Reads colours, metrics, options, fonts and images from a visual style, falling back to the
 * caller's default when there is no style. The style is found once, at construction, and held as a
 * plain pointer, so a reader must not be used after the style is gone. Images have no default and
 * come back null without a style.
 */
#include "audioviews/graphics/StyleReader.h"

#include "core/values/String.h"
#include "core/portable/RefCounted.h"
#include "platform/gui/ThemeManager.h"

#include <cmath>

StyleReader::StyleReader (IUnknown* object)
{
	// The style lives as long as its theme; no reference is kept here.
	if (AutoPtr<IVisualStyle> visual = queryAs<IVisualStyle> (object))
		style = visual.get ();
}

Colour StyleReader::getColour (const CString& key, const Colour& defaultColour) const
{
	uint32_t rgba = 0;
	if (!style || !style->getColour (rgba, key))
		return defaultColour;
	// Red sits in the top byte and alpha in the lowest: 0xFF800040 gives 255, 128, 0, 64.
	return Colour {uint8_t (rgba >> 24), uint8_t (rgba >> 16), uint8_t (rgba >> 8), uint8_t (rgba)};
}

double StyleReader::getMetric (const CString& key, double defaultValue) const
{
	return style ? style->getMetric (key, defaultValue) : defaultValue;
}

int32_t StyleReader::getInt (const CString& key, int32_t defaultValue) const
{
	return style ? toInt (style->getMetric (key, defaultValue)) : defaultValue;
}

int32_t StyleReader::getOption (const CString& key, int32_t defaultValue) const
{
	return style ? style->getOption (key, defaultValue) : defaultValue;
}

Font StyleReader::getFont (const CString& key, const Font& defaultFont) const
{
	String family;
	double size = 0;
	if (!style || !style->getFont (family, size, key))
		return defaultFont;
	// Starts from the default so that everything but face and size carries over from it.
	Font font (defaultFont);
	font.face = family;
	font.size = float (size);
	return font;
}

IImage* StyleReader::getImage (const CString& key) const
{
	return style ? style->getImageObject (key) : nullptr;
}

uint8_t StyleReader::alphaOf (double opacity)
{
	double value = opacity * 255;
	// Written as a negation so that NaN also gives 0. Fractions are cut off: 0.5 gives 127.5,
	// hence 127.
	if (!(value > 0))
		return 0;
	return value >= 255 ? 255 : uint8_t (value);
}

int32_t StyleReader::toInt (double value)
{
	// Only NaN differs from itself. It and the limits are handled before the cast, because
	// converting a double outside the integer's range is undefined.
	if (!(value == value))
		return 0;
	if (value > kMetricLimit)
		return kMetricLimit;
	if (value < -kMetricLimit)
		return -kMetricLimit;
	return int32_t (value);
}
