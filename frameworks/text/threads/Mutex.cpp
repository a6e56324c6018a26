/*
 * Wraps a recursive pthread mutex: a thread that holds it may lock it again, and has to unlock it
 * as many times before another thread gets in.
 */
#include "text/threads/Mutex.h"

namespace Core {
namespace Threads {

Mutex::Mutex ()
{
	pthread_mutexattr_t attributes;
	pthread_mutexattr_init (&attributes);
	pthread_mutexattr_settype (&attributes, PTHREAD_MUTEX_RECURSIVE);
	pthread_mutex_init (&mutex, &attributes);
	pthread_mutexattr_destroy (&attributes);
}

Mutex::~Mutex ()
{
	pthread_mutex_destroy (&mutex);
}

void Mutex::lock ()
{
	pthread_mutex_lock (&mutex);
}

bool Mutex::tryLock ()
{
	return pthread_mutex_trylock (&mutex) == 0;
}

void Mutex::unlock ()
{
	pthread_mutex_unlock (&mutex);
}

} // namespace Threads
} // namespace Core
