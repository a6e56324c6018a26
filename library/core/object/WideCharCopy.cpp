/*
 * Makes a zero-terminated copy of a string in four-byte units; units stays null if no valid size
 * or memory is available.
 */
#include "core/object/WideCharCopy.h"

#include "core/portable/CoreMemory.h"

uint64_t WideCharCopy::blockSize (int32_t length)
{
	if (length < 0)
		return 0;
	// In 64 bits: length + 1 units of four bytes pass 32 bits from 2^30 units on.
	uint64_t bytes = sizeof (uint32_t) * (uint64_t (length) + 1);
	// Zero reports failure: length 2^30 - 1 already needs 2^32 bytes, one more than UINT32_MAX.
	return bytes <= UINT32_MAX ? bytes : 0;
}

WideCharCopy::WideCharCopy (const String& text)
: units (nullptr)
{
	int32_t length = text.length ();
	uint64_t bytes = blockSize (length);
	if (bytes == 0)
		return;
	units = static_cast<uint32_t*> (Core::memAlloc (uint32_t (bytes)));
	if (units == nullptr)
		return;
	for (int32_t i = 0; i < length; i++)
		units[i] = text.charAt (i);
	units[length] = 0;
}

WideCharCopy::~WideCharCopy ()
{
	Core::memFree (units);
}
