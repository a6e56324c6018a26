#pragma once
// Read access to a block of bytes that an object keeps.

#include "core/portable/IUnknown.h"

#include <cstdint>

struct IMemoryBlock: IUnknown
{
	/** The block's (aligned) address; null when it is empty. */
	virtual void* getAddress () = 0;
	virtual uint32_t getSize () = 0;

	static constexpr UID kIID {0xE01A2165, 0x2790, 0x4106, 0xB3, 0x5D, 0x21, 0xE0, 0x12, 0x52, 0x0A, 0x0B};
};
