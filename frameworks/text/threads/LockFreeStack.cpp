#include "text/threads/LockFreeStack.h"

namespace Core {
namespace Threads {

namespace {

using Head = unsigned __int128;

inline Head makeHead (void* top, uint64_t generation, uint64_t count)
{
	return Head (reinterpret_cast<uintptr_t> (top)) | (Head ((count << 32) | (generation & 0xFFFFFFFFu)) << 64);
}

inline void* topOf (Head head)
{
	return reinterpret_cast<void*> (static_cast<uintptr_t> (uint64_t (head)));
}

inline uint64_t generationOf (Head head)
{
	return uint64_t (head >> 64) & 0xFFFFFFFFu;
}

inline uint64_t countOf (Head head)
{
	return uint64_t (head >> 96);
}

/** Reads the head as two words: a torn pair only makes the swap that
    follows fail and retry. */
inline Head loadHead (const uint64_t* head)
{
	uint64_t top = __atomic_load_n (&head[0], __ATOMIC_ACQUIRE);
	uint64_t rest = __atomic_load_n (&head[1], __ATOMIC_ACQUIRE);
	return Head (top) | (Head (rest) << 64);
}

// The 16-byte compare-and-swap (cmpxchg16b on x86-64, which every 64-bit
// x86 this runs on has) is asked for per function, for the swap and its
// callers, so that it is inlined.
#if defined(__x86_64__)
#define ZC_WIDE_SWAP __attribute__ ((target ("cx16")))
#else
#define ZC_WIDE_SWAP
#endif

/** Swaps the whole head when it still is expected; otherwise answers false
    with expected set to what it is now. */
ZC_WIDE_SWAP inline bool swapHead (uint64_t* head, Head& expected, Head desired)
{
	Head seen = __sync_val_compare_and_swap (reinterpret_cast<Head*> (head), expected, desired);
	if (seen == expected)
		return true;
	expected = seen;
	return false;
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

ZC_WIDE_SWAP void LockFreeStack::push (void* element)
{
	if (element == nullptr)
		return;
	Head old = loadHead (head);
	for (;;)
	{
		storeLink (element, topOf (old));
		if (swapHead (head, old, makeHead (element, generationOf (old) + 1, countOf (old) + 1)))
			break;
	}
}

ZC_WIDE_SWAP void* LockFreeStack::pop ()
{
	Head old = loadHead (head);
	for (;;)
	{
		void* top = topOf (old);
		if (top == nullptr)
			return nullptr;
		if (swapHead (head, old, makeHead (loadLink (top), generationOf (old) + 1, countOf (old) - 1)))
			return top;
	}
}

int32_t LockFreeStack::count () const
{
	return int32_t (__atomic_load_n (&head[1], __ATOMIC_RELAXED) >> 32);
}

ZC_WIDE_SWAP void LockFreeStack::clear ()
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
