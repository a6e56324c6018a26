/*
 * Compares the named value curves with a second implementation in Python and with a table of
 * expected numbers. kCases drives both sides: pythonModel writes the rows to a temporary file,
 * runs the script and returns one number per row, and the first test matches them to the curves by
 * index. The other tests look at what single mappings do not show: classes and names, copies,
 * decibel tables, knees at the ends, and ranges a curve refuses. Curves come from the registry
 * through make, which takes ownership, or are built directly.
 */
#include "params/NamedValueCurves.h"

#include "storage/CurveRegistry.h"
#include "text/ExternalTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// The formulas of the nine curves written again in Python, every input and
// every step rounded to f32 as the curves compute. One line per case:
// name, way (p: toPlain, n: toNormalized), input, then an optional range.
constexpr const char* kModel = R"(
import math, struct, sys
def f(x): return struct.unpack('f', struct.pack('f', x))[0]
def clamp(x, a, b): return a if x < a else (b if x > b else x)
F84 = [(0, -84), (0.004, -60), (0.09, -40), (0.47, -10), (1, 10)]
F96 = [(0, -96)] + F84[1:]
GATE = [(0, -84), (0.07, -72), (0.14, -61), (0.21, -51), (0.29, -42), (0.36, -34), (0.43, -27), (0.5, -21),
        (0.57, -16), (0.64, -12), (0.71, -9), (0.76, -6), (0.89, -4), (0.93, -2), (1, 0)]
LEVEL = [(0, -144), (0.04, -60), (0.16, -40), (0.52, -10), (1, 10)]
def table(points): return [(f(t), f(v)) for t, v in points]
def seg_plain(tab, lo, hi, x):
    if not f(hi - lo) > 0: return 0.0
    x = clamp(x, 0.0, 1.0)
    for (at, av), (bt, bv) in zip(tab, tab[1:]):
        if x <= bt: return f(av + f(f(f(bv - av) * f(x - at)) / f(bt - at)))
    return hi
def seg_norm(tab, lo, hi, v):
    if not f(hi - lo) > 0: return 0.0
    v = clamp(v, lo, hi)
    for (at, av), (bt, bv) in zip(tab, tab[1:]):
        if v <= bv: return f(at + f(f(f(bt - at) * f(v - av)) / f(bv - av)))
    return 1.0
def level_plain(x):
    db = seg_plain(table(LEVEL), -144.0, 10.0, x)
    return f(10 ** f(db * f(0.05))) if db >= -144 else f(6.309573e-8)
def level_norm(v):
    db = -144.0 if v < f(6.309573e-8) else f(20 * f(math.log10(v)))
    return seg_norm(table(LEVEL), -144.0, 10.0, db)
def power_plain(lo, hi, p, x):
    r = f(hi - lo)
    return f(f(f(clamp(x, 0.0, 1.0) ** f(1 / p)) * r) + lo) if r > 0 else 0.0
def power_norm(lo, hi, p, v):
    r = f(hi - lo)
    return f(f(f(clamp(v, lo, hi) - lo) / r) ** p) if r > 0 else 0.0
def curve(name, way, x, rng):
    if name in ('skew', 'fadergain'):
        lo, hi, p = 0.0, 1.0, 1.0
        if rng:
            lo, hi, mid = rng
            p = f(f(-0.6931472) / f(math.log(f(f(mid - lo) / f(hi - lo)))))
        return power_plain(lo, hi, p, x) if way == 'p' else power_norm(lo, hi, p, x)
    if name == 'exp':
        lo, hi, mid = rng or (0.0, 1.0, f(0.1))
        a, b = f(hi - mid), f(mid - lo)
        big = f(f(a * a) / f(b * b))
        k = f(f(hi - lo) / f(big - 1))
        l = f(math.log(big))
        off = f(lo - k)
        if way == 'p': return f(f(f(math.exp(f(l * clamp(x, 0.0, 1.0)))) * k) + off)
        return f(f(math.log(f(f(clamp(x, lo, hi) - off) * f(1 / k)))) * f(1 / l))
    if name == 'ratio':
        lo, hi, mid = rng or (1.0, 20.0, -1.0)
        llo, lhi = f(1 - f(1 / lo)), f(1 - f(1 / hi))
        r = f(lhi - llo)
        if way == 'p':
            y = f(f(r * clamp(x, 0.0, 1.0)) + llo) if r > 0 else 0.0
            return hi if y >= 1 else f(1 / f(1 - y))
        u = f(1 - f(1 / x)) if x > 0 else 0.0
        return f(f(clamp(u, llo, lhi) - llo) / r) if r > 0 else 0.0
    if name == 'bilinear':
        lo, hi, mid = rng or (0.0, 1.0, 1.0)
        t = 0.5
        knee = lo if mid <= lo else min(mid, hi)
        below = f(f(mid - lo) / t) if rng else 1.0
        above = f(f(hi - mid) / f(1 - t)) if rng else 1.0
        if way == 'p':
            x = clamp(x, 0.0, 1.0)
            return f(f(f(x - t) * above) + knee) if x >= t else f(f(x * below) + lo)
        v = clamp(x, lo, hi)
        return f(f(f(v - knee) * f(1 / above)) + t) if v >= knee else f(f(v - lo) * f(1 / below))
    if name == 'fader':
        lo, hi, tab = -84.0, 10.0, F84
        if rng:
            lo, hi = rng[0], rng[1]
            tab = F96 if (lo, hi) == (-96.0, 10.0) else F84
        return seg_plain(table(tab), lo, hi, x) if way == 'p' else seg_norm(table(tab), lo, hi, x)
    if name == 'gaterange':
        return seg_plain(table(GATE), -84.0, 0.0, x) if way == 'p' else seg_norm(table(GATE), -84.0, 0.0, x)
    if name in ('fadercurve', 'metercurve'):
        return level_plain(x) if way == 'p' else level_norm(x)
for line in open(sys.argv[1]):
    w = line.split()
    rng = tuple(f(float(s)) for s in w[3:6]) if len(w) > 3 else None
    print(repr(curve(w[0], w[1], f(float(w[2])), rng)))
)";

struct Range
{
	// False means setRange is not called at all, so the curve is tested with the mapping it is
	// created with. The three numbers are then ignored.
	bool set;
	float min, max, mid;
};

// For rows on a newly made curve; its zeros reach neither the curve nor the model.
constexpr Range kNew = {false, 0, 0, 0};

struct CurveCase
{
	const char* name;
	Range range;
	char way; // 'p' toPlain, 'n' toNormalized
	float input;
	// Worked out to a few digits, hence compared with a wider tolerance than the model's result.
	float expected;
};

// Rows can be checked by hand. Fader at 0.28 lies halfway between (0.09, -40) and (0.47, -10), so
// -25. Ratio works on 1 - 1/x: at 0.5 over 1..20 that is 0.475, and 1 / 0.525 is 1.905. Bilinear
// with 0, 100, 20 rises by 40 per unit up to position 0.5 and by 160 after it, so 0.25 gives 10
// and 0.75 gives 60.
const CurveCase kCases[] = {
	{"fader", kNew, 'p', 0, -84},
	{"fader", kNew, 'p', 0.004f, -60},
	{"fader", kNew, 'p', 0.28f, -25},
	{"fader", kNew, 'p', 1, 10},
	{"fader", kNew, 'n', -84, 0},
	{"fader", kNew, 'n', -10, 0.47f},
	{"fader", kNew, 'n', 10, 1},
	{"fader", kNew, 'n', -100, 0},
	{"fader", {true, -96, 10, 1}, 'p', 0, -96},
	{"fader", {true, -96, 10, 1}, 'n', -90, 0.000667f},
	{"fader", {true, -80, 10, 1}, 'p', 0, -84},         // the -84 table stays
	{"fader", {true, -80, 10, 1}, 'n', -84, 0.000667f}, // read as -80
	{"fader", {true, -80, 10, 1}, 'n', -80, 0.000667f},
	{"gaterange", kNew, 'p', 0.5f, -21},
	{"gaterange", kNew, 'p', 0.95f, -1.4286f},
	{"gaterange", kNew, 'n', -3, 0.91f},
	{"gaterange", {true, -60, 0, 1}, 'p', 0.5f, -21}, // ranges ignored
	{"fadercurve", kNew, 'p', 0, 6.309573e-8f},
	{"fadercurve", kNew, 'p', 0.52f, 0.3162f},
	{"fadercurve", kNew, 'n', 1, 0.76f},
	{"fadercurve", kNew, 'n', 0, 0},
	{"fadercurve", kNew, 'n', 1e-3f, 0.04f},
	{"fadercurve", {true, 0, 1, 0.5f}, 'p', 0.52f, 0.3162f},
	{"metercurve", kNew, 'p', 0, 6.309573e-8f},
	{"metercurve", kNew, 'p', 0.52f, 0.3162f},
	{"metercurve", kNew, 'n', 1, 0.76f},
	{"metercurve", kNew, 'n', 0, 0},
	{"metercurve", kNew, 'n', 1e-3f, 0.04f},
	{"skew", kNew, 'p', 0.3f, 0.3f},
	{"skew", kNew, 'p', -1, 0},
	{"skew", kNew, 'p', 2, 1},
	{"skew", {true, 0.1f, 10, 1}, 'p', 0, 0.1f},
	{"skew", {true, 0.1f, 10, 1}, 'p', 0.25f, 0.182f},
	{"skew", {true, 0.1f, 10, 1}, 'p', 0.5f, 1},
	{"skew", {true, 0.1f, 10, 1}, 'p', 0.75f, 3.76f},
	{"skew", {true, 0.1f, 10, 1}, 'p', 1, 10},
	{"skew", {true, 0.1f, 10, 1}, 'n', 1, 0.5f},
	{"fadergain", {true, 0.1f, 10, 1}, 'p', 0.5f, 1},
	{"exp", kNew, 'p', 0, 0},
	{"exp", kNew, 'p', 0.25f, 0.025f},
	{"exp", kNew, 'p', 0.5f, 0.1f},
	{"exp", kNew, 'p', 1, 1},
	{"exp", kNew, 'n', 0.1f, 0.5f},
	{"exp", {true, 20, 20000, 1000}, 'p', 0.5f, 1000},
	{"ratio", kNew, 'p', 0, 1},
	{"ratio", kNew, 'p', 0.5f, 1.905f},
	{"ratio", kNew, 'p', 1, 20},
	{"ratio", kNew, 'n', 4, 0.78947f},
	{"ratio", {true, 1, 100, 1}, 'p', 1, 100},
	{"bilinear", {true, 0, 100, 20}, 'p', 0.25f, 10},
	{"bilinear", {true, 0, 100, 20}, 'p', 0.75f, 60},
	{"bilinear", {true, 0, 100, 20}, 'n', 10, 0.25f},
	{"bilinear", {true, 0, 100, 20}, 'n', 60, 0.75f},
	{"bilinear", kNew, 'p', 0.25f, 0.25f},
};

// Output order is the link between the two sides: the script prints one result per input line, so
// element i belongs to kCases[i].
std::vector<double> pythonModel ()
{
	std::ostringstream lines;
	// Nine significant digits are enough to get a float back exactly, so the script starts from
	// the same inputs as the curves.
	lines.precision (9);
	for (const CurveCase& c : kCases)
	{
		lines << c.name << ' ' << c.way << ' ' << c.input;
		// The script tells a new curve from one with a range by the number of columns, so these
		// are left out when no range is set.
		if (c.range.set)
			lines << ' ' << c.range.min << ' ' << c.range.max << ' ' << c.range.mid;
		lines << '\n';
	}
	// A named object, because the temporary file has to exist until the script has read it.
	ExternalTools::TempFile cases (lines.str ());
	// Starts as a failure, so a run that does not report a status is not taken for success.
	int status = -1;
	std::string output = ExternalTools::runPython (kModel, cases.path, &status);
	EXPECT_EQ (status, 0) << output;
	std::vector<double> values;
	std::istringstream stream (output);
	double value = 0;
	// Reading stops at the first word that is not a number. The list is then too short, which the
	// caller's size check catches.
	while (stream >> value)
		values.push_back (value);
	return values;
}

// The tolerance scales with b but not below 1: with 2e-6 an expected 20000 may be off by 0.04, an
// expected 0.3 by 2e-6. A NaN on either side compares false and so fails.
bool near (double a, double b, double relative)
{
	return std::fabs (a - b) <= relative * std::max (1.0, std::fabs (b)) || std::fabs (a - b) <= 1e-12;
}

// Takes over the raw pointer from the registry. An unknown name can show up as an empty pointer,
// which callers test before use.
std::unique_ptr<ValueCurve> make (const char* name)
{
	return std::unique_ptr<ValueCurve> (CurveRegistry::createCurve (name));
}

constexpr const char* kNames[] = {"skew",      "exp",       "ratio",      "bilinear",  "fader",
                                  "fadergain", "gaterange", "fadercurve", "metercurve"};

} // namespace

TEST (NamedValueCurves, MatchAPythonModelOfTheirFormulasAndTheEdgeTable)
{
	std::vector<double> model = pythonModel ();
	// Must come before the loop and must end the test: the loop indexes the model's results by row
	// number.
	ASSERT_EQ (model.size (), std::size (kCases));
	for (size_t i = 0; i < std::size (kCases); i++)
	{
		const CurveCase& c = kCases[i];
		std::unique_ptr<ValueCurve> curve = make (c.name);
		ASSERT_TRUE (curve) << c.name;
		// Rows without a range skip this call, so the curve keeps the state it was created with,
		// as the model assumes.
		if (c.range.set)
			curve->setRange (c.range.min, c.range.max, c.range.mid);
		float got = c.way == 'p' ? curve->toPlain (c.input) : curve->toNormalized (c.input);
		SCOPED_TRACE (testing::Message ()
		              << c.name << ' ' << c.way << '(' << c.input << ")" << (c.range.set ? " after a range" : ""));
		// The model rounds each step to float like the curves, which allows the tight 2e-6; the
		// written numbers below get 5e-4. The second check also catches an error made alike in
		// curve and model.
		EXPECT_TRUE (near (got, model[i], 2e-6)) << got << " vs the model's " << model[i];
		EXPECT_TRUE (near (got, c.expected, 5e-4)) << got << " vs " << c.expected;
	}
}

TEST (NamedValueCurves, NineNamesFollowTheBuiltInsAndMakeTheirClasses)
{
	const struct
	{
		const char* name;
		// A reference, because type_info objects cannot be copied.
		const std::type_info& type;
	} expected[] = {
		{"skew", typeid (SkewCurve)},
		{"exp", typeid (ExpCurve)},
		{"ratio", typeid (RatioCurve)},
		{"bilinear", typeid (BilinearCurve)},
		{"fader", typeid (FaderDbCurve)},
		{"fadergain", typeid (SkewCurve)},
		{"gaterange", typeid (GateRangeCurve)},
		{"fadercurve", typeid (FaderLevelCurve)},
		{"metercurve", typeid (MeterLevelCurve)},
		{"linear", typeid (LinearCurve)},
		{"log", typeid (LogCurve)},
	};
	for (const auto& e : expected)
	{
		std::unique_ptr<ValueCurve> curve = make (e.name);
		ASSERT_TRUE (curve) << e.name;
		// typeid gives the class of the object itself when applied to a reference to a polymorphic
		// base, so this tells the curve classes apart.
		const ValueCurve& made = *curve;
		EXPECT_EQ (typeid (made), e.type) << e.name;
		// The class does not settle the name: skew and fadergain are both SkewCurve, and each has
		// to report the name it was created by.
		EXPECT_STREQ (curve->getName (), e.name);
	}

	// The state of a new curve.
	std::unique_ptr<ValueCurve> ratio = make ("ratio");
	EXPECT_EQ (ratio->getMin (), 1.f);
	EXPECT_EQ (ratio->getMax (), 20.f);
	EXPECT_EQ (ratio->getMid (), -1.f);
	std::unique_ptr<ValueCurve> level = make ("fadercurve");
	EXPECT_EQ (level->getMin (), -144.f); // dB ends, though the plain values are gains
	EXPECT_EQ (level->getMax (), 10.f);
	// The reported ends differ from the initial mapping: the first skew rows of kCases show that a
	// new curve maps 0..1 to itself until setRange is called.
	std::unique_ptr<ValueCurve> skew = make ("skew");
	EXPECT_EQ (skew->getMin (), 0.1f);
	EXPECT_EQ (skew->getMax (), 10.f);
}

TEST (NamedValueCurves, CopiesKeepClassRangeTableAndMapping)
{
	for (const char* name : kNames)
	{
		std::unique_ptr<ValueCurve> curve = make (name);
		curve->setRange (-96.f, 10.f, 1.f); // also moves the fader to its -96 table
		// copy returns a raw pointer that the caller owns.
		std::unique_ptr<ValueCurve> copy (curve->copy ());
		ASSERT_TRUE (copy);
		const ValueCurve& copied = *copy;
		const ValueCurve& original = *curve;
		EXPECT_EQ (typeid (copied), typeid (original)) << name;
		EXPECT_STREQ (copy->getName (), name);
		// Compared for equality, not nearness: a copy takes the same coefficients and must compute
		// the same bits.
		for (float x : {0.f, 0.3f, 0.8f})
			EXPECT_EQ (copy->toPlain (x), curve->toPlain (x)) << name << " at " << x;
	}
	FaderDbCurve fader;
	fader.setRange (-96.f, 10.f, 1.f);
	std::unique_ptr<ValueCurve> copy (fader.copy ());
	// The -84 table would give -84 at position 0, so -96 proves that the copy also took over the
	// chosen table.
	EXPECT_EQ (copy->toPlain (0.f), -96.f);
}

TEST (NamedValueCurves, TableFunctionsWorkInDecibels)
{
	FaderLevelCurve fader;
	MeterLevelCurve meter;
	// The level curves' toPlain turns decibels into a gain; the table functions stop one step
	// earlier. Position 0.52 gives -10 here, while toPlain gives 0.3162 for it.
	EXPECT_NEAR (tableCurveToValue (fader, 0.52f), -10.f, 1e-4f);
	EXPECT_NEAR (tableCurveToNormalized (fader, -10.f), 0.52f, 1e-6f);
	EXPECT_NEAR (tableCurveToValue (meter, 0.04f), -60.f, 1e-4f);
	EXPECT_EQ (tableCurveToValue (meter, 0.f), -144.f);
	GateRangeCurve gate;
	EXPECT_EQ (tableCurveToValue (gate, 0.5f), -21.f);

	// A caller's own table.
	static const SegmentCurve::Point kTable[] = {{0.f, -60.f}, {0.5f, -20.f}, {1.f, 0.f}};
	// Takes the number of points, then the points as position and decibels. The plain values are
	// gains again: 0 dB is 1, -20 dB is 0.1 at position 0.5, and -60 dB is 0.001.
	FaderLevelCurve own (3, kTable);
	EXPECT_NEAR (own.toPlain (1.f), 1.f, 1e-6f);
	EXPECT_NEAR (own.toNormalized (0.1f), 0.5f, 1e-5f);
	EXPECT_NEAR (own.toPlain (0.f), 0.001f, 1e-7f);
}

TEST (NamedValueCurves, BilinearKneeAtAnEndUsesSlopesOfOne)
{
	BilinearCurve curve;
	curve.setRange (0.f, 100.f, 20.f);
	// Takes the knee's value first, then its position. At position 0 the lower segment has no
	// width, so its slope cannot be had by division and is set to 1.
	curve.setKnee (20.f, 0.f);
	EXPECT_EQ (curve.getKneePosition (), 0.f);
	// Every position goes through the upper segment: 20 + x * 80.
	EXPECT_FLOAT_EQ (curve.toPlain (0.f), 20.f);
	// 20 + 0.5 * 80 = 60.
	EXPECT_FLOAT_EQ (curve.toPlain (0.5f), 60.f);
	EXPECT_FLOAT_EQ (curve.toPlain (1.f), 100.f);
	// The result is not limited to 0..1: 10 lies below the knee value 20, and (10 - 0) * 1 gives
	// 10.
	EXPECT_FLOAT_EQ (curve.toNormalized (10.f), 10.f); // below the knee: slope 1 from min

	// Now the lower segment spans all positions with slope 20 / 1, so 0.5 gives 10. Position 1 is
	// the knee itself and gives 20, not the maximum 100.
	curve.setKnee (20.f, 1.f); // at the top: the upper slope is 1
	EXPECT_FLOAT_EQ (curve.toPlain (1.f), 20.f);
	EXPECT_FLOAT_EQ (curve.toPlain (0.5f), 10.f);

	// The value is limited to the range, 500 to 100, and the position to 0..1.
	curve.setKnee (500.f, 2.f); // both limited
	EXPECT_EQ (curve.getMid (), 100.f);
	EXPECT_EQ (curve.getKneePosition (), 1.f);
}

TEST (NamedValueCurves, BilinearFlatSegmentMapsItsValueToTheKnee)
{
	// A knee at the maximum leaves a flat upper segment; its one value maps to
	// the knee position, not to 0 * infinity.
	BilinearCurve curve;
	// The lower slope is 100 / 0.5 = 200, so 50 maps to 50 / 200 = 0.25, while 100 is the knee
	// value and maps to its position.
	curve.setRange (0.f, 100.f, 100.f);
	EXPECT_EQ (curve.toNormalized (100.f), 0.5f);
	EXPECT_FLOAT_EQ (curve.toNormalized (50.f), 0.25f);
	// A value equal to the knee belongs to the upper segment, so 0 gives the knee position 0.5
	// although it is also the minimum.
	curve.setRange (0.f, 100.f, 0.f); // flat lower segment
	EXPECT_EQ (curve.toNormalized (0.f), 0.5f);
	EXPECT_FLOAT_EQ (curve.toPlain (0.25f), 0.f);
}

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN ();
const float kInf = std::numeric_limits<float>::infinity ();

// A mix of ranges that are hard on some curve: NaN and infinite ends, swapped or equal ends, a mid
// on or outside the ends, and a width that overflows float, as from -3.4e38 to 3.4e38. Some are
// valid for one curve and not for another: 0..20 with mid 1 suits skew but not ratio, which
// divides by the minimum.
const Range kBadRanges[] = {
	{true, kNaN, 10, 1},    {true, 0.1f, kNaN, 1}, {true, 0.1f, 10, kNaN},       {true, -kInf, kInf, 0},
	{true, 0, kInf, 1},     {true, -kInf, 0, -1},  {true, 10, 0.1f, 1},          {true, 5, 5, 5},
	{true, 0.1f, 10, 0.1f}, {true, 0.1f, 10, 10},  {true, 0.1f, 10, 50},         {true, 0.1f, 10, -3},
	{true, 0, 20, 1},       {true, 1, 0, 1},       {true, -3.4e38f, 3.4e38f, 0}, {true, 1e-45f, 1, 0.5f},
	{true, 0, 1, 0.5f},
};

} // namespace

// Since some rows are acceptable to one of the curves, the loop does not demand a refusal. It
// demands finite results, and that range and mapping stay together when the mapping did not
// change.
TEST (NamedValueCurves, RefusedSkewAndRatioRangesKeepThePreviousMapping)
{
	for (const char* name : {"skew", "ratio"})
		for (const Range& bad : kBadRanges)
		{
			std::unique_ptr<ValueCurve> curve = make (name);
			// A range both curves accept, so there is a known mapping to fall back on.
			curve->setRange (1.f, 20.f, 4.f);
			float before[3] = {curve->toPlain (0.f), curve->toPlain (0.5f), curve->toNormalized (8.f)};
			curve->setRange (bad.min, bad.max, bad.mid);
			float after[3] = {curve->toPlain (0.f), curve->toPlain (0.5f), curve->toNormalized (8.f)};
			SCOPED_TRACE (testing::Message () << name << " " << bad.min << ".." << bad.max << " mid " << bad.mid);
			for (float a : after)
				EXPECT_TRUE (std::isfinite (a));
			// Refusal is read off the behaviour: three unchanged results, compared exactly, count
			// as refused.
			bool refused = before[0] == after[0] && before[1] == after[1] && before[2] == after[2];
			if (refused)
			{
				EXPECT_EQ (curve->getMax (), 20.f); // the range stays with the mapping
			}
		}

	// The two the curves must refuse: mid on an end, and a ratio minimum of 0.
	std::unique_ptr<ValueCurve> skew = make ("skew");
	skew->setRange (0.1f, 10.f, 1.f);
	// With mid on the maximum, (mid - min) / (max - min) is 1 and its logarithm 0, so the exponent
	// would need a division by zero.
	skew->setRange (0.1f, 10.f, 10.f);
	EXPECT_FLOAT_EQ (skew->toPlain (0.5f), 1.f);
	EXPECT_EQ (skew->getMid (), 1.f);
	std::unique_ptr<ValueCurve> ratio = make ("ratio");
	// The mapping needs 1 / min, which 0 does not have. The curve stays at its initial 1..20,
	// hence 1.905 at the middle.
	ratio->setRange (0.f, 20.f, 1.f);
	EXPECT_EQ (ratio->getMin (), 1.f);
	EXPECT_FLOAT_EQ (ratio->toPlain (1.f), 20.f);
	EXPECT_NEAR (ratio->toPlain (0.5f), 1.905f, 1e-3f);
}

// The coefficients rest on ((max - mid) / (mid - min)) squared, minus 1, as a divisor. A mid
// halfway makes the quotient 1 and the divisor 0, so the curve has to keep the coefficients it
// had.
TEST (NamedValueCurves, ExpKeepsItsCoefficientsForAMidHalfwayOrOutside)
{
	ExpCurve curve (0.f, 1.f, 0.1f);
	for (Range r : {Range {true, 0, 1, 0.5f}, Range {true, 0, 1, 2}, Range {true, 0, 1, kNaN},
	                Range {true, -3.4e38f, 3.4e38f, 1}, Range {true, 0, kInf, 1}})
	{
		curve.setRange (r.min, r.max, r.mid);
		// The same mid is passed again, and 0..1 cannot use it either: it is halfway, outside, NaN
		// or on the maximum. The coefficients of the constructor therefore remain, and 0.5 still
		// gives 0.1.
		curve.setRange (0.f, 1.f, r.mid); // only the ends move back
		EXPECT_NEAR (curve.toPlain (0.5f), 0.1f, 1e-6f) << r.min << ".." << r.max << " mid " << r.mid;
	}
}

TEST (NamedValueCurves, AnyRangeAndPositionRunsWithoutUndefinedBehaviour)
{
	// Under UBSan this fails on any undefined conversion; everywhere it shows
	// that the mappings stay total for ranges a device may send.
	const float inputs[] = {kNaN, -kInf, kInf, -3.4e38f, 3.4e38f, -1, 0, 1e-45f, 0.5f, 1, 2, -84, 10};
	for (const char* name : kNames)
		for (const Range& r : kBadRanges)
		{
			std::unique_ptr<ValueCurve> curve = make (name);
			curve->setRange (r.min, r.max, r.mid);
			// The knee has a setter of its own that setRange does not cover. Feeding it mid and
			// min passes NaN and infinities as knee value and position too.
			if (auto* bilinear = dynamic_cast<BilinearCurve*> (curve.get ()))
				bilinear->setKnee (r.mid, r.min);
			for (float x : inputs)
			{
				// volatile keeps the calls alive although no result is checked; a compiler could
				// otherwise drop them.
				volatile float a = curve->toPlain (x);
				volatile float b = curve->toNormalized (x);
				(void)a;
				(void)b;
			}
		}
}
