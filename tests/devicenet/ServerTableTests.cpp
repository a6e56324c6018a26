/*
 * Tests how discovered and locally opened servers reach the server table and its observers.
 * Discovery events go from the discovery object to the directory, which keeps the table up to
 * date, and the table tells a recording observer what was added, changed or removed. The tests
 * feed events in at the discovery end, or call the directory's callbacks directly, and then
 * compare the observer's calls, the table's entries and the information the directory returns.
 * Handles link a discovery entry to its table entry, while ids are what callers use.
 */
#include "discovery/LocalDiscoveryRegistry.h"
#include "discovery/UdpDiscovery.h"
#include "netinfo/LocalNetworkInfo.h"
#include "registry/EndpointRegistry.h"
#include "servers/ServerDirectory.h"
#include "servers/ServerTable.h"
#include "tcp/ConnectionManager.h"

#include "DiscoveryTestSupport.h"
#include "SocketTestSupport.h"

#include <gtest/gtest.h>

using namespace ZQ;

using namespace DiscoveryTest;

namespace {

ZQ::RemoteServerEntry* remoteEntry (int32_t id, const char* name)
{
	auto* entry = new ZQ::RemoteServerEntry;
	entry->id = id;
	ZQ::copyText (entry->name, ZQ::ServerEntry::kTextSize, name);
	return entry;
}

ZQ::LocalServerEntry* localEntry (int32_t id, const char* name, bool pending)
{
	auto* entry = new ZQ::LocalServerEntry;
	entry->id = id;
	entry->pending = pending;
	ZQ::copyText (entry->name, ZQ::ServerEntry::kTextSize, name);
	return entry;
}

/** A directory over its own table, discovery and connections. */
class DirectoryFixture: public ::testing::Test
{
protected:
	ManualClock clock;
	// Members are built in this order and destroyed in reverse. The network comes before the
	// objects that take its address, and the directory comes after the table, discovery and
	// connections it is given.
	LocalNetworkInfo network;
	ConnectionManager connections {&network};
	ZQ::ServerTable table;
	ZQ::LocalDiscoveryRegistry registry {&network, "zq-test-directory"};
	ZQ::UdpDiscovery discovery {&registry, &network};
	ZQ::ServerDirectory directory {table, discovery, connections, EndpointRegistry::instance (), network};
	RecordingServerObserver observer;

	void SetUp () override
	{
		// Set before discovery starts, so that no service is resolved without the directory
		// hearing of it.
		discovery.setObserver (&directory);
		discovery.start (false);
		discovery.startBrowsing ();
		table.addObserver (&observer);
	}
	void TearDown () override
	{
		discovery.stop ();
		table.clearRemote ();
	}
	// Makes a server known without network traffic, by handing discovery an alive record as if it
	// had arrived from the address with TCP port 6000 and UDP port 6001. The handle returned is
	// that of the last entry, so the event must have added one: use a name not resolved before in
	// the test.
	ZQ::DiscoveryHandle resolve (const char* name, const char* address, bool isLocal)
	{
		HeldEvent event (aliveRecord (9, name, "SPK", "host"));
		discovery.onUdpEvent (address, 6000, 6001, isLocal ? ZQ::kLocalityThisMachine : ZQ::kLocalityRemote,
		                      event.get ());
		return discovery.getEntries ()[discovery.getEntries ().count () - 1];
	}
};

} // namespace

// The entries go in as R1, L1, L2, R2, R3, and the late observer hears L1, R1, R2, R3. Local
// servers come first whatever the order of insertion, and L2 is left out because it is still
// pending.
TEST (ServerTable, LateObserverLearnsConfirmedLocalServersFirstThenRemoteOnes)
{
	ZQ::ServerTable table;
	table.addRemote (remoteEntry (201, "R1"));
	table.addLocal (localEntry (101, "L1", false));
	table.addLocal (localEntry (102, "L2", true));
	table.addRemote (remoteEntry (202, "R2"));
	table.addRemote (remoteEntry (203, "R3"));
	RecordingServerObserver observer;
	table.addObserver (&observer);
	std::vector<std::string> names;
	for (const ServerCall& call : observer.calls)
		names.push_back (call.what + " " + call.name);
	EXPECT_EQ (names, (std::vector<std::string> {"added L1", "added R1", "added R2", "added R3"}));
}

TEST_F (DirectoryFixture, ResolvedServerIsListedOnceWithItsRecordAndInformation)
{
	SocketTest::ReportCollector reports;
	ZQ::DiscoveryHandle handle = resolve ("Speaker", "10.9.8.7", false);
	ASSERT_EQ (observer.calls.size (), 1u);
	EXPECT_EQ (observer.calls[0].name, "Speaker");
	EXPECT_EQ (observer.calls[0].cat, "SPK");
	ServerInfo info {};
	// The caller states the size of its record before asking for the information.
	info.size = sizeof (ServerInfo);
	ASSERT_EQ (directory.getServerInfo (info, observer.calls[0].id), 0);
	EXPECT_EQ (info.kind, ServerInfo::kRemote);
	EXPECT_STREQ (info.address, "10.9.8.7");
	EXPECT_STREQ (info.hostName, "host");
	EXPECT_EQ (info.tcpPort, 6000);
	EXPECT_EQ (info.udpPort, 6001);

	// Drops the reports of the first resolve, so the check below sees just those of the repeated
	// call.
	reports.clear ();
	ZQ::DiscoveryInfo again;
	directory.onServiceResolved (handle, again, false);
	EXPECT_EQ (table.getRemotes ().count (), 1) << "a known handle creates nothing";
	EXPECT_TRUE (reports.texts ().empty ()) << "and logs nothing";
}

TEST_F (DirectoryFixture, ServerOnThisMachineHasKindOne)
{
	// The primary address is read next and passed as the sender's, so the network information has
	// to be current first.
	network.refresh (true);
	resolve ("Neighbour", network.getPrimaryAddressText (), true);
	ASSERT_EQ (observer.calls.size (), 1u);
	ServerInfo info {};
	info.size = sizeof (ServerInfo);
	ASSERT_EQ (directory.getServerInfo (info, observer.calls[0].id), 0);
	EXPECT_EQ (info.kind, ServerInfo::kRemoteOnThisHost);
}

TEST_F (DirectoryFixture, RemovalAndChangeFollowTheirHandle)
{
	NullEndpoint endpoint;
	ServerRecord record {sizeof (ServerRecord), "Own", "SPK", "", "", 0};
	int32_t ownId = directory.openServer (&endpoint, record, ZQ::IDiscoveryService::kPublishPrivate);
	ASSERT_NE (ownId, 0);
	// The second argument of findById picks the side of the table: true looks among local servers,
	// false among remote ones.
	ZQ::DiscoveryHandle ownHandle = table.findById (ownId, true)->handle;
	directory.onServiceRemoved (ownHandle);
	EXPECT_NE (table.findById (ownId, true), nullptr) << "a removal for a local handle does nothing";

	ZQ::DiscoveryHandle handle = resolve ("Speaker", "10.9.8.7", false);
	int32_t id = observer.calls.back ().id;
	// Longer than the entry can hold: of the 300 characters, 255 are kept in hostName.
	std::string longName (300, 'n');
	directory.onServiceChanged (handle, longName.c_str ());
	EXPECT_EQ (observer.calls.back ().what, "changed");
	auto* entry = static_cast<ZQ::RemoteServerEntry*> (table.findById (id, false));
	EXPECT_EQ (std::strlen (entry->hostName), 255u);

	// Two different refusals: 101 for an entry that discovery owns, 100 for an id that is not a
	// remote server. The entry goes away when discovery reports its handle as removed.
	EXPECT_EQ (directory.removeRemoteServer (id), 101) << "a discovered server is not removed by hand";
	EXPECT_EQ (directory.removeRemoteServer (ownId), 100) << "nor is a local one";
	directory.onServiceRemoved (handle);
	EXPECT_EQ (observer.calls.back ().what, "removed");
	EXPECT_EQ (table.findById (id, false), nullptr);
	EXPECT_EQ (directory.closeServer (&endpoint), 0);
	// The endpoint has no server any more, so a second close gives 100.
	EXPECT_EQ (directory.closeServer (&endpoint), 100);
}

TEST_F (DirectoryFixture, OwnServerIsAnnouncedOnlyOnceRegisteredAndShowsTheLocalName)
{
	NullEndpoint endpoint;
	directory.setLocalName ("Studio Mac");
	ServerRecord record {sizeof (ServerRecord), "Own", "SPK", "", "", 0};
	int32_t id = directory.openServer (&endpoint, record, 0);
	// openServer already returned the id, but observers hear of the server when the discovery tick
	// has completed its registration.
	EXPECT_TRUE (observer.calls.empty ());
	discovery.tick ();
	ASSERT_EQ (observer.calls.size (), 1u);
	EXPECT_EQ (observer.calls[0].id, id);
	ServerInfo info {};
	info.size = sizeof (ServerInfo);
	ASSERT_EQ (directory.getServerInfo (info, id), 0);
	EXPECT_EQ (info.kind, ServerInfo::kLocal);
	EXPECT_STREQ (info.hostName, "Studio Mac");
	// The endpoint is a local object and is destroyed before TearDown runs, so its server has to
	// be closed here.
	directory.closeServer (&endpoint);
}
