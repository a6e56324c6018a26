#pragma once
// Text for interfaces that take 32-bit characters.

#include "core/values/String.h"

#include <cstdint>

/** A zero-terminated copy of a String in 32-bit units (UTF-16 units widened;
    surrogate pairs stay two units). */
class WideCharCopy
{
public:
	explicit WideCharCopy (const String& text);
	~WideCharCopy ();
	WideCharCopy (const WideCharCopy&) = delete;
	WideCharCopy& operator= (const WideCharCopy&) = delete;

	/** Null only when memory ran out. */
	const uint32_t* get () const { return units; }

private:
	uint32_t* units;
};
