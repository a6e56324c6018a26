#pragma once
// Function objects of one real variable, in double precision: straight line,
// logarithmic, exponential, quadratic and cubic functions with their fitting
// and solving rules, a cubic Bezier form and two scaling wrappers. None is
// registered by name or archived; code makes them.

#include "core/object/Object.h"

/** A point of a curve; x, then y. */
struct MathPoint
{
	double x = 0.;
	double y = 0.;
};

class MathFunction: public Object
{
public:
	DECLARE_CLASS (MathFunction, Object)

	virtual double evaluate (double x) const = 0;
};

/** slope * x + offset */
class LinearFunction: public MathFunction
{
public:
	DECLARE_CLASS (LinearFunction, MathFunction)

	LinearFunction (double slope = 1., double offset = 0.)
	: slope (slope),
	  offset (offset)
	{}

	double evaluate (double x) const override { return slope * x + offset; }
	/** The line through (xa, ya) and (xb, yb). */
	LinearFunction& fit (double xa, double ya, double xb, double yb);

	double slope;
	double offset;
};

/** a * ln (b * x + c) + d */
class LogFunction: public MathFunction
{
public:
	DECLARE_CLASS (LogFunction, MathFunction)

	LogFunction (double a = 1., double b = 1., double c = 0., double d = 0.)
	: a (a),
	  b (b),
	  c (c),
	  d (d)
	{}

	double evaluate (double x) const override;
	/** Keeps a and b; c and d put both points on the curve. */
	LogFunction& fit (double xa, double ya, double xb, double yb);

	double a, b, c, d;
};

/** a * exp (b * x) + c */
class ExpFunction: public MathFunction
{
public:
	DECLARE_CLASS (ExpFunction, MathFunction)

	ExpFunction (double a = 1., double b = 1., double c = 0.)
	: a (a),
	  b (b),
	  c (c)
	{}

	double evaluate (double x) const override;
	/** Keeps b; a and c put both points on the curve. With b = 0 the curve
	    is the constant ya. */
	ExpFunction& fit (double xa, double ya, double xb, double yb);

	double a, b, c;
};

/** Where a quadratic function takes a value: 0, 1 or 2 roots. */
struct QuadraticRoots
{
	int32_t count = 0;
	double root1 = 0.;
	double root2 = 0.;
};

/** x * (a * x + b) + c */
class QuadraticFunction: public MathFunction
{
public:
	DECLARE_CLASS (QuadraticFunction, MathFunction)

	QuadraticFunction (double a = 0., double b = 0., double c = 0.)
	: a (a),
	  b (b),
	  c (c)
	{}

	double evaluate (double x) const override { return x * (a * x + b) + c; }
	/** The x where the function equals y; root1 is (-b + sqrt D) / 2a. */
	QuadraticRoots solve (double y) const;
	/** Writes the derivative into out and answers it. */
	QuadraticFunction& derivative (QuadraticFunction& out) const;

	double a, b, c;
};

/** x * ((a * x + b) * x + c) + d */
class CubicFunction: public MathFunction
{
public:
	DECLARE_CLASS (CubicFunction, MathFunction)

	CubicFunction (double a = 0., double b = 0., double c = 0., double d = 0.)
	: a (a),
	  b (b),
	  c (c),
	  d (d)
	{}

	double evaluate (double x) const override { return x * ((a * x + b) * x + c) + d; }
	/** Writes the derivative into out and answers it. */
	CubicFunction& derivative (CubicFunction& out) const;
	/** The real root of the function minus y by Cardano's formula; not a
	    number where the formula takes a root of a negative value. */
	double inverse (double y) const;

	double a, b, c, d;
};

/** A cubic Bezier segment of four control values as a cubic in t (0..1). */
class BezierCurve: public CubicFunction
{
public:
	DECLARE_CLASS (BezierCurve, CubicFunction)

	void setControlValues (double p0, double p1, double p2, double p3);
};

/** The fields and point conversions that ScaledFunction and
    NormalizedFunction share: an inner function and its scales. */
class FunctionScaling
{
public:
	FunctionScaling (MathFunction* inner, double xOffset, double yOffset, double xScale, double yScale);

	/** x * xScale + xOffset, y * yScale + yOffset. */
	void toWorld (MathPoint& point) const;
	/** The inverse; a coordinate whose scale is 0 becomes 0. */
	void toNormalized (MathPoint& point) const;

	AutoPtr<MathFunction> inner; ///< retained; without one the inner value is its argument
	double xOffset;
	double yOffset;
	double xScale;
	double yScale;

protected:
	double innerValue (double x) const;
};

/** inner ((x - xOffset) / xScale) * yScale + yOffset: a function of 0..1
    stretched onto world coordinates. */
class ScaledFunction: public MathFunction,
					  public FunctionScaling
{
public:
	DECLARE_CLASS (ScaledFunction, MathFunction)

	explicit ScaledFunction (MathFunction* inner = nullptr, double xOffset = 0., double yOffset = 0.,
	                         double xScale = 1., double yScale = 1.)
	: FunctionScaling (inner, xOffset, yOffset, xScale, yScale)
	{}

	double evaluate (double x) const override;
};

/** (inner (t * xScale + xOffset) - yOffset) / yScale: a world function
    seen over 0..1. */
class NormalizedFunction: public MathFunction,
						  public FunctionScaling
{
public:
	DECLARE_CLASS (NormalizedFunction, MathFunction)

	explicit NormalizedFunction (MathFunction* inner = nullptr, double xOffset = 0., double yOffset = 0.,
	                             double xScale = 1., double yScale = 1.)
	: FunctionScaling (inner, xOffset, yOffset, xScale, yScale)
	{}

	double evaluate (double t) const override;
};
