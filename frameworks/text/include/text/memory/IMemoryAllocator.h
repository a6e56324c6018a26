#pragma once
// The process allocator as an interface, for code that wants an allocator object.

#include "core/portable/IUnknown.h"

#include <cstdint>

struct IMemoryAllocator: IUnknown
{
	/** As core_malloc. */
	virtual void* allocate (uint32_t size) = 0;
	/** As core_realloc. */
	virtual void* reallocate (void* block, uint32_t size) = 0;
	/** As core_free. */
	virtual void free (void* block) = 0;

	static constexpr UID kIID {0x84FCBD1C, 0xBAC2, 0x4ABA, 0x8F, 0x53, 0x9B, 0x5F, 0x2F, 0x8B, 0x9F, 0xEB};
};
