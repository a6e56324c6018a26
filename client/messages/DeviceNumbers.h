#pragma once
// Numbers in device messages arrive as integers or as floating values of any
// size. Where an integer is needed, a floating value is cut toward zero; one
// outside the 64-bit range, or not a number, counts as -1, which names no
// index, id or count.

#include "core/values/Variant.h"

#include <cstdint>

/** An integer as it is, a float cut toward zero (-1 outside the 64-bit range), anything else 0. */
inline int64_t deviceInteger (const Variant& value)
{
	if (value.isInt ())
		return value.getInt ();
	if (value.isFloat ())
	{
		double number = value.asFloat ();
		return number > -9.2e18 && number < 9.2e18 ? int64_t (number) : -1;
	}
	return 0;
}

/** deviceInteger as a 32-bit index: -1 outside the 32-bit range. */
inline int32_t deviceIndex (const Variant& value)
{
	int64_t number = deviceInteger (value);
	return number >= INT32_MIN && number <= INT32_MAX ? int32_t (number) : -1;
}
