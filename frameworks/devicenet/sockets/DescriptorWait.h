#pragma once
// select over descriptor sets, for the platform layer's own use: the sets
// are the platform's, so only files of this layer include this header.

#include <sys/select.h>

#include <cstdint>

namespace ZQ {

/** select over the sets; 0 milliseconds waits without limit. */
int32_t waitForDescriptors (int32_t highest, fd_set* readSet, fd_set* writeSet, fd_set* errorSet,
                            uint32_t milliseconds);

} // namespace ZQ
