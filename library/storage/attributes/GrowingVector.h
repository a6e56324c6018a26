#pragma once
// Appending to a Vector of items that may grow long (a queue of 100,000
// values): the capacity doubles when full, so appending stays linear.

#include "core/portable/Vector.h"

template<class T>
bool addGrowing (Core::Vector<T>& vector, const T& value)
{
	if (vector.count () == vector.getCapacity ())
	{
		int32_t capacity = vector.getCapacity ();
		int32_t wanted = capacity < vector.getGrowthDelta () ? vector.getGrowthDelta () : capacity * 2;
		if (!vector.resize (wanted))
			vector.resize (capacity + 1);
	}
	return vector.add (value);
}
