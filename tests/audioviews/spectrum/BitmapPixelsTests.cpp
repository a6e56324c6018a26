/*
 * Checks raw pixel access and in-place scrolling of cairo bitmaps through IBitmapPixels. stripes
 * paints four bands of different reds and reds reads one value per device row or column back, so a
 * scroll shows up as a reordered list. The back end is shared state of the graphics service and
 * decides what createBitmap makes, so the test that switches it to recording sets it back at once.
 */
#include "platform/gui/BitmapPixels.h"
#include "platform/gui/GraphicsObjects.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

const Colour kRows[] = {{10, 0, 0, 255}, {20, 0, 0, 255}, {30, 0, 0, 255}, {40, 0, 0, 255}};

/** A cairo bitmap 4 x 4 units whose rows (or columns) are kRows. */
AutoPtr<IBitmap> stripes (bool columns, float scale = 1.f)
{
	AutoPtr<IBitmap> bitmap (GetGraphicsService ()->createBitmap (4, 4, IBitmap::kOpaque, scale));
	AutoPtr<IGraphicsPort> port (GetGraphicsService ()->createBitmapGraphics (bitmap));
	for (int32_t i = 0; i < 4; i++)
		port->fillRect (columns ? Rect {i, 0, i + 1, 4} : Rect {0, i, 4, i + 1}, Brush::solid (kRows[i]));
	return bitmap;
}

/** The red byte of each device row (x = 0) or column (y = 0). */
std::vector<int> reds (IBitmap* bitmap, bool columns)
{
	std::vector<int> values;
	// Counted in device pixels, not units: a bitmap of 4 units at scale 2 gives 8 values.
	int32_t count = columns ? bitmap->getPixelWidth () : bitmap->getPixelHeight ();
	for (int32_t i = 0; i < count; i++)
		values.push_back (columns ? bitmap->getPixel (i, 0).red : bitmap->getPixel (0, i).red);
	return values;
}

} // namespace

TEST (BitmapPixels, LockedPixelsAreBlueGreenRedInRowsTopToBottom)
{
	ASSERT_EQ (GetGraphicsService ()->getBackEnd (), IGraphicsService::kCairo);
	AutoPtr<IBitmap> bitmap (GetGraphicsService ()->createBitmap (5, 3, IBitmap::kOpaque, 1.f));
	AutoPtr<IBitmapPixels> pixels = queryAs<IBitmapPixels> (bitmap);
	ASSERT_TRUE (pixels);
	BitmapPixelLock lock;
	ASSERT_TRUE (pixels->lockBits (lock));
	EXPECT_EQ (lock.width, 5);
	EXPECT_EQ (lock.height, 3);
	EXPECT_EQ (lock.bitsPerPixel, 32);
	// Five pixels of 4 bytes need 20, but a row may be padded. Rows are therefore stepped by
	// rowBytes and not by width * 4.
	EXPECT_GE (lock.rowBytes, 20);
	uint8_t* pixel = lock.address + 2 * lock.rowBytes + 3 * 4;
	pixel[0] = 30; // blue
	pixel[1] = 20;
	pixel[2] = 10;

	BitmapPixelLock second;
	// One lock at a time: a second one fails and leaves its address null, and scrolling is refused
	// until unlockBits, which also clears the address of the lock it is given.
	EXPECT_FALSE (pixels->lockBits (second));
	EXPECT_EQ (second.address, nullptr);
	EXPECT_FALSE (pixels->scrollPixels ({0, 0, 5, 3}, 0, -1));
	pixels->unlockBits (lock);
	EXPECT_EQ (lock.address, nullptr);

	EXPECT_EQ (bitmap->getPixel (3, 2), (Colour {10, 20, 30, 255}));
	EXPECT_EQ (bitmap->getPixel (2, 2), (Colour {0, 0, 0, 255}));
	EXPECT_TRUE (pixels->lockBits (second));
	pixels->unlockBits (second);
}

TEST (BitmapPixels, ScrollMovesRowsOrColumnsAndKeepsWhatTheyLeave)
{
	struct Case
	{
		bool columns;
		Rect area;
		int32_t dx;
		int32_t dy;
		std::vector<int> expected;
	};
	// The area is the source: it is clipped to the bitmap and then moved by dx, dy. In the first
	// case rows 1 to 3 land on 0 to 2 and row 3 keeps its pixels, hence 20, 30, 40, 40. INT_MIN is
	// there because it has no positive counterpart in an int. Cases that move nothing still return
	// true.
	const Case cases[] = {
		{false, {0, 1, 4, 4}, 0, -1, {20, 30, 40, 40}}, // one row up, as the waterfall does
		{false, {0, 2, 4, 4}, 0, -2, {30, 40, 30, 40}}, // two rows up
		{false, {0, 0, 4, 3}, 0, 1, {10, 10, 20, 30}},  // down: copied from the bottom up
		{true, {1, 0, 4, 4}, -1, 0, {20, 30, 40, 40}},  // one column left
		{true, {0, 0, 4, 4}, 2, 0, {10, 20, 10, 20}},   // right, the rest falls off
		{false, {0, 0, 4, 4}, 0, -9, {10, 20, 30, 40}}, // all of it off the bitmap
		{false, {-50, -50, 99, 99}, 0, -1, {20, 30, 40, 40}}, {false, {0, 0, 4, 4}, 0, INT_MIN, {10, 20, 30, 40}},
		{false, {3, 3, 1, 1}, 0, -1, {10, 20, 30, 40}}, // empty area
	};
	for (const Case& c : cases)
	{
		AutoPtr<IBitmap> bitmap = stripes (c.columns);
		AutoPtr<IBitmapPixels> pixels = queryAs<IBitmapPixels> (bitmap);
		ASSERT_TRUE (pixels);
		EXPECT_TRUE (pixels->scrollPixels (c.area, c.dx, c.dy));
		EXPECT_EQ (reds (bitmap, c.columns), c.expected) << c.dx << " " << c.dy;
	}
}

TEST (BitmapPixels, UnitsScaleToDevicePixelsAndRecordingBitmapsHaveNone)
{
	AutoPtr<IBitmap> bitmap = stripes (false, 2.f);
	AutoPtr<IBitmapPixels> pixels = queryAs<IBitmapPixels> (bitmap);
	ASSERT_TRUE (pixels);
	EXPECT_TRUE (pixels->scrollPixels ({0, 1, 4, 4}, 0, -1));
	// Area and distance are in units, so at scale 2 device rows 2 to 7 move up by two, and the
	// last two rows keep their 40.
	EXPECT_EQ (reds (bitmap, false), (std::vector<int> {20, 20, 30, 30, 40, 40, 40, 40}));
	BitmapPixelLock lock;
	ASSERT_TRUE (pixels->lockBits (lock));
	EXPECT_EQ (lock.width, 8);
	EXPECT_EQ (lock.height, 8);
	pixels->unlockBits (lock);

	// The interface keeps its bitmap alive.
	bitmap = nullptr;
	EXPECT_TRUE (pixels->lockBits (lock));
	pixels->unlockBits (lock);

	GetGraphicsService ()->setBackEnd (IGraphicsService::kRecording);
	AutoPtr<IBitmap> recorded (GetGraphicsService ()->createBitmap (4, 4, IBitmap::kOpaque, 1.f));
	// Set back before the check, so that the tests that follow find cairo again. The bitmap
	// already made stays a recording one and has no pixels to lock.
	GetGraphicsService ()->setBackEnd (IGraphicsService::kCairo);
	EXPECT_FALSE (queryAs<IBitmapPixels> (recorded));
}
