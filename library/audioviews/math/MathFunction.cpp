/*
 * Evaluates, fits, differentiates and inverts a small family of functions of one variable. The fit
 * methods put a curve through two points by solving for some coefficients and keeping the others,
 * such as a and b of the logarithm. ScaledFunction and NormalizedFunction wrap an inner function
 * with an offset and a scale per axis: the first takes and returns world coordinates, the second
 * normalized ones.
 */
#include "audioviews/math/MathFunction.h"

#include <cmath>

DEFINE_CLASS_ABSTRACT (MathFunction, Object, "MathFunction");
DEFINE_CLASS_HIDDEN (LinearFunction, MathFunction, "LinearFunction");
DEFINE_CLASS_HIDDEN (LogFunction, MathFunction, "LogFunction");
DEFINE_CLASS_HIDDEN (ExpFunction, MathFunction, "ExpFunction");
DEFINE_CLASS_HIDDEN (QuadraticFunction, MathFunction, "QuadraticFunction");
DEFINE_CLASS_HIDDEN (CubicFunction, MathFunction, "CubicFunction");
DEFINE_CLASS_HIDDEN (BezierCurve, CubicFunction, "BezierCurve");
DEFINE_CLASS_HIDDEN (ScaledFunction, MathFunction, "ScaledFunction");
DEFINE_CLASS_HIDDEN (NormalizedFunction, MathFunction, "NormalizedFunction");

// xa and xb must differ, as the slope divides by their distance. The points (1, 3) and (3, 7) give
// slope 2 and offset 1.
LinearFunction& LinearFunction::fit (double xa, double ya, double xb, double yb)
{
	slope = (yb - ya) / (xb - xa);
	offset = ya - slope * xa;
	return *this;
}

double LogFunction::evaluate (double x) const
{
	return a * std::log (b * x + c) + d;
}

// Keeps a and b and solves for c and d. a must not be 0 and the two y must differ, otherwise e is
// 1 and the divisor e - 1 is 0.
LogFunction& LogFunction::fit (double xa, double ya, double xb, double yb)
{
	// e is the ratio of the two logarithm arguments, (b * xb + c) / (b * xa + c); taking the
	// difference of the two y has already removed d.
	double e = std::exp ((yb - ya) / a);
	c = (b * xb - e * b * xa) / (e - 1.);
	d = ya - a * std::log (b * xa + c);
	return *this;
}

double ExpFunction::evaluate (double x) const
{
	return a * std::exp (b * x) + c;
}

// b sets the curvature and is kept; a follows from the rise between the points, c from the first
// point.
ExpFunction& ExpFunction::fit (double xa, double ya, double xb, double yb)
{
	if (b != 0.)
	{
		a = (yb - ya) / (std::exp (b * xb) - std::exp (b * xa));
		c = ya - a * std::exp (b * xa);
	}
	else
	{
		// exp (0 * x) is 1: a only shifts the constant, which stays ya.
		a = xb != xa ? (yb - ya) / (xb - xa) : 0.;
		c = ya - a;
	}
	return *this;
}

// Moves y into the constant term and solves for 0; a must not be 0. With a = 1, b = c = 0 and y =
// 4 the discriminant is 16 and the roots are 2 and -2.
QuadraticRoots QuadraticFunction::solve (double y) const
{
	QuadraticRoots roots;
	double discriminant = b * b - 4. * a * (c - y);
	if (discriminant > 0.)
	{
		double root = std::sqrt (discriminant);
		roots.count = 2;
		roots.root1 = (-b + root) / (2. * a);
		roots.root2 = (-b - root) / (2. * a);
	}
	else if (discriminant == 0.)
	{
		roots.count = 1;
		roots.root1 = b / (-2. * a);
	}
	return roots;
}

QuadraticFunction& QuadraticFunction::derivative (QuadraticFunction& out) const
{
	// The coefficients are read before out is written, so out may be this same object.
	double slope = 2. * a;
	double constant = b;
	out.a = 0.;
	out.b = slope;
	out.c = constant;
	return out;
}

CubicFunction& CubicFunction::derivative (CubicFunction& out) const
{
	double square = 3. * a;
	double slope = 2. * b;
	double constant = c;
	out.a = 0.;
	out.b = square;
	out.c = slope;
	out.d = constant;
	return out;
}

double CubicFunction::inverse (double y) const
{
	static const double k = 1.2599210498948732; // cube root of 2
	static const double kSquare = k * k;
	double delta0 = b * b - 3. * a * c;
	double delta1 = 2. * b * b * b - 9. * a * b * c + 27. * a * a * (d - y);
	double q = -delta1 + std::sqrt (delta1 * delta1 - 4. * delta0 * delta0 * delta0);
	double cubeRoot = std::cbrt (q);
	return (kSquare * std::pow (q, 2. / 3.) - 2. * b * cubeRoot + 2. * k * delta0) / (6. * a * cubeRoot);
}

// Turns Bezier control values into power coefficients: at 0 the cubic gives p0, at 1 the sum a + b
// + c + d gives p3.
void BezierCurve::setControlValues (double p0, double p1, double p2, double p3)
{
	d = p0;
	c = 3. * p1 - 3. * p0;
	b = 3. * p0 - 6. * p1 + 3. * p2;
	a = 3. * p1 - p0 + p3 - 3. * p2;
}

FunctionScaling::FunctionScaling (MathFunction* inner, double xOffset, double yOffset, double xScale, double yScale)
: inner (AutoPtr<MathFunction>::shared (inner)),
  xOffset (xOffset),
  yOffset (yOffset),
  xScale (xScale),
  yScale (yScale)
{}

void FunctionScaling::toWorld (MathPoint& point) const
{
	point.x = point.x * xScale + xOffset;
	point.y = point.y * yScale + yOffset;
}

void FunctionScaling::toNormalized (MathPoint& point) const
{
	// An axis of scale 0 cannot be inverted; its coordinate becomes 0.
	point.x = xScale != 0. ? (point.x - xOffset) / xScale : 0.;
	point.y = yScale != 0. ? (point.y - yOffset) / yScale : 0.;
}

double FunctionScaling::innerValue (double x) const
{
	// Without an inner function the scaling is applied to the identity.
	return inner ? inner->evaluate (x) : x;
}

double ScaledFunction::evaluate (double x) const
{
	// With xOffset 10 and xScale 20, an x of 20 asks the inner function at 0.5.
	double t = xScale != 0. ? (x - xOffset) / xScale : 0.;
	return innerValue (t) * yScale + yOffset;
}

double NormalizedFunction::evaluate (double t) const
{
	double value = innerValue (t * xScale + xOffset);
	return yScale != 0. ? (value - yOffset) / yScale : 0.;
}
