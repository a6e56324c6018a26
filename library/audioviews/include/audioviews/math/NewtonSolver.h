#pragma once
// Finds the x where an increasing function takes a value: a few Newton steps
// from the value itself, then bisection over the input range.

class MathFunction;

class NewtonSolver
{
public:
	/** Keeps both functions without retaining them: they must outlive the solver. */
	NewtonSolver (const MathFunction* f, const MathFunction* fprime, double min, double max)
	: min (min),
	  max (max),
	  f (f),
	  fprime (fprime)
	{}

	/** The x in [min, max] where f (x) is within tolerance of y; min or max
	    for a y outside the range once Newton's method has failed. */
	double solve (double y, double tolerance) const;

	double min;
	double max;
	const MathFunction* f;
	const MathFunction* fprime;

	static constexpr int kNewtonSteps = 7;
	static constexpr double kFlatSlope = 1e-6;
	/** Bisection gives up after this many halvings. */
	static constexpr int kMaxHalvings = 200;
};
