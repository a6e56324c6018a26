/*
 * Checks the fader laws, their ticks, names, registration and texts against known numbers and
 * against a second computation in Python. One table of inputs feeds both sides: oracle writes it
 * to a folder, runs the Python text over it and reads back one number a line, while compute sends
 * the same cases to the C++ curves. The two are matched by index, so table order is what links an
 * input to its answer. The later tests build their own curves, except for the start-up test, which
 * works on the shared runtime and registry.
 */
#include "audioviews/faders/FaderCurve.h"
#include "audioviews/faders/FaderDbParamCurve.h"
#include "audioviews/faders/FaderParamCurve.h"

#include "core/object/BaseRuntime.h"
#include "core/values/String.h"
#include "params/ParamCurveRegistry.h"
#include "storage/files/TestFolder.h"
#include "support/AsciiText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using TestSupport::ascii;

namespace {

// Gain at +10 dB, 10^(10/20) = 3.1623, the top of the fader. Dividing a gain by it gives the
// linear value, which runs from 0 to 1.
const double kRootTen = std::sqrt (10.);
// Gain at -48 dB, 10^(-48/20) = 0.00398, where the law changes from a straight line to a
// logarithm. Both halves give position 0.1 here, so the law has no jump.
const double kKnee = std::pow (10., -2.4);
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN ();
constexpr double kInf = std::numeric_limits<double>::infinity ();

// The fader laws as the tables and formulas give them, in f32 where the
// curves compute in f32: one line in, one number out.
constexpr const char* kOracle = R"PY(
import math, struct, sys
def f(x): return struct.unpack('f', struct.pack('f', x))[0]
LEVEL = [(0.0, -144.0), (0.04, -60.0), (0.16, -40.0), (0.52, -10.0), (1.0, 10.0)]
LEVEL = [(f(t), f(v)) for t, v in LEVEL]
G = f(10 ** 0.5)
L = 10 ** -2.4
def to_db(p):
    x = f(min(max(p, 0.0), 1.0))
    for (t0, v0), (t1, v1) in zip(LEVEL, LEVEL[1:]):
        if x <= t1: return f(v0 + f(f(f(v1 - v0) * f(x - t0)) / f(t1 - t0)))
    return LEVEL[-1][1]
def to_pos(db):
    x = f(min(max(db, -144.0), 10.0))
    for (t0, v0), (t1, v1) in zip(LEVEL, LEVEL[1:]):
        if x <= v1: return f(t0 + f(f(f(t1 - t0) * f(x - v0)) / f(v1 - v0)))
    return 1.0
def lin_to_pos(t):
    g = t * G
    p = ((g - L) / L) * 0.1 + 0.1 if g < L else 0.3103448275862069 * math.log10(g) + 0.8448275862068966
    return min(max(p, 0.0), 1.0)
def pos_to_lin(p):
    if p < 0.1: g = (p * 10 - 1) * L + L
    else:
        db = p * 64.44444444444444 - 54.44444444444444
        g = 10 ** (db / 20) if db >= -144 else 0.0
    return min(max(g / G, 0.0), 1.0)
def curve_to_lin(p):
    db = to_db(p)
    return 0.0 if db < -144 else 10 ** (db / 20) / G
def lin_to_curve(t):
    g = t * G
    return to_pos(-144.0 if g < 6.309573444802e-8 else 20 * math.log10(g))
ways = {'todb': to_db, 'topos': to_pos, 'l2p': lin_to_pos, 'p2l': pos_to_lin, 'c2l': curve_to_lin, 'l2c': lin_to_curve}
for line in open(sys.argv[1]):
    way, x = line.split()
    print(repr(ways[way](float(x))))
)PY";

// One input for one direction of a law. A new key in `way` has to be added both to the `ways`
// dictionary in the Python text and to compute.
struct LawCase
{
	const char* way;
	// Decibels for "topos"; for the other ways a position or a linear value from 0 to 1.
	double input;
};

// Covers the ends of each range and points where two segments meet, such as 0.04 and -60 dB. The
// 1e-9 of "l2c" is a gain of about 3.2e-9, below the 6.3e-8 limit, so it takes the branch that
// answers -144 dB without a logarithm.
const LawCase kLawCases[] = {
	{"todb", 0.},     {"todb", 0.02},   {"todb", 0.04},   {"todb", 0.1},   {"todb", 0.33},  {"todb", 0.76},
	{"todb", 1.},     {"topos", -144.}, {"topos", -100.}, {"topos", -60.}, {"topos", -25.}, {"topos", 0.},
	{"topos", 3.5},   {"topos", 10.},   {"l2p", 0.},      {"l2p", 1e-4},   {"l2p", 0.001},  {"l2p", 0.05},
	{"l2p", 0.31622}, {"l2p", 0.7},     {"l2p", 1.},      {"p2l", 0.},     {"p2l", 0.05},   {"p2l", 0.1},
	{"p2l", 0.5},     {"p2l", 0.84},    {"p2l", 1.},      {"c2l", 0.},     {"c2l", 0.3},    {"c2l", 0.76},
	{"c2l", 1.},      {"l2c", 0.},      {"l2c", 1e-9},    {"l2c", 0.01},   {"l2c", 0.5},    {"l2c", 1.},
};

std::vector<double> oracle ()
{
	TestSupport::TestFolder folder;
	std::ostringstream lines;
	// The stream writes six significant digits by default. These inputs fit in that, so Python
	// parses the same doubles; a longer one would be rounded on the way and the two sides would
	// compute different cases.
	for (const LawCase& c : kLawCases)
		lines << c.way << ' ' << c.input << '\n';
	TestSupport::writeFile (folder / "cases.txt", lines.str ());
	TestSupport::writeFile (folder / "oracle.py", kOracle);
	// Starts as a failure, so a run that reports no status cannot pass for a success.
	int status = -1;
	std::string output =
		TestSupport::runCommand ("/usr/bin/python3 -I " + TestSupport::shellQuote (folder / "oracle.py") + " " +
	                                 TestSupport::shellQuote (folder / "cases.txt"),
	                             &status);
	// EXPECT and not ASSERT, because ASSERT leaves with a plain return and does not compile in a
	// function that returns a value.
	EXPECT_EQ (status, 0) << output;
	std::vector<double> values;
	std::istringstream stream (output);
	double value = 0;
	// Stops at the first text that is not a number. If the script breaks off, the list comes out
	// short and the caller's size check catches it.
	while (stream >> value)
		values.push_back (value);
	return values;
}

double compute (const FaderParamCurve& curve, const LawCase& c)
{
	std::string way = c.way;
	if (way == "todb")
		return FaderCurve::positionToDb (false, c.input);
	if (way == "topos")
		return FaderCurve::dbToPosition (false, c.input);
	if (way == "l2p")
		return curve.linearToPosition (c.input);
	if (way == "p2l")
		return curve.positionToLinear (c.input);
	if (way == "c2l")
		return curve.curveToLinear (c.input);
	// What is left is "l2c". An unknown key would land here too, but the dictionary lookup in
	// Python fails on it before compute runs.
	return curve.linearToCurve (c.input);
}

std::string label (const IScaleProvider& scale, int32_t level, int32_t index)
{
	String text;
	double position = 0;
	// The result can be dropped: a refused tick leaves the text empty, and the comparison with the
	// expected label then fails.
	scale.getTick (position, &text, level, index);
	return ascii (text);
}

} // namespace

TEST (FaderCurve, LawsMatchTheTablesAndFormulasComputedInPython)
{
	std::vector<double> expected = oracle ();
	// Must end the test on a mismatch: one lost line would pair every later answer with the wrong
	// input, and extra ones would read past the table.
	ASSERT_EQ (expected.size (), std::size (kLawCases));
	AutoPtr<FaderParamCurve> curve (new FaderParamCurve);
	for (size_t i = 0; i < expected.size (); i++)
	{
		const LawCase& c = kLawCases[i];
		// Absolute up to 1 and relative above it, since f32 steps grow with the value: -144 dB is
		// allowed 1.44e-4, a position 1e-6.
		double tolerance = 1e-6 * std::max (1., std::fabs (expected[i]));
		EXPECT_NEAR (compute (*curve, c), expected[i], tolerance) << c.way << " " << c.input;
	}
}

TEST (FaderCurve, KnownPointsOfTheTablesAndTheLaw)
{
	// 0 dB is halfway from -10 to 10 dB, so the position is halfway from 0.52 to 1, which is 0.76.
	EXPECT_FLOAT_EQ (FaderCurve::dbToPosition (true, 0.), 0.76f);
	EXPECT_EQ (FaderCurve::dbToPosition (true, -144.), 0.);
	EXPECT_EQ (FaderCurve::dbToPosition (true, 10.), 1.);
	EXPECT_EQ (FaderCurve::dbToPosition (true, -500.), 0.); // held to the table
	EXPECT_FLOAT_EQ (FaderCurve::positionToDb (false, 0.04), -60.f);
	// The constant is the f32 power, a rounded square root of ten. That rounding is why checks
	// further down need a tolerance near 1e-7 even at the ends.
	EXPECT_EQ (FaderCurve::kFaderGain, std::pow (10.f, 0.5f));

	AutoPtr<FaderParamCurve> curve (new FaderParamCurve);
	// This linear value is gain 1, or 0 dB. Its logarithm is 0, which leaves the constant
	// 0.8448276 of the law. The table puts 0 dB at 0.76, so positions of the two laws must not be
	// mixed.
	EXPECT_NEAR (curve->linearToPosition (1. / kRootTen), 0.8448276, 1e-6);
	EXPECT_NEAR (curve->linearToPosition (kKnee / FaderCurve::kFaderGain), 0.1, 1e-9);
	EXPECT_EQ (curve->linearToPosition (0.), 0.);
	EXPECT_EQ (curve->linearToPosition (5.), 1.); // clamped
	// Below 0.1 the law is straight: (0.05 * 10 - 1) * L + L is half the knee gain.
	EXPECT_NEAR (curve->positionToLinear (0.05), 0.5 * kKnee / FaderCurve::kFaderGain, 1e-12);
	EXPECT_NEAR (curve->curveToLinear (1.), 1., 1e-7);
	double bottom = curve->curveToLinear (0.);
	EXPECT_GT (bottom, 0.); // -144 dB itself is not below -144 dB
	EXPECT_NEAR (bottom, std::pow (10., -144. / 20.) / kRootTen, 1e-12);
	EXPECT_NEAR (curve->linearToCurve (1.), 1., 1e-7);
	EXPECT_EQ (curve->linearToCurve (0.), 0.);
	// Zero has no logarithm, so it is answered with the floor of the table instead of minus
	// infinity.
	EXPECT_EQ (curve->linearToDecibels (0.), -144.);
	EXPECT_NEAR (curve->linearToDecibels (1.), 10., 1e-5);
	EXPECT_EQ (curve->decibelsToLinear (-145.), 0.);
	EXPECT_NEAR (curve->decibelsToLinear (0.), 1. / kRootTen, 1e-7);
	EXPECT_EQ (curve->decibelsToLinear (20.), 1.); // clamped
}

TEST (FaderCurve, DisplaceMovesInDecibelsAndAZeroDragLeavesTheValue)
{
	AutoPtr<FaderParamCurve> curve (new FaderParamCurve);
	// Start and end of the drag are equal, so the change is 0 dB, but the value still goes to
	// decibels and back in f32, hence the tolerance.
	for (double v : {0.1, 0.52, 0.76, 0.9})
		EXPECT_NEAR (curve->displace (0.3, 0.3, v), v, 1e-6) << v;
	// From -10 dB (0.52) to 0 dB (0.76) is +10 dB: -40 dB (0.16) goes to -30 dB.
	double moved = curve->displace (0.52, 0.76, 0.16);
	// -30 dB lies at position 0.28. Adding the drag of 0.24 to the position itself would give
	// 0.40, which is -20 dB.
	EXPECT_NEAR (FaderCurve::positionToDb (false, moved), -30., 1e-4);
}

TEST (FaderCurve, TicksOfTheThreeScales)
{
	AutoPtr<FaderParamCurve> faderCurve (new FaderParamCurve);
	AutoPtr<FaderDbParamCurve> fader (new FaderDbParamCurve);
	AutoPtr<FaderGainParamCurve> gain (new FaderGainParamCurve);
	const IScaleProvider& curveTicks = *faderCurve;

	// Level 1 has one tick per decibel, index - 144: 153 is 9 dB, and 144, highlighted below, is 0
	// dB. The upper end of 10 dB gets no tick.
	EXPECT_EQ (curveTicks.getTickCount (1), 154);
	EXPECT_EQ (label (curveTicks, 1, 0), "-144");
	EXPECT_EQ (label (curveTicks, 1, 153), "9");
	// The other levels tried, the negative one included, share the eight coarse ticks.
	for (int32_t level : {0, 2, 3, -1})
		EXPECT_EQ (curveTicks.getTickCount (level), 8) << level;
	EXPECT_EQ (label (curveTicks, 0, 0), "-72");
	EXPECT_TRUE (curveTicks.isHilite (0, 6));
	EXPECT_TRUE (curveTicks.isHilite (1, 144));
	EXPECT_FALSE (curveTicks.isHilite (0, 5));
	double position = -1;
	// The text is optional: a null pointer asks for the position alone.
	ASSERT_TRUE (curveTicks.getTick (position, nullptr, 0, 6));
	EXPECT_FLOAT_EQ (float (position), 0.76f); // the meter level table

	// The casts give both list entries one pointer type, which the braces need to be deduced as a
	// list.
	for (const FaderDbScaleCurve* curve :
	     {static_cast<FaderDbScaleCurve*> (fader), static_cast<FaderDbScaleCurve*> (gain)})
	{
		const IScaleProvider& ticks = *curve;
		EXPECT_EQ (ticks.getTickCount (1), 94);
		EXPECT_EQ (label (ticks, 1, 0), "-84");
		ASSERT_EQ (ticks.getTickCount (0), 11);
		std::string labels;
		// Joins all labels into one string with a star after each highlighted one, so a single
		// comparison fixes values, order and the sole highlight at 0 dB.
		for (int32_t i = 0; i < 11; i++)
			labels += label (ticks, 0, i) + (ticks.isHilite (0, i) ? "* " : " ");
		EXPECT_EQ (labels, "-84 -60 -50 -40 -30 -20 -10 -5 0* 5 10 ");
		ASSERT_TRUE (ticks.getTick (position, nullptr, 0, 8));
		// 0 dB sits at 0.735 on these scales, not at the 0.76 of the fader curve.
		EXPECT_NEAR (position, 0.735, 1e-6);
		ASSERT_TRUE (ticks.getTick (position, nullptr, 0, 0));
		EXPECT_EQ (position, 0.);
	}

	// No tick before the first or at the count; the position stays untouched.
	for (const IScaleProvider* ticks :
	     {static_cast<const IScaleProvider*> (faderCurve.get ()), static_cast<const IScaleProvider*> (fader.get ())})
		for (int32_t level : {0, 1})
		{
			// Set again for each level, with a number no tick has, so that any write by a refused
			// call shows.
			position = -7;
			String text ("x");
			EXPECT_FALSE (ticks->getTick (position, &text, level, -1));
			EXPECT_FALSE (ticks->getTick (position, &text, level, ticks->getTickCount (level)));
			EXPECT_FALSE (ticks->isHilite (level, -1));
			EXPECT_EQ (position, -7);
			EXPECT_EQ (ascii (text), "x");
		}
}

TEST (FaderCurve, TheValueCurvesCarryTheRegisteredNames)
{
	AutoPtr<FaderDbParamCurve> fader (new FaderDbParamCurve);
	AutoPtr<FaderGainParamCurve> gain (new FaderGainParamCurve);
	EXPECT_STREQ (fader->getName (), "fader");
	EXPECT_STREQ (gain->getName (), "fadergain");
	EXPECT_FLOAT_EQ (fader->getMinimum (), -84.f);
	EXPECT_FLOAT_EQ (fader->getMaximum (), 10.f);
	// The gain curve is bounded by factors and not decibels; its middle of 1 is the geometric mean
	// of 0.1 and 10.
	EXPECT_FLOAT_EQ (gain->getMinimum (), 0.1f);
	EXPECT_FLOAT_EQ (gain->getMaximum (), 10.f);
	EXPECT_FLOAT_EQ (gain->getMid (), 1.f);
}

TEST (FaderCurve, StartUpRegistersTheThreeCurvesAheadOfTheValueCurves)
{
	// Has to come before the lookups, which expect the curves to be registered by then.
	ASSERT_TRUE (BaseRuntime::instance ().runInitializers ());
	ParamCurveRegistry& registry = ParamCurveRegistry::instance ();
	for (const char* name : {"fadercurve", "fader", "fadergain"})
	{
		AutoPtr<IParamCurve> curve (registry.createCurve (name));
		ASSERT_TRUE (curve) << name;
		EXPECT_TRUE (queryAs<IScaleProvider> (curve)) << name;
		// `curve` must be the one owner left after the query; a higher count would keep the object
		// alive beyond this scope.
		EXPECT_EQ (Object::fromUnknown (curve)->getRefCount (), 1) << name;
	}
	AutoPtr<IParamCurve> faderCurve (registry.createCurve ("fadercurve"));
	EXPECT_NE (unknownCast<FaderParamCurve> (faderCurve), nullptr);
	EXPECT_TRUE (queryAs<IFaderCurve> (faderCurve));
	AutoPtr<IParamCurve> fader (registry.createCurve ("fader"));
	EXPECT_NE (unknownCast<FaderDbParamCurve> (fader), nullptr);
	// Offering ticks does not make a curve an IFaderCurve: of these two, "fadercurve" alone
	// answers that query.
	EXPECT_FALSE (queryAs<IFaderCurve> (fader));
	AutoPtr<IParamCurve> gain (registry.createCurve ("fadergain"));
	EXPECT_NE (unknownCast<FaderGainParamCurve> (gain), nullptr);
}

TEST (FaderCurve, DecibelTextIsTheMediaLevelText)
{
	AutoPtr<FaderParamCurve> curve (new FaderParamCurve);
	// One decimal, with a plus sign above zero and none at zero. 3.25 is exact in binary and its
	// tie goes to the even digit, 3.2. -144 still prints as a number; lower values become "-oo".
	struct
	{
		double decibels;
		const char* text;
	} const cases[] = {{0., "0.0 dB"}, {-6.04, "-6.0 dB"}, {3.25, "+3.2 dB"}, {-144., "-144.0 dB"}, {-144.5, "-oo dB"}};
	for (const auto& c : cases)
	{
		String text ("old");
		EXPECT_TRUE (curve->getDecibelText (c.decibels, text));
		EXPECT_EQ (ascii (text), c.text) << c.decibels;
	}
}

TEST (FaderCurve, LawsTakeAnyNumber)
{
	AutoPtr<FaderParamCurve> curve (new FaderParamCurve);
	for (double x : {kNaN, kInf, -kInf, 1e300, -1e300, -0.})
	{
		double results[] = {curve->linearToPosition (x),        curve->positionToLinear (x),
		                    curve->decibelsToLinear (x),        curve->curveToLinear (x),
		                    curve->linearToCurve (x),           curve->displace (x, 0.5, x),
		                    FaderCurve::dbToPosition (true, x), FaderCurve::positionToDb (true, x)};
		(void)results; // no trap, no undefined conversion (checked under the sanitizers)
		String text;
		curve->getDecibelText (x, text);
		double position = 0;
		// The lowest int32_t: adding the -144 of the first tick to it would overflow, so the index
		// must be refused before it is used.
		EXPECT_FALSE (curve->getTick (position, &text, 1, int32_t (0x80000000u)));
	}
	EXPECT_EQ (curve->linearToPosition (-0.), 0.);
	EXPECT_EQ (curve->positionToLinear (kInf), 1.);
}
