/*
 * Checks that the width and height of a Rect clamp to the int32_t range instead of wrapping, for
 * normal and reversed edges.
 */
#include "platform/guiapi/GraphicsTypes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

TEST (Rect, WidthAndHeightSaturateWhereTheEdgesAreFurtherApartThan32Bits)
{
	constexpr int32_t kMin = std::numeric_limits<int32_t>::min ();
	constexpr int32_t kMax = std::numeric_limits<int32_t>::max ();
	struct Case
	{
		Rect rect;
		int32_t width;
		int32_t height;
	};
	// From -2000000000 to 2000000000 is 4000000000, more than 32 bits hold, so kMax is expected.
	// From kMin to -1 is exactly kMax, while kMin to 0 is one more and has to clamp.
	const Case cases[] = {
		{{kMin, 0, kMax, 10}, kMax, 10},
		{{0, kMin, 10, kMax}, 10, kMax},
		{{kMax, 0, kMin, 10}, kMin, 10},
		{{kMax, kMax, kMin, kMin}, kMin, kMin},
		{{-2000000000, 0, 2000000000, 10}, kMax, 10},
		{{kMin, kMin, -1, -1}, kMax, kMax},
		{{kMin, 0, 0, 0}, kMax, 0},
		{{-5, -5, 5, 5}, 10, 10},
		{{5, 5, -5, -5}, -10, -10},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (testing::Message ()
		              << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom);
		EXPECT_EQ (c.rect.getWidth (), c.width);
		EXPECT_EQ (c.rect.getHeight (), c.height);
	}
	// A wrapped width would be -1 here and make the largest rectangle look empty.
	EXPECT_FALSE ((Rect {kMin, kMin, kMax, kMax}).isEmpty ());
	EXPECT_TRUE ((Rect {kMax, 0, kMin, 10}).isEmpty ());
}
