#pragma once
// Many readers or one writer, private to the process.

#include <pthread.h>

namespace Core {
namespace Threads {

class ReadWriteLock
{
public:
	ReadWriteLock ();
	~ReadWriteLock ();
	ReadWriteLock (const ReadWriteLock&) = delete;
	ReadWriteLock& operator= (const ReadWriteLock&) = delete;

	void writeLock ();
	void writeUnlock ();
	void readLock ();
	void readUnlock ();

private:
	pthread_rwlock_t lock;
};

} // namespace Threads
} // namespace Core
