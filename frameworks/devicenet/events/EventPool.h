#pragma once
// A fixed pool of equal memory blocks for event objects.
//
// The blocks of a pool lie one stride apart in one heap allocation made when
// the framework is loaded; free blocks wait on a lock-free stack linked
// through their first pointer-sized word, so taking and giving back a block
// needs neither a lock nor the heap.
//
// The event objects draw from the three pools of the process through a small
// cache of free blocks per thread (takeCached, giveBackCached): a block that
// a thread gives back is the next it takes, without the shared stack's
// atomic swap. A thread's cached blocks go back to their pool when it ends,
// and countFree counts them as free.

#include "text/threads/LockFreeStack.h"
#include "core/portable/Vector.h"

#include <cstdint>

namespace ZQ {

class EventPool
{
public:
	enum Index
	{
		kHeapOnly = -1, ///< objects larger than any block
		kSmall = 0,
		kMedium = 1,
		kLarge = 2,
		kNumPools = 3
	};

	static constexpr uint32_t kBlockSizes[kNumPools] = {64, 600, 2400};
	static constexpr uint32_t kBlockCounts[kNumPools] = {1000, 200, 100};

	/** The index of the smallest pool whose blocks hold objectSize bytes. */
	static constexpr int poolFor (uint32_t objectSize)
	{
		for (int i = 0; i < kNumPools; i++)
			if (objectSize <= kBlockSizes[i])
				return i;
		return kHeapOnly;
	}

	/** One of the three pools of the process. */
	static EventPool& get (int index);

	EventPool (uint32_t blockSize, uint32_t blockCount);
	~EventPool ();
	EventPool (const EventPool&) = delete;
	EventPool& operator= (const EventPool&) = delete;

	/** A free block, or null when the pool is exhausted. */
	void* take () { return freeBlocks.pop (); }
	/** Puts a block taken from this pool back. Its first word is the link,
	    which a concurrent pop may be reading, so it is cleared atomically. */
	void giveBack (void* block)
	{
		__atomic_store_n (static_cast<void**> (block), nullptr, __ATOMIC_RELAXED);
		freeBlocks.push (block);
	}

	/** A free block of process pool index: the calling thread's cache
	    first, then the pool; null when both are empty. */
	static void* takeCached (int index);
	/** Gives a block of process pool index back through the calling
	    thread's cache (to the pool when the cache is full). */
	static void giveBackCached (int index, void* block);

	uint32_t getBlockSize () const { return blockSize; }
	uint32_t getBlockCount () const { return blockCount; }
	/** Free blocks, those in the threads' caches included. */
	int32_t countFree () const;
	/** True when the address lies within one of the pool's allocations. */
	bool owns (const void* address) const;

private:
	struct Allocation
	{
		uint8_t* address = nullptr;
		uint32_t blocks = 0;
		bool operator== (const Allocation& other) const { return address == other.address; }
	};

	Core::Threads::LockFreeStack freeBlocks;
	uint32_t blockSize;
	uint32_t blockCount;
	Core::Vector<Allocation> allocations;

	uint32_t stride () const { return (blockSize + 15) & ~15u; }
};

} // namespace ZQ
