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

} // namespace Core
