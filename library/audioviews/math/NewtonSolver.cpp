#include "audioviews/math/NewtonSolver.h"

#include "audioviews/math/MathFunction.h"

#include <cmath>

double NewtonSolver::solve (double y, double tolerance) const
{
	double x = y;
	double error = f->evaluate (x) - y;
	if (std::fabs (error) < tolerance)
		return x;

	for (int step = 0; step < kNewtonSteps; step++)
	{
		double slope = fprime->evaluate (x);
		if (std::fabs (slope) < kFlatSlope)
			break;
		x -= error / slope;
		error = f->evaluate (x) - y;
		if (std::fabs (error) < tolerance)
			return x;
	}

	if (y < min)
		return min;
	if (y > max)
		return max;
	double lo = min;
	double hi = max;
	x = y;
	// A function that jumps over y never comes within the tolerance: the
	// search also ends when halving no longer moves the midpoint.
	for (int halving = 0; lo < hi && halving < kMaxHalvings; halving++)
	{
		double value = f->evaluate (x);
		if (std::fabs (value - y) < tolerance)
			return x;
		if (value < y)
			lo = x;
		else
			hi = x;
		double next = lo + (hi - lo) * 0.5;
		if (next == x)
			return x;
		x = next;
	}
	return x;
}
