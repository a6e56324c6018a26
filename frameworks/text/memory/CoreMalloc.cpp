#include "text/memory/CoreMalloc.h"

#include <cstdlib>

// Release configuration: each export is a direct call of the platform allocator.

void* core_malloc (uint32_t size) { return std::malloc (size); }
void* core_malloc_debug (uint32_t size, const char*, int32_t) { return std::malloc (size); }
void* core_realloc (void* block, uint32_t size) { return std::realloc (block, size); }
void* core_realloc_debug (void* block, uint32_t size, const char*, int32_t) { return std::realloc (block, size); }
void core_free (void* block) { std::free (block); }
void core_alloc_use () {}
void core_alloc_unuse () {}
int32_t core_check_heap () { return 1; }
int32_t core_check_ptr (void*) { return 1; }
