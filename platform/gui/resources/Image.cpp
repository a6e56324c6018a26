/*
 * Holds an image's size and frame bookkeeping, with cairo pixels behind it only when it came from
 * a PNG. Without pixels the frames are the names added; with them the number given to readPng
 * rules and names merely label frames.
 */
#include "platform/gui/Image.h"

#include <cairo.h>

struct Image::Pixels
{
	cairo_surface_t* surface = nullptr;

	~Pixels ()
	{
		if (surface)
			cairo_surface_destroy (surface);
	}
};

Image::Image (int32_t width, int32_t height)
: width (width),
  height (height)
{}

Image::~Image () = default;

AutoPtr<Image> Image::readPng (const char* path, int32_t frameCount)
{
	if (path == nullptr)
		return nullptr;
	if (frameCount < 1)
		frameCount = 1;
	auto pixels = std::make_unique<Pixels> ();
	pixels->surface = cairo_image_surface_create_from_png (path);
	// On failure cairo returns a surface in an error state, which the Pixels destructor still
	// destroys on this early return.
	if (cairo_surface_status (pixels->surface) != CAIRO_STATUS_SUCCESS)
		return nullptr;
	int32_t stripHeight = cairo_image_surface_get_height (pixels->surface);
	// Frames are stacked vertically: 100 rows in 3 frames give 33 each, while 2 rows in 3 frames
	// give 0 and are refused.
	if (stripHeight / frameCount < 1)
		return nullptr;
	AutoPtr<Image> image (new Image (cairo_image_surface_get_width (pixels->surface), stripHeight / frameCount));
	image->frameCount = frameCount;
	image->pixels = std::move (pixels);
	return image;
}

tresult Image::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, IImage> (this, iid, object);
}

void Image::addFrame (const CString& name)
{
	frames.add (MutableCString (name));
}

int32_t Image::countFrames () const
{
	return pixels ? frameCount : frames.count ();
}

int32_t Image::getFrameIndex (const CString& name) const
{
	for (int32_t i = 0; i < frames.count () && i < (pixels ? frameCount : frames.count ()); i++)
		if (frames[i] == name)
			return i;
	return -1;
}

void Image::setCurrentFrame (int32_t index)
{
	if (index >= 0 && index < countFrames ())
		currentFrame = index;
}

void* Image::getPixels () const
{
	return pixels ? pixels->surface : nullptr;
}
