/*
 * Counts heap allocations by putting malloc, calloc and realloc in front of the C library's,
 * adding to an atomic counter while counting is on. A Scope clears the counter and switches
 * counting on; its destructor switches it off. Both variables are process-wide, so other threads
 * are counted too, and Scopes must not overlap: a second one would clear the first one's count.
 */
#include "support/AllocationCounter.h"

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZC_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ZC_COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef ZC_COUNTS_ALLOCATIONS
#define ZC_COUNTS_ALLOCATIONS 1
#endif

namespace {

// Constant-initialised, so malloc may use them before static constructors run.
std::atomic<bool> counting {false};
std::atomic<int64_t> blocks {0};

} // namespace

#if ZC_COUNTS_ALLOCATIONS

// The C library's own allocator under its internal names.
extern "C" void* __libc_malloc (size_t size);
extern "C" void* __libc_calloc (size_t count, size_t size);
extern "C" void* __libc_realloc (void* block, size_t size);

extern "C" void* malloc (size_t size)
{
	if (counting.load (std::memory_order_relaxed))
		blocks.fetch_add (1, std::memory_order_relaxed);
	return __libc_malloc (size);
}

extern "C" void* calloc (size_t count, size_t size)
{
	if (counting.load (std::memory_order_relaxed))
		blocks.fetch_add (1, std::memory_order_relaxed);
	return __libc_calloc (count, size);
}

extern "C" void* realloc (void* block, size_t size)
{
	if (counting.load (std::memory_order_relaxed))
		blocks.fetch_add (1, std::memory_order_relaxed);
	return __libc_realloc (block, size);
}

#endif

namespace AllocationCounter {

bool isAvailable ()
{
	return ZC_COUNTS_ALLOCATIONS != 0;
}

Scope::Scope ()
{
	// Cleared before counting starts; the other order could discard a block already counted.
	blocks = 0;
	counting = true;
}

Scope::~Scope ()
{
	counting = false;
}

int64_t Scope::count () const
{
	return blocks.load ();
}

} // namespace AllocationCounter
