#include "memory/MemoryAllocator.h"
#include "text/memory/CoreMalloc.h"

#include <new>

namespace Core {

void* MemoryAllocator::allocate (uint32_t size)
{
	return core_malloc (size);
}

void* MemoryAllocator::reallocate (void* block, uint32_t size)
{
	return core_realloc (block, size);
}

void MemoryAllocator::free (void* block)
{
	core_free (block);
}

tresult MemoryAllocator::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<RefCounted, IMemoryAllocator> (this, iid, object);
}

int32_t MemoryAllocator::retain ()
{
	return __atomic_add_fetch (&refCount, 1, __ATOMIC_SEQ_CST);
}

int32_t MemoryAllocator::release ()
{
	// Counted like every object, but never destroyed: it is static.
	return __atomic_sub_fetch (&refCount, 1, __ATOMIC_SEQ_CST);
}

IMemoryAllocator* getMemoryAllocator ()
{
	// Made once, in static storage, and never destroyed, so that code that
	// runs late at exit can still use it.
	alignas (MemoryAllocator) static unsigned char storage[sizeof (MemoryAllocator)];
	static MemoryAllocator* allocator = ::new (storage) MemoryAllocator;
	return allocator;
}

} // namespace Core
