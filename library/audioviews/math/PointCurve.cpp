/*
 * Interpolates over points that a source hands out one by one in rising x, holding only the
 * segment from xa to xb. evaluate walks forward with moveTo, so rising x is cheap; an x before the
 * segment rewinds the source and walks again.
 */
#include "audioviews/math/PointCurve.h"

#include <cmath>

DEFINE_CLASS_HIDDEN (PointCurve, MathFunction, "PointCurve");
DEFINE_CLASS_HIDDEN (StepCurve, PointCurve, "StepCurve");

PointCurve::PointCurve (PointSource* source)
{
	if (source)
		setSource (source);
}

void PointCurve::setSource (PointSource* newSource)
{
	source = newSource;
	startWalk ();
}

void PointCurve::start ()
{
	startWalk ();
}

// Does not rewind: the source must stand at its first point.
void PointCurve::startWalk () const
{
	double x = 0.;
	double y = 0.;
	xa = -kUnbounded;
	if (source && source->next (x, y))
	{
		xb = x;
		yb = y;
		ya = yb;
	}
	else
	{
		// An empty source stays 0, whatever an earlier source left here.
		xb = kUnbounded;
		ya = yb = 0.;
	}
}

bool PointCurve::moveTo (double x) const
{
	if (x < xa)
	{
		if (source)
			source->rewind ();
		startWalk ();
	}
	while (x >= xb)
	{
		// Points of equal x are stepped over here, so evaluate gets a segment with a width to
		// divide by.
		xa = xb;
		ya = yb;
		double nextX = 0.;
		double nextY = 0.;
		if (source == nullptr || !source->next (nextX, nextY))
		{
			// From here on ya equals yb, so the last value is held.
			xb = kUnbounded;
			return false;
		}
		xb = nextX;
		yb = nextY;
	}
	return true;
}

double PointCurve::evaluate (double x) const
{
	if (!moveTo (x))
		return yb;
	segment.slope = (yb - ya) / (xb - xa);
	segment.offset = ya - segment.slope * xa;
	return segment.evaluate (x);
}

// Judges the segment that the last evaluation stopped in.
bool PointCurve::isFlat (double tolerance) const
{
	return std::fabs (ya - yb) <= tolerance;
}

double StepCurve::evaluate (double x) const
{
	if (!moveTo (x))
		return yb;
	return ya;
}
