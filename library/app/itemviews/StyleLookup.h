#pragma once
// Reading a view's visual style (its theme): colours, metrics, fonts and
// images by key, each with its default.

#include "core/portable/IUnknown.h"
#include "platform/guiapi/GraphicsTypes.h"

struct IImage;
struct IView;
class CString;

namespace StyleLookup {

/** The visual style a view has as theme, no reference added; null when none. */
IUnknown* themeOf (IView* view);
/** The named sub-style of a style ("Standard.Sprite"); null when none. */
IUnknown* subStyle (IUnknown* style, const CString& name);
Colour colour (IUnknown* style, const CString& key, Colour defaultColour);
double metric (IUnknown* style, const CString& key, double defaultValue);
/** The font of the key, else the default given. */
GraphicsFont font (IUnknown* style, const CString& key, const GraphicsFont& defaultFont);
/** The style's image of the key (one reference), or null. */
IImage* image (IUnknown* style, const CString& key);

} // namespace StyleLookup
