#include "events/EventPool.h"
#include "base/ZQAllocation.h"
#include "text/threads/Mutex.h"

namespace ZQ {

namespace {

EventPool* makePools ()
{
	static EventPool pools[EventPool::kNumPools] = {
		{EventPool::kBlockSizes[EventPool::kSmall], EventPool::kBlockCounts[EventPool::kSmall]},
		{EventPool::kBlockSizes[EventPool::kMedium], EventPool::kBlockCounts[EventPool::kMedium]},
		{EventPool::kBlockSizes[EventPool::kLarge], EventPool::kBlockCounts[EventPool::kLarge]}};
	return pools;
}

// Makes the pools while the framework is loaded, before any event exists,
// so that they are destroyed after every singleton made later (and after
// every thread's cache has gone back to them).
EventPool* const kPools = makePools ();

/** Free blocks of the process pools that one thread keeps for itself. Plain
    zero-initialized data, so that reaching it costs no guard; it joins the
    list of caches (for countFree and the flush at the thread's end) when it
    first keeps a block. Only its thread changes it; count is read by others
    atomically. */
struct ThreadCache
{
	static constexpr int32_t kCapacity = 8;

	void* blocks[EventPool::kNumPools][kCapacity];
	int32_t count[EventPool::kNumPools];
	int32_t state; ///< 0: not listed yet, 1: listed, 2: flushed at the thread's end
	ThreadCache* nextListed;
};

thread_local ThreadCache threadCache;

Core::Threads::Mutex& listMutex ()
{
	static Core::Threads::Mutex mutex;
	return mutex;
}

ThreadCache* listedCaches = nullptr; // under listMutex

const bool kListMutexMade = (listMutex (), true);

/** Gives the thread's cached blocks back when the thread ends. */
struct CacheFlush
{
	~CacheFlush ()
	{
		ThreadCache& cache = threadCache;
		{
			Core::Threads::ScopedLock lock (listMutex ());
			for (ThreadCache** link = &listedCaches; *link != nullptr; link = &(*link)->nextListed)
				if (*link == &cache)
				{
					*link = cache.nextListed;
					break;
				}
			// Blocks given back from here on go straight to their pool.
			__atomic_store_n (&cache.state, 2, __ATOMIC_RELAXED);
		}
		for (int i = 0; i < EventPool::kNumPools; i++)
		{
			int32_t n = cache.count[i];
			__atomic_store_n (&cache.count[i], 0, __ATOMIC_RELAXED);
			while (n > 0)
				kPools[i].giveBack (cache.blocks[i][--n]);
		}
	}
};

/** Lists the thread's cache; false when it may not keep blocks (its thread
    is ending). */
bool listCache (ThreadCache& cache)
{
	if (cache.state == 2)
		return false;
	// Reaching the thread's flush object arranges its destructor.
	static thread_local CacheFlush flush;
	(void)flush;
	Core::Threads::ScopedLock lock (listMutex ());
	cache.nextListed = listedCaches;
	listedCaches = &cache;
	cache.state = 1;
	return true;
}

} // namespace

EventPool& EventPool::get (int index)
{
	return kPools != nullptr ? kPools[index] : makePools ()[index];
}

void* EventPool::takeCached (int index)
{
	ThreadCache& cache = threadCache;
	int32_t n = cache.count[index];
	if (n > 0)
	{
		__atomic_store_n (&cache.count[index], n - 1, __ATOMIC_RELAXED);
		return cache.blocks[index][n - 1];
	}
	return get (index).take ();
}

void EventPool::giveBackCached (int index, void* block)
{
	ThreadCache& cache = threadCache;
	int32_t n = cache.count[index];
	if (n < ThreadCache::kCapacity && (cache.state == 1 || listCache (cache)))
	{
		cache.blocks[index][n] = block;
		__atomic_store_n (&cache.count[index], n + 1, __ATOMIC_RELAXED);
		return;
	}
	get (index).giveBack (block);
}

int32_t EventPool::countFree () const
{
	int32_t total = freeBlocks.count ();
	for (int i = 0; i < kNumPools; i++)
		if (this == &kPools[i])
		{
			Core::Threads::ScopedLock lock (listMutex ());
			for (ThreadCache* cache = listedCaches; cache != nullptr; cache = cache->nextListed)
				total += __atomic_load_n (&cache->count[i], __ATOMIC_RELAXED);
		}
	return total;
}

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
