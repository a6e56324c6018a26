#pragma once
// Counts the heap blocks the process allocates while a counter is alive: the
// test binary puts its own malloc, calloc and realloc in front of the C
// library's, so every allocation is seen, through new or not. Where a
// sanitizer owns malloc the counter is not available.

#include <cstdint>

namespace AllocationCounter {

/** False where the blocks cannot be counted (sanitized builds). */
bool isAvailable ();

/** Counts from construction on; count() answers the blocks so far. */
class Scope
{
public:
	Scope ();
	~Scope ();
	int64_t count () const;
};

} // namespace AllocationCounter
