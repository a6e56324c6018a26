#pragma once
// The allocation seam of the shared core code.
//
// Code compiled into several deliverables (value types, containers, the thread
// layer, buffers) allocates through these three functions. Each deliverable
// defines them once: vyrtext on its own allocator, zqnet on its allocation
// wrappers, the program and the test binaries on the allocator that vyrtext
// exports. So the same source serves every deliverable and no copy reaches
// into another's heap.

#include <cstdint>

namespace Core {

void* memAlloc (uint32_t size);
void* memRealloc (void* block, uint32_t size);
void memFree (void* block);

} // namespace Core
