/*
 * An event that threads wait for: a flag, a mutex that guards it and a condition variable that
 * wakes the waiters. signal sets the flag, wait sleeps until it is set or the time runs out, and
 * reset clears it. With manualReset the flag stays set until reset; otherwise wait clears it on
 * return.
 */
#include "text/threads/Signal.h"

#include <cerrno>
#include <pthread.h>
#include <ctime>

namespace Core {
namespace Threads {

Signal::Signal (bool manualReset)
: manualReset (manualReset)
{
	pthread_mutex_init (new (mutex.bytes) pthread_mutex_t, nullptr);
	// Deadlines are taken from the monotonic clock, so that setting the wall
	// clock neither stretches nor cuts a timed wait.
	pthread_condattr_t attributes;
	pthread_condattr_init (&attributes);
	pthread_condattr_setclock (&attributes, CLOCK_MONOTONIC);
	pthread_cond_init (new (condition.bytes) pthread_cond_t, &attributes);
	pthread_condattr_destroy (&attributes);
}

Signal::~Signal ()
{
	pthread_cond_destroy (condition.as<pthread_cond_t> ());
	pthread_mutex_destroy (mutex.as<pthread_mutex_t> ());
}

void Signal::signal ()
{
	pthread_mutex_lock (mutex.as<pthread_mutex_t> ());
	if (!signaled)
	{
		signaled = true;
		// A flag that stays set lets all waiters through; one that the first waiter clears is
		// worth waking a single thread.
		if (manualReset)
			pthread_cond_broadcast (condition.as<pthread_cond_t> ());
		else
			pthread_cond_signal (condition.as<pthread_cond_t> ());
	}
	pthread_mutex_unlock (mutex.as<pthread_mutex_t> ());
}

void Signal::reset ()
{
	pthread_mutex_lock (mutex.as<pthread_mutex_t> ());
	signaled = false;
	pthread_mutex_unlock (mutex.as<pthread_mutex_t> ());
}

bool Signal::wait (uint32_t milliseconds)
{
	pthread_mutex_lock (mutex.as<pthread_mutex_t> ());
	if (!signaled && milliseconds == kWaitForever)
	{
		while (!signaled)
			pthread_cond_wait (condition.as<pthread_cond_t> (), mutex.as<pthread_mutex_t> ());
	}
	else if (!signaled && milliseconds > 0)
	{
		timespec deadline;
		clock_gettime (CLOCK_MONOTONIC, &deadline);
		// At 10.7 s, 1500 ms give 11 s and 1200000000 ns, carried to 12 s and 200000000 ns, since
		// a timespec must hold less than a full second of nanoseconds.
		deadline.tv_sec += milliseconds / 1000;
		deadline.tv_nsec += long (milliseconds % 1000) * 1000000L;
		if (deadline.tv_nsec >= 1000000000L)
		{
			deadline.tv_sec++;
			deadline.tv_nsec -= 1000000000L;
		}
		// A condition variable may wake without a signal, hence the loop; the deadline is
		// absolute, so waiting again does not lengthen the wait.
		while (!signaled)
			if (pthread_cond_timedwait (condition.as<pthread_cond_t> (), mutex.as<pthread_mutex_t> (), &deadline) ==
			    ETIMEDOUT)
				break;
	}
	bool result = signaled;
	// Cleared under the same lock as the read above, so one signal lets one waiter through.
	if (!manualReset)
		signaled = false;
	pthread_mutex_unlock (mutex.as<pthread_mutex_t> ());
	return result;
}

} // namespace Threads
} // namespace Core
