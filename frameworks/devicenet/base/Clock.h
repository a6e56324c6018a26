#pragma once
// The framework's one clock: milliseconds of the monotonic clock, and the
// short waits of its polling loops. Tests switch it to a hand-driven time so
// that time-outs, pacing and stall limits run without real waiting; a wait
// on the hand-driven clock moves it forward instead of sleeping.

#include <cstdint>

namespace ZQ {

class Clock
{
public:
	/** Milliseconds of the monotonic clock, or the hand-driven time. */
	static int64_t now ();
	/** Waits, or on the hand-driven clock advances it by the time. */
	static void sleep (int32_t milliseconds);

	/** Switches to the hand-driven time, starting at the given value. */
	static void setManual (int64_t start);
	/** Back to the monotonic clock. */
	static void setSystem ();
	static bool isManual ();
	/** Moves the hand-driven time on (no effect on the monotonic clock). */
	static void advance (int64_t milliseconds);
};

} // namespace ZQ
