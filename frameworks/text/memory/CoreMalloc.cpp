/*
 * Provides the program's memory functions over a back end chosen at build time by ZC_DEBUG_HEAP.
 * With it set, they go to one process heap and hand it a source location for each allocation;
 * otherwise they go to the C library and the location is dropped. A block must therefore be
 * resized and freed through these functions too, not by calling an allocator directly.
 */
#include "text/memory/CoreMalloc.h"

#include <cstdlib>

#if ZC_DEBUG_HEAP

// Debug configuration: every export runs the process's debug heap. A plain
// allocation records its caller's code address as its location.

#include "debug_malloc/DebugHeap.h"

using Core::DebugHeap;

// A macro, because level 0 of the builtin means the function it is expanded in; inside a helper
// function it could name an export here instead of the caller.
#define CALLER static_cast<const char*> (__builtin_return_address (0))

void* core_malloc (uint32_t size)
{
	return DebugHeap::getProcessHeap ().allocate (size, CALLER, 0);
}
void* core_malloc_debug (uint32_t size, const char* file, int32_t line)
{
	return DebugHeap::getProcessHeap ().allocate (size, file, line);
}
void* core_realloc (void* block, uint32_t size)
{
	return DebugHeap::getProcessHeap ().resize (block, size, CALLER, 0);
}
void* core_realloc_debug (void* block, uint32_t size, const char* file, int32_t line)
{
	return DebugHeap::getProcessHeap ().resize (block, size, file, line);
}
void core_free (void* block)
{
	DebugHeap::getProcessHeap ().free (block);
}
void core_alloc_use ()
{
	DebugHeap::getProcessHeap ().use ();
}
void core_alloc_unuse ()
{
	DebugHeap::getProcessHeap ().unuse ();
}
int32_t core_check_heap ()
{
	return DebugHeap::getProcessHeap ().checkCorruption () == 0 ? 1 : 0;
}
int32_t core_check_ptr (void* block)
{
	// The condition groups as (null or live) ? 1 : 0, so null passes the check.
	return block == nullptr || DebugHeap::getProcessHeap ().isLiveBlock (block) ? 1 : 0;
}

#else

// Release configuration: each export is a direct call of the platform allocator.

void* core_malloc (uint32_t size)
{
	return std::malloc (size);
}
void* core_malloc_debug (uint32_t size, const char*, int32_t)
{
	return std::malloc (size);
}
void* core_realloc (void* block, uint32_t size)
{
	return std::realloc (block, size);
}
void* core_realloc_debug (void* block, uint32_t size, const char*, int32_t)
{
	return std::realloc (block, size);
}
void core_free (void* block)
{
	std::free (block);
}
void core_alloc_use () {}
void core_alloc_unuse () {}
int32_t core_check_heap ()
{
	return 1;
}
int32_t core_check_ptr (void*)
{
	return 1;
}

#endif
