#pragma once

#include <cmath>
#include <cstdint>

namespace Core {

/** A double truncated toward zero; out of range it saturates and NaN gives 0,
    where a plain conversion would be undefined. */
inline int64_t truncateToInt64 (double value)
{
	if (std::isnan (value))
		return 0;
	if (value >= 9223372036854775807.0)
		return INT64_MAX;
	if (value <= -9223372036854775808.0)
		return INT64_MIN;
	return static_cast<int64_t> (value);
}

/** A double as a 32-bit integer, truncated toward zero; out of range it
    saturates and NaN gives 0. */
inline int32_t saturateToInt32 (double value)
{
	if (std::isnan (value))
		return 0;
	if (value >= 2147483647.0)
		return INT32_MAX;
	if (value <= -2147483648.0)
		return INT32_MIN;
	return static_cast<int32_t> (value);
}

inline int32_t saturateToInt32 (int64_t value)
{
	return value > INT32_MAX ? INT32_MAX : (value < INT32_MIN ? INT32_MIN : static_cast<int32_t> (value));
}

/** A double as f32; beyond the f32 range it becomes an infinity of its sign,
    as IEEE rounding gives, rather than relying on an out-of-range conversion. */
inline float narrowToFloat (double value)
{
	constexpr double kMax = 3.4028234663852886e38;
	if (value > kMax)
		return INFINITY;
	if (value < -kMax)
		return -INFINITY;
	return static_cast<float> (value);
}

} // namespace Core
