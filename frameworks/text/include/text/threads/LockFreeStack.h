#pragma once
// Stacks of caller-owned elements, linked through each element's first
// pointer-sized field.
//
// LockFreeStack takes no lock: any number of threads may push and pop at
// once. Its 16-byte head holds the top element, a 32-bit generation and the
// element count, and is swapped as a whole, so an element that is popped and
// pushed again between another thread's look at the top and its swap makes
// that swap fail instead of corrupting the stack (the generation wraps only
// after 2^32 operations, not within any thread's swap). An element must stay
// valid memory while the stack is in use, and its link field belongs to the
// stack while the element is on it.

#include "text/threads/Mutex.h"

#include <cstdint>

namespace Core {
namespace Threads {

class LockFreeStack
{
public:
	LockFreeStack () = default;
	LockFreeStack (const LockFreeStack&) = delete;
	LockFreeStack& operator= (const LockFreeStack&) = delete;

	void push (void* element);
	/** The most recently pushed element, or null when the stack is empty. */
	void* pop ();
	/** Pops until empty; the elements are dropped, not freed. */
	void clear ();
	/** Elements on the stack. */
	int32_t count () const;

private:
	/** [0]: the top element; [1]: generation (low 32 bits) and count (high 32 bits). */
	alignas (16) uint64_t head[2] = {0, 0};
};

/** The same stack under a recursive mutex. */
class LockedStack
{
public:
	LockedStack () = default;
	LockedStack (const LockedStack&) = delete;
	LockedStack& operator= (const LockedStack&) = delete;

	void push (void* element);
	/** Pops the top element and clears its link field; null when empty. */
	void* pop ();
	/** Forgets all elements at once. */
	void clear ();
	int32_t count ();

private:
	Mutex mutex;
	void* top = nullptr;
	int32_t total = 0;
};

} // namespace Threads
} // namespace Core
