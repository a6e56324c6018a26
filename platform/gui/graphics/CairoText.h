#pragma once
// Text through cairo's own font selection and text extents, shared by the
// image port (drawing) and the text service (its cairo metrics).

#include "platform/guiapi/GraphicsTypes.h"

#include <cairo.h>

#include <string>

namespace CairoText {

/** Larger sizes are drawn and measured at this size: glyphs of any size
    would be rendered whole. */
constexpr double kMaxSize = 4096;

/** Selects the font's face, weight and size on the context; false (nothing
    selected) for a size that is not finite or not above 0. */
bool selectFont (cairo_t* context, const GraphicsFont& font);

/** The advance of the UTF-8 text in the selected font. */
double measureWidth (cairo_t* context, const std::string& utf8);

/** The height of a line in the selected font. */
double lineHeight (cairo_t* context);

/** A context on a one-pixel image for measuring; null when cairo fails. */
cairo_t* createMeasuringContext ();

} // namespace CairoText
