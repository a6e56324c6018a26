/*
 * Checks the splines, point curves, function classes and solver, using small numbers that can be
 * worked out by hand and, for the spline, a separate solution in Python. Spline tests load points
 * through fill or a source, and evaluate relies on the preparation done after loading. Point
 * curves instead pull points from a ListSource as they go, so its counters show how often they
 * read and rewind. The function tests then cover fitting, inverses and scaling, and the solver
 * test combines such functions, each with a derivative chosen to steer the method.
 */
#include "audioviews/math/MathFunction.h"
#include "audioviews/math/NewtonSolver.h"
#include "audioviews/math/PointCurve.h"
#include "audioviews/math/Spline.h"

#include "storage/files/TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

/** Points from a list; counts the points it hands out. */
class ListSource: public PointSource
{
public:
	// The parameter hides the member of the same name: the initializer moves the argument into the
	// member.
	explicit ListSource (std::vector<MathPoint> points)
	: points (std::move (points))
	{}

	// Leaves `reads` alone, so that counter adds up over all passes.
	void rewind () override
	{
		position = 0;
		rewinds++;
	}
	bool next (double& x, double& y) override
	{
		// At the end x and y stay as they were and nothing is counted, so `reads` holds the points
		// delivered and not the calls made.
		if (position >= points.size ())
			return false;
		x = points[position].x;
		y = points[position].y;
		position++;
		reads++;
		return true;
	}

	// Open to the tests, which read the counters and also move `position` to start a source
	// midway.
	std::vector<MathPoint> points;
	size_t position = 0;
	int reads = 0;
	int rewinds = 0;
};

// The order matters: old points go first, and prepare runs last because evaluate works from what
// it computed for the points present at that time.
void fill (Spline& spline, const std::vector<MathPoint>& points)
{
	spline.removeAll ();
	for (const MathPoint& point : points)
		spline.addPoint (point);
	spline.prepare ();
}

/** A natural cubic spline written out separately in Python (a dense solve of
    all second derivatives, the textbook segment formula), at the given x. */
std::vector<double> pythonSpline (const std::vector<MathPoint>& points, const std::vector<double>& xs)
{
	// The script neither sorts nor checks: it needs at least two points with strictly rising x,
	// since it divides by the distance between neighbours.
	TestSupport::TestFolder folder;
	std::string data;
	char line[128];
	for (const MathPoint& point : points)
	{
		// Hexadecimal floats carry each double exactly in both directions, so the 1e-9 tolerance
		// of the caller measures the two algorithms and not text rounding.
		std::snprintf (line, sizeof (line), "p %a %a\n", point.x, point.y);
		data += line;
	}
	for (double x : xs)
	{
		std::snprintf (line, sizeof (line), "x %a\n", x);
		data += line;
	}
	TestSupport::writeFile (folder / "data.txt", data);
	TestSupport::writeFile (folder / "spline.py", R"PY(
import sys
px, py, xs = [], [], []
for line in open(sys.argv[1]):
    kind, value, *rest = line.split()
    if kind == 'p':
        px.append(float.fromhex(value)); py.append(float.fromhex(rest[0]))
    else:
        xs.append(float.fromhex(value))
n = len(px)
h = [px[i + 1] - px[i] for i in range(n - 1)]
# Rows: M0 = 0, the continuity of the first derivative inside, Mn-1 = 0.
A = [[0.0] * n for _ in range(n)]
r = [0.0] * n
A[0][0] = 1.0
A[n - 1][n - 1] = 1.0
for i in range(1, n - 1):
    A[i][i - 1] = h[i - 1]
    A[i][i] = 2 * (h[i - 1] + h[i])
    A[i][i + 1] = h[i]
    r[i] = 6 * ((py[i + 1] - py[i]) / h[i] - (py[i] - py[i - 1]) / h[i - 1])
for col in range(n):
    pivot = max(range(col, n), key=lambda row: abs(A[row][col]))
    A[col], A[pivot] = A[pivot], A[col]
    r[col], r[pivot] = r[pivot], r[col]
    for row in range(n):
        if row != col and A[row][col] != 0:
            f = A[row][col] / A[col][col]
            A[row] = [a - f * b for a, b in zip(A[row], A[col])]
            r[row] -= f * r[col]
M = [r[i] / A[i][i] for i in range(n)]
for x in xs:
    i = 0
    while i < n - 2 and x >= px[i + 1]:
        i += 1
    hi = h[i]
    u, v = px[i + 1] - x, x - px[i]
    s = (M[i] * u ** 3 + M[i + 1] * v ** 3) / (6 * hi) + (py[i] / hi - M[i] * hi / 6) * u \
        + (py[i + 1] / hi - M[i + 1] * hi / 6) * v
    print(s.hex())
)PY");
	int status = 0;
	std::string output =
		TestSupport::runCommand ("/usr/bin/python3 -I " + TestSupport::shellQuote (folder / "spline.py") + " " +
	                                 TestSupport::shellQuote (folder / "data.txt"),
	                             &status);
	EXPECT_EQ (status, 0) << output;
	std::vector<double> values;
	std::istringstream lines (output);
	std::string text;
	// Read by line and through strtod, which understands the hexadecimal form Python prints;
	// extracting doubles from a stream is not dependable for it. The order of the results is that
	// of `xs`.
	while (std::getline (lines, text))
		values.push_back (std::strtod (text.c_str (), nullptr));
	return values;
}

} // namespace

TEST (Spline, FewPointsGiveTheLineOrTheArgument)
{
	Spline spline;
	// With no points, and also with one, evaluate returns its argument. The single point (2, 7)
	// does not turn the curve into a constant 7.
	EXPECT_EQ (spline.evaluate (3.5), 3.5);
	fill (spline, {{2., 7.}});
	EXPECT_EQ (spline.evaluate (-4.), -4.);
	// Slope (5 - 1) / (3 - 1) = 2 and offset -1. The line goes on past both points and is not held
	// at the end values.
	fill (spline, {{1., 1.}, {3., 5.}});
	for (double x : {-10., 1., 2., 3., 42.})
		EXPECT_DOUBLE_EQ (spline.evaluate (x), 2. * x - 1.) << x;
}

TEST (Spline, MatchesANaturalCubicSplineWrittenInPython)
{
	// Three points leave one inner equation, small enough to check by hand; the second set has
	// uneven gaps from 25 to 800, which the equations must weigh.
	const std::vector<std::vector<MathPoint>> sets = {
		{{0., 0.}, {1., 2.}, {3., 1.}},
		{{20., -3.}, {45., 2.5}, {80., 4.}, {160., -1.}, {300., 6.}, {700., 0.5}, {1200., -2.}, {2000., 3.}}};
	for (const std::vector<MathPoint>& points : sets)
	{
		Spline spline;
		fill (spline, points);
		std::vector<double> xs;
		// The samples reach a tenth of the width past each end: for the first set from -0.3 to
		// 3.3. Out there the reference continues the cubic of the end segment, so the spline has
		// to do the same.
		double from = points.front ().x - 0.1 * (points.back ().x - points.front ().x);
		double to = points.back ().x + 0.1 * (points.back ().x - points.front ().x);
		// Dividing by 199 puts the first of the 200 samples on `from` and the last on `to`.
		for (int i = 0; i < 200; i++)
			xs.push_back (from + (to - from) * i / 199.);
		std::vector<double> expected = pythonSpline (points, xs);
		ASSERT_EQ (expected.size (), xs.size ());
		// Runs left to right with one spline, so whatever it remembers between calls is left at
		// the far right for the next loop.
		for (size_t i = 0; i < xs.size (); i++)
			EXPECT_NEAR (spline.evaluate (xs[i]), expected[i], 1e-9) << points.size () << " points at " << xs[i];

		// Leftwards after the sweep: the same values as a fresh spline.
		for (size_t i = xs.size (); i-- > 0;)
		{
			Spline single;
			fill (single, points);
			// Exact equality: where the previous call ended may speed up the search but must not
			// change a single bit of the result.
			EXPECT_EQ (spline.evaluate (xs[i]), single.evaluate (xs[i])) << xs[i];
		}
	}
}

TEST (Spline, KeepsPointsSortedAndAnswersOutsideItsPoints)
{
	Spline spline;
	double minX = 99., minY = 99., maxX = 99., maxY = 99.;
	// Without points there is no range: the call reports false and leaves the four numbers alone.
	EXPECT_FALSE (spline.getRange (minX, minY, maxX, maxY));
	EXPECT_EQ (minX, 99.);

	for (MathPoint point :
	     std::vector<MathPoint> {{5., 1.}, {1., 2.}, {5., 3.}, {3., 4.}, {9., 5.}, {5., 6.}, {0., 7.}})
		spline.addPoint (point);
	// The three points at x = 5 keep the order in which they were added, 1, 3, 6. A sort that did
	// not preserve the order of equals would fail here.
	const double xs[] = {0., 1., 3., 5., 5., 5., 9.};
	const double ys[] = {7., 2., 4., 1., 3., 6., 5.};
	ASSERT_EQ (spline.countPoints (), 7);
	for (int i = 0; i < 7; i++)
	{
		EXPECT_EQ (spline.getPoint (i).x, xs[i]) << i;
		EXPECT_EQ (spline.getPoint (i).y, ys[i]) << i;
	}
	// Valid indexes are 0 to 6. Others, the count itself included, give the point (0, 0).
	for (int32_t index : {-1, 7, 1000})
	{
		EXPECT_EQ (spline.getPoint (index).x, 0.);
		EXPECT_EQ (spline.getPoint (index).y, 0.);
	}
	ASSERT_TRUE (spline.getRange (minX, minY, maxX, maxY));
	EXPECT_EQ (minX, 0.);
	EXPECT_EQ (maxX, 9.);
	// The bounds come from the points: the lowest y belongs to a point at x = 5 and the highest to
	// the one at x = 0.
	EXPECT_EQ (minY, 1.);
	EXPECT_EQ (maxY, 7.);

	// Equal x breaks the curve without giving up numbers.
	spline.prepare ();
	for (double x = -2.; x <= 11.; x += 0.25)
		EXPECT_TRUE (std::isfinite (spline.evaluate (x))) << x;

	// Points added after prepare stay out of the search until the next prepare.
	spline.addPoint ({20., 1.});
	// Sorted to the front, this point shifts the earlier ones by one index, while the last prepare
	// knew seven points in their old places.
	spline.addPoint ({-5., 1.});
	EXPECT_TRUE (std::isfinite (spline.evaluate (30.)));
	spline.removeAll ();
	EXPECT_EQ (spline.countPoints (), 0);
	// Removing the points is enough to return to the empty behaviour; no prepare is needed in
	// between.
	EXPECT_EQ (spline.evaluate (2.5), 2.5);
}

TEST (Spline, TakesItsPointsFromASource)
{
	ListSource source ({{2., 4.}, {0., 0.}, {1., 1.}});
	source.position = 2; // setPoints starts from the first point all the same
	Spline spline;
	// Does all that fill does: it rewinds the source, takes the points in any order, sorts them
	// and prepares, so evaluate can follow at once.
	spline.setPoints (source);
	ASSERT_EQ (spline.countPoints (), 3);
	EXPECT_EQ (spline.getPoint (0).x, 0.);
	Spline direct;
	fill (direct, {{0., 0.}, {1., 1.}, {2., 4.}});
	for (double x : {-1., 0.5, 1., 1.5, 3.})
		EXPECT_EQ (spline.evaluate (x), direct.evaluate (x)) << x;
}

TEST (PointCurve, WalksTheLineBetweenPointsAndStepCurveHoldsValues)
{
	ListSource source ({{0., 0.}, {10., 10.}});
	PointCurve line (&source);
	// Between points the value is interpolated; outside them it is held at the nearer end, unlike
	// the two-point spline, which runs on.
	EXPECT_EQ (line.evaluate (5.), 5.);
	EXPECT_EQ (line.evaluate (42.), 10.);
	EXPECT_EQ (line.evaluate (-3.), 0.);
	EXPECT_EQ (line.evaluate (10.), 10.);
	EXPECT_TRUE (line.isFlat (0.)); // past the last point

	// Both curves share this source, and `line` has read it to the end. A new curve reads on from
	// where its source stands, so it has to be put back first.
	source.rewind ();
	StepCurve steps (&source);
	// The value of the point on the left holds until the next x is reached: still 0 at 5, and 10
	// from x = 10 on.
	EXPECT_EQ (steps.evaluate (5.), 0.);
	EXPECT_EQ (steps.evaluate (-3.), 0.);
	EXPECT_EQ (steps.evaluate (10.), 10.);
	EXPECT_EQ (steps.evaluate (42.), 10.);
	EXPECT_TRUE (steps.isFlat (0.));

	// Without a source, as with a source that has no points, the curve is 0 everywhere.
	PointCurve empty;
	EXPECT_EQ (empty.evaluate (3.), 0.);
	ListSource none ({});
	empty.setSource (&none);
	EXPECT_EQ (empty.evaluate (-1e300), 0.);
	EXPECT_EQ (empty.evaluate (1e300), 0.);
}

TEST (PointCurve, ReadsEachPointOnceGoingRightAndRewindsGoingLeft)
{
	ListSource source ({{0., 0.}, {1., 2.}, {2., 0.}, {3., 4.}, {4., 4.}});
	PointCurve curve (&source);
	EXPECT_TRUE (curve.isFlat (0.)); // before the first point
	// Steps of 0.125 are exact in binary, so x does hit 0.5 and the check inside the loop runs.
	for (double x = 0.; x < 5.; x += 0.125)
	{
		curve.evaluate (x);
		if (x == 0.5)
		{
			EXPECT_FALSE (curve.isFlat (1.5));
		}
	}
	// 40 evaluations cost five reads: going right, a point is fetched once x has passed the one
	// before it.
	EXPECT_EQ (source.reads, 5);
	EXPECT_EQ (source.rewinds, 0);
	// Going left starts again from the first point. It takes two reads to enclose 0.5 and two more
	// to reach 2.5, hence 5 + 2 + 2 = 9.
	EXPECT_EQ (curve.evaluate (0.5), 1.);
	EXPECT_EQ (source.rewinds, 1);
	EXPECT_EQ (curve.evaluate (2.5), 2.);
	EXPECT_EQ (source.reads, 9);

	// A point left of the current one is walked over as it comes.
	ListSource unsorted ({{0., 0.}, {2., 2.}, {1., 8.}, {4., 2.}});
	PointCurve walked (&unsorted);
	// The walk passes (2, 2) and then (1, 8), both left of 3, and stops at (4, 2). The segment
	// from (1, 8) to (4, 2) gives 8 - 6 * 2/3 = 4.
	EXPECT_EQ (walked.evaluate (3.), 4.);
	EXPECT_EQ (walked.evaluate (10.), 2.);
}

TEST (MathFunction, FitsAndSolves)
{
	LinearFunction line;
	// Arguments go point by point, x before y: (1, 3) and (3, 7) give slope 4 / 2.
	line.fit (1., 3., 3., 7.);
	EXPECT_EQ (line.slope, 2.);
	EXPECT_EQ (line.offset, 1.);

	LogFunction log (2., 3.);
	log.fit (1., 1., 5., 4.);
	EXPECT_NEAR (log.evaluate (1.), 1., 1e-12);
	EXPECT_NEAR (log.evaluate (5.), 4., 1e-12);
	// Fitting adjusts the other coefficients and keeps the two given to the constructor.
	EXPECT_EQ (log.a, 2.);
	EXPECT_EQ (log.b, 3.);

	ExpFunction exp (1., 0.5);
	exp.fit (0., 1., 2., 10.);
	EXPECT_NEAR (exp.evaluate (0.), 1., 1e-12);
	EXPECT_NEAR (exp.evaluate (2.), 10., 1e-12);
	// With a zero rate the function is constant and cannot meet two different heights, so the fit
	// takes the y of the first point. Two points with the same x end the same way.
	ExpFunction flat (1., 0.);
	flat.fit (1., 3., 4., 9.);
	for (double x : {-10., 1., 4., 100.})
		EXPECT_DOUBLE_EQ (flat.evaluate (x), 3.) << x;
	flat.fit (2., 5., 2., 8.);
	EXPECT_EQ (flat.evaluate (7.), 5.);

	QuadraticFunction quadratic (2., -8., 3.); // 2x^2 - 8x + 3, lowest -5 at 2
	// At the lowest value both roots coincide and are counted once; in the two-root case the
	// larger comes first, and below -5 there is none.
	QuadraticRoots one = quadratic.solve (-5.);
	EXPECT_EQ (one.count, 1);
	EXPECT_EQ (one.root1, 2.);
	QuadraticRoots two = quadratic.solve (3.);
	EXPECT_EQ (two.count, 2);
	EXPECT_EQ (two.root1, 4.);
	EXPECT_EQ (two.root2, 0.);
	EXPECT_EQ (quadratic.solve (-6.).count, 0);
	QuadraticFunction slope;
	quadratic.derivative (slope);
	EXPECT_EQ (slope.evaluate (2.), 0.);
	EXPECT_EQ (slope.evaluate (0.), -8.);
	// Target and source are the same object, so the old coefficients must be read before they are
	// overwritten. The result 4x - 8 gives 4 at 3.
	quadratic.derivative (quadratic); // in place
	EXPECT_EQ (quadratic.evaluate (3.), 4.);

	// Its derivative 1.5x^2 - 2x + 2 has no real root, so each value is reached at one x and the
	// inverse is unique.
	CubicFunction cubic (0.5, -1., 2., 1.); // increasing
	for (double x : {-3., -0.5, 0., 1.25, 4.})
		EXPECT_NEAR (cubic.inverse (cubic.evaluate (x)), x, 1e-9) << x;
	EXPECT_NEAR (CubicFunction (1.).inverse (8.), 2., 1e-12);
	CubicFunction cubicSlope;
	cubic.derivative (cubicSlope);
	EXPECT_EQ (cubicSlope.evaluate (2.), 1.5 * 4. - 2. * 2. + 2.);

	BezierCurve bezier;
	bezier.setControlValues (1., 3., -2., 4.);
	// The curve meets the first and last control values; the middle two pull on it without being
	// reached, as the weighted sum below spells out.
	EXPECT_EQ (bezier.evaluate (0.), 1.);
	EXPECT_EQ (bezier.evaluate (1.), 4.);
	double t = 0.3, u = 0.7;
	EXPECT_NEAR (bezier.evaluate (t), u * u * u + 3 * u * u * t * 3. + 3 * u * t * t * -2. + t * t * t * 4., 1e-12);
}

TEST (MathFunction, ScalingWrappersMapBothWays)
{
	AutoPtr<QuadraticFunction> square (new QuadraticFunction (1.));
	// Offsets 10 and 100 come first, then scales 2 and 50. For 12, t = (12 - 10) / 2 = 1, and the
	// square of 1 gives 100 + 50 * 1 = 150.
	ScaledFunction scaled (square, 10., 100., 2., 50.);
	EXPECT_EQ (scaled.evaluate (12.), 150.); // t = 1
	// The same numbers undo the scaling: 1 becomes x = 12, the wrapped function gives 150, and
	// (150 - 100) / 50 is 1 again.
	NormalizedFunction normalized (&scaled, 10., 100., 2., 50.);
	EXPECT_EQ (normalized.evaluate (1.), 1.);
	// One reference is held by `square` and one by `scaled`; the wrapper keeps its function alive.
	EXPECT_EQ (square->getRefCount (), 2);

	MathPoint point {0.5, 0.25};
	// Works on the point in place: 10 + 0.5 * 2 = 11 and 100 + 0.25 * 50 = 112.5.
	scaled.toWorld (point);
	EXPECT_EQ (point.x, 11.);
	EXPECT_EQ (point.y, 112.5);
	scaled.toNormalized (point);
	EXPECT_EQ (point.x, 0.5);
	EXPECT_EQ (point.y, 0.25);

	// A scale of zero cannot be divided by. The normalized coordinate is then taken as 0, so
	// evaluate gives the y offset 2.
	ScaledFunction degenerate (square, 1., 2., 0., 0.);
	EXPECT_EQ (degenerate.evaluate (5.), 2.);
	MathPoint any {7., 8.};
	degenerate.toNormalized (any);
	EXPECT_EQ (any.x, 0.);
	EXPECT_EQ (any.y, 0.);
	EXPECT_EQ (NormalizedFunction (square, 0., 0., 1., 0.).evaluate (3.), 0.);
}

namespace {

/** 0 below 0.5, 1 from 0.5 on: no x gives 0.5. */
class JumpFunction: public MathFunction
{
public:
	double evaluate (double x) const override { return x < 0.5 ? 0. : 1.; }
};

} // namespace

TEST (NewtonSolver, FallsBackToBisectionAndEnds)
{
	CubicFunction cube (1.); // x^3 over 0..1: flat at 0
	CubicFunction slope;
	cube.derivative (slope);
	// Takes the function, its derivative and the range to search. The slope of 0 at the lower end
	// would send a plain Newton step from there to infinity.
	NewtonSolver solver (&cube, &slope, 0., 1.);
	EXPECT_NEAR (solver.solve (0.125, 1e-9), 0.5, 1e-6);
	EXPECT_NEAR (solver.solve (0.9, 1e-9), std::cbrt (0.9), 1e-6);

	// A flat derivative goes straight to bisection, which finds the root.
	LinearFunction line (0.5, 0.25);
	// Zero everywhere, and not the true derivative of `line`, so that no Newton step can be taken.
	LinearFunction flat (0., 0.);
	NewtonSolver bisecting (&line, &flat, 0., 1.);
	EXPECT_NEAR (bisecting.solve (0.5, 1e-12), 0.5, 1e-9);
	// Outside the range once Newton failed: the nearer end.
	EXPECT_EQ (bisecting.solve (-0.5, 1e-12), 0.);
	// Over 0 to 1 the line covers 0.25 to 0.75; 1.5 lies above that and gives the upper end, -0.5
	// below it and gives the lower.
	EXPECT_EQ (bisecting.solve (1.5, 1e-12), 1.);

	JumpFunction jump;
	NewtonSolver stuck (&jump, &flat, 0., 1.);
	// Every value is 0 or 1 and so 0.5 away from the target; waiting for the value to come close
	// would never end. The halving has to stop by itself, closed in on the jump.
	EXPECT_NEAR (stuck.solve (0.5, 1e-6), 0.5, 1e-9);
}
