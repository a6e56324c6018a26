#pragma once
// Byte hash of the class library: Bob Jenkins' lookup3 "hashlittle".

#include <cstdint>

/** lookup3 hashlittle of length bytes; seed is its initial value, so
    different seeds give independent hashes of the same bytes. */
uint32_t Hash (const void* key, uint32_t length, uint32_t seed);
