/*
 * Makes a bitmap that either owns a cairo image surface or, when recording, a port without pixels.
 * The surface pointer stays null for a recording or a failed creation, and the pixel methods test
 * for that.
 */
#include "Bitmap.h"
#include "BitmapPixels.h"

#include <cmath>

Bitmap::Bitmap (int32_t width, int32_t height, int32_t format, float contentScale, bool isRecording)
: width (width),
  height (height),
  format (format),
  contentScale (contentScale),
  pixelWidth (int32_t (pixelsFor (width, contentScale))),
  pixelHeight (int32_t (pixelsFor (height, contentScale)))
{
	if (isRecording)
	{
		recording = AutoPtr<GraphicsRecordingPort> (new GraphicsRecordingPort);
		recording->setContentScale (contentScale);
		return;
	}
	cairo_surface_t* made = cairo_image_surface_create (format == kOpaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32,
	                                                    pixelWidth, pixelHeight);
	// Cairo reports failure by the status of a non-null surface, so the failed one must be
	// destroyed as well.
	if (cairo_surface_status (made) != CAIRO_STATUS_SUCCESS)
	{
		cairo_surface_destroy (made);
		return;
	}
	// Units of a context on it are the bitmap's units.
	cairo_surface_set_device_scale (made, double (pixelWidth) / width, double (pixelHeight) / height);
	surface = made;
}

Bitmap::~Bitmap ()
{
	if (surface)
		cairo_surface_destroy (surface);
}

tresult Bitmap::queryInterface (UIDRef iid, void** object)
{
	// Pixel access is a separate object, so this id is answered before the bitmap's own
	// interfaces.
	if (iid == IBitmapPixels::kIID)
		return CairoPixels::queryPixels (static_cast<IBitmap*> (this), surface, object);
	return queryInterfaceOf<Object, IImage, IBitmap, ICairoSurfaceImage> (this, iid, object);
}

int64_t Bitmap::pixelsFor (int32_t units, float contentScale)
{
	// The small deduction keeps float noise from adding a pixel: 10 units at 1.1f are 11.00000024,
	// which gives 11 and not 12.
	double pixels = std::ceil (double (units) * double (contentScale) - 1e-6);
	return pixels < 1 ? 1 : int64_t (pixels);
}

Colour Bitmap::getPixel (int32_t x, int32_t y) const
{
	return CairoImage::pixelOf (surface, x, y);
}

bool Bitmap::writePng (const char* path) const
{
	if (surface == nullptr || path == nullptr)
		return false;
	cairo_surface_flush (surface);
	return cairo_surface_write_to_png (surface, path) == CAIRO_STATUS_SUCCESS;
}
