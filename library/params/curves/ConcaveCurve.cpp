/*
 * Squares a position, so 0.5 becomes 0.25, and takes the root to return.
 */
#include "params/ConcaveCurve.h"

#include <cmath>

double ConcaveCurve::curveToLinear (double position) const
{
	return position * position;
}

double ConcaveCurve::linearToCurve (double value) const
{
	return std::sqrt (value);
}
