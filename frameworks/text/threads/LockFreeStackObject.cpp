/*
 * Gives the stack object its interface lookup and a factory, which returns null when the
 * allocation fails.
 */
#include "text/threads/LockFreeStackObject.h"

namespace Core {
namespace Threads {

tresult LockFreeStackObject::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<RefCounted, ILockFreeStack> (this, iid, object);
}

ILockFreeStack* createLockFreeStack ()
{
	LockFreeStackObject* stack = new (std::nothrow) LockFreeStackObject;
	return stack;
}

} // namespace Threads
} // namespace Core
