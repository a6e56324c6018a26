#include "params/NamedValueCurves.h"

#include <cmath>

RatioCurve::RatioCurve (float min, float max)
: ValueCurve (min, max, 1.f)
{
	setRange (min, max, -1.f);
}

void RatioCurve::setRange (float newMin, float newMax, float newMid)
{
	// A minimum (or maximum) of 0 gives 1 - 1/0: an infinite end whose
	// positions would be NaN; so would ends too far apart for f32. Such a
	// range is refused.
	float low = 1.f - 1.f / newMin;
	float high = 1.f - 1.f / newMax;
	if (!std::isfinite (low) || !std::isfinite (high) || !std::isfinite (high - low))
		return;
	ValueCurve::setRange (newMin, newMax, newMid);
	linear.setRange (low, high, -1.f);
}

float RatioCurve::toPlain (float t) const
{
	float y = linear.toPlain (t);
	return y >= 1.f ? max : 1.f / (1.f - y);
}

float RatioCurve::toNormalized (float v) const
{
	return linear.toNormalized (v > 0.f ? 1.f - 1.f / v : 0.f);
}
