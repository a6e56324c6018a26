/*
 * Checks how the integer parameter converts between plain value, normalized position and text, how
 * it keeps its bounds and which messages it sends. Rounding is compared with a separate Python
 * model that is fed the same positions; the other tests use fixed cases for empty and inverted
 * ranges, moved limits, the full 32-bit range and the reading of variants and strings. Where
 * messages matter, watch () ties a RecordingController to the parameter, and its counts are
 * running totals.
 */
#include "params/IntParam.h"

#include "ParamTestSupport.h"
#include "text/ExternalTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>

using namespace ParamTest;

namespace {

// The reference: each step of normalizedToValue rounded to f32 as the
// parameter computes it, then truncated toward zero.
constexpr const char* kModelScript = R"(
import math, struct, sys
def f32(x): return struct.unpack('f', struct.pack('f', x))[0]
lo, hi = int(sys.argv[1]), int(sys.argv[2])
for line in sys.stdin:
    x = f32(float(line))
    y = f32(f32(f32(hi - lo) * x) + 0.5)
    print(math.trunc(y) + lo)
)";

} // namespace

TEST (IntParam, PositionsRoundToTheNearestStepAsAnF32ModelDoes)
{
	AutoPtr<IntParam> param (new IntParam (0, 10));
	// 0.45f lies just below 0.45, but its product with 10 rounds in f32 to exactly 4.5, so adding
	// 0.5 gives 5. Carried out in double the sum would stay below 5 and truncate to 4. For 0.44f
	// the sum is 4.9, hence 4.
	EXPECT_EQ (param->normalizedToValue (0.45f).getInt (), 5);
	EXPECT_EQ (param->normalizedToValue (0.44f).getInt (), 4);
	// -0.7 + 0.5 is -0.2, which truncation turns into 0; rounding down would give -1.
	EXPECT_EQ (param->normalizedToValue (-0.07f).getInt (), 0);

	struct Range
	{
		int32_t min, max;
	};
	for (Range range : {Range {0, 10}, Range {-50, 50}, Range {-3, 1000}, Range {100, 20000}})
	{
		// A fixed seed per range keeps the positions repeatable. They reach up to 0.1 past both
		// ends, where the model does not clamp: 1.08 over 0..10 must give 11.
		std::mt19937 random (uint32_t (range.max));
		std::uniform_real_distribution<float> positions (-0.1f, 1.1f);
		std::vector<float> xs;
		std::ostringstream input;
		for (int i = 0; i < 300; i++)
		{
			xs.push_back (positions (random));
			char buffer[32];
			// Nine significant digits bring a float back unchanged, so the script works on the
			// same x.
			std::snprintf (buffer, sizeof (buffer), "%.9g\n", double (xs.back ()));
			input << buffer;
		}
		ExternalTools::TempFile lines (input.str ());
		int status = -1;
		std::string output = ExternalTools::runPython (
			kModelScript, std::to_string (range.min) + " " + std::to_string (range.max) + " < " + lines.path, &status);
		ASSERT_EQ (status, 0);
		std::istringstream reference (output);
		AutoPtr<IntParam> ranged (new IntParam (range.min, range.max));
		for (float x : xs)
		{
			long long expected = 0;
			ASSERT_TRUE (reference >> expected);
			EXPECT_EQ (ranged->normalizedToValue (x).getInt (), expected) << "at " << x;
		}
	}
	pump ();
}

TEST (IntParam, AnEmptyRangeHasOneStepAndPositionZero)
{
	// The span is 0, so there is nothing to divide by: values map to position 0, even the 100
	// outside the range, and a position maps back to 7.
	AutoPtr<IntParam> param (new IntParam (7, 7));
	EXPECT_EQ (param->getStepCount (), 1);
	EXPECT_EQ (param->valueToNormalized (Variant (int64_t (7))), 0.f);
	EXPECT_EQ (param->valueToNormalized (Variant (int64_t (100))), 0.f);
	EXPECT_EQ (param->normalizedToValue (0.9f).getInt (), 7);

	AutoPtr<IntParam> inverted (new IntParam (10, 0));
	EXPECT_EQ (inverted->getStepCount (), 1);
	inverted->setValue (Variant (int64_t (5)), false);
	EXPECT_EQ (inverted->getValue ().getInt (), 10); // bounding yields the minimum
	pump ();
}

TEST (IntParam, SetMaxMovesAValueAboveItAndKeepsOneBelowWithOneChangedEach)
{
	AutoPtr<RecordingController> controller (new RecordingController);
	AutoPtr<IntParam> param (new IntParam (0, 10));
	param->setValue (Variant (int64_t (8)), false);
	watch (*param, *controller);

	param->setMax (Variant (int64_t (5)));
	EXPECT_EQ (param->getValue ().getInt (), 5);
	EXPECT_EQ (controller->changes (), 1);
	param->setMax (Variant (int64_t (50)));
	EXPECT_EQ (param->getValue ().getInt (), 5);
	EXPECT_EQ (controller->changes (), 2);
	// 50.9 reads as 50, which is already the maximum, so no message goes out.
	param->setMax (Variant (50.9));
	EXPECT_EQ (controller->changes (), 2);
	param->setMin (Variant (int64_t (6)));
	EXPECT_EQ (param->getValue ().getInt (), 6);
	EXPECT_EQ (controller->changes (), 3);
	EXPECT_EQ (controller->updates (), 0);
	// The limits are now 6 and 50.
	EXPECT_EQ (param->getStepCount (), 44);
	pump ();
}

TEST (IntParam, TheWholeThirtyTwoBitRangeSaturatesWithoutOverflow)
{
	AutoPtr<IntParam> param (new IntParam (INT32_MIN, INT32_MAX));
	// The true span, 2^32 - 1, does not fit into an int32_t, so the count stops at the largest
	// one.
	EXPECT_EQ (param->getStepCount (), INT32_MAX);

	struct PositionCase
	{
		float position;
		int64_t value;
	};
	// As f32 the span becomes 2^32. Half of it added to the minimum gives 0; all of it lands one
	// above INT32_MAX and is cut back. NaN counts as the minimum.
	const PositionCase cases[] = {
		{0.f, INT32_MIN},   {0.5f, 0},           {1.f, INT32_MAX},      {std::nanf (""), INT32_MIN},
		{1e30f, INT32_MAX}, {-1e30f, INT32_MIN}, {INFINITY, INT32_MAX}, {-INFINITY, INT32_MIN},
		{2.f, INT32_MAX},
	};
	for (const PositionCase& c : cases)
	{
		EXPECT_EQ (param->normalizedToValue (c.position).getInt (), c.value) << c.position;
		param->setNormalized (c.position, false);
		EXPECT_EQ (param->getValue ().getInt (), c.value) << c.position;
	}
	EXPECT_EQ (param->valueToNormalized (Variant (int64_t (INT32_MAX))), 1.f);
	EXPECT_EQ (param->valueToNormalized (Variant (int64_t (INT32_MIN))), 0.f);
	// 0 lies 2^31 above the minimum, and 2^31 / (2^32 - 1) rounds to 0.5 as a float.
	EXPECT_EQ (param->valueToNormalized (Variant (int64_t (0))), 0.5f);
	pump ();
}

TEST (IntParam, ReadsIntegersByTheirLowBitsAndDoublesSaturated)
{
	struct ReadCase
	{
		Variant value;
		int32_t read;
	};
	// The low 32 bits of INT64_MAX are all ones, hence -1, and those of INT64_MIN are all zeros.
	// Doubles drop their fraction toward zero. A text is not parsed here: "12" reads as 0.
	const ReadCase cases[] = {
		{Variant (int64_t (5)), 5},
		{Variant (int64_t (4294967296) + 3), 3},
		{Variant (int64_t (-1)), -1},
		{Variant (INT64_MAX), -1},
		{Variant (INT64_MIN), 0},
		{Variant (7.9), 7},
		{Variant (-7.9), -7},
		{Variant (1e300), INT32_MAX},
		{Variant (-1e300), INT32_MIN},
		{Variant (-INFINITY), INT32_MIN},
		{Variant (std::nan ("")), 0},
		{text ("12"), 0},
		{Variant (), 0},
	};
	for (const ReadCase& c : cases)
		EXPECT_EQ (IntParam::readInt32 (c.value), c.read);
}

TEST (IntParam, TextIsTheDecimalIntegerAndReadsOnlyIntegers)
{
	AutoPtr<RecordingController> controller (new RecordingController);
	AutoPtr<IntParam> param (new IntParam (-100, 100));
	watch (*param, *controller);
	// The leading blank is accepted. The next two strings hold no integer, so they keep -42 and
	// send no update.
	param->fromString (" -42", true);
	EXPECT_EQ (textOf (*param), "-42");
	param->fromString ("x", true);
	param->fromString ("", true);
	EXPECT_EQ (param->getValue ().getInt (), -42);
	EXPECT_EQ (controller->updates (), 1);
	param->fromString ("4294967338", true); // 2^32 + 42: the low 32 bits
	EXPECT_EQ (param->getValue ().getInt (), 42);

	// The clone takes over value and range but stays unconnected.
	AutoPtr<Object> copy (param->clone ());
	auto* clone = unknownCast<IntParam> (copy->asObject ());
	ASSERT_NE (clone, nullptr);
	EXPECT_EQ (clone->getValue ().getInt (), 42);
	EXPECT_EQ (clone->getMin ().getInt (), -100);
	EXPECT_EQ (clone->getController (), nullptr);
	pump ();
}
