/*
 * Drives discovery over simulated time: the fixture hands it events as if a remote server had sent
 * them, moves the clock, calls tick and reads what was sent from a raw loopback socket. Incoming
 * events bypass the receiving side of the transport, while queries and answers leave through real
 * sockets. The observer's calls and the entry list show which servers discovery knows. The order
 * of advance, deliver and tick decides each result.
 */
#include "discovery/LocalDiscoveryRegistry.h"
#include "discovery/UdpDiscovery.h"
#include "discovery/UdpTransport.h"
#include "netinfo/LocalNetworkInfo.h"

#include "DiscoveryTestSupport.h"

#include <gtest/gtest.h>

using namespace ZQ;

using namespace DiscoveryTest;

namespace {

/** A discovery with a real transport, a hand-driven clock and a peer on
    loopback that plays the remote server and receives its queries. */
class DiscoveryFixture: public ::testing::Test
{
protected:
	static constexpr uint16_t kPeerTcpPort = 7000;

	ManualClock clock;
	LocalNetworkInfo network;
	ZQ::UdpTransport transport {&network};
	ZQ::LocalDiscoveryRegistry registry {&network, "zq-test-discovery"};
	ZQ::UdpDiscovery discovery {&registry, &network};
	RecordingDiscoveryObserver observer;
	RawUdp peer {SocketAddress::ipv4 (127, 0, 0, 1)};

	void SetUp () override
	{
		discovery.setObserver (&observer);
		discovery.setTransport (&transport);
		discovery.start (false);
		discovery.startBrowsing ();
		// This first tick sets the phase: with the clock standing still, the next one falls due a
		// full tick period later.
		discovery.tick ();
	}
	void TearDown () override { discovery.stop (); }

	void deliver (const ZqEventRecord& record, int32_t locality = ZQ::kLocalityRemote, uint16_t tcpPort = kPeerTcpPort)
	{
		HeldEvent event (record);
		EXPECT_EQ (discovery.onUdpEvent ("127.0.0.1", tcpPort, peer.port, locality, event.get ()), 0);
	}
	/** The type and B of the next datagram the peer got, or 0. */
	std::pair<uint32_t, uint32_t> nextAtPeer ()
	{
		Bytes bytes = peer.receive (5);
		if (bytes.size () < 12)
			return {0, 0};
		// Six header bytes come first, then the type with its high byte first and the ids with
		// their low byte first: 'D' 'A' gives 0x4441, and 42 0 in bytes 10 and 11 gives 42.
		return {uint32_t (bytes[6] << 8 | bytes[7]), uint32_t (bytes[10] | bytes[11] << 8)};
	}
	int remoteCount () const
	{
		int n = 0;
		for (ZQ::DiscoveryEntry* entry : discovery.getEntries ())
			n += !entry->own;
		return n;
	}
};

} // namespace

TEST_F (DiscoveryFixture, SilentServerIsQueriedAtItsIntervalsAndRemovedAfterTheLastQuery)
{
	struct Case
	{
		const char* name;
		int32_t flags;
		int32_t locality;
		std::vector<int> queryTicks; ///< ticks 2500 ms apart after the last announcement
		// For another machine the first query comes after 3 x 2500 = 7500 ms of silence, two more
		// follow at 10000 and 12500, and removal comes at 15000. With the flag the first wait is 9
		// x 2500 = 22500 ms, but the queries stay one tick apart.
		int removalTick;
	} cases[] = {
		{"another machine", 0, ZQ::kLocalityRemote, {3, 4, 5}, 6},
		{"flag 0x800 waits three times as long", 0x800, ZQ::kLocalityRemote, {9, 10, 11}, 12},
		{"this machine", 0, ZQ::kLocalityThisMachine, {1}, 2},
	};
	for (const Case& c : cases)
	{
		// Calls left from the previous case would include its removal and end the loop below at
		// tick 1.
		observer.calls.clear ();
		deliver (aliveRecord (42, "Speaker", "SPK", "host", c.flags), c.locality);
		ASSERT_EQ (observer.count ("resolved"), 1) << c.name;
		std::vector<int> queried;
		int removedAt = 0;
		for (int tick = 1; tick <= 13 && removedAt == 0; tick++)
		{
			clock.advance (ZQ::UdpDiscovery::kTickPeriod);
			ASSERT_TRUE (discovery.tick ());
			std::pair<uint32_t, uint32_t> got = nextAtPeer ();
			if (got.first == DiscoveryQueryEvent::kType)
			{
				EXPECT_EQ (got.second, 42u) << "B names the server asked";
				queried.push_back (tick);
			}
			if (observer.count ("removed"))
				removedAt = tick;
		}
		EXPECT_EQ (queried, c.queryTicks) << c.name;
		EXPECT_EQ (removedAt, c.removalTick) << c.name;
		EXPECT_EQ (remoteCount (), 0) << c.name;
	}
}

TEST_F (DiscoveryFixture, AnyEventFromAServerKeepsItAliveAndLeaveRemovesIt)
{
	deliver (aliveRecord (42, "Speaker"));
	for (int i = 0; i < 10; i++)
	{
		clock.advance (5000);
		deliver (plainRecord<KeepAliveEvent> (42, 0));
		discovery.tick ();
	}
	// Ten rounds cover 50000 ms, far beyond the 15000 after which a silent server goes; a query
	// from an earlier round would still wait in the socket here.
	EXPECT_EQ (nextAtPeer ().first, 0u) << "never queried";
	EXPECT_EQ (remoteCount (), 1);

	deliver (plainRecord<DiscoveryLeaveEvent> (42, 0), ZQ::kLocalityRemote, kPeerTcpPort + 1);
	EXPECT_EQ (remoteCount (), 1) << "another port is another server";
	deliver (plainRecord<DiscoveryLeaveEvent> (42, 0));
	EXPECT_EQ (remoteCount (), 0);
	EXPECT_EQ (observer.count ("removed"), 1);
}

TEST_F (DiscoveryFixture, WithoutBrowsingNoServerIsAddedButKnownOnesStayAlive)
{
	deliver (aliveRecord (1, "Known"));
	discovery.stopBrowsing ();
	deliver (aliveRecord (2, "New"));
	EXPECT_EQ (remoteCount (), 1);
	clock.advance (7000);
	deliver (aliveRecord (1, "Known"));
	// Now 14000 ms have passed since the first announcement, enough for a query had the second one
	// not restarted the count.
	clock.advance (7000);
	discovery.tick ();
	EXPECT_EQ (nextAtPeer ().first, 0u) << "heard 7000 ms ago: not queried yet";
}

TEST_F (DiscoveryFixture, OwnDatagramsAreIgnored)
{
	deliver (aliveRecord (1, "Me"), ZQ::kLocalityThisNode);
	EXPECT_EQ (remoteCount (), 0);
	EXPECT_TRUE (observer.calls.empty ());
}

TEST_F (DiscoveryFixture, NewChangeCounterReportsTheNewHostName)
{
	deliver (aliveRecord (5, "Speaker", "SPK", "old"));
	deliver (aliveRecord (5, "Speaker", "SPK", "new"));
	EXPECT_EQ (observer.count ("changed"), 0) << "the counter did not change";
	// The change counter starts at bit 16 of the flags, so this announcement differs from the one
	// before in its counter alone.
	deliver (aliveRecord (5, "Speaker", "SPK", "new", 1 << 16));
	ASSERT_EQ (observer.count ("changed"), 1);
	EXPECT_EQ (observer.calls.back ().hostName, "new");
}

TEST_F (DiscoveryFixture, QueriesAreAnsweredForPublicAndLocalOnlyServersOnly)
{
	ZQ::DiscoveryInfo info;
	info.name = "Own";
	ZQ::DiscoveryHandle handles[3];
	const uint32_t flags[3] = {0, ZQ::IDiscoveryService::kPublishPrivate, ZQ::IDiscoveryService::kPublishLocalOnly};
	for (int i = 0; i < 3; i++)
	{
		info.hid = uint32_t (11 + i);
		ASSERT_TRUE (discovery.publish (handles[i], info, flags[i]));
	}
	struct Case
	{
		uint32_t hid;
		bool answered;
	} cases[] = {{11, true}, {12, false}, {13, true}, {99, false}};
	for (const Case& c : cases)
	{
		// B names the server asked, and 99 matches no published one. The local-only server answers
		// even though deliver marks the query as coming from another machine.
		deliver (plainRecord<DiscoveryQueryEvent> (0, c.hid));
		std::pair<uint32_t, uint32_t> got = nextAtPeer ();
		EXPECT_EQ (got.first, c.answered ? DiscoveryAliveEvent::kType : 0u) << c.hid;
	}
}

TEST_F (DiscoveryFixture, RenameAdvancesTheCounterModulo255AndReportsEvenTheSameName)
{
	ZQ::DiscoveryInfo info;
	info.name = "Own";
	info.hostName = "same";
	ZQ::DiscoveryHandle handle = nullptr;
	ASSERT_TRUE (discovery.publish (handle, info, 0));
	discovery.rename (handle, "same");
	EXPECT_EQ (handle->block.counter (), 1);
	discovery.tick ();
	ASSERT_EQ (observer.count ("changed"), 1);
	EXPECT_EQ (observer.calls.back ().hostName, "same");
	// The counter is 1 already, and 254 more renames bring it to 255, which becomes 0; a null name
	// counts as a rename too.
	for (int i = 1; i < 255; i++)
		discovery.rename (handle, nullptr);
	EXPECT_EQ (handle->block.counter (), 0) << "the 255th rename wraps";
}

TEST_F (DiscoveryFixture, PurgingRescanRemovesRemoteServersAndKeepsOwnOnes)
{
	ZQ::DiscoveryInfo info;
	ZQ::DiscoveryHandle own = nullptr;
	ASSERT_TRUE (discovery.publish (own, info, ZQ::IDiscoveryService::kPublishPrivate));
	deliver (aliveRecord (1, "A"));
	deliver (aliveRecord (2, "B"));
	discovery.rescan (true);
	EXPECT_EQ (observer.count ("removed"), 2);
	EXPECT_EQ (discovery.getEntries ().count (), 1);
	// The clock has not moved since SetUp, so without the rescan this tick would not be due yet.
	EXPECT_TRUE (discovery.tick ()) << "a rescan makes the next tick run at once";
}
