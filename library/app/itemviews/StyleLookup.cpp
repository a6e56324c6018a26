/*
 * Reads colours, metrics, fonts and images out of a visual style that callers hold as a plain
 * IUnknown. Each reader asks that object for IVisualStyle and falls back to the caller's default,
 * or to null, when the interface or the key is not there. The queried interface is held in an
 * AutoPtr, so it is released on return.
 */
#include "itemviews/StyleLookup.h"

#include "app/ViewBox.h"

#include "core/values/CString.h"
#include "core/values/String.h"
#include "platform/gui/Image.h"
#include "platform/gui/ThemeManager.h"

namespace StyleLookup {

IUnknown* themeOf (IView* view)
{
	return view ? ViewBox (view).getTheme () : nullptr;
}

IUnknown* subStyle (IUnknown* style, const CString& name)
{
	AutoPtr<IVisualStyle> visualStyle = queryAs<IVisualStyle> (style);
	return visualStyle ? visualStyle->getStyle (name) : nullptr;
}

Colour colour (IUnknown* style, const CString& key, Colour defaultColour)
{
	AutoPtr<IVisualStyle> visualStyle = queryAs<IVisualStyle> (style);
	uint32_t rgba = 0;
	if (!visualStyle || !visualStyle->getColour (rgba, key))
		return defaultColour;
	// Themes hold a colour as the number 0xRRGGBBAA.
	return {uint8_t (rgba >> 24), uint8_t (rgba >> 16), uint8_t (rgba >> 8), uint8_t (rgba)};
}

double metric (IUnknown* style, const CString& key, double defaultValue)
{
	AutoPtr<IVisualStyle> visualStyle = queryAs<IVisualStyle> (style);
	return visualStyle ? visualStyle->getMetric (key, defaultValue) : defaultValue;
}

GraphicsFont font (IUnknown* style, const CString& key, const GraphicsFont& defaultFont)
{
	AutoPtr<IVisualStyle> visualStyle = queryAs<IVisualStyle> (style);
	String family;
	double size = 0;
	if (!visualStyle || !visualStyle->getFont (family, size, key))
		return defaultFont;
	// Starting from the default keeps every attribute other than face and size.
	GraphicsFont found (defaultFont);
	found.face = family;
	found.size = float (size);
	return found;
}

IImage* image (IUnknown* style, const CString& key)
{
	AutoPtr<IVisualStyle> visualStyle = queryAs<IVisualStyle> (style);
	IImage* found = visualStyle ? visualStyle->getImageObject (key) : nullptr;
	// This reference belongs to the caller, who has to release it.
	if (found)
		found->retain ();
	return found;
}

} // namespace StyleLookup
