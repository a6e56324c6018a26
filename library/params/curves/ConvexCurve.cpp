/*
 * Squares the distance from 1, so 0.5 becomes 0.75, and takes the root to return.
 */
#include "params/ConvexCurve.h"

#include <cmath>

double ConvexCurve::curveToLinear (double position) const
{
	double rest = 1 - position;
	return 1 - rest * rest;
}

double ConvexCurve::linearToCurve (double value) const
{
	return 1 - std::sqrt (1 - value);
}
