// Values of every kind, non-finite and extreme numbers and texts of any
// units, on ranges that are inverted, empty or as wide as 32 bits.

#include "params/ConcaveCurve.h"
#include "params/FloatParam.h"
#include "params/IntParam.h"
#include "params/ParamCurveRegistry.h"
#include "params/StringParam.h"

#include "ParamTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

using namespace ParamTest;

namespace {

// Selects the parameter class that make builds. The number also appears in the failure traces.
enum Kind
{
	kToggle,
	kInt,
	kFloat,
	kString
};

// Builds a parameter of the given kind. A toggle and a string ignore the limits. For an integer
// they are cast to int32_t, so they have to lie within 32 bits, because a cast from a larger
// double is undefined.
Parameter* make (Kind kind, double min, double max)
{
	switch (kind)
	{
	case kToggle:
		return new Parameter ("t");
	case kInt:
		return new IntParam (int32_t (min), int32_t (max), "i");
	case kFloat:
		return new FloatParam ("f", min, max);
	default:
		return new StringParam ("s");
	}
}

/** The inputs of the table, by name. */
Variant input (const char* name)
{
	// The object is static so that Variants referring to it stay valid for the whole run.
	static AutoPtr<Object> object (new Object);
	const std::string n (name);
	if (n == "void")
		return Variant ();
	if (n == "5")
		return Variant (int64_t (5));
	if (n == "2.5")
		return Variant (2.5);
	if (n == "'7'")
		return text ("7");
	if (n == "object")
		return Variant (object->asUnknown ());
	if (n == "nan")
		return Variant (std::nan (""));
	if (n == "+inf")
		return Variant (double (INFINITY));
	if (n == "-inf")
		return Variant (-double (INFINITY));
	if (n == "1e300")
		return Variant (1e300);
	if (n == "-1e300")
		return Variant (-1e300);
	if (n == "int64 max")
		return Variant (INT64_MAX);
	if (n == "int64 min")
		return Variant (INT64_MIN);
	// Just past 32 bits: the low half is 7, which tells truncation of the integer apart from
	// saturation.
	if (n == "2^32+7")
		return Variant (int64_t (4294967296) + 7);
	// A name not listed above also gives a void Variant, so table entries have to be spelled
	// exactly as here.
	return Variant ();
}

struct AssignCase
{
	Kind kind;
	double min, max;
	const char* value;
	double stored; ///< for a string parameter: 1 when the text changed
};

// A double represents both 32-bit limits exactly, so the ranges built from them are not rounded.
constexpr double kI32Min = INT32_MIN;
constexpr double kI32Max = INT32_MAX;

// Integers and doubles differ on an IntParam: int64 max keeps its low 32 bits, all ones, and
// becomes -1, while 1e300 saturates and is bounded to 10. A toggle clamps the whole 64-bit number,
// so int64 max gives 1 there. A new float or integer parameter starts at its minimum, which is why
// a NaN leaves -10 on the float and the minimum 10 on the inverted range.
const AssignCase kAssignCases[] = {
	// Toggle: integers clamped to 0..1, doubles truncated, anything else 0.
	{kToggle, 0, 1, "5", 1},
	{kToggle, 0, 1, "2.5", 1},
	{kToggle, 0, 1, "'7'", 0},
	{kToggle, 0, 1, "object", 0},
	{kToggle, 0, 1, "nan", 0},
	{kToggle, 0, 1, "+inf", 1},
	{kToggle, 0, 1, "-inf", 0},
	{kToggle, 0, 1, "1e300", 1},
	{kToggle, 0, 1, "int64 max", 1},
	{kToggle, 0, 1, "int64 min", 0},
	// Float: through f32 into the range; a NaN is never a change.
	{kFloat, -10, 10, "void", 0},
	{kFloat, -10, 10, "5", 5},
	{kFloat, -10, 10, "2.5", 2.5},
	{kFloat, -10, 10, "'7'", 0},
	{kFloat, -10, 10, "object", 0},
	{kFloat, -10, 10, "nan", -10},
	{kFloat, -10, 10, "+inf", 10},
	{kFloat, -10, 10, "-inf", -10},
	{kFloat, -10, 10, "1e300", 10},
	{kFloat, -10, 10, "-1e300", -10},
	{kFloat, -10, 10, "int64 max", 10},
	{kFloat, -10, 10, "int64 min", -10},
	{kFloat, 10, -10, "5", 10}, // inverted: bounding yields the minimum
	{kFloat, 10, -10, "-inf", 10},
	{kFloat, 10, -10, "nan", 10},
	{kFloat, 5, 5, "2.5", 5},
	{kFloat, 5, 5, "1e300", 5},
	{kFloat, kI32Min, kI32Max, "1e300", kI32Max},
	{kFloat, kI32Min, kI32Max, "int64 min", kI32Min},
	{kFloat, kI32Min, kI32Max, "2^32+7", kI32Max},
	{kFloat, kI32Min, kI32Max, "5", 5},
	// Integer: low 32 bits of integers, doubles truncated and saturated.
	{kInt, -10, 10, "void", 0},
	{kInt, -10, 10, "5", 5},
	{kInt, -10, 10, "2.5", 2},
	{kInt, -10, 10, "'7'", 0},
	{kInt, -10, 10, "nan", 0},
	{kInt, -10, 10, "+inf", 10},
	{kInt, -10, 10, "-inf", -10},
	{kInt, -10, 10, "1e300", 10},
	{kInt, -10, 10, "-1e300", -10},
	{kInt, -10, 10, "int64 max", -1},
	{kInt, -10, 10, "int64 min", 0},
	{kInt, -10, 10, "2^32+7", 7},
	{kInt, 10, -10, "5", 10},
	{kInt, 10, -10, "-inf", 10},
	{kInt, 5, 5, "int64 max", 5},
	{kInt, kI32Min, kI32Max, "+inf", kI32Max},
	{kInt, kI32Min, kI32Max, "-1e300", kI32Min},
	{kInt, kI32Min, kI32Max, "nan", 0},
	{kInt, kI32Min, kI32Max, "int64 max", -1},
	// String: only strings are taken.
	{kString, 0, 0, "'7'", 1},
	{kString, 0, 0, "5", 0},
	{kString, 0, 0, "nan", 0},
	{kString, 0, 0, "object", 0},
	{kString, 0, 0, "void", 0},
};

} // namespace

TEST (ParameterBadInput, EveryKindAndExtremeOfValueOnEveryRangeShape)
{
	for (const AssignCase& c : kAssignCases)
	{
		SCOPED_TRACE (testing::Message ()
		              << "kind " << c.kind << " over " << c.min << ".." << c.max << " gets " << c.value);
		AutoPtr<Parameter> param (make (c.kind, c.min, c.max));
		param->setValue (input (c.value), true);
		// Strings are compared as text: "7" if the value was taken, and the initial empty text
		// otherwise.
		if (c.kind == kString)
			EXPECT_EQ (textOf (*param), c.stored != 0 ? "7" : "");
		else
			EXPECT_EQ (Formatter::numberOf (param->getValue ()), c.stored);
		// The bounded value is what the assignment stored.
		if (c.kind != kString && !std::isnan (Formatter::numberOf (input (c.value))))
		{
			EXPECT_EQ (Formatter::numberOf (param->boundValue (input (c.value))), c.stored);
		}
	}
	pump ();
}

TEST (ParameterBadInput, LimitsAndDefaultsOfEveryKind)
{
	AutoPtr<FloatParam> real (new FloatParam ("f", 0, 10));
	real->setMax (input ("nan"));
	// A NaN as maximum must not get in the way of 4, which also fits the earlier range 0..10.
	real->setValue (Variant (4.), false);
	EXPECT_EQ (real->getValue ().getFloat (), 4.);
	real->setMax (input ("'7'")); // reads as 0: the value follows
	EXPECT_EQ (real->getValue ().getFloat (), 0.);
	real->setMin (input ("-inf"));
	real->setMax (input ("+inf"));
	real->setValue (input ("1e300"), false);
	EXPECT_EQ (real->getValue ().getFloat (), double (INFINITY));      // beyond f32, as IEEE rounding gives
	EXPECT_TRUE (std::isnan (real->valueToNormalized (Variant (1.)))); // infinity over an infinite span
	real->setDefault (input ("object"));
	// An object reads as the number 0, as in the assignment table.
	EXPECT_EQ (real->getDefault ().getFloat (), 0.);

	AutoPtr<IntParam> integer (new IntParam (0, 10));
	// Limits are converted like values: the double saturates to INT32_MAX, whereas the 64-bit
	// integer below keeps its low 32 bits and becomes -1.
	integer->setMax (input ("1e300"));
	EXPECT_EQ (integer->getMax ().getInt (), INT32_MAX);
	integer->setMin (input ("int64 max"));
	EXPECT_EQ (integer->getMin ().getInt (), -1);
	integer->setDefault (input ("-inf"));
	// The default is not bounded by the range, which is -1..INT32_MAX at this point.
	EXPECT_EQ (integer->getDefault ().getInt (), INT32_MIN);
	// The span INT32_MAX - (-1) is 2^31, one more than an int32_t can hold, so the step count
	// stops at INT32_MAX.
	EXPECT_EQ (integer->getStepCount (), INT32_MAX);

	AutoPtr<Parameter> toggle (new Parameter);
	toggle->setDefault (input ("nan"));
	EXPECT_EQ (toggle->getDefault ().getInt (), 0);
	toggle->setDefault (input ("-1e300"));
	EXPECT_EQ (toggle->getDefault ().getInt (), 1); // any integer but 0
	toggle->setMax (input ("5"));
	// A toggle's maximum stays 1 whatever it is given.
	EXPECT_EQ (toggle->getMax ().getInt (), 1);
	pump ();
}

TEST (ParameterBadInput, TextsThatDoNotReadChangeNothing)
{
	struct TextCase
	{
		Kind kind;
		const char* text;
		double stored;
	};
	// Float and integer parameters start at -10, so -10 mostly marks a text that did not read.
	// Reading takes the longest usable start: " 2,5x" skips the space, accepts the comma as
	// decimal point and stops at x, giving 2.5. "0x1" stops after the 0, "12.9" gives 12 and is
	// bounded to 10, and "1e400" overflows to the upper limit.
	const TextCase cases[] = {
		{kFloat, "1e400", 10}, {kFloat, "-1e400", -10}, {kFloat, "nan", -10}, {kFloat, "", -10},
		{kFloat, "--1", -10},  {kFloat, " 2,5x", 2.5},  {kInt, "", -10},      {kInt, "-", -10},
		{kInt, "12.9", 10},    {kInt, "-0", 0},         {kToggle, "", 0},     {kToggle, "1e0", 1},
		{kToggle, "0x1", 0},   {kToggle, "nan", 0},
	};
	for (const TextCase& c : cases)
	{
		SCOPED_TRACE (testing::Message () << c.kind << " '" << c.text << "'");
		AutoPtr<Parameter> param (make (c.kind, -10, 10));
		param->fromString (c.text, true);
		EXPECT_EQ (Formatter::numberOf (param->getValue ()), c.stored);
	}
	pump ();
}

TEST (ParameterBadInput, RandomCallSequencesOnEveryClassStoreWhatBoundingGives)
{
	std::mt19937 random (20240611);
	// Gives 0..n-1, so n has to be at least 1.
	auto pick = [&] (int n) { return int (random () % uint32_t (n)); };
	auto anyText = [&] {
		// Units of any value, lone surrogates included, or number-like ASCII.
		uchar units[24];
		// At most 22 units are drawn, so the terminator always fits in the buffer of 24. No drawn
		// unit is zero, hence the text is not cut short.
		int length = pick (23);
		static const char numeric[] = "0123456789+-.,eE xnaifNI";
		bool ascii = pick (2) == 0;
		for (int i = 0; i < length; i++)
			units[i] = ascii ? uchar (numeric[pick (int (sizeof (numeric)) - 1)]) : uchar (1 + pick (0xFFFE));
		units[length] = 0;
		return String (units);
	};
	// These must match the names that input knows, or the void Variant is tested instead.
	const char* const kInputs[] = {"void", "5",     "2.5",    "'7'",       "object",    "nan",   "+inf",
	                               "-inf", "1e300", "-1e300", "int64 max", "int64 min", "2^32+7"};
	auto anyValue = [&] () -> Variant {
		switch (pick (4))
		{
		case 0:
			return input (kInputs[pick (int (std::size (kInputs)))]);
		case 1:
			// The difference of two 32-bit draws has either sign and often lies outside the
			// int32_t range.
			return Variant (int64_t (random ()) - int64_t (random ()));
		case 2:
			// Scales a 32-bit integer by 2^-40 to 2^39, which covers tiny fractions as well as
			// numbers beyond 64 bits.
			return Variant (std::ldexp (double (int32_t (random ())), pick (80) - 40));
		default:
			return Variant (anyText ().getObject (), true);
		}
	};
	auto anyPosition = [&] {
		const float special[] = {0.f, 1.f, 0.5f, -0.f, NAN, INFINITY, -INFINITY, 1e30f, -1e-30f};
		// Half of the positions are the special ones, the others run from -0.5 to 1.5 in
		// thousandths, so both sides of 0..1 are reached.
		return pick (2) ? special[pick (int (std::size (special)))] : float (pick (2001) - 500) / 1000.f;
	};
	AutoPtr<IParamCurve> log (ParamCurveRegistry::instance ().createCurve ("log"));
	AutoPtr<ConcaveCurve> concave (new ConcaveCurve);

	for (Kind kind : {kToggle, kInt, kFloat, kString})
	{
		SCOPED_TRACE (testing::Message () << "kind " << kind);
		AutoPtr<RecordingController> controller (new RecordingController);
		AutoPtr<Parameter> param (make (kind, -1000, 1000));
		// The source for takeValue has a random kind of its own, so values also cross between
		// kinds.
		AutoPtr<Parameter> other (make (Kind (pick (4)), 0, 10));
		watch (*param, *controller);
		for (int i = 0; i < 4000; i++)
		{
			String shown;
			switch (pick (16))
			{
			case 0:
			{
				// What is stored is what bounding gives, unless that is a NaN.
				Variant value = anyValue ();
				param->setValue (value, pick (2));
				// Bounding is asked right after the assignment, while the range is the same.
				// Earlier rounds may have inverted that range or made a limit NaN, and the two
				// still have to agree.
				double bounded = Formatter::numberOf (param->boundValue (value));
				if (kind != kString && !std::isnan (bounded))
				{
					ASSERT_EQ (Formatter::numberOf (param->getValue ()), bounded);
				}
				break;
			}
			case 1:
				param->setMin (anyValue ());
				break;
			case 2:
				param->setMax (anyValue ());
				break;
			case 3:
				param->setDefault (anyValue ());
				break;
			case 4:
				param->setNormalized (anyPosition (), pick (2));
				break;
			case 5:
				param->fromString (anyText (), pick (2));
				break;
			case 6:
				pick (2) ? param->increment () : param->decrement ();
				break;
			case 7:
				// A third of the counts are arbitrary 32-bit numbers, the others lie in -2..6, so
				// zero and negative counts occur too.
				param->setStepCount (pick (3) ? pick (9) - 2 : int32_t (random ()));
				break;
			case 8:
				other->setValue (anyValue (), false);
				param->takeValue (other, pick (2));
				break;
			case 9:
				// Flips one of the low 28 flag bits, which changes how the later rounds behave.
				param->setFlag (1u << pick (28), pick (2));
				break;
			case 10:
				// Begin and end are deliberately not paired, so an end can come without a begin
				// and edits can nest.
				pick (2) ? param->beginEdit () : param->endEdit ();
				break;
			case 11:
				param->setCurve (pick (3) == 0 ? nullptr : (pick (2) ? log.get () : concave->asCurve ()));
				break;
			case 12:
				param->toString (shown, anyValue ());
				param->getString (shown);
				break;
			case 13:
				// The results are not looked at. These calls only have to return for any input in
				// any state reached so far.
				param->valueToNormalized (anyValue ());
				param->normalizedToValue (anyPosition ());
				param->boundValue (anyValue ());
				break;
			case 14:
				// The trip there and back runs with whatever curve, flags and range the earlier
				// rounds left behind.
				fromNormalizedCurve (param, toNormalizedCurve (param, anyPosition ()));
				break;
			default:
				Parameter::setParamValue (param, anyValue (), pick (2));
				break;
			}
			if (pick (64) == 0)
				pump ();
		}
		// Cloning has to work from the state left after 4000 random calls.
		AutoPtr<Object> copy (param->clone ());
		ASSERT_NE (copy.get (), nullptr);
	}
	pump ();
}
