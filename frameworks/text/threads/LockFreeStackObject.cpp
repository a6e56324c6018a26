#include "text/threads/LockFreeStackObject.h"

namespace Core {
namespace Threads {

tresult LockFreeStackObject::queryInterface (UIDRef iid, void** object)
{
	if (object == nullptr)
		return kInvalidArgument;
	QUERY_INTERFACE (ILockFreeStack)
	return RefCounted::queryInterface (iid, object);
}

ILockFreeStack* createLockFreeStack ()
{
	LockFreeStackObject* stack = new (std::nothrow) LockFreeStackObject;
	return stack;
}

} // namespace Threads
} // namespace Core
