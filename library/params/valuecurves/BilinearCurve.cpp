#include "params/NamedValueCurves.h"

namespace {

// The inverse of a flat segment is taken as 0: its one value then maps to the
// knee position instead of 0 * infinity (NaN).
float inverseOf (float slope)
{
	return slope != 0.f ? 1.f / slope : 0.f;
}

} // namespace

BilinearCurve::BilinearCurve ()
: ValueCurve (0.f, 1.f, 1.f)
{}

void BilinearCurve::setSlopes (float kneeValue)
{
	// Both slopes run from the value given, not from the limited knee value.
	slopeBelow = t > 0.f ? (kneeValue - min) / t : 1.f;
	slopeAbove = t < 1.f ? (max - kneeValue) / (1.f - t) : 1.f;
	inverseBelow = inverseOf (slopeBelow);
	inverseAbove = inverseOf (slopeAbove);
}

void BilinearCurve::setRange (float newMin, float newMax, float newMid)
{
	min = newMin;
	max = newMax;
	mid = newMid <= newMin ? newMin : (newMid < newMax ? newMid : newMax);
	t = clamp (t, 0.f, 1.f);
	setSlopes (newMid);
}

void BilinearCurve::setKnee (float value, float position)
{
	mid = value > min ? (value < max ? value : max) : min;
	t = clamp (position, 0.f, 1.f);
	setSlopes (value);
}

float BilinearCurve::toPlain (float x) const
{
	x = clamp (x, 0.f, 1.f);
	return x >= t ? (x - t) * slopeAbove + mid : x * slopeBelow + min;
}

float BilinearCurve::toNormalized (float v) const
{
	v = clamp (v, min, max);
	return v >= mid ? (v - mid) * inverseAbove + t : (v - min) * inverseBelow;
}
