/*
 * Converts between a position from 0 to 1 and a plain value from min to max, with one shape per
 * class. toNormalized runs the formula of toPlain backwards, and input outside the range is
 * clamped first. Both depend on span: an empty or reversed range counts as 0 and makes them return
 * 0 instead of dividing by it.
 */
#include "storage/ValueCurve.h"

#include <cmath>

namespace {

// The base-2 logarithm as the natural logarithm times 1/ln 2, in f32.
float base2Log (float x)
{
	return std::log (x) * 1.442695f;
}

} // namespace

void ValueCurve::setRange (float newMin, float newMax, float newMid)
{
	min = newMin;
	max = newMax;
	mid = newMid;
}

float ValueCurve::span () const
{
	// A NaN bound fails the comparison below and gives 0 as well.
	float r = max - min;
	return r > 0.f ? r : 0.f;
}

float LinearCurve::toPlain (float t) const
{
	float r = span ();
	return r > 0.f ? r * clamp (t, 0.f, 1.f) + min : 0.f;
}

float LinearCurve::toNormalized (float v) const
{
	float r = span ();
	return r > 0.f ? (clamp (v, min, max) - min) / r : 0.f;
}

// From 0 to 10, a t of 0.25 gives 10 - 10 * 0.25 = 7.5.
float ReverseLinearCurve::toPlain (float t) const
{
	float r = span ();
	return r > 0.f ? max - r * clamp (t, 0.f, 1.f) : 0.f;
}

float ReverseLinearCurve::toNormalized (float v) const
{
	float r = span ();
	return r > 0.f ? (max - clamp (v, min, max)) / r : 0.f;
}

PowerCurve::PowerCurve (float min, float max, float exponent)
: ValueCurve (min, max, exponent),
  inverse (1.f / exponent)
{}

void PowerCurve::setRange (float newMin, float newMax, float exponent)
{
	ValueCurve::setRange (newMin, newMax, exponent);
	// Must follow each change of the exponent, or toPlain and toNormalized no longer match.
	inverse = 1.f / exponent;
}

// With exponent 2 and a range of 0 to 10, 0.25 gives 0.25^0.5 * 10 = 5, and toNormalized leads
// back with 0.5^2 = 0.25.
float PowerCurve::toPlain (float t) const
{
	float r = span ();
	return r > 0.f ? std::pow (clamp (t, 0.f, 1.f), inverse) * r + min : 0.f;
}

float PowerCurve::toNormalized (float v) const
{
	float r = span ();
	return r > 0.f ? std::pow ((clamp (v, min, max) - min) / r, mid) : 0.f;
}

// Equal steps of t multiply the value by equal factors: from 1 to 16, 0.5 gives 2^(0 + 4 * 0.5) =
// 4. The logarithm needs positive bounds, and the outer clamp catches rounding past them.
float LogCurve::toPlain (float t) const
{
	if (!(span () > 0.f) || !(min > 0.f) || !(max > 0.f))
		return 0.f;
	float low = base2Log (min);
	float high = base2Log (max);
	return clamp (std::exp2 (low + (high - low) * clamp (t, 0.f, 1.f)), min, max);
}

float LogCurve::toNormalized (float v) const
{
	if (!(span () > 0.f) || !(min > 0.f) || !(max > 0.f))
		return 0.f;
	float low = base2Log (min);
	float k = 1.f / (base2Log (max) - low);
	return (base2Log (clamp (v, min, max)) - low) * k;
}

// The points are not copied and must outlive the curve. The range runs from the first to the last
// value, so the values have to rise.
SegmentCurve::SegmentCurve (int32_t count, const Point* points)
: ValueCurve (count > 0 ? points[0].value : 0.f, count > 0 ? points[count - 1].value : 0.f),
  points (points),
  count (count)
{}

float SegmentCurve::toPlain (float t) const
{
	if (!(span () > 0.f))
		return 0.f;
	float x = clamp (t, 0.f, 1.f);
	for (int32_t i = 0; i + 1 < count; i++)
	{
		const Point& a = points[i];
		const Point& b = points[i + 1];
		// The first segment whose end reaches x is used: with points (0, 0), (0.5, 2) and (1, 10),
		// 0.75 gives 2 + 8 * 0.25 / 0.5 = 6.
		if (x <= b.t)
			return a.value + (b.value - a.value) * (x - a.t) / (b.t - a.t);
	}
	return max;
}

float SegmentCurve::toNormalized (float v) const
{
	if (!(span () > 0.f))
		return 0.f;
	float x = clamp (v, min, max);
	for (int32_t i = 0; i + 1 < count; i++)
	{
		const Point& a = points[i];
		const Point& b = points[i + 1];
		if (x <= b.value)
			return a.t + (b.t - a.t) * (x - a.value) / (b.value - a.value);
	}
	return 1.f;
}
