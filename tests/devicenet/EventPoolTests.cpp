/*
 * Checks that events take their memory from fixed-size block pools and give it back. The tests
 * make events through EventFactory, ask the pools through fromPool who owns them, and compare
 * countFree before and after. The pools are reached through a static get and shared by every test
 * in the process, so the tests measure against the count found at their start and release what
 * they took. An event made while its pool is empty comes from the heap and must not change the
 * pool's count.
 */
#include "EventTestSupport.h"
#include "events/EventPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Tells whether the event's memory is a block of the given pool; a heap event gives false for each
// pool.
bool fromPool (EventObject* event, int pool)
{
	return EventPool::get (pool).owns (event);
}

} // namespace

TEST (EventPools, HoldTheirDocumentedBlocks)
{
	struct Case
	{
		int pool;
		uint32_t blockSize;
		uint32_t blocks;
	};
	for (Case c :
	     {Case {EventPool::kSmall, 64, 1000}, Case {EventPool::kMedium, 600, 200}, Case {EventPool::kLarge, 2400, 100}})
	{
		EventPool& pool = EventPool::get (c.pool);
		EXPECT_EQ (pool.getBlockSize (), c.blockSize);
		EXPECT_EQ (pool.getBlockCount (), c.blocks);
		// Only an upper bound is checked, because events alive elsewhere in the process may hold
		// blocks at this point.
		EXPECT_LE (pool.countFree (), int32_t (c.blocks));
	}
}

TEST (EventPools, EachTypeDrawsFromItsPool)
{
	struct Case
	{
		uint32_t type;
		int pool;
	};
	const Case cases[] = {
		{NoOperationEvent::kType, EventPool::kSmall},     {UdpMappingEvent::kType, EventPool::kSmall},
		{DiscoveryLeaveEvent::kType, EventPool::kSmall},  {DiscoveryQueryEvent::kType, EventPool::kSmall},
		{ObjectQueryEvent::kType, EventPool::kSmall},     {TypeInfoEvent::kType, EventPool::kSmall},
		{KeepAliveEvent::kType, EventPool::kSmall},       {FileStatusEvent::kType, EventPool::kSmall},
		{FileAbortEvent::kType, EventPool::kSmall},       {MidiShortEvent::kType, EventPool::kSmall},
		{DiscoveryAliveEvent::kType, EventPool::kMedium}, {ParamValueEvent::kType, EventPool::kMedium},
		{ParamRangeEvent::kType, EventPool::kMedium},     {TaggedValuesEvent::kType, EventPool::kMedium},
		{FileRequestEvent::kType, EventPool::kMedium},    {JsonMessageEvent::kType, EventPool::kMedium},
		{ChunkEvent::kType, EventPool::kMedium},          {MidiSysExEvent::kType, EventPool::kMedium},
		{MidiShortListEvent::kType, EventPool::kMedium},  {MidiSysExBlobEvent::kType, EventPool::kMedium},
		{ParamListEvent::kType, EventPool::kLarge},       {MeterBytesEvent::kType, EventPool::kLarge},
		{MeterShortsEvent::kType, EventPool::kLarge},     {DebugTextEvent::kType, EventPool::kLarge},
		{FileDataEvent::kType, EventPool::kHeapOnly},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (typeName (c.type));
		EventHandle e (EventFactory::instance ().create (c.type));
		ASSERT_NE (e, nullptr);
		// Asking every pool, not just the expected one, also catches an event that two pools
		// claim. For FileDataEvent the expected answer is false throughout, as long as kHeapOnly
		// lies outside 0 to kNumPools - 1.
		for (int pool = 0; pool < EventPool::kNumPools; pool++)
			EXPECT_EQ (fromPool (e.get (), pool), pool == c.pool) << "pool " << pool;
	}
}

TEST (EventPools, AnExhaustedPoolFallsBackToTheHeapAndReleasedBlocksReturn)
{
	EventPool& small = EventPool::get (EventPool::kSmall);
	int32_t free = small.countFree ();
	ASSERT_GT (free, 0);

	// Take every free block, with any of the ten small types.
	const uint32_t smallTypes[] = {NoOperationEvent::kType,    UdpMappingEvent::kType,  DiscoveryLeaveEvent::kType,
	                               DiscoveryQueryEvent::kType, ObjectQueryEvent::kType, TypeInfoEvent::kType,
	                               KeepAliveEvent::kType,      FileStatusEvent::kType,  FileAbortEvent::kType,
	                               MidiShortEvent::kType};
	std::vector<EventHandle> held;
	for (int32_t i = 0; i < free; i++)
	{
		held.emplace_back (EventFactory::instance ().create (smallTypes[i % 10]));
		ASSERT_TRUE (fromPool (held.back ().get (), EventPool::kSmall));
	}
	EXPECT_EQ (small.countFree (), 0);

	EventHandle overflow (EventFactory::instance ().create (KeepAliveEvent::kType));
	ASSERT_NE (overflow, nullptr);
	EXPECT_FALSE (fromPool (overflow.get (), EventPool::kSmall));
	overflow.reset (); // freed to the heap, not pushed onto the pool
	EXPECT_EQ (small.countFree (), 0);

	// Only one block is free after this release, so the next small event has to get this very
	// address, whatever its type. The raw pointer is kept for comparison only and is not
	// dereferenced after the reset.
	EventObject* block = held[free / 2].get ();
	held[free / 2].reset ();
	EXPECT_EQ (small.countFree (), 1);
	EventHandle reused (EventFactory::instance ().create (MidiShortEvent::kType));
	EXPECT_EQ (reused.get (), block);
	// The block held another event before, so a zero here shows that create does not leave old
	// contents in the record.
	EXPECT_EQ (recordOf<MidiShortEvent> (reused).message, 0u);

	reused.reset ();
	held.clear ();
	EXPECT_EQ (small.countFree (), free);
}

TEST (EventPools, ManyThreadsCreateAndReleaseWithoutLosingBlocks)
{
	int32_t freeBefore[EventPool::kNumPools];
	for (int pool = 0; pool < EventPool::kNumPools; pool++)
		freeBefore[pool] = EventPool::get (pool).countFree ();

	const uint32_t types[] = {KeepAliveEvent::kType,   ParamValueEvent::kType, JsonMessageEvent::kType,
	                          MeterShortsEvent::kType, FileDataEvent::kType,   MidiShortEvent::kType};
	std::atomic<int> failures {0};
	std::vector<std::thread> threads;
	for (int t = 0; t < 8; t++)
		threads.emplace_back ([&, t] {
			RandomRecords random (static_cast<uint32_t> (t));
			std::mt19937 pick (uint32_t (t) * 7 + 1);
			std::vector<EventObject*> mine;
			for (int i = 0; i < 20000; i++)
			{
				// Two passes in three create and one releases, so a thread gains about one event
				// every three passes and nears 300 after some 900 of its 20000. From then on a
				// full list forces a release. Eight threads then hold about 2400 events, roughly
				// 400 of them MeterShortsEvent against 100 large blocks.
				if (mine.size () < 300 && pick () % 3 != 0)
				{
					// Hold enough to exhaust the pools now and then.
					EventObject* e = EventFactory::instance ().create (types[pick () % 6]);
					if (e == nullptr)
					{
						failures++;
						continue;
					}
					if (e->record ()->type == JsonMessageEvent::kType)
					{
						// The blob dies with this scope while the event may be held for thousands
						// of passes. The thread therefore keeps a clone, made while the blob is
						// still alive, and releases the filled original.
						std::vector<uint8_t> blob;
						random.fill (*e->record (), blob);
						EventObject* copy = EventFactory::instance ().clone (*e->record ());
						e->release ();
						if (copy == nullptr)
						{
							failures++;
							continue;
						}
						e = copy;
					}
					mine.push_back (e);
				}
				else if (!mine.empty ())
				{
					// Releases a random event, so blocks return in a different order than they
					// were taken. The last entry fills the gap, which also works when the last one
					// is picked.
					size_t index = pick () % mine.size ();
					mine[index]->release ();
					mine[index] = mine.back ();
					mine.pop_back ();
				}
			}
			for (EventObject* e : mine)
				e->release ();
		});
	for (auto& thread : threads)
		thread.join ();

	EXPECT_EQ (failures.load (), 0);
	for (int pool = 0; pool < EventPool::kNumPools; pool++)
		EXPECT_EQ (EventPool::get (pool).countFree (), freeBefore[pool]) << "pool " << pool;
}

TEST (EventPools, BlocksReleasedOnAnotherThreadReturnToThePoolWhenItEnds)
{
	// Events made here and released on a thread that then ends: every block
	// is free again and can be taken here, none left behind with that thread.
	EventPool& medium = EventPool::get (EventPool::kMedium);
	const int32_t free = medium.countFree ();
	std::vector<EventObject*> made;
	for (int32_t i = 0; i < free; i++)
		made.push_back (EventFactory::instance ().create (ParamValueEvent::kType));
	EXPECT_EQ (medium.countFree (), 0);
	std::thread releaser ([&made, &medium] {
		for (EventObject* e : made)
			e->release ();
		EXPECT_EQ (medium.countFree (), int32_t (made.size ())); // cached blocks count as free
	});
	releaser.join ();
	EXPECT_EQ (medium.countFree (), free);

	// Cached blocks count as free, so the count alone would not reveal blocks stranded with the
	// ended thread. Taking the same number again and checking the owner of each does, since a
	// stranded block would force a heap event.
	std::vector<EventHandle> again;
	for (int32_t i = 0; i < free; i++)
	{
		again.emplace_back (EventFactory::instance ().create (ParamColorEvent::kType));
		ASSERT_TRUE (fromPool (again.back ().get (), EventPool::kMedium)) << i;
	}
	again.clear ();
	EXPECT_EQ (medium.countFree (), free);
}
