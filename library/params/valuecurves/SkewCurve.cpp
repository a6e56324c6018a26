#include "params/NamedValueCurves.h"

#include <cmath>

SkewCurve::SkewCurve (float min, float max, float mid)
: ValueCurve (min, max, mid),
  power (0.f, 1.f, 1.f)
{}

void SkewCurve::setRange (float newMin, float newMax, float newMid)
{
	// 0.5^(1/p) = (mid - min) / (max - min). A mid on or beyond an end (or a
	// NaN anywhere) gives an infinite, zero or NaN exponent, which would go
	// back to the device as a position: such a range is refused.
	float share = (newMid - newMin) / (newMax - newMin);
	if (!(newMin < newMid && newMid < newMax) || !(share > 0.f && share < 1.f))
		return;
	float exponent = -0.6931472f / std::log (share);
	if (!std::isfinite (exponent) || !(exponent > 0.f) || !std::isfinite (1.f / exponent))
		return;
	ValueCurve::setRange (newMin, newMax, newMid);
	power.setRange (newMin, newMax, exponent);
}
