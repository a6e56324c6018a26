#pragma once
// The monotonic clock and the local time of day.

#include <cstdint>

namespace Core {
namespace Platform {

/** Ticks of the monotonic clock (nanoseconds on Linux). */
uint64_t getTicks ();
/** Seconds per tick. */
double getTickFactor ();
double ticksToSeconds (uint64_t ticks);
/** Seconds of the monotonic clock. */
double getSystemSeconds ();
/** Milliseconds of the monotonic clock; never decreases. */
int64_t getSystemMilliseconds ();
/** The local time as "Wed Jun 30 21:49:08 1993\n", in a buffer of the
    calling thread that the next call overwrites. */
const char* getLocalTimeText ();

} // namespace Platform
} // namespace Core
