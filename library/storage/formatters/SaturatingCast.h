#pragma once
// Double to 32-bit integer steps of the formatters: truncation toward zero,
// saturating beyond the range and 0 for NaN, where a plain cast is undefined.

#include <cmath>
#include <cstdint>

namespace Core {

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

} // namespace Core
