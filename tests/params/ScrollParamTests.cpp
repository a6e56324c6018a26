/*
 * Checks how a scroll parameter steps, reports pages to scripts and signals changes. The page size
 * is a fraction of the whole, and both the step and the page count are derived from it. Starting
 * values are set with a false second argument, and the recorder is cleared before changes are
 * counted, so that setup does not show up in the totals.
 */
#include "params/ScrollParam.h"

#include "ParamTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ParamTest;

namespace {

double numPages (ScrollParam& scroll)
{
	// EXPECT and not ASSERT, because GoogleTest's fatal assertions only work in functions that
	// return void.
	Variant value;
	EXPECT_TRUE (scroll.getProperty (value, "numPages"));
	return value.getFloat ();
}

int64_t currentPage (ScrollParam& scroll)
{
	Variant value;
	EXPECT_TRUE (scroll.getProperty (value, "currentPage"));
	return value.getInt ();
}

} // namespace

TEST (ScrollParam, StepsByATwelfthOfAPage)
{
	struct Case
	{
		float pageSize;
		int32_t range;
		int64_t start;
		int64_t afterIncrement;
		int64_t afterDecrement; ///< from afterIncrement
	};
	// The step is page size x range / 12, cut to a whole number and never below 1: the fourth row
	// gives 1 x 1200 / 12 = 100, while the negative page size in the last row still moves forward
	// by 1.
	const Case cases[] = {
		{0.25f, 100, 10, 12, 10}, // 0.25 x 1/12 x 100 = 2.08
		{0.01f, 100, 10, 11, 10}, // below 1: at least 1
		{0.f, 100, 100, 100, 99}, // clamped at the top
		{1.f, 1200, 0, 100, 0},   {-3.f, 100, 5, 6, 5},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.pageSize);
		AutoPtr<RecordingController> controller (new RecordingController);
		AutoPtr<ScrollParam> scroll (new ScrollParam (c.range));
		scroll->setPageSize (c.pageSize);
		scroll->setValue (Variant (c.start), false);
		scroll->connect (controller, 1);
		scroll->increment ();
		EXPECT_EQ (scroll->getValue ().getInt (), c.afterIncrement);
		scroll->decrement ();
		EXPECT_EQ (scroll->getValue ().getInt (), c.afterDecrement);
		EXPECT_GE (controller->updates (), 1) << "stepping asks for an update";
		pump ();
	}
}

TEST (ScrollParam, PagesForScripts)
{
	AutoPtr<ScrollParam> scroll (new ScrollParam (100));
	// The count is 1 / size rounded to nearest: 3.33 gives 3 and 2.5 gives 3, so it is neither
	// rounded up nor cut. Size 0 gives one page instead of a division by zero.
	const std::pair<float, double> pages[] = {{0.3f, 3.0}, {0.25f, 4.0}, {0.f, 1.0}, {0.4f, 3.0}, {2.f, 1.0}};
	for (auto [size, expected] : pages)
	{
		scroll->setPageSize (size);
		EXPECT_EQ (numPages (*scroll), expected) << size;
	}
	scroll->setPageSize (0.25f);
	scroll->setValue (Variant (int64_t (50)), false);
	// Value 50 of 100 is half way, and 0.5 / 0.25 = 2.
	EXPECT_EQ (currentPage (*scroll), 2);
	scroll->setPageSize (0.f);
	EXPECT_EQ (currentPage (*scroll), 0);
	scroll->setPageSize (std::numeric_limits<float>::denorm_min ());
	EXPECT_EQ (currentPage (*scroll), INT32_MAX) << "saturated, not undefined";
	// The reciprocal of the smallest float is about 7e44, which exceeds the float range but not
	// that of a double.
	EXPECT_TRUE (std::isinf (numPages (*scroll)));
	pump ();
}

TEST (ScrollParam, PageSizeAndRangeSignals)
{
	AutoPtr<RecordingController> controller (new RecordingController);
	AutoPtr<ScrollParam> scroll (new ScrollParam (100));
	watch (*scroll, *controller);

	scroll->setPageSize (2.f);
	controller->clear ();
	scroll->setPageSize (3.f);
	EXPECT_EQ (controller->changes (), 0) << "both above 1";
	scroll->setPageSize (0.5f);
	scroll->setPageSize (0.6f);
	EXPECT_EQ (controller->changes (), 2);
	scroll->setPageSize (0.6f);
	EXPECT_EQ (controller->changes (), 2);
	EXPECT_TRUE (scroll->canScroll ());

	controller->clear ();
	scroll->setValue (Variant (int64_t (80)), false);
	controller->clear ();
	// The range drops below the current value of 80, so value and maximum both become 50 under a
	// single change signal.
	scroll->setRange (50, 0.6f);
	EXPECT_EQ (scroll->getValue ().getInt (), 50);
	EXPECT_EQ (scroll->getMax ().getInt (), 50);
	EXPECT_EQ (controller->changes (), 1) << "the lowered value sends nothing of its own";

	// Unlike setPageSize, which signalled the move from 0.5 to 0.6, setRange stays silent for 0.6
	// to 0.7.
	scroll->setRange (50, 0.7f);
	EXPECT_EQ (controller->changes (), 1) << "same range, page size stays below 1";
	scroll->setRange (50, 1.5f);
	EXPECT_EQ (controller->changes (), 2) << "the page size crosses 1";
	EXPECT_FALSE (scroll->canScroll ());
	scroll->setRange (50, 1.5f);
	EXPECT_EQ (controller->changes (), 2);
	EXPECT_EQ (controller->updates (), 0);
	pump ();
}

TEST (ScrollParam, StepsNearTheIntegerLimitsClampInsteadOfWrapping)
{
	AutoPtr<ScrollParam> scroll (new ScrollParam (INT32_MAX));
	scroll->setPageSize (1.f);
	// Only 5 remain to the limit, while a twelfth of INT32_MAX is about 179 million, so a plain
	// 32-bit addition would overflow.
	scroll->setValue (Variant (int64_t (INT32_MAX - 5)), false);
	scroll->increment ();
	EXPECT_EQ (scroll->getValue ().getInt (), INT32_MAX);
	scroll->setMin (Variant (int64_t (INT32_MIN)));
	scroll->setValue (Variant (int64_t (INT32_MIN + 5)), false);
	scroll->decrement ();
	EXPECT_EQ (scroll->getValue ().getInt (), INT32_MIN);
	scroll->setPageSize (std::numeric_limits<float>::quiet_NaN ());
	scroll->increment ();
	EXPECT_EQ (scroll->getValue ().getInt (), INT32_MIN + 1) << "a NaN page steps by 1";
	pump ();
}
