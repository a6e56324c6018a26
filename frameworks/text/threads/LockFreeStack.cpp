#include "text/threads/LockFreeStack.h"

#include <cassert>

namespace Core {
namespace Threads {

namespace {

constexpr int kPointerBits = 48;
constexpr uint64_t kPointerMask = (uint64_t (1) << kPointerBits) - 1;

static_assert (sizeof (void*) == 8, "the tagged head needs 64-bit pointers");

inline void* topOf (uint64_t head)
{
	return reinterpret_cast<void*> (static_cast<uintptr_t> (head & kPointerMask));
}

inline uint64_t makeHead (void* top, uint64_t previous)
{
	uint64_t generation = (previous >> kPointerBits) + 1;
	return (generation << kPointerBits) | (reinterpret_cast<uintptr_t> (top) & kPointerMask);
}

// The link field may be read by a popper that lost the race for the element
// while another thread writes it, so it is only touched atomically.

inline void** linkOf (void* element)
{
	return static_cast<void**> (element);
}

inline void* loadLink (void* element)
{
	return __atomic_load_n (linkOf (element), __ATOMIC_RELAXED);
}

inline void storeLink (void* element, void* next)
{
	__atomic_store_n (linkOf (element), next, __ATOMIC_RELAXED);
}

} // namespace

void LockFreeStack::push (void* element)
{
	if (element == nullptr)
		return;
	// User-space addresses on the supported machines fit 48 bits.
	assert ((reinterpret_cast<uintptr_t> (element) & ~kPointerMask) == 0);
	uint64_t old = __atomic_load_n (&head, __ATOMIC_ACQUIRE);
	for (;;)
	{
		storeLink (element, topOf (old));
		uint64_t next = makeHead (element, old);
		if (__atomic_compare_exchange_n (&head, &old, next, false, __ATOMIC_SEQ_CST, __ATOMIC_ACQUIRE))
			break;
	}
	__atomic_fetch_add (&total, 1, __ATOMIC_SEQ_CST);
}

void* LockFreeStack::pop ()
{
	uint64_t old = __atomic_load_n (&head, __ATOMIC_ACQUIRE);
	for (;;)
	{
		void* top = topOf (old);
		if (top == nullptr)
			return nullptr;
		uint64_t next = makeHead (loadLink (top), old);
		if (__atomic_compare_exchange_n (&head, &old, next, false, __ATOMIC_SEQ_CST, __ATOMIC_ACQUIRE))
		{
			__atomic_fetch_sub (&total, 1, __ATOMIC_SEQ_CST);
			return top;
		}
	}
}

void LockFreeStack::clear ()
{
	while (pop () != nullptr)
		;
}

//************************************************************************************************

void LockedStack::push (void* element)
{
	if (element == nullptr)
		return;
	ScopedLock guard (mutex);
	*static_cast<void**> (element) = top;
	top = element;
	total++;
}

void* LockedStack::pop ()
{
	ScopedLock guard (mutex);
	void* element = top;
	if (element)
	{
		void** link = static_cast<void**> (element);
		top = *link;
		*link = nullptr;
		total--;
	}
	return element;
}

void LockedStack::clear ()
{
	ScopedLock guard (mutex);
	top = nullptr;
	total = 0;
}

int32_t LockedStack::count ()
{
	ScopedLock guard (mutex);
	return total;
}

} // namespace Threads
} // namespace Core
