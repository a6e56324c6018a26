/*
 * Checks the curve that serves a meter model as its scale: it maps linear positions to places on
 * the meter and back, and supplies the labelled ticks. The tests change the model and read the
 * answers from the curve or from its scale provider, which is the same object. With a value curve,
 * a linear position becomes a level within the range and the layout gives its place; the fader
 * option uses a table instead. Tick level 1 has a tick per decibel, while levels 2 and 3 use
 * tables or the model's own tick values.
 */
#include "audioviews/faders/FaderCurve.h"
#include "audioviews/meters/MeterDisplayModel.h"
#include "audioviews/meters/MeterScaleCurve.h"

#include "core/values/String.h"
#include "support/AsciiText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using TestSupport::ascii;

namespace {

// The speakers' meter layout: -72 dB at the bottom, 0 dB at 0.8, +6 at the top.
const SegmentCurve::Point kLayout[] = {{0.f, -72.f}, {0.25f, -36.f}, {0.5f, -12.f}, {0.8f, 0.f}, {1.f, 6.f}};

// Joins one level's labels into a string, with a star after highlighted ones, so order, text and
// highlight are compared at once: "-12 0* ". Any index below the count has to give a tick.
std::string labels (const IScaleProvider& scale, int32_t level)
{
	std::string text;
	for (int32_t i = 0; i < scale.getTickCount (level); i++)
	{
		String label;
		double position = -1;
		EXPECT_TRUE (scale.getTick (position, &label, level, i));
		text += ascii (label) + (scale.isHilite (level, i) ? "* " : " ");
	}
	return text;
}

} // namespace

TEST (MeterScaleCurve, WithoutValueCurvePositionsPassUnchanged)
{
	AutoPtr<MeterDisplayModel> model (new MeterDisplayModel);
	MeterScaleCurve& curve = *model->getScaleCurve ();
	EXPECT_EQ (curve.linearToCurve (0.5), 0.5);
	EXPECT_EQ (curve.curveToLinear (0.25), 0.25);
	EXPECT_EQ (curve.linearToCurve (1.5), 1.5); // not clamped either
	EXPECT_EQ (model->getScaleProvider (), curve.asScaleProvider ());
}

TEST (MeterScaleCurve, ValueCurveMapsDecibelsToTheLayout)
{
	SegmentCurve layout (5, kLayout);
	AutoPtr<MeterDisplayModel> model (new MeterDisplayModel);
	model->setScale (&layout);
	MeterScaleCurve& curve = *model->getScaleCurve ();
	// 0 dB is 72 of the 78 dB from -72 to 6, and the layout places it at 0.8.
	EXPECT_NEAR (curve.linearToCurve (72. / 78.), 0.8, 1e-6);
	// The way back: 0.25 belongs to -36 dB, which is 36 dB above the bottom.
	EXPECT_NEAR (curve.curveToLinear (0.25), 36. / 78., 1e-6);
	EXPECT_EQ (curve.linearToCurve (-3.), 0.); // clamped to the bottom
	EXPECT_EQ (curve.curveToLinear (2.), 1.);

	// The fader option wins over the layout, which is still set: 0 dB moves from 0.8 to 0.76.
	model->setOption (MeterDisplayModel::kFaderScale, true);
	EXPECT_NEAR (curve.linearToCurve (72. / 78.), 0.76, 1e-6); // 0 dB on the meter level table
	EXPECT_NEAR (curve.curveToLinear (0.76), 72. / 78., 1e-6);
}

TEST (MeterScaleCurve, OneTickPerDecibelAtLevelOne)
{
	AutoPtr<MeterDisplayModel> model (new MeterDisplayModel);
	const IScaleProvider& ticks = *model->getScaleProvider ();
	// The range spans 66 dB and the maximum gets no tick of its own, so index 65 is 5 dB, not 6.
	ASSERT_EQ (ticks.getTickCount (1), 66);
	String first, last;
	double position = -1;
	ticks.getTick (position, &first, 1, 0);
	EXPECT_EQ (position, 0.);
	ticks.getTick (position, &last, 1, 65);
	EXPECT_EQ (ascii (first) + " " + ascii (last), "-60 5");
	// Index 60 is 0 dB, counted up from -60.
	EXPECT_TRUE (ticks.isHilite (1, 60));

	// The ends are fractions now but the span is still 66 dB, and the labels are whole numbers.
	model->setScaleRange (-60.4f, 5.6f);
	EXPECT_EQ (ticks.getTickCount (1), 66);
	EXPECT_EQ (labels (ticks, 1).substr (0, 8), "-60 -59 ");
	for (int32_t level : {0, 4, -1})
	{
		EXPECT_EQ (ticks.getTickCount (level), 0);
		EXPECT_FALSE (ticks.getTick (position, nullptr, level, 0));
		EXPECT_FALSE (ticks.isHilite (level, 0));
	}
}

TEST (MeterScaleCurve, TablesAndTheExtraTickAtTheMaximum)
{
	AutoPtr<MeterDisplayModel> model (new MeterDisplayModel);
	const IScaleProvider& ticks = *model->getScaleProvider ();
	EXPECT_EQ (labels (ticks, 2), "-60 -48 -36 -24 -12 -9 -6 -3 0* 3 6 ");
	EXPECT_EQ (labels (ticks, 3), "-60 -48 -36 -24 -12 0* ");
	double position = -1;
	EXPECT_FALSE (ticks.getTick (position, nullptr, 2, 11)); // 9 lies above the maximum

	model->setOption (MeterDisplayModel::kExtraMaxTick, true);
	EXPECT_EQ (ticks.getTickCount (2), 11); // the table gave 6 = the maximum already

	// The table's 6 no longer fits below 5, so the extra tick closes the scale at position 1.
	model->setScaleRange (-60.f, 5.f);
	EXPECT_EQ (labels (ticks, 2), "-60 -48 -36 -24 -12 -9 -6 -3 0* 3 5 ");
	ASSERT_TRUE (ticks.getTick (position, nullptr, 2, 10));
	EXPECT_NEAR (position, 1., 1e-6);

	model->setOption (MeterDisplayModel::kExtraMaxTick, false);
	model->setOption (MeterDisplayModel::kFaderScale, true);
	model->setScaleRange (-72.f, 6.f);
	EXPECT_EQ (labels (ticks, 3), "-72 -48 -36 -24 -12 -6 0* 6 ");
	// With the fader option both table levels give the same ticks.
	EXPECT_EQ (labels (ticks, 2), labels (ticks, 3));
	// Index 6 is 0 dB, and its tick stands where the curve puts that level.
	ASSERT_TRUE (ticks.getTick (position, nullptr, 3, 6));
	EXPECT_NEAR (position, 0.76, 1e-6);
}

TEST (MeterScaleCurve, TickValuesReplaceTheTables)
{
	SegmentCurve layout (5, kLayout);
	AutoPtr<MeterDisplayModel> model (new MeterDisplayModel);
	model->setScale (&layout);
	const float values[] = {-60, -36, -24, -12, -6, 0, 6};
	model->setScaleValues (values, 7);
	const IScaleProvider& ticks = *model->getScaleProvider ();
	for (int32_t level : {2, 3})
		EXPECT_EQ (labels (ticks, level), "-60 -36 -24 -12 -6 0* 6 ") << level;
	double position = -1;
	// Index 5 is 0 dB and, below, index 1 is -36 dB; both land on points of the layout.
	ASSERT_TRUE (ticks.getTick (position, nullptr, 2, 5));
	EXPECT_NEAR (position, 0.8, 1e-6);
	ASSERT_TRUE (ticks.getTick (position, nullptr, 3, 1));
	EXPECT_NEAR (position, 0.25, 1e-6);
	// Past the end of the values: the last one.
	ASSERT_TRUE (ticks.getTick (position, nullptr, 3, 9));
	EXPECT_NEAR (position, 1., 1e-6);

	// A count of 0 takes the values away, even though the pointer is not null.
	model->setScaleValues (values, 0);
	EXPECT_EQ (ticks.getTickCount (3), 6); // the coarse table again, over -72..6
}

TEST (MeterScaleCurve, EqualWhenTheScalesAreEqual)
{
	SegmentCurve layout (5, kLayout);
	AutoPtr<MeterDisplayModel> a (new MeterDisplayModel);
	AutoPtr<MeterDisplayModel> b (new MeterDisplayModel);
	const float values[] = {-60, 0, 6};
	for (MeterDisplayModel* model : {a.get (), b.get ()})
	{
		model->setScale (&layout);
		model->setScaleValues (values, 3);
	}
	EXPECT_TRUE (a->getScaleCurve ()->equals (*b->getScaleCurve ()));
	b->setOption (MeterDisplayModel::kShowPeak, true); // not part of the scale
	EXPECT_TRUE (a->getScaleCurve ()->equals (*b->getScaleCurve ()));
	b->setScaleValues (values, 2);
	EXPECT_FALSE (a->getScaleCurve ()->equals (*b->getScaleCurve ()));
	// Restores the three values, so the fader bit is the one difference left.
	b->setScaleValues (values, 3);
	b->setOption (MeterDisplayModel::kFaderScale, true);
	EXPECT_FALSE (a->getScaleCurve ()->equals (*b->getScaleCurve ()));
	// An object of another class is never equal, not even the curve's own model.
	EXPECT_FALSE (a->getScaleCurve ()->equals (*a));
}

TEST (MeterScaleCurve, KeepsTheLastScaleWhenTheModelGoesFirst)
{
	SegmentCurve layout (5, kLayout);
	AutoPtr<MeterDisplayModel> model (new MeterDisplayModel);
	model->setScale (&layout);
	// Takes a reference of its own, which keeps the curve alive when the model goes. The curve's
	// pointer back to the model is null from then on.
	AutoPtr<MeterScaleCurve> curve = AutoPtr<MeterScaleCurve>::shared (model->getScaleCurve ());
	model = nullptr;
	EXPECT_EQ (curve->getModel (), nullptr);
	EXPECT_NEAR (curve->linearToCurve (72. / 78.), 0.8, 1e-6);
	// The range is kept as well: 6 minus -72 gives 78 ticks.
	EXPECT_EQ (curve->getTickCount (1), 78);
}

TEST (MeterScaleCurve, AnyRangeGivesAnswersWithoutUndefinedArithmetic)
{
	const float nan = std::nanf ("");
	// Not a number, enormous, reversed, empty and infinite ranges.
	const float ranges[][2] = {{nan, nan}, {-1e30f, 1e30f}, {6.f, -60.f}, {0.f, 0.f}, {-INFINITY, INFINITY}};
	for (const auto& range : ranges)
		for (uint32_t options : {0u, 1u, 0x40u, 0x41u})
		{
			AutoPtr<MeterDisplayModel> model (new MeterDisplayModel);
			model->setOptions (options);
			model->setScaleRange (range[0], range[1]);
			const IScaleProvider& ticks = *model->getScaleProvider ();
			for (int32_t level : {1, 2, 3})
			{
				int32_t count = ticks.getTickCount (level);
				EXPECT_GE (count, 0);
				// First, second, last, one past the end and the two integer limits. For a count of
				// 0, the last one is -1.
				for (int32_t i : {0, 1, count - 1, count, INT32_MAX, INT32_MIN})
				{
					double position = 0;
					String label;
					// The answers are not compared. Converting NaN or an oversized number to an
					// integer is undefined in C++, and a sanitizer build would report it here.
					ticks.getTick (position, &label, level, i);
					ticks.isHilite (level, i);
				}
			}
			for (double x : {double (nan), 0.5, 1e300, -1e300})
			{
				model->getScaleCurve ()->linearToCurve (x);
				model->getScaleCurve ()->curveToLinear (x);
			}
		}
}
