/*
 * Finds the cairo pixels behind an image and reads single colours from them. Callers get a surface
 * and the current frame's rectangle, and leave the image alone when sourceOf returns false.
 */
#include "CairoImage.h"

namespace CairoImage {

bool sourceOf (IImage* image, Source& source)
{
	if (image == nullptr)
		return false;
	// Once the image answers this interface the result is final, even when its surface is null.
	if (AutoPtr<ICairoSurfaceImage> bitmap = queryAs<ICairoSurfaceImage> (image))
	{
		source.surface = bitmap->getCairoSurface ();
		source.left = 0;
		source.top = 0;
		source.width = image->getWidth ();
		source.height = image->getHeight ();
		return source.surface != nullptr;
	}
	if (auto* plain = dynamic_cast<Image*> (image))
	{
		source.surface = static_cast<cairo_surface_t*> (plain->getPixels ());
		source.left = 0;
		// Frames lie below one another in one surface: frame 2 of an image 16 high starts at 32.
		source.top = double (plain->getCurrentFrame ()) * plain->getHeight ();
		source.width = plain->getWidth ();
		source.height = plain->getHeight ();
		return source.surface != nullptr;
	}
	return false;
}

Colour pixelOf (cairo_surface_t* surface, int32_t x, int32_t y)
{
	Colour colour {0, 0, 0, 0};
	if (surface == nullptr || cairo_surface_get_type (surface) != CAIRO_SURFACE_TYPE_IMAGE)
		return colour;
	cairo_format_t format = cairo_image_surface_get_format (surface);
	if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)
		return colour;
	if (x < 0 || y < 0 || x >= cairo_image_surface_get_width (surface) || y >= cairo_image_surface_get_height (surface))
		return colour;
	cairo_surface_flush (surface);
	const unsigned char* row =
		cairo_image_surface_get_data (surface) + size_t (y) * size_t (cairo_image_surface_get_stride (surface));
	// One native-endian word per pixel, alpha in the high byte, colour
	// premultiplied by it.
	uint32_t word = reinterpret_cast<const uint32_t*> (row)[x];
	// The high byte of an RGB24 pixel is unused, so it can't be read as alpha.
	uint32_t alpha = format == CAIRO_FORMAT_RGB24 ? 255 : word >> 24;
	// Also keeps the division below from dividing by 0.
	if (alpha == 0)
		return colour;
	// Adding half of alpha rounds to nearest: channel 64 at alpha 128 gives (16320 + 64) / 128 =
	// 128.
	auto unpremultiply = [alpha] (uint32_t channel) { return uint8_t ((channel * 255 + alpha / 2) / alpha); };
	colour.red = unpremultiply ((word >> 16) & 0xFF);
	colour.green = unpremultiply ((word >> 8) & 0xFF);
	colour.blue = unpremultiply (word & 0xFF);
	colour.alpha = uint8_t (alpha);
	return colour;
}

} // namespace CairoImage
