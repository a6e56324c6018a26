/*
 * Checks the per-transport traffic counters and the listeners that hear of counted events.
 * Counting goes through a QueuedEndpoint built with a transport index, and the totals are read
 * back from the process-wide manager. Because that manager outlives a test, each test resets it
 * before it counts or reads.
 */
#include "EventTestSupport.h"
#include "activity/NetworkActivityManager.h"
#include "queue/QueuedEndpoint.h"
#include "devicenet/ZQNet.h"

#include <gtest/gtest.h>

using namespace ZQ;

TEST (NetworkActivity, CountersStartAt136BytesAndZeroAfterReset)
{
	// The free function and instance () must give the same object; otherwise a reset through one
	// would not show in the other.
	INetworkActivityManager* manager = ZQGetNetworkActivityManager ();
	ASSERT_EQ (manager, &NetworkActivityManager::instance ());
	manager->resetCounters ();
	const NetworkActivityCounters* c = manager->getCounters ();
	EXPECT_EQ (c->size, 136u);
	for (const TransportCounters& t : c->transports)
	{
		EXPECT_EQ (t.bytesReceived, 0u);
		EXPECT_EQ (t.bytesSent, 0u);
		EXPECT_EQ (t.eventsReceived, 0u);
		EXPECT_EQ (t.eventsSent, 0u);
	}
}

TEST (NetworkActivity, ATransportCountsUnderItsOwnIndexAndTellsListeners)
{
	struct Listener: INetworkActivityListener
	{
		std::vector<std::string> seen;
		void onEventSent (int32_t index, const ZqEventRecord* r, uint32_t bytes, const char* address) override
		{
			seen.push_back ("sent " + std::to_string (index) + " " + typeName (r->type) + " " + std::to_string (bytes) +
			                " " + address);
		}
		void onEventReceived (int32_t index, const ZqEventRecord* r, uint32_t bytes, const char* address) override
		{
			seen.push_back ("received " + std::to_string (index) + " " + typeName (r->type) + " " +
			                std::to_string (bytes) + " " + address);
		}
	} listener;

	NetworkActivityManager& manager = NetworkActivityManager::instance ();
	manager.resetCounters ();
	QueuedEndpoint outgoing (NetworkActivityCounters::kOutgoingConnection);
	ParamValueEvent pv = {};
	pv.type = ParamValueEvent::kType;

	outgoing.countSent (pv, 16, "host");
	// The listener joins after the first send and leaves before the second, so it hears only the
	// receive, while the counters take all three events: 16 + 16 = 32 bytes sent and 20 received.
	manager.addActivityListener (&listener);
	outgoing.countReceived (pv, 20, "host");
	// The listener lives on this stack frame, so it must be removed before the test returns.
	manager.removeActivityListener (&listener);
	outgoing.countSent (pv, 16, "host");

	const NetworkActivityCounters* c = manager.getCounters ();
	for (int i = 0; i < NetworkActivityCounters::kNumTransports; i++)
	{
		const TransportCounters& t = c->transports[i];
		bool mine = i == NetworkActivityCounters::kOutgoingConnection;
		EXPECT_EQ (t.bytesSent, mine ? 32u : 0u) << i;
		EXPECT_EQ (t.eventsSent, mine ? 2u : 0u) << i;
		EXPECT_EQ (t.bytesReceived, mine ? 20u : 0u) << i;
		EXPECT_EQ (t.eventsReceived, mine ? 1u : 0u) << i;
	}
	EXPECT_EQ (listener.seen, (std::vector<std::string> {"received 2 PV 20 host"}));
	manager.resetCounters ();
}
