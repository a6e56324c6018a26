#pragma once
// The tick scan that the frequency and level axes share over a list of
// ascending values: values below the range are skipped, the first value above
// it ends the scan.

#include <cstdint>

namespace TickList {

template<class T>
int32_t count (const T* values, int32_t size, double min, double max)
{
	int32_t counted = 0;
	for (int32_t i = 0; i < size; i++)
	{
		if (values[i] < min)
			continue;
		if (values[i] > max)
			break;
		counted++;
	}
	return counted;
}

/** The index-th value inside the range; where the scan meets a value above
    the range first, that value, and where the list ends first, its last. */
template<class T>
double pick (const T* values, int32_t size, double min, double max, int32_t index)
{
	int32_t counted = 0;
	for (int32_t i = 0; i < size; i++)
	{
		if (values[i] < min)
			continue;
		if (values[i] > max || counted == index)
			return values[i];
		counted++;
	}
	return values[size - 1];
}

} // namespace TickList
