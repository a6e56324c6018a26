#pragma once
// A LockFreeStack as a reference-counted object.

#include "text/threads/ILockFreeStack.h"
#include "text/threads/LockFreeStack.h"
#include "core/portable/RefCounted.h"

namespace Core {
namespace Threads {

class LockFreeStackObject: public RefCounted,
						   public ILockFreeStack
{
public:
	// ILockFreeStack
	void* pop () override { return stack.pop (); }
	void push (void* element) override { stack.push (element); }
	void clear () override { stack.clear (); }
	int32_t count () override { return stack.count (); }

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

private:
	LockFreeStack stack;
};

/** A new stack with one reference for the caller; null when memory is short. */
ILockFreeStack* createLockFreeStack ();

} // namespace Threads
} // namespace Core
