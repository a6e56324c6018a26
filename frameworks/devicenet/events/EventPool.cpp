#include "events/EventPool.h"
#include "base/ZQAllocation.h"

namespace ZQ {

EventPool& EventPool::get (int index)
{
	static EventPool pools[kNumPools] = {{kBlockSizes[kSmall], kBlockCounts[kSmall]},
	                                     {kBlockSizes[kMedium], kBlockCounts[kMedium]},
	                                     {kBlockSizes[kLarge], kBlockCounts[kLarge]}};
	return pools[index];
}

namespace {

// Makes the pools while the framework is loaded, before any event exists,
// so that they are destroyed after every singleton made later.
const bool kPoolsMade = (EventPool::get (EventPool::kSmall), true);

} // namespace

EventPool::EventPool (uint32_t blockSize, uint32_t blockCount)
: blockSize (blockSize),
  blockCount (blockCount),
  allocations (1)
{
	uint64_t bytes = uint64_t (stride ()) * blockCount;
	auto* memory = bytes <= UINT32_MAX ? static_cast<uint8_t*> (zq_malloc (uint32_t (bytes))) : nullptr;
	if (memory == nullptr)
		return;
	for (uint32_t i = 0; i < blockCount; i++)
		giveBack (memory + uint64_t (i) * stride ());
	Allocation allocation;
	allocation.address = memory;
	allocation.blocks = blockCount;
	allocations.add (allocation);
}

EventPool::~EventPool ()
{
	freeBlocks.clear ();
	for (int32_t i = 0; i < allocations.count (); i++)
		zq_free (allocations[i].address);
	allocations.removeAll ();
}

bool EventPool::owns (const void* address) const
{
	auto* byte = static_cast<const uint8_t*> (address);
	for (int32_t i = 0; i < allocations.count (); i++)
	{
		const Allocation& a = allocations[i];
		if (byte >= a.address && byte < a.address + uint64_t (a.blocks) * stride ())
			return true;
	}
	return false;
}

} // namespace ZQ
