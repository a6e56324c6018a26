/*
 * Tests the float parameter: its range, its f32 storage, its position from 0 to 1, its text and
 * its steps. Values are clamped on the way in and compared with the current one, and only a real
 * change reaches the controller. Updates are counted apart from changes, because setting a value
 * asks for one only when told to, while a step always does. Several tests reuse one parameter from
 * check to check, so their order matters.
 */
#include "params/FloatParam.h"

#include "ParamTestSupport.h"
#include "text/ExternalTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace ParamTest;

TEST (FloatParam, StartsAtTheMinimumAndBoundsToTheRangeSignallingRealChangesOnly)
{
	AutoPtr<RecordingController> controller (new RecordingController);
	AutoPtr<FloatParam> param (new FloatParam ("x", -10, 10));
	EXPECT_EQ (param->getValue ().getFloat (), -10.);
	EXPECT_EQ (param->getDefault ().getFloat (), -10.);
	EXPECT_EQ (param->getStepCount (), 100);
	watch (*param, *controller);

	// An integer is accepted as well and is bounded to the maximum.
	param->setValue (Variant (int64_t (15)), false);
	EXPECT_EQ (param->getValue ().getFloat (), 10.);
	EXPECT_EQ (controller->changes (), 1);
	param->setValue (Variant (10.), false);
	// Neither the value it already has nor NaN counts as a change, so the count stays at 1 and the
	// update flag has no effect.
	param->setValue (Variant (std::nan ("")), true);
	EXPECT_EQ (controller->changes (), 1);
	EXPECT_EQ (controller->updates (), 0);
	EXPECT_EQ (param->getValue ().getFloat (), 10.);
	pump ();
}

TEST (FloatParam, ValuesAreStoredThroughF32AsPythonsStructGivesThem)
{
	// Starts as a failure, so a run that never sets the status cannot pass.
	int status = -1;
	std::string output = ExternalTools::runPython ("import struct\n"
	                                               "print(repr(struct.unpack('f', struct.pack('f', 0.1))[0]))\n",
	                                               "", &status);
	ASSERT_EQ (status, 0);
	// Python prints enough digits for strtod to give back exactly the same double, which allows an
	// exact comparison.
	double reference = std::strtod (output.c_str (), nullptr);
	EXPECT_EQ (reference, 0.100000001490116119384765625);

	AutoPtr<FloatParam> param (new FloatParam ("x", 0, 1));
	param->setValue (Variant (0.1), false);
	EXPECT_EQ (param->getValue ().getFloat (), reference);
	EXPECT_NE (param->getValue ().getFloat (), 0.1);
	pump ();
}

TEST (FloatParam, PositionIsZeroAtAndBelowTheMinimumAndUnclampedAbove)
{
	AutoPtr<FloatParam> param (new FloatParam ("x", 10, 20));
	EXPECT_EQ (param->valueToNormalized (Variant (10.)), 0.f);
	EXPECT_EQ (param->valueToNormalized (Variant (-50.)), 0.f);
	EXPECT_EQ (param->valueToNormalized (Variant (15.)), 0.5f);
	// Only the lower side is clamped. In 10..20 a value of 25 lies at (25 - 10) / 10 = 1.5, and
	// 1.5 leads back to 25.
	EXPECT_GT (param->valueToNormalized (Variant (25.)), 1.f);
	EXPECT_EQ (param->normalizedToValue (1.5f).getFloat (), 25.);
	EXPECT_EQ (param->normalizedToValue (0.25f).getFloat (), 12.5);

	// Minimum and maximum are equal, so the usual division by the range would be by zero. The
	// position is 0 whatever the value.
	AutoPtr<FloatParam> empty (new FloatParam ("e", 5, 5));
	EXPECT_EQ (empty->valueToNormalized (Variant (7.)), 0.f);
	pump ();
}

TEST (FloatParam, TextHasTwoDecimalsAndReadsACommaAsThePoint)
{
	struct TextCase
	{
		double value;
		const char* shown;
	};
	// 0.125 is exact in binary, a true half at the third decimal. It is shown as 0.13, and -0.125
	// as -0.13, so halves round away from zero.
	const TextCase cases[] = {{0.125, "0.13"}, {-0.125, "-0.13"}, {100, "100.00"}, {0.5, "0.50"}, {-1.25, "-1.25"}};
	AutoPtr<FloatParam> param (new FloatParam ("x", -1000, 1000));
	for (const TextCase& c : cases)
	{
		param->setValue (Variant (c.value), false);
		EXPECT_EQ (textOf (*param), c.shown) << c.value;
	}
	String text;
	// An integer value is shown without decimals, even by a float parameter.
	param->toString (text, Variant (int64_t (3)));
	EXPECT_EQ (text, String ("3"));

	AutoPtr<RecordingController> controller (new RecordingController);
	watch (*param, *controller);
	param->fromString ("1,5", true);
	EXPECT_EQ (param->getValue ().getFloat (), 1.5);
	EXPECT_EQ (controller->updates (), 1);
	// Text that is no number leaves the value alone and asks for no update.
	param->fromString ("abc", true);
	EXPECT_EQ (param->getValue ().getFloat (), 1.5);
	EXPECT_EQ (controller->updates (), 1);
	pump ();
}

TEST (FloatParam, StepsMoveAlongTheGridOfThePosition)
{
	AutoPtr<RecordingController> controller (new RecordingController);
	AutoPtr<FloatParam> param (new FloatParam ("x", 0, 1));
	watch (*param, *controller);
	// A count of 0 is refused and the old count stays.
	EXPECT_FALSE (param->setStepCount (0));
	EXPECT_EQ (param->getStepCount (), 100);
	EXPECT_TRUE (param->setStepCount (4));

	// With four steps the grid lies at multiples of 0.25. A step up from 0.1 lands on the grid at
	// 0.25 instead of moving by 0.25 to 0.35.
	param->setNormalized (0.1f, false);
	param->increment ();
	EXPECT_FLOAT_EQ (param->getNormalized (), 0.25f);
	EXPECT_EQ (controller->updates (), 1); // stepping always asks for an update
	param->increment ();
	param->increment ();
	param->increment ();
	EXPECT_FLOAT_EQ (param->getNormalized (), 1.f);
	// Already at the top, so nothing changes and no update is asked for. The four counted are
	// those for 0.25, 0.5, 0.75 and 1.
	param->increment ();
	EXPECT_EQ (controller->updates (), 4);
	param->decrement ();
	EXPECT_FLOAT_EQ (param->getNormalized (), 0.75f);

	// Reversed, the displayed position steps: up on screen is down in value.
	param->setFlag (IParameter::kReverse, true);
	// A position of 0.75 is displayed as 0.25. One step up displays 0.5, which is 0.5 in value as
	// well.
	param->increment ();
	EXPECT_FLOAT_EQ (param->getNormalized (), 0.5f);
	pump ();
}

TEST (FloatParam, AStepThatPrecisionSwallowsIsTriedOnceMoreAsTwo)
{
	// 2^25 steps of 1 over 0..2^25: at 2^24 f32 positions and values move by
	// 2, so one step rounds back and two steps land.
	AutoPtr<RecordingController> controller (new RecordingController);
	AutoPtr<FloatParam> param (new FloatParam ("x", 0, 33554432.));
	watch (*param, *controller);
	ASSERT_TRUE (param->setStepCount (33554432));
	param->setValue (Variant (16777216.), false);
	// 16777217 has no f32 form and rounds back to 16777216, so a single step would seem to do
	// nothing. Two steps reach 16777218, and the controller still sees only one update.
	param->increment ();
	EXPECT_EQ (param->getValue ().getFloat (), 16777218.);
	EXPECT_EQ (controller->updates (), 1);
	param->decrement ();
	EXPECT_EQ (param->getValue ().getFloat (), 16777216.);
	pump ();
}

TEST (FloatParam, RangeChangesKeepOrMoveTheValueWithOneChangedEach)
{
	AutoPtr<RecordingController> controller (new RecordingController);
	AutoPtr<FloatParam> param (new FloatParam ("x", 0, 10));
	// Set before the controller watches, so this change is not counted.
	param->setValue (Variant (5.), false);
	watch (*param, *controller);

	struct RangeCase
	{
		const char* rule;
		bool maximum;
		double limit;
		double value;
		int changes;
	};
	// The cases run on one parameter and each starts from the range and value the last one left,
	// so their order must stay. The new limit wins over the old one: with the maximum at 4, a
	// minimum of 4.5 still moves the value to 4.5, and 6 moves it to 6.
	const RangeCase cases[] = {
		{"a maximum above the value", true, 20, 5, 1},     {"the same maximum", true, 20, 5, 0},
		{"a maximum below the value", true, 4, 4, 1},      {"a minimum below the value", false, -5, 4, 1},
		{"a minimum above the value", false, 4.5, 4.5, 1}, {"a minimum above the maximum", false, 6, 6, 1},
	};
	for (const RangeCase& c : cases)
	{
		SCOPED_TRACE (c.rule);
		controller->clear ();
		if (c.maximum)
			param->setMax (Variant (c.limit));
		else
			param->setMin (Variant (c.limit));
		EXPECT_EQ (param->getValue ().getFloat (), c.value);
		EXPECT_EQ (controller->changes (), c.changes);
		EXPECT_EQ (controller->updates (), 0);
		// The move of a limit is signalled as an ordinary change, never under this name.
		EXPECT_EQ (controller->count ("rangeChanged"), 0);
	}
	pump ();
}

TEST (FloatParam, CloneCopiesRangeValueDefaultAndSteps)
{
	AutoPtr<FloatParam> param (new FloatParam ("x", 1, 9));
	param->setValue (Variant (3.), false);
	param->setDefault (Variant (int64_t (4)));
	param->setStepCount (8);
	AutoPtr<Object> copy (param->clone ());
	// clone returns a plain Object, and the cast gives null if the copy is not a FloatParam.
	auto* clone = unknownCast<FloatParam> (copy->asObject ());
	ASSERT_NE (clone, nullptr);
	EXPECT_EQ (clone->getMin ().getFloat (), 1.);
	EXPECT_EQ (clone->getMax ().getFloat (), 9.);
	EXPECT_EQ (clone->getValue ().getFloat (), 3.);
	EXPECT_EQ (clone->getDefault ().getFloat (), 4.);
	EXPECT_EQ (clone->getStepCount (), 8);
	pump ();
}
