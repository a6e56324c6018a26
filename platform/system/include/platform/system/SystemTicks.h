#pragma once
// The system's millisecond tick count: the signal handler's clock, so that
// idle timers and delayed posts run on one clock, which tests drive by hand
// (ISignalHandler::setClock).

#include <cstdint>

/** Milliseconds since an arbitrary start; never decreases. */
int64_t GetSystemTicks ();
