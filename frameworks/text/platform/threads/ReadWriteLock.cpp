/*
 * A reader-writer lock on a pthread rwlock with default attributes, built in place in the object's
 * own bytes; pthread has one unlock call for both kinds of hold, so writeUnlock and readUnlock do
 * the same.
 */
#include "text/threads/ReadWriteLock.h"

#include <pthread.h>

namespace Core {
namespace Threads {

ReadWriteLock::ReadWriteLock ()
{
	pthread_rwlock_init (new (lock.bytes) pthread_rwlock_t, nullptr);
}

ReadWriteLock::~ReadWriteLock ()
{
	pthread_rwlock_destroy (lock.as<pthread_rwlock_t> ());
}

void ReadWriteLock::writeLock ()
{
	pthread_rwlock_wrlock (lock.as<pthread_rwlock_t> ());
}
void ReadWriteLock::writeUnlock ()
{
	pthread_rwlock_unlock (lock.as<pthread_rwlock_t> ());
}
void ReadWriteLock::readLock ()
{
	pthread_rwlock_rdlock (lock.as<pthread_rwlock_t> ());
}
void ReadWriteLock::readUnlock ()
{
	pthread_rwlock_unlock (lock.as<pthread_rwlock_t> ());
}

} // namespace Threads
} // namespace Core
