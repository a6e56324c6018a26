/*
 * Wraps a pthread read-write lock: many readers or one writer at a time. Both unlock methods end
 * in the same call, since pthreads releases either kind with it.
 */
#include "text/threads/ReadWriteLock.h"

namespace Core {
namespace Threads {

ReadWriteLock::ReadWriteLock ()
{
	pthread_rwlock_init (&lock, nullptr);
}

ReadWriteLock::~ReadWriteLock ()
{
	pthread_rwlock_destroy (&lock);
}

void ReadWriteLock::writeLock ()
{
	pthread_rwlock_wrlock (&lock);
}
void ReadWriteLock::writeUnlock ()
{
	pthread_rwlock_unlock (&lock);
}
void ReadWriteLock::readLock ()
{
	pthread_rwlock_rdlock (&lock);
}
void ReadWriteLock::readUnlock ()
{
	pthread_rwlock_unlock (&lock);
}

} // namespace Threads
} // namespace Core
