#include "text/threads/ThreadFunctions.h"

#include <cerrno>
#include <ctime>
#include <pthread.h>
#include <sched.h>

namespace Core {
namespace Threads {

namespace {

void sleepNanoseconds (uint64_t nanoseconds)
{
	timespec rest;
	rest.tv_sec = static_cast<time_t> (nanoseconds / 1000000000ull);
	rest.tv_nsec = static_cast<long> (nanoseconds % 1000000000ull);
	// A signal handler may cut the sleep short; sleep the remainder.
	while (nanosleep (&rest, &rest) != 0 && errno == EINTR)
		;
}

} // namespace

ThreadHandle currentThread ()
{
	static_assert (sizeof (pthread_t) <= sizeof (ThreadHandle), "a thread handle holds a pthread_t");
	return ThreadHandle (pthread_self ());
}

void sleep (uint32_t milliseconds)
{
	sleepNanoseconds (uint64_t (milliseconds) * 1000000ull);
}

void sleepMicroseconds (uint32_t microseconds)
{
	sleepNanoseconds (uint64_t (microseconds) * 1000ull);
}

void yieldThread ()
{
	sched_yield ();
}

// A POSIX key may itself be 0, which callers read as failure; the keys handed
// out are therefore the POSIX key plus one.

ThreadKey createThreadKey ()
{
	pthread_key_t key;
	if (pthread_key_create (&key, nullptr) != 0)
		return 0;
	return static_cast<ThreadKey> (key) + 1;
}

void* getThreadValue (ThreadKey key)
{
	if (key == 0)
		return nullptr;
	return pthread_getspecific (static_cast<pthread_key_t> (key - 1));
}

bool setThreadValue (ThreadKey key, void* value)
{
	if (key == 0)
		return false;
	return pthread_setspecific (static_cast<pthread_key_t> (key - 1), value) == 0;
}

bool deleteThreadKey (ThreadKey key)
{
	if (key == 0)
		return false;
	return pthread_key_delete (static_cast<pthread_key_t> (key - 1)) == 0;
}

} // namespace Threads
} // namespace Core
