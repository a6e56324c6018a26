/*
 * A recursive lock on a pthread mutex built in place in the object's own bytes; the thread that
 * holds it may lock again, and must unlock once for each successful lock or tryLock.
 */
#include "text/threads/Mutex.h"

#include <pthread.h>

namespace Core {
namespace Threads {

Mutex::Mutex ()
{
	pthread_mutexattr_t attributes;
	pthread_mutexattr_init (&attributes);
	pthread_mutexattr_settype (&attributes, PTHREAD_MUTEX_RECURSIVE);
	pthread_mutex_init (new (mutex.bytes) pthread_mutex_t, &attributes);
	pthread_mutexattr_destroy (&attributes);
}

Mutex::~Mutex ()
{
	pthread_mutex_destroy (mutex.as<pthread_mutex_t> ());
}

void Mutex::lock ()
{
	pthread_mutex_lock (mutex.as<pthread_mutex_t> ());
}

bool Mutex::tryLock ()
{
	return pthread_mutex_trylock (mutex.as<pthread_mutex_t> ()) == 0;
}

void Mutex::unlock ()
{
	pthread_mutex_unlock (mutex.as<pthread_mutex_t> ());
}

} // namespace Threads
} // namespace Core
