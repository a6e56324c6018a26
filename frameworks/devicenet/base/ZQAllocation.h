#pragma once
// Heap allocation of zqnet: the C heap with 32-bit sizes. Every allocation
// inside the framework goes through these.

#include <cstdint>

void* zq_malloc (uint32_t size);
void* zq_realloc (void* block, uint32_t size);
void zq_free (void* block);
