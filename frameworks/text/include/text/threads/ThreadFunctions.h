#pragma once
// Thread functions of the portable thread layer: the calling thread, sleeping,
// yielding and thread-local keys.

#include <cstdint>

namespace Core {
namespace Threads {

/** Native handle of a thread, as the platform end stores it. */
using ThreadHandle = uintptr_t;

/** Thread-local key; 0 is never a valid key. */
using ThreadKey = uint32_t;

/** The calling thread. */
ThreadHandle currentThread ();

/** Sleeps for the given number of milliseconds. */
void sleep (uint32_t milliseconds);

/** Sleeps for the given number of microseconds. */
void sleepMicroseconds (uint32_t microseconds);

/** Gives up the processor to another ready thread. */
void yieldThread ();

/** A new thread-local key whose values are not destroyed with their thread;
    0 when no key can be made. */
ThreadKey createThreadKey ();

/** The calling thread's value of a key, null when it was never set. */
void* getThreadValue (ThreadKey key);

/** Sets the calling thread's value of a key; true on success. */
bool setThreadValue (ThreadKey key, void* value);

/** Deletes a key made by createThreadKey; true on success. */
bool deleteThreadKey (ThreadKey key);

} // namespace Threads
} // namespace Core
