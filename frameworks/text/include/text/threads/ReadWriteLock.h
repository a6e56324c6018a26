#pragma once
// Many readers or one writer, private to the process.

#include "text/threads/NativeStorage.h"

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
	NativeStorage<64> lock;
};

} // namespace Threads
} // namespace Core
