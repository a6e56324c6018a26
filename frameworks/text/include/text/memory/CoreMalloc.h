#pragma once
// The process-wide allocator exported by vyrtext. Every block the system
// allocates comes from here and goes back here; a block from the platform's
// malloc is never handed to core_free, nor the other way round.

#include "text/VyrExport.h"

#include <cstdint>

VYR_EXPORT void* core_malloc (uint32_t size);
VYR_EXPORT void* core_malloc_debug (uint32_t size, const char* file, int32_t line);
VYR_EXPORT void* core_realloc (void* block, uint32_t size);
VYR_EXPORT void* core_realloc_debug (void* block, uint32_t size, const char* file, int32_t line);
VYR_EXPORT void core_free (void* block);
VYR_EXPORT void core_alloc_use ();
VYR_EXPORT void core_alloc_unuse ();
VYR_EXPORT int32_t core_check_heap ();
VYR_EXPORT int32_t core_check_ptr (void* block);
