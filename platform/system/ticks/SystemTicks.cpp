/*
 * Reads ticks from the signal handler and puts the calling thread to sleep, through a replacement
 * sleeper if one is set.
 */
#include "platform/system/SystemTicks.h"

#include "platform/system/SignalHandler.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace {

std::atomic<ThreadSleeper> sleeper {nullptr};

} // namespace

int64_t GetSystemTicks ()
{
	return GetSignalHandler ()->getTicks ();
}

void ThreadSleep (int32_t milliseconds)
{
	if (milliseconds <= 0)
		return;
	if (ThreadSleeper replacement = sleeper.load ())
	{
		replacement (milliseconds);
		return;
	}
	timespec wait {milliseconds / 1000, long (milliseconds % 1000) * 1000000L};
	// A signal cuts nanosleep short; the time left is written back into wait and slept next.
	while (::nanosleep (&wait, &wait) != 0 && errno == EINTR)
	{}
}

void SetThreadSleeper (ThreadSleeper replacement)
{
	sleeper.store (replacement);
}
