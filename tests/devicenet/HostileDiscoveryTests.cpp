// Discovery against what another party may do: flood the discovery port
// with made-up servers, or plant the machine-local registry before this
// process starts. Both run inside the private namespace only.

#include "discovery/LocalDiscoveryRegistry.h"
#include "discovery/RegistrySlot.h"
#include "discovery/UdpDiscovery.h"
#include "discovery/UdpTransport.h"
#include "netinfo/LocalNetworkInfo.h"
#include "registry/EndpointRegistry.h"
#include "servers/ServerDirectory.h"
#include "servers/ServerTable.h"
#include "tcp/ConnectionManager.h"

#include "DiscoveryTestSupport.h"
#include "SocketTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

using namespace ZQ;

using namespace DiscoveryTest;

namespace {

/** One node's discovery stack over a real transport, driven pass by pass. */
struct Stack
{
	// Members are destroyed from last to first, so the network information and the connections
	// outlive the registry, discovery and directory that are built on them.
	LocalNetworkInfo network;
	ConnectionManager connections {&network};
	ZQ::ServerTable table;
	ZQ::LocalDiscoveryRegistry registry;
	ZQ::UdpDiscovery discovery {&registry, &network};
	ZQ::ServerDirectory directory {table, discovery, connections, EndpointRegistry::instance (), network};
	RecordingServerObserver observer;
	NullEndpoint endpoint;

	Stack (const char* registryName, uint16_t tcpPort)
	: registry (&network, registryName)
	{
		network.refresh (true);
		network.setTcpPort (tcpPort);
		// The directory and the transport are attached before discovery starts, so both are in
		// place for its first announcement or event.
		discovery.setObserver (&directory);
		discovery.setTransport (connections.getUdpTransport ());
		discovery.start (false);
		discovery.startBrowsing ();
		table.addObserver (&observer);
	}
	~Stack ()
	{
		// Discovery stops before the table is emptied, so it cannot refill it. The observer is
		// still registered here and is destroyed only after this body has run.
		discovery.stop ();
		table.clearRemote ();
	}
	void publish (const char* serverName)
	{
		ServerRecord record {sizeof (ServerRecord), serverName, "SPK", "", "", 0};
		directory.openServer (&endpoint, record, 0);
	}
	/** One pass of the network thread's discovery work. */
	void pass ()
	{
		discovery.tick ();
		connections.getUdpTransport ()->process (false);
	}
	int remoteCount () const
	{
		// The node's own servers share the entry list with the discovered ones, so they are left
		// out by their own flag.
		const auto& entries = discovery.getEntries ();
		return int (std::count_if (entries.begin (), entries.end (), [] (DiscoveryEntry* e) { return !e->own; }));
	}
	int count (const std::string& what, const std::string& serverName) const
	{
		int n = 0;
		// An empty server name matches every call of that kind, so count ("removed", "") gives all
		// removals.
		for (const ServerCall& call : observer.calls)
			if (call.what == what && (serverName.empty () || call.name == serverName))
				n++;
		return n;
	}
	bool removedAnyOf (const std::string& serverName) const
	{
		// Added and removed calls are paired by id, because the name alone would not tell which
		// listing ended. A server listed twice under different ids is found if either listing was
		// removed.
		for (const ServerCall& added : observer.calls)
			if (added.what == "added" && added.name == serverName)
				for (const ServerCall& removed : observer.calls)
					if (removed.what == "removed" && removed.id == added.id)
						return true;
		return false;
	}
};

/** Counts the flood's datagrams that the transport hands on, pass by pass.
    They all arrive on the one socket bound to the discovery port (the
    unicast socket carries queries and their answers only). */
struct FloodCounter: IUdpHandler
{
	static constexpr uint16_t kFirstPort = 9000;
	static constexpr uint16_t kLastPort = 9003;
	int32_t inPass = 0;
	int32_t onUdpEvent (const char*, uint16_t senderTcpPort, uint16_t, int32_t, EventObject*) override
	{
		// The range tells the flood from the real device, which announces TCP port 4001 and is
		// therefore not counted.
		if (senderTcpPort >= kFirstPort && senderTcpPort <= kLastPort)
			inPass++;
		return 0;
	}
};

} // namespace

TEST (HostileDiscovery, FloodIsReadAPortionPerPassIntoABoundedListThatStillListsARealServer)
{
	ASSERT_TRUE (SocketTest::insidePrivateNamespace ());
	// The clock exists before both stacks and outlives them, so every time they take, from
	// construction to shutdown, can be a manual one.
	ManualClock clock;
	Stack node ("zq-test-flood-a", 4000);
	Stack device ("zq-test-flood-b", 4001);
	device.publish ("Real");
	FloodCounter counter;
	node.connections.getUdpTransport ()->addHandler (&counter);

	// Four senders of made-up servers, each id new. A burst of 160 fits the
	// socket's receive buffer, so a pass finds more than its share waiting.
	constexpr int kSenders = 4;
	// 20000 datagrams in bursts of 160 make 125 bursts. With an announcement at bursts 0, 6, 12
	// and so on up to 120, the device gets 21 passes.
	constexpr int kTotal = 20000;
	constexpr int kBurst = 160;
	constexpr int kBurstsPerAnnouncement = 6;
	std::vector<std::unique_ptr<RawUdp>> senders;
	for (int i = 0; i < kSenders; i++)
		senders.push_back (std::make_unique<RawUdp> (SocketAddress ()));
	const SocketAddress broadcast = SocketAddress::ipv4 (255, 255, 255, 255, UdpTransport::kDiscoveryPort);

	int sent = 0;
	int mostInAPass = 0;
	int mostRemote = 0;
	auto nodePass = [&] {
		counter.inPass = 0;
		node.pass ();
		// The peaks are kept over all passes, so the equality checks at the end demand both that a
		// bound was reached and that no pass went beyond it.
		mostInAPass = std::max (mostInAPass, int (counter.inPass));
		mostRemote = std::max (mostRemote, node.remoteCount ());
	};
	for (int burst = 0; sent < kTotal; burst++)
	{
		if (burst % kBurstsPerAnnouncement == 0)
		{
			// 2500 ms on: the device announces itself amid the flood.
			clock.advance (UdpDiscovery::kTickPeriod);
			device.pass ();
		}
		for (int i = 0; i < kBurst; i++, sent++)
		{
			// Datagram 5, for example, goes out through sender 1 with TCP port 9001 and id
			// 1000005. The four ports are exactly those FloodCounter accepts.
			int sender = sent % kSenders;
			DiscoveryAliveEvent alive = aliveRecord (uint32_t (1000000 + sent), "Made up");
			ASSERT_TRUE (senders[size_t (sender)]->send (
				datagramOf (alive, uint16_t (FloodCounter::kFirstPort + sender)), broadcast));
		}
		clock.advance (10);
		nodePass ();
		nodePass ();
	}
	// The clock stands still here: these passes only read what the bursts left waiting in the
	// socket.
	for (int pass = 0; pass < 10; pass++)
		nodePass ();

	EXPECT_EQ (mostInAPass, UdpTransport::kMaxReadsPerPass) << "a pass reads its share and leaves the rest";
	EXPECT_EQ (mostRemote, UdpDiscovery::kMaxRemoteEntries) << "the list fills up to its bound, not beyond";
	// Removals must have happened, or the real server staying listed would prove nothing about
	// replacement.
	EXPECT_GT (node.count ("removed", ""), 0);
	EXPECT_EQ (node.count ("added", "Real"), 1) << "the real server is listed";
	EXPECT_FALSE (node.removedAnyOf ("Real")) << "and stays listed through the flood";
	// The counter is declared after the node and so is destroyed before it; the transport must let
	// go of it first.
	node.connections.getUdpTransport ()->removeHandler (&counter);
}

TEST (HostileDiscovery, AFullListTurnsNewServersAwayInsteadOfPushingOutOnesHeardLately)
{
	ASSERT_TRUE (SocketTest::insidePrivateNamespace ());
	SocketTest::ReportCollector reports;
	ManualClock clock;
	Stack node ("zq-test-full", 4000);
	// Events go straight into the discovery handler without a socket, so neither the receive
	// buffer nor the read limit per pass decides how many arrive.
	auto heard = [&] (uint32_t hid, const char* name) {
		HeldEvent alive (aliveRecord (hid, name));
		node.discovery.onUdpEvent ("10.250.0.9", 5000, 5001, kLocalityRemote, alive.get ());
	};
	heard (1, "Real");
	// 5000 made-up servers in an instant, 2 s after the real one announced itself.
	clock.advance (2000);
	for (uint32_t i = 0; i < 5000; i++)
		heard (1000 + i, "Made up");
	EXPECT_EQ (node.remoteCount (), UdpDiscovery::kMaxRemoteEntries);
	// The real server holds one place, which leaves one fewer than the bound for the made-up ones.
	EXPECT_EQ (node.count ("added", "Made up"), UdpDiscovery::kMaxRemoteEntries - 1);
	EXPECT_EQ (node.count ("removed", ""), 0);
	std::vector<std::string> texts = reports.texts ();
	// Searching backwards from position 0 can match only at the start, so this is a prefix test.
	EXPECT_EQ (std::count_if (texts.begin (), texts.end (),
	                          [] (const std::string& text) { return text.rfind ("ZQ Discovery list full", 0) == 0; }),
	           1)
		<< "said once";
	// One such report per listed server: those turned away must not be reported as added.
	EXPECT_EQ (std::count_if (texts.begin (), texts.end (),
	                          [] (const std::string& text) { return text.rfind ("Adding server", 0) == 0; }),
	           UdpDiscovery::kMaxRemoteEntries);

	// The real server announces itself on time; the made-up ones, silent for
	// two periods, make room for a new server.
	clock.advance (UdpDiscovery::kEvictableSilence);
	heard (1, "Real");
	heard (7, "New");
	EXPECT_EQ (node.count ("added", "New"), 1);
	EXPECT_EQ (node.count ("removed", ""), 1);
	EXPECT_FALSE (node.removedAnyOf ("Real"));
	EXPECT_EQ (node.count ("added", "Real"), 1);
}

TEST (HostileDiscovery, RegistryThatAnotherUserOwnsOrMayWriteIsNotMappedAndUdpStillFindsPeers)
{
	ASSERT_TRUE (SocketTest::insidePrivateNamespace ()) << "needs root to make an object of another user";
	// Either the owner or the mode alone must be enough to refuse: the second case has a harmless
	// mode, the last two the right owner. As the test runs as root, user 0 is "ours".
	struct Case
	{
		const char* name;
		uid_t owner;
		mode_t mode;
	} cases[] = {
		{"another user's, writable by all", 65534, 0666},
		{"another user's, private to it", 65534, 0600},
		{"ours, writable by the group", 0, 0620},
		{"ours, writable by others", 0, 0602},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.name);
		ManualClock clock;
		const std::string tableName = "zq-test-planted";
		const std::string systemName = "/" + tableName;
		// Removes what an aborted run may have left, since O_EXCL below fails on an existing name.
		shm_unlink (systemName.c_str ());

		// Made before this node starts, with one fresh server slot in it.
		int descriptor = shm_open (systemName.c_str (), O_RDWR | O_CREAT | O_EXCL, 0600);
		ASSERT_GE (descriptor, 0);
		ASSERT_EQ (ftruncate (descriptor, LocalDiscoveryRegistry::kTableSize), 0);
		void* table =
			mmap (nullptr, LocalDiscoveryRegistry::kTableSize, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
		ASSERT_NE (table, MAP_FAILED);
		auto* slot = static_cast<RegistrySlot*> (table);
		// The slot is filled in as a believable fresh one, owned by a live process other than this
		// one, so that only the refusal of the whole table can keep it from being listed.
		slot->inUse = 1;
		slot->timestamp = clock.now ();
		slot->hid = 77;
		slot->ownerPid = uint64_t (getppid ());
		slot->tcpPort = 9999;
		std::snprintf (slot->block.name, sizeof (slot->block.name), "Planted");
		ASSERT_EQ (fchown (descriptor, c.owner, c.owner), 0);
		// The mode given to shm_open is narrowed by the umask, whereas fchmod sets exactly the
		// bits of the case.
		ASSERT_EQ (fchmod (descriptor, c.mode), 0);

		// The collector must exist before the node, because the refusal is reported while the node
		// is being constructed.
		SocketTest::ReportCollector reports;
		{
			Stack node (tableName.c_str (), 4000);
			EXPECT_FALSE (node.registry.isOpen ());
			EXPECT_EQ (reports.count ("Local discovery registry \"zq-test-planted\" is not private to this user: "
			                          "not used"),
			           1);
			// The peer uses a registry of another name, so the node can learn of it by UDP only.
			Stack peer ("zq-test-planted-peer", 4001);
			peer.publish ("Peer");
			for (int round = 0; round < 4 && node.count ("added", "Peer") == 0; round++)
			{
				clock.advance (UdpDiscovery::kTickPeriod);
				// Kept fresh on purpose: after three rounds of 2500 ms the slot would be 7500 ms
				// old, past the 5000 ms stale age, and would be ignored for its age instead.
				slot->timestamp = clock.now ();
				peer.pass ();
				node.pass ();
			}
			EXPECT_EQ (node.count ("added", "Peer"), 1) << "UDP discovery finds the peer";
			EXPECT_EQ (node.count ("added", "Planted"), 0) << "nothing of the planted table is listed";
		}
		struct stat status
		{};
		// Both stacks are gone by now, so this also covers what their shutdown might have done to
		// the object.
		ASSERT_EQ (fstat (descriptor, &status), 0);
		EXPECT_EQ (status.st_mode & 0777, c.mode) << "the object is left as it was";
		EXPECT_EQ (status.st_uid, c.owner);
		munmap (table, LocalDiscoveryRegistry::kTableSize);
		close (descriptor);
		shm_unlink (systemName.c_str ());
	}
}
