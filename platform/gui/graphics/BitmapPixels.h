#pragma once
// The pixel access of cairo bitmaps (platform/gui/BitmapPixels.h), for the
// bitmap class: it hands the interface out as a separate object that keeps
// the bitmap alive.

#include "platform/gui/BitmapPixels.h"

#include <cairo.h>

namespace CairoPixels {

/** Answers a query for IBitmapPixels with a new object (one reference) over
    the surface of owner, which it retains; kNoInterface without a surface
    of 32-bit pixels. Units are the surface's user units (its device scale). */
tresult queryPixels (IUnknown* owner, cairo_surface_t* surface, void** object);

} // namespace CairoPixels
