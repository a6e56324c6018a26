#pragma once
// Interface of a reference-counted lock-free stack of caller-owned elements.

#include "core/portable/IUnknown.h"

#include <cstdint>

struct ILockFreeStack: IUnknown
{
	virtual void* pop () = 0;
	virtual void push (void* element) = 0;
	virtual void clear () = 0;
	virtual int32_t count () = 0;

	static constexpr UID kIID {0x2BAC92CD, 0xC1C0, 0x4336, 0x9E, 0x1C, 0x16, 0x88, 0x71, 0x85, 0xE4, 0xA4};
};
