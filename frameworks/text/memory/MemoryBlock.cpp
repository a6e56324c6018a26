/*
 * Answers interface queries for the block, offering IMemoryBlock beside its reference-counted
 * base.
 */
#include "memory/MemoryBlock.h"

namespace Core {

tresult MemoryBlock::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<RefCounted, IMemoryBlock> (this, iid, object);
}

} // namespace Core
