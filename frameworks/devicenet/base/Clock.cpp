/*
 * Answers time and waits from either the system clock or a hand-driven counter, chosen by one
 * atomic flag that each call reads afresh.
 */
#include "base/Clock.h"

#include "core/portable/SystemClock.h"
#include "text/threads/ThreadFunctions.h"

namespace ZQ {

namespace {
bool manual = false;
int64_t manualTime = 0;
} // namespace

int64_t Clock::now ()
{
	if (__atomic_load_n (&manual, __ATOMIC_ACQUIRE))
		return __atomic_load_n (&manualTime, __ATOMIC_ACQUIRE);
	return Core::Platform::getSystemMilliseconds ();
}

void Clock::sleep (int32_t milliseconds)
{
	if (__atomic_load_n (&manual, __ATOMIC_ACQUIRE))
	{
		// After setManual (1000), sleep (50) makes now () answer 1050 without waiting 50
		// milliseconds.
		__atomic_add_fetch (&manualTime, int64_t (milliseconds), __ATOMIC_ACQ_REL);
		Core::Threads::sleep (0);
		return;
	}
	Core::Threads::sleep (milliseconds);
}

void Clock::setManual (int64_t start)
{
	// The time is stored before the flag, so a thread that sees the flag set also sees the start
	// value.
	__atomic_store_n (&manualTime, start, __ATOMIC_RELEASE);
	__atomic_store_n (&manual, true, __ATOMIC_RELEASE);
}

void Clock::setSystem ()
{
	__atomic_store_n (&manual, false, __ATOMIC_RELEASE);
}

bool Clock::isManual ()
{
	return __atomic_load_n (&manual, __ATOMIC_ACQUIRE);
}

void Clock::advance (int64_t milliseconds)
{
	__atomic_add_fetch (&manualTime, milliseconds, __ATOMIC_ACQ_REL);
}

} // namespace ZQ
