#pragma once
// Recursive mutex: the thread that holds it may lock it again and unlocks it
// as often as it locked it.

#include "text/threads/NativeStorage.h"

namespace Core {
namespace Threads {

class Mutex
{
public:
	Mutex ();
	~Mutex ();
	Mutex (const Mutex&) = delete;
	Mutex& operator= (const Mutex&) = delete;

	void lock ();
	/** True when the mutex was taken: it was free or already held by the caller. */
	bool tryLock ();
	void unlock ();

private:
	NativeStorage<64> mutex;
};

/** Holds a mutex for the lifetime of a scope. */
class ScopedLock
{
public:
	explicit ScopedLock (Mutex& m)
	: mutex (m)
	{
		mutex.lock ();
	}
	~ScopedLock () { mutex.unlock (); }
	ScopedLock (const ScopedLock&) = delete;
	ScopedLock& operator= (const ScopedLock&) = delete;

private:
	Mutex& mutex;
};

} // namespace Threads
} // namespace Core
