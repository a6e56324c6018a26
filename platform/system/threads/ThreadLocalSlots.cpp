/*
 * Maps thread-local slots onto POSIX thread-specific data keys; a slot must be created before use
 * and not used once it is destroyed.
 */
#include "platform/system/ThreadLocalSlots.h"

#include <pthread.h>

static_assert (sizeof (pthread_key_t) <= sizeof (ThreadLocalSlot), "a slot holds a key");

bool CreateThreadLocalSlot (ThreadLocalSlot& slot, ThreadLocalDestructor destructor)
{
	pthread_key_t key;
	if (pthread_key_create (&key, destructor) != 0)
		return false;
	slot = ThreadLocalSlot (key);
	return true;
}

void DestroyThreadLocalSlot (ThreadLocalSlot slot)
{
	// Calls no destructor for values still stored, so they must be freed beforehand.
	pthread_key_delete (pthread_key_t (slot));
}

void* GetThreadLocalData (ThreadLocalSlot slot)
{
	return pthread_getspecific (pthread_key_t (slot));
}

bool SetThreadLocalData (ThreadLocalSlot slot, void* data)
{
	return pthread_setspecific (pthread_key_t (slot), data) == 0;
}
