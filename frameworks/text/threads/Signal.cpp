/*
 * Keeps a flag under a mutex and lets threads wait on a condition until it is set. The flag
 * outlives the call to signal, so a wait that starts later still sees it.
 */
#include "text/threads/Signal.h"

#include <cerrno>
#include <ctime>

namespace Core {
namespace Threads {

Signal::Signal (bool manualReset)
: manualReset (manualReset)
{
	pthread_mutex_init (&mutex, nullptr);
	// Deadlines are taken from the monotonic clock, so that setting the wall
	// clock neither stretches nor cuts a timed wait.
	pthread_condattr_t attributes;
	pthread_condattr_init (&attributes);
	pthread_condattr_setclock (&attributes, CLOCK_MONOTONIC);
	pthread_cond_init (&condition, &attributes);
	pthread_condattr_destroy (&attributes);
}

Signal::~Signal ()
{
	pthread_cond_destroy (&condition);
	pthread_mutex_destroy (&mutex);
}

void Signal::signal ()
{
	pthread_mutex_lock (&mutex);
	// Signals do not add up: two in a row before a wait release one wait in automatic mode.
	if (!signaled)
	{
		signaled = true;
		if (manualReset)
			pthread_cond_broadcast (&condition);
		else
			pthread_cond_signal (&condition);
	}
	pthread_mutex_unlock (&mutex);
}

void Signal::reset ()
{
	pthread_mutex_lock (&mutex);
	signaled = false;
	pthread_mutex_unlock (&mutex);
}

bool Signal::wait (uint32_t milliseconds)
{
	pthread_mutex_lock (&mutex);
	if (!signaled && milliseconds == kWaitForever)
	{
		// pthreads may wake a waiter without cause, so the flag is tested again after each
		// wake-up.
		while (!signaled)
			pthread_cond_wait (&condition, &mutex);
	}
	else if (!signaled && milliseconds > 0)
	{
		timespec deadline;
		clock_gettime (CLOCK_MONOTONIC, &deadline);
		deadline.tv_sec += milliseconds / 1000;
		deadline.tv_nsec += long (milliseconds % 1000) * 1000000L;
		// 2500 ms from 10.7 s gives 12 s and 1200000000 ns, carried over to 13 s and 200000000 ns.
		if (deadline.tv_nsec >= 1000000000L)
		{
			deadline.tv_sec++;
			deadline.tv_nsec -= 1000000000L;
		}
		while (!signaled)
			if (pthread_cond_timedwait (&condition, &mutex, &deadline) == ETIMEDOUT)
				break;
	}
	bool result = signaled;
	// In automatic mode the successful wait uses up the signal.
	if (!manualReset)
		signaled = false;
	pthread_mutex_unlock (&mutex);
	return result;
}

} // namespace Threads
} // namespace Core
