#pragma once
// Direct access to a bitmap's pixels, for views that write colours
// themselves (the waterfall): move the content of an area by whole rows or
// columns, and lock the pixels for reading and writing.
//
//     AutoPtr<IBitmapPixels> pixels = queryAs<IBitmapPixels> (bitmap);
//     pixels->scrollPixels ({0, 1, width, height}, 0, -1); // one row up
//     BitmapPixelLock lock;
//     if (pixels->lockBits (lock))
//     {
//         uint8_t* last = lock.address + (lock.height - 1) * lock.rowBytes;
//         last[0] = blue; last[1] = green; last[2] = red; // the first pixel
//         pixels->unlockBits (lock);
//     }
//
// Pixels are 32 bits: bytes blue, green, red and a fourth byte (alpha with
// format 2, unused with format 1), rows top to bottom. Sizes of the lock are
// device pixels: a bitmap of content scale 2 has twice as many as units.

#include "platform/guiapi/GraphicsTypes.h"

#include "core/portable/IUnknown.h"

#include <cstdint>

/** Where a locked bitmap's pixels are. */
struct BitmapPixelLock
{
	int32_t width = 0;  ///< device pixels
	int32_t height = 0; ///< device pixels
	int32_t rowBytes = 0;
	int32_t bitsPerPixel = 0;
	uint8_t* address = nullptr;
};

struct IBitmapPixels: IUnknown
{
	/** Moves the pixels of the area (in units, cut to the bitmap) by dx and dy
	    units: what moves out of the bitmap is lost, where the content came
	    from keeps its old pixels. False when the pixels are locked. */
	virtual bool scrollPixels (const Rect& area, int32_t dx, int32_t dy) = 0;
	/** False (the lock emptied) when the pixels are locked already or cannot
	    be reached. Unlock before drawing the bitmap or into it. */
	virtual bool lockBits (BitmapPixelLock& lock) = 0;
	/** Hands the pixels back to the drawing code; the lock is emptied. */
	virtual void unlockBits (BitmapPixelLock& lock) = 0;

	static constexpr UID kIID {0x58212A64, 0xE3DD, 0x40B7, 0x85, 0x81, 0x39, 0x59, 0xBF, 0x3D, 0x58, 0xE6};

protected:
	~IBitmapPixels () = default;
};
