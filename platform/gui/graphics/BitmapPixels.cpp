/*
 * Gives direct access to the pixels of a cairo image surface, for scrolling an area in place or
 * for handing out the memory under a lock. queryPixels admits only 32-bit image surfaces, and the
 * access object relies on that without testing again. Each access flushes cairo before touching
 * the memory and marks the surface dirty after writing. While a lock is out, the object refuses to
 * scroll or to lock again.
 */
#include "graphics/BitmapPixels.h"

#include "core/portable/RefCounted.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

// The surface pointer carries no reference of its own; it stays valid because the retained owner
// keeps the surface.
class CairoBitmapPixels: public RefCounted,
						 public IBitmapPixels
{
public:
	CairoBitmapPixels (IUnknown* owner, cairo_surface_t* surface)
	: owner (AutoPtr<IUnknown>::shared (owner)),
	  surface (surface)
	{
		// Units of the bitmap are the surface's user units.
		cairo_surface_get_device_scale (surface, &scaleX, &scaleY);
	}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IBitmapPixels> (this, iid, object);
	}
	DELEGATE_REFCOUNT (RefCounted)

	bool scrollPixels (const Rect& area, int32_t dx, int32_t dy) override;
	bool lockBits (BitmapPixelLock& lock) override;
	void unlockBits (BitmapPixelLock& lock) override;

private:
	AutoPtr<IUnknown> owner;
	cairo_surface_t* surface;
	double scaleX = 1.;
	double scaleY = 1.;
	bool locked = false;

	static int32_t toPixels (int64_t units, double scale)
	{
		// Rounds to the nearest pixel and limits the result to plus or minus 1e9, so the cast
		// can't overflow: 2000000000 units at scale 2 give 1e9.
		double pixels = std::round (double (units) * scale);
		return int32_t (std::fmax (-1e9, std::fmin (1e9, pixels)));
	}
};

bool CairoBitmapPixels::scrollPixels (const Rect& area, int32_t dx, int32_t dy)
{
	if (locked)
		return false;
	cairo_surface_flush (surface);
	int32_t width = cairo_image_surface_get_width (surface);
	int32_t height = cairo_image_surface_get_height (surface);
	int32_t stride = cairo_image_surface_get_stride (surface);
	uint8_t* data = cairo_image_surface_get_data (surface);
	if (data == nullptr)
		return false;

	// The source area in device pixels, cut to the bitmap, then to where it
	// lands inside the bitmap.
	int32_t moveX = toPixels (dx, scaleX);
	int32_t moveY = toPixels (dy, scaleY);
	int64_t left = std::max (0, toPixels (area.left, scaleX));
	int64_t top = std::max (0, toPixels (area.top, scaleY));
	int64_t right = std::min (width, toPixels (area.right, scaleX));
	int64_t bottom = std::min (height, toPixels (area.bottom, scaleY));
	// A source column x lands on x + moveX, which must lie inside the bitmap. With width 100, a
	// full-width area and moveX 30, right becomes 70, and columns 0 to 69 land on 30 to 99; with
	// moveX -30, left becomes 30.
	left = std::max (left, int64_t (0) - moveX);
	top = std::max (top, int64_t (0) - moveY);
	right = std::min (right, int64_t (width) - moveX);
	bottom = std::min (bottom, int64_t (height) - moveY);
	// An empty area or a move of zero pixels copies nothing but still counts as success.
	if (right > left && bottom > top && (moveX != 0 || moveY != 0))
	{
		size_t bytes = size_t (right - left) * 4;
		auto moveRow = [&] (int64_t y) {
			// Source and target overlap within a row when moveY is 0, which memmove allows and
			// memcpy doesn't.
			std::memmove (data + (y + moveY) * stride + (left + moveX) * 4, data + y * stride + left * 4, bytes);
		};
		// Rows moving down are copied from the bottom up, so none is
		// overwritten before it was moved.
		if (moveY > 0)
			for (int64_t y = bottom - 1; y >= top; y--)
				moveRow (y);
		else
			for (int64_t y = top; y < bottom; y++)
				moveRow (y);
	}
	cairo_surface_mark_dirty (surface);
	return true;
}

bool CairoBitmapPixels::lockBits (BitmapPixelLock& lock)
{
	// Cleared first, so a refused lock leaves no stale address behind.
	lock = {};
	// Cairo keeps a pixel as one 32-bit word: blue, green, red in memory
	// order only on little-endian machines.
	if constexpr (std::endian::native != std::endian::little)
		return false;
	if (locked)
		return false;
	// Drawing still pending in cairo has to reach the memory before its address is given away.
	cairo_surface_flush (surface);
	uint8_t* data = cairo_image_surface_get_data (surface);
	if (data == nullptr)
		return false;
	lock.width = cairo_image_surface_get_width (surface);
	lock.height = cairo_image_surface_get_height (surface);
	// Rows may be padded, so callers step by rowBytes and not by width times 4.
	lock.rowBytes = cairo_image_surface_get_stride (surface);
	lock.bitsPerPixel = 32;
	lock.address = data;
	locked = true;
	return true;
}

void CairoBitmapPixels::unlockBits (BitmapPixelLock& lock)
{
	// An unlock without a lock only clears the struct.
	if (locked)
		cairo_surface_mark_dirty (surface);
	locked = false;
	lock = {};
}

} // namespace

namespace CairoPixels {

tresult queryPixels (IUnknown* owner, cairo_surface_t* surface, void** object)
{
	if (object == nullptr)
		return kInvalidArgument;
	*object = nullptr;
	// The type is tested first because the image getters serve image surfaces only.
	if (surface == nullptr || cairo_surface_get_type (surface) != CAIRO_SURFACE_TYPE_IMAGE)
		return kNoInterface;
	cairo_format_t format = cairo_image_surface_get_format (surface);
	// Both formats take 4 bytes a pixel, which the row copy and the 32 bits of the lock depend on.
	if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)
		return kNoInterface;
	*object = static_cast<IBitmapPixels*> (new CairoBitmapPixels (owner, surface));
	return kResultOk;
}

} // namespace CairoPixels
