#include "params/NamedValueCurves.h"

#include <cmath>

ExpCurve::ExpCurve (float min, float max, float mid)
: ValueCurve (min, max, mid)
{
	setRange (min, max, mid);
}

void ExpCurve::setRange (float newMin, float newMax, float newMid)
{
	ValueCurve::setRange (newMin, newMax, newMid);
	float above = newMax - newMid;
	float below = newMid - newMin;
	if (!(above != below && above > 0.f && newMax - newMin > 0.f && below > 0.f))
		return; // mid halfway or outside: the coefficients stay
	float x = (above * above) / (below * below);
	float newK = (newMax - newMin) / (x - 1.f);
	float newLog = std::log (x);
	// Ends far apart (or nearly halfway) can overflow in f32; such
	// coefficients would give infinite or NaN positions, so the old ones stay.
	float newInverseK = 1.f / newK;
	float inverseLog = 1.f / newLog;
	if (!std::isfinite (newK) || !std::isfinite (newLog) || !std::isfinite (newInverseK) ||
	    !std::isfinite (inverseLog) || newK == 0.f || newLog == 0.f)
		return;
	k = newK;
	inverseK = newInverseK;
	logX = newLog;
	inverseLogX = inverseLog;
	offset = newMin - newK;
}

float ExpCurve::toPlain (float t) const
{
	return std::exp (logX * clamp (t, 0.f, 1.f)) * k + offset;
}

float ExpCurve::toNormalized (float v) const
{
	return std::log ((clamp (v, min, max) - offset) * inverseK) * inverseLogX;
}
