#pragma once
// Helpers of the curve views that keep whatever a component reports inside
// the range the graphics port works in.

#include <cmath>
#include <cstdint>

namespace CurveGeometry {

/** Coordinates are held within ±kLimit units. */
constexpr double kLimit = 1000000.;

/** The value within ±kLimit; NaN gives 0. */
inline double clampCoordinate (double value)
{
	if (std::isnan (value))
		return 0.;
	return value < -kLimit ? -kLimit : (value > kLimit ? kLimit : value);
}

/** Truncated toward zero within ±kLimit; NaN gives 0. */
inline int32_t truncated (double value)
{
	return int32_t (clampCoordinate (value));
}

/** Rounded half away from zero within ±kLimit; NaN gives 0. */
inline int32_t rounded (double value)
{
	return int32_t (std::round (clampCoordinate (value)));
}

/** The value, or the fallback when it is not finite. */
inline double finiteOr (double value, double fallback)
{
	return std::isfinite (value) ? value : fallback;
}

} // namespace CurveGeometry
