/*
 * Compares curves that map a position from 0 to 1 onto a value range, and back, with results
 * worked out independently. The case table is written to a file, a Python script computes each
 * line, and the answers are matched to the cases by position. Each case also has an expected value
 * by hand, so a slip in either source shows up. The other tests deal with ranges that cannot be
 * mapped, curves made from a table of points, lookup in the registry, and copies.
 */
#include "storage/CurveRegistry.h"

#include "storage/files/TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// The reference: Python's math in double precision, each input and result
// rounded to f32 as the curves compute.
constexpr const char* kReferenceScript = R"(
import math, struct, sys
def f32(x): return struct.unpack('f', struct.pack('f', x))[0]
def clamp(x, a, b): return a if x < a else (b if x > b else x)
def plain(kind, lo, hi, mid, t):
    r = hi - lo
    if not r > 0: return 0.0
    t = clamp(t, 0.0, 1.0)
    if kind == 'linear': return r * t + lo
    if kind == 'linrev': return hi - r * t
    if kind == 'zoom': return t ** (1.0 / mid) * r + lo
    if kind == 'log':
        if not (lo > 0 and hi > 0): return 0.0
        return clamp(2 ** (math.log2(lo) + (math.log2(hi) - math.log2(lo)) * t), lo, hi)
def normalized(kind, lo, hi, mid, v):
    r = hi - lo
    if not r > 0: return 0.0
    v = clamp(v, lo, hi)
    if kind == 'linear': return (v - lo) / r
    if kind == 'linrev': return (hi - v) / r
    if kind == 'zoom': return ((v - lo) / r) ** mid
    if kind == 'log':
        if not (lo > 0 and hi > 0): return 0.0
        return (math.log2(v) - math.log2(lo)) / (math.log2(hi) - math.log2(lo))
for line in open(sys.argv[1]):
    kind, way, lo, hi, mid, x = line.split()
    lo, hi, mid, x = (f32(float(s)) for s in (lo, hi, mid, x))
    y = plain(kind, lo, hi, mid, x) if way == 'p' else normalized(kind, lo, hi, mid, x)
    print(repr(f32(y)))
)";

// One mapping in one direction. The fields except the last are sent to Python as one line in the
// order kind, way, min, max, mid, input, which the script relies on when it splits the line.
struct CurveCase
{
	const char* kind;
	char way; // 'p' toPlain, 'n' toNormalized
	float min, max, mid, input;
	float expected; // the value the edge table names
};

// Ranges that do not rise, such as 5..5 and 10..0, give 0 both ways. In a log curve 0.5 is the
// geometric middle: the root of 20 * 20000 is 632.4555. In a zoom curve mid is the root taken, so
// with 2 the input 0.25 becomes 0.5, and normalizing squares it back.
const CurveCase kCases[] = {
	{"linear", 'p', 0, 10, 1, 0.25f, 2.5f}, {"linear", 'p', 0, 10, 1, -1, 0},
	{"linear", 'p', 0, 10, 1, 2, 10},       {"linear", 'n', 0, 10, 1, 12, 1},
	{"linear", 'n', 0, 10, 1, -3, 0},       {"linear", 'p', 5, 5, 1, 0.5f, 0},
	{"linear", 'n', 5, 5, 1, 5, 0},         {"linear", 'p', 10, 0, 1, 0.5f, 0},
	{"linear", 'n', 10, 0, 1, 5, 0},        {"linrev", 'p', 0, 1, 1, 0, 1},
	{"linrev", 'p', 0, 1, 1, 1, 0},         {"log", 'p', 20, 20000, 1, 0.5f, 632.4555f},
	{"log", 'n', 20, 20000, 1, 20000, 1},   {"log", 'p', 0, 1, 1, 0.5f, 0},
	{"log", 'n', 0, 1, 1, 0.5f, 0},         {"zoom", 'p', 0, 1, 1, 0.25f, 0.25f},
	{"zoom", 'p', 0, 1, 2, 0.25f, 0.5f},    {"zoom", 'n', 0, 1, 2, 0.5f, 0.25f},
};

std::vector<double> pythonReference ()
{
	TestSupport::TestFolder folder;
	std::ostringstream lines;
	// The stream prints six significant digits by default, which is enough for the values in the
	// table. An input with more digits would reach Python rounded.
	for (const CurveCase& c : kCases)
		lines << c.kind << ' ' << c.way << ' ' << c.min << ' ' << c.max << ' ' << c.mid << ' ' << c.input << '\n';
	TestSupport::writeFile (folder / "cases.txt", lines.str ());
	TestSupport::writeFile (folder / "reference.py", kReferenceScript);
	int status = -1;
	std::string output =
		TestSupport::runCommand ("/usr/bin/python3 " + TestSupport::shellQuote (folder / "reference.py") + " " +
	                                 TestSupport::shellQuote (folder / "cases.txt"),
	                             &status);
	EXPECT_EQ (status, 0);
	std::vector<double> values;
	std::istringstream stream (output);
	double value = 0;
	// Reading ends at the first word that is not a number. A script that stopped early therefore
	// leaves fewer values, which the caller notices by the size.
	while (stream >> value)
		values.push_back (value);
	return values;
}

// The tolerance is 1e-4 for expected values up to 1 and grows with larger ones, so 632.4555 allows
// about 0.063. NaN on either side fails, since comparing with it is false.
bool near (double a, double b)
{
	return std::fabs (a - b) <= 1e-4 * std::max (1.0, std::fabs (b));
}

} // namespace

TEST (ValueCurve, RegistryCurvesMatchPythonsMathAndTheEdgeTable)
{
	std::vector<double> reference = pythonReference ();
	// Must stop the test on a mismatch, because the loop reads reference by the index of the case.
	ASSERT_EQ (reference.size (), std::size (kCases));
	for (size_t i = 0; i < std::size (kCases); i++)
	{
		const CurveCase& c = kCases[i];
		// Each call creates a new curve that belongs to the caller.
		std::unique_ptr<ValueCurve> curve (CurveRegistry::createCurve (c.kind));
		ASSERT_TRUE (curve);
		curve->setRange (c.min, c.max, c.mid);
		float got = c.way == 'p' ? curve->toPlain (c.input) : curve->toNormalized (c.input);
		SCOPED_TRACE (testing::Message () << c.kind << ' ' << c.way << " over " << c.min << ".." << c.max << " mid "
		                                  << c.mid << " at " << c.input);
		// Checking against Python and the table separately tells which of the two disagrees when a
		// case fails.
		EXPECT_TRUE (near (got, reference[i])) << got << " vs python " << reference[i];
		EXPECT_TRUE (near (got, c.expected)) << got << " vs " << c.expected;
	}
}

TEST (ValueCurve, NaNRangeGivesZeroBothWays)
{
	// The width of the range is NaN here, and a comparison with NaN is false, so the range does
	// not count as rising and both directions return 0.
	LinearCurve curve (0.f, std::nanf (""));
	EXPECT_EQ (curve.toPlain (0.5f), 0.f);
	EXPECT_EQ (curve.toNormalized (0.5f), 0.f);
	LogCurve log (std::nanf (""), 10.f);
	EXPECT_EQ (log.toPlain (0.5f), 0.f);
}

TEST (ValueCurve, LogCurveFromRegistryComputesZeroUntilMinIsPositive)
{
	std::unique_ptr<ValueCurve> curve (CurveRegistry::createCurve ("log"));
	ASSERT_TRUE (curve);
	// Before setRange the log curve has no positive minimum to take a logarithm of, and it answers
	// 0 instead of NaN or infinity.
	EXPECT_EQ (curve->toPlain (0.5f), 0.f);
	EXPECT_EQ (curve->toNormalized (0.5f), 0.f);
	curve->setRange (1.f, 100.f, 1.f);
	// Halfway between 1 and 100 on a log scale is the root of 1 * 100, which is 10.
	EXPECT_NEAR (curve->toPlain (0.5f), 10.f, 1e-4f);
}

TEST (ValueCurve, SegmentCurveExtrapolatesBeforeItsFirstPointAndNeedsARisingTable)
{
	static const SegmentCurve::Point kTable[] = {{0.2f, 10.f}, {0.6f, 20.f}, {1.f, 60.f}};
	SegmentCurve curve (3, kTable);
	// The first segment rises by 10 over 0.4, a slope of 25. Going back 0.2 from its start gives
	// 10 - 0.2 * 25 = 5, so values before the first point are not held at 10.
	EXPECT_FLOAT_EQ (curve.toPlain (0.f), 5.f); // along the first segment
	EXPECT_FLOAT_EQ (curve.toPlain (0.4f), 15.f);
	// The second segment has a slope of 40 / 0.4 = 100, so 0.8 gives 20 + 0.2 * 100 = 40.
	EXPECT_FLOAT_EQ (curve.toPlain (0.8f), 40.f);
	EXPECT_FLOAT_EQ (curve.toNormalized (15.f), 0.4f);
	// A value above the table's maximum of 60 is limited to it and gives the last position.
	EXPECT_FLOAT_EQ (curve.toNormalized (100.f), 1.f);
	curve.setRange (0.f, 1000.f, 1.f); // ignored: the table decides
	EXPECT_FLOAT_EQ (curve.toPlain (0.4f), 15.f);

	static const SegmentCurve::Point kBeyond[] = {{0.f, 0.f}, {0.5f, 1.f}};
	EXPECT_FLOAT_EQ (SegmentCurve (2, kBeyond).toPlain (0.9f), 1.f); // past the last t: max

	// The two values are equal, so the table has no height to map, and both directions return 0
	// rather than divide by it.
	static const SegmentCurve::Point kFalling[] = {{0.f, 10.f}, {1.f, 10.f}};
	SegmentCurve flat (2, kFalling);
	EXPECT_EQ (flat.toPlain (0.5f), 0.f);
	EXPECT_EQ (flat.toNormalized (10.f), 0.f);
}

TEST (ValueCurve, RegistryFindsNamesExactlyAndSharesTheEntryName)
{
	EXPECT_EQ (CurveRegistry::createCurve (""), nullptr);
	EXPECT_EQ (CurveRegistry::createCurve (nullptr), nullptr);
	EXPECT_EQ (CurveRegistry::createCurve ("Linear"), nullptr);
	EXPECT_EQ (CurveRegistry::createCurve ("nope"), nullptr);
	std::unique_ptr<ValueCurve> a (CurveRegistry::createCurve ("zoom"));
	std::unique_ptr<ValueCurve> b (CurveRegistry::createCurve ("zoom"));
	ASSERT_TRUE (a && b);
	EXPECT_NE (a.get (), b.get ());
	// This compares the pointers, not the text: both curves refer to one shared name, although
	// they are separate objects.
	EXPECT_EQ (a->getName (), b->getName ());
	EXPECT_STREQ (a->getName (), "zoom");

	// Registered names follow the built-in ones; the first of a name wins.
	CurveRegistry::addFactory ("test.half", [] () -> ValueCurve* { return new LinearCurve (0.f, 0.5f); });
	CurveRegistry::addFactory ("test.half", [] () -> ValueCurve* { return new LinearCurve (0.f, 9.f); });
	std::unique_ptr<ValueCurve> half (CurveRegistry::createCurve ("test.half"));
	ASSERT_TRUE (half);
	// The first factory maps 1 to 0.5. The second would have given 9.
	EXPECT_FLOAT_EQ (half->toPlain (1.f), 0.5f);
}

TEST (ValueCurve, ACopyMapsAsItsSourceDidAndOutlivesIt)
{
	static const SegmentCurve::Point kTable[] = {{0.f, -80.f}, {0.5f, -20.f}, {1.f, 10.f}};
	const char* kinds[] = {"linear", "linrev", "zoom", "log"};
	for (const char* kind : kinds)
	{
		SCOPED_TRACE (kind);
		std::unique_ptr<ValueCurve> source (CurveRegistry::createCurve (kind));
		ASSERT_TRUE (source);
		// All three numbers differ from 0 and 1, so a copy that lost its minimum, maximum or mid
		// would be likely to give another result.
		source->setRange (2.f, 2000.f, 3.f);
		// Taken while the source still exists, because the copy is compared with it afterwards.
		float plain = source->toPlain (0.3f);
		std::unique_ptr<ValueCurve> copy (source->copy ());
		// Destroying the source first means the copy has to work from its own state.
		source.reset ();
		EXPECT_FLOAT_EQ (copy->toPlain (0.3f), plain);
		EXPECT_STREQ (copy->getName (), kind);
		EXPECT_FLOAT_EQ (copy->getMax (), 2000.f);
	}
	SegmentCurve table (3, kTable);
	std::unique_ptr<ValueCurve> copy (table.copy ());
	// 0.25 is halfway along the first segment, and halfway between -80 and -20 is -50.
	EXPECT_FLOAT_EQ (copy->toPlain (0.25f), -50.f);
}
