#pragma once
// The cairo side of images, for the graphics code inside the GUI layer:
// where an image's pixels are and which part of them its current frame is.
//
// Cairo bitmaps answer ICairoSurfaceImage; their surface carries the
// bitmap's content scale as cairo device scale, so user units of a context
// on it are the bitmap's units. Code that reads or writes a bitmap's pixels
// directly (cairo_image_surface_get_data) must cairo_surface_flush before
// and cairo_surface_mark_dirty after.

#include "platform/guiapi/GraphicsTypes.h"
#include "platform/gui/Image.h"

#include <cairo.h>

struct ICairoSurfaceImage: IUnknown
{
	/** The surface (no reference added); null for a bitmap without pixels. */
	virtual cairo_surface_t* getCairoSurface () const = 0;

	static constexpr UID kIID {0x2B8F6C41, 0x7D13, 0x4A9E, 0x85, 0x3A, 0xC0, 0x57, 0x1E, 0x94, 0x6B, 0x08};

protected:
	~ICairoSurfaceImage () = default;
};

namespace CairoImage {

/** The pixels of an image's current frame: the surface and the frame's
    rectangle in the surface's units. */
struct Source
{
	cairo_surface_t* surface = nullptr;
	double left = 0;
	double top = 0;
	double width = 0;
	double height = 0;
};

/** False when the image has no pixels here (recording bitmaps, images
    without a PNG, drawings). */
bool sourceOf (IImage* image, Source& source);

/** The colour of a device pixel of an RGB24 or ARGB32 surface, not
    premultiplied; transparent black outside it or for other formats. */
Colour pixelOf (cairo_surface_t* surface, int32_t x, int32_t y);

} // namespace CairoImage
