#pragma once
// The one allocator object of the process: the allocator exports behind
// IMemoryAllocator. It lives until the process ends; its reference count
// never destroys it.

#include "text/memory/IMemoryAllocator.h"
#include "core/portable/RefCounted.h"

namespace Core {

class MemoryAllocator: public RefCounted,
					   public IMemoryAllocator
{
public:
	virtual void* allocate (uint32_t size) override;
	virtual void* reallocate (void* block, uint32_t size) override;
	virtual void free (void* block) override;

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override;
	int32_t release () override;
};

/** The allocator object, made on first use; no reference is added for the caller. */
IMemoryAllocator* getMemoryAllocator ();

} // namespace Core
