/*
 * Checks how the registry hands out ids, finds endpoints by id and delivers events. post() queues
 * an event and drain() later gives it to the endpoint whose id stands in field b of the record. An
 * endpoint that answers 1 keeps the event and has to release it; otherwise the registry does. The
 * tests verify this by counting the free entries of the shared small event pool.
 */
#include "EventTestSupport.h"
#include "registry/EndpointRegistry.h"

#include <gtest/gtest.h>

using namespace ZQ;

namespace {

/** Records what it receives; answers a fixed result. */
struct RecordingEndpoint: IEndpoint
{
	// With 1 the event belongs to this endpoint and is released in the destructor; with 0 it must
	// not be stored, since the registry releases it.
	int32_t answer = 1;
	std::vector<EventObject*> kept;
	int calls = 0;

	int32_t onEvent (EventObject* event, ZqEventRecord*) override
	{
		calls++;
		if (answer == 1)
			kept.push_back (event);
		return answer;
	}

	~RecordingEndpoint ()
	{
		for (EventObject* e : kept)
			e->release ();
	}
};

// The event belongs to the caller until post() hands it to the registry.
EventObject* eventFor (uint32_t target)
{
	EventObject* e = EventFactory::instance ().create (KeepAliveEvent::kType);
	e->record ()->b = target;
	return e;
}

} // namespace

TEST (EndpointRegistry, IdsAreDenseFrom100AndFreedIdsAreReused)
{
	EndpointRegistry registry;
	RecordingEndpoint e[3];
	EXPECT_EQ (registry.registerEndpoint (&e[0], false), 100);
	EXPECT_EQ (registry.registerEndpoint (&e[1], false), 101);
	EXPECT_EQ (registry.registerEndpoint (&e[2], false), 102);
	EXPECT_TRUE (registry.unregisterId (101));
	// The gap at 101 is filled before the next new id, 103, is used.
	EXPECT_EQ (registry.registerEndpoint (&e[1], false), 101);
	EXPECT_EQ (registry.lookup (101), &e[1]);
	EXPECT_EQ (registry.lookup (103), nullptr);
}

TEST (EndpointRegistry, TheBitmapGrowsPastItsFirst128Ids)
{
	EndpointRegistry registry;
	RecordingEndpoint endpoint;
	// One endpoint may hold many ids. These are 100 to 227, so 228 is the first that needs a
	// larger bitmap.
	for (int32_t i = 0; i < 128; i++)
		ASSERT_EQ (registry.registerEndpoint (&endpoint, false), 100 + i);
	EXPECT_EQ (registry.registerEndpoint (&endpoint, false), 228);
	EXPECT_EQ (registry.registerEndpoint (&endpoint, false), 229);
	EXPECT_TRUE (registry.unregisterId (150));
	EXPECT_EQ (registry.registerEndpoint (&endpoint, false), 150);
	EXPECT_EQ (registry.lookup (229), &endpoint);
}

TEST (EndpointRegistry, UnregisteringTwiceAnswersFalseAndDropsTheListedId)
{
	EndpointRegistry registry;
	RecordingEndpoint a, b;
	int32_t listed = registry.registerEndpoint (&a, true);
	int32_t plain = registry.registerEndpoint (&b, false);
	EXPECT_TRUE (registry.isListed (listed));
	EXPECT_FALSE (registry.isListed (plain));

	EXPECT_TRUE (registry.unregisterId (listed));
	EXPECT_FALSE (registry.unregisterId (listed));
	EXPECT_FALSE (registry.isListed (listed));
	// Ids below 100, negative ids and ids far beyond the bitmap have to be refused without
	// touching it.
	EXPECT_FALSE (registry.unregisterId (0));
	EXPECT_FALSE (registry.unregisterId (-5));
	EXPECT_FALSE (registry.unregisterId (100000));

	EXPECT_TRUE (registry.unregisterEndpoint (&b));
	EXPECT_FALSE (registry.unregisterEndpoint (&b));
	EXPECT_EQ (registry.lookup (plain), nullptr);
}

TEST (EndpointRegistry, DispatchDeliversByTargetAndReleasesWhatNobodyKeeps)
{
	EndpointRegistry registry;
	RecordingEndpoint keeper, refuser;
	refuser.answer = 0;
	int32_t keeperId = registry.registerEndpoint (&keeper, false);
	int32_t refuserId = registry.registerEndpoint (&refuser, false);

	// Counted before the four events are created: three must come back and one stays with the
	// keeper.
	int32_t freeBefore = EventPool::get (EventPool::kSmall).countFree ();
	registry.post (eventFor (uint32_t (keeperId)));
	registry.post (eventFor (uint32_t (refuserId)));
	registry.post (eventFor (999));                      // no such endpoint
	registry.post (eventFor (uint32_t (keeperId) + 64)); // same bucket, other id
	EXPECT_TRUE (registry.hasWaiting ());
	registry.drain ();
	EXPECT_FALSE (registry.hasWaiting ());

	EXPECT_EQ (keeper.calls, 1);
	EXPECT_EQ (refuser.calls, 1);
	ASSERT_EQ (keeper.kept.size (), 1u);
	// Only the kept event is still out of the pool.
	EXPECT_EQ (EventPool::get (EventPool::kSmall).countFree (), freeBefore - 1);
}

TEST (EndpointRegistry, AnEndpointMayUnregisterItselfDuringDispatch)
{
	struct Leaving: IEndpoint
	{
		EndpointRegistry* registry = nullptr;
		int32_t onEvent (EventObject*, ZqEventRecord*) override
		{
			// Runs inside drain(), so the registry must not rely on this endpoint's entry after
			// the call returns.
			registry->unregisterEndpoint (this);
			return 0;
		}
	} leaving;
	EndpointRegistry registry;
	leaving.registry = &registry;
	int32_t id = registry.registerEndpoint (&leaving, false);
	registry.post (eventFor (uint32_t (id)));
	// The first event removes the endpoint, so this one finds no target and is released.
	registry.post (eventFor (uint32_t (id)));
	registry.drain ();
	EXPECT_EQ (registry.lookup (id), nullptr);
}

TEST (EndpointRegistry, ReleasesWaitingEventsWhenDestroyed)
{
	// The inner scope destroys the registry with both events still queued, before the pool is
	// counted again.
	int32_t freeBefore = EventPool::get (EventPool::kSmall).countFree ();
	{
		EndpointRegistry registry;
		registry.post (eventFor (100));
		registry.post (eventFor (101));
	}
	EXPECT_EQ (EventPool::get (EventPool::kSmall).countFree (), freeBefore);
}
