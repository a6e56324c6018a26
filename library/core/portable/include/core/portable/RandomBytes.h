#pragma once
// Random bytes from the operating system, for identifiers. Defined by the
// platform end of each deliverable.

#include <cstddef>

namespace Core {
namespace Platform {

/** Fills length bytes with random data from the system; false when the
    system gives none. */
bool getRandomBytes (void* buffer, size_t length);

} // namespace Platform
} // namespace Core
