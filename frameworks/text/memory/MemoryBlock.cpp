#include "memory/MemoryBlock.h"

namespace Core {

tresult MemoryBlock::queryInterface (UIDRef iid, void** object)
{
	if (object == nullptr)
		return kInvalidArgument;
	QUERY_INTERFACE (IMemoryBlock)
	return RefCounted::queryInterface (iid, object);
}

} // namespace Core
