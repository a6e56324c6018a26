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

	/** Null when memory ran out or the text is too long for one block. */
	const uint32_t* get () const { return units; }

	/** Bytes of the block for a text of that many units, the end mark
	    included; 0 when it does not fit the allocator's 32-bit sizes. */
	static uint64_t blockSize (int32_t length);

private:
	uint32_t* units;
};
