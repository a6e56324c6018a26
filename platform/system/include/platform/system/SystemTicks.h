#pragma once
// The system's millisecond tick count: the signal handler's clock, so that
// idle timers and delayed posts run on one clock, which tests drive by hand
// (ISignalHandler::setClock). ThreadSleep waits on the same clock: a test
// that drives it by hand hands in a sleeper that moves its clock on.

#include <cstdint>

/** Milliseconds since an arbitrary start; never decreases. */
int64_t GetSystemTicks ();

/** Blocks the calling thread for the milliseconds (none for 0 or less);
    while a sleeper is set, calls the sleeper instead. */
void ThreadSleep (int32_t milliseconds);

/** Replaces the waiting of ThreadSleep (tests: advance the hand-driven
    clock); null restores real sleeping. */
using ThreadSleeper = void (*) (int32_t milliseconds);
void SetThreadSleeper (ThreadSleeper sleeper);
