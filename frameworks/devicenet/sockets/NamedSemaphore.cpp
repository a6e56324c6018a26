/*
 * Wraps a named POSIX semaphore behind an untyped handle. A successful create or open stores the
 * handle that wait and post work on, and close resets the object so that it can be used again.
 * Without a handle, wait and post do nothing.
 */
#include "sockets/NamedSemaphore.h"
#include "sockets/SharedMemory.h"

#include <fcntl.h>
#include <semaphore.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace ZQ {

bool NamedSemaphore::create (const char* semaphoreName)
{
	// An object that already holds a semaphore refuses another, so the first handle is not lost.
	if (handle || semaphoreName == nullptr)
		return false;
	char systemName[kNameSize];
	SharedMemory::makeSystemName (systemName, semaphoreName);
	sem_t* result = ::sem_open (systemName, O_CREAT, S_IRUSR | S_IWUSR, 0u);
	if (result == SEM_FAILED)
		return false;
	handle = result;
	std::snprintf (name, kNameSize, "%s", systemName);
	created = true;
	return true;
}

bool NamedSemaphore::open (const char* semaphoreName)
{
	if (handle || semaphoreName == nullptr)
		return false;
	char systemName[kNameSize];
	SharedMemory::makeSystemName (systemName, semaphoreName);
	sem_t* result = ::sem_open (systemName, 0);
	if (result == SEM_FAILED)
		return false;
	handle = result;
	std::snprintf (name, kNameSize, "%s", systemName);
	created = false;
	return true;
}

void NamedSemaphore::wait ()
{
	// A signal can interrupt sem_wait before the count was taken, so that case waits again.
	if (handle)
		while (::sem_wait (static_cast<sem_t*> (handle)) != 0 && errno == EINTR)
			;
}

void NamedSemaphore::post ()
{
	if (handle)
		::sem_post (static_cast<sem_t*> (handle));
}

void NamedSemaphore::close ()
{
	if (handle == nullptr)
		return;
	::sem_close (static_cast<sem_t*> (handle));
	// Unlinking removes only the name; processes that have the semaphore open can go on using it.
	if (created)
		::sem_unlink (name);
	handle = nullptr;
	created = false;
	name[0] = 0;
}

} // namespace ZQ
