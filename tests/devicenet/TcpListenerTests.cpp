/*
 * Checks which addresses the manager listens on, which port it settles on, and what it reports
 * when it starts, stops, rebuilds or fails to bind. A ListeningManager is already listening when a
 * test gets it, so tests of another mode stop it, change the network settings, refresh the
 * addresses and start again. The evidence comes from the collected report texts, the listener
 * count and real connections made by peers. Tests that depend on an exact set of interface
 * addresses run only inside the private namespace and are skipped elsewhere.
 */
#include "TcpTestSupport.h"

#include <list>
#include <string>

using namespace ZQ;

using namespace SocketTest;
using namespace TcpTest;

namespace {

/** Re-reads the addresses at once, as the network thread's next refresh would. */
void refreshNow (LocalNetworkInfo& network)
{
	// The order matters: invalidate marks the known addresses as outdated, and the tick after it
	// reads them again.
	network.invalidate ();
	network.tick ();
}

/** Connects a peer to the address and waits until the listener accepted it; the peer stays open in the list. */
bool acceptsOn (ListeningManager& side, const SocketAddress& host, std::vector<std::unique_ptr<Peer>>& peers)
{
	// Earlier peers stay connected, so success is a count higher than before the connect, not a
	// fixed number.
	int32_t before = side.manager.getIncoming ().count ();
	std::unique_ptr<Peer> peer = Peer::connect (side.port, host);
	if (!peer)
		return false;
	// The caller's list takes the peer before the pump, which keeps its socket open after this
	// function returns.
	peers.push_back (std::move (peer));
	return pump (
		side.manager, [&] { return side.manager.getIncoming ().count () > before; }, 200);
}

} // namespace

TEST (TcpListener, SingleModeListensOnTheAnyAddressAndReadsThePortBack)
{
	ReportCollector reports;
	std::vector<std::unique_ptr<Peer>> peers;
	ListeningManager side;
	EXPECT_TRUE (side.manager.isListening ());
	EXPECT_EQ (side.manager.countListeners (), 1);
	EXPECT_NE (side.port, 0);
	EXPECT_EQ (side.network.getConfiguredTcpPort (), 0) << "single mode keeps the configured port";
	EXPECT_EQ (reports.count ("Started listening on TCP port " + std::to_string (side.port) + " (1 sockets)"), 1);
	EXPECT_TRUE (acceptsOn (side, SocketAddress::ipv4 (127, 0, 0, 1), peers));
	EXPECT_TRUE (side.incoming ()->isLocal ());

	// Stopping ends the accepted connections as well as the listener, so the peer connected above
	// disappears from the incoming list.
	side.manager.stopListening ();
	EXPECT_TRUE (side.manager.getIncoming ().isEmpty ());
	EXPECT_EQ (reports.count ("Stopped listening"), 1);
	side.manager.stopListening ();
	EXPECT_EQ (reports.count ("Stopped listening"), 1) << "nothing to do when not listening";
}

TEST (TcpListener, PerInterfaceListenerServesOnePortOnEachAddressAndRebuildsOnAnAddedOne)
{
	if (!insidePrivateNamespace ())
		GTEST_SKIP () << "needs the private test namespace";
	ReportCollector reports;
	std::vector<std::unique_ptr<Peer>> peers;
	ListeningManager side;
	side.manager.stopListening ();
	side.network.setPerInterface (true);
	side.network.setRefreshPeriod (3);
	side.network.tick ();
	side.manager.startListening ();
	// Starting again may give another port, and acceptsOn connects to side.port, so the copy has
	// to be renewed.
	side.port = side.network.getTcpPort ();
	ASSERT_NE (side.port, 0);
	EXPECT_EQ (side.network.getConfiguredTcpPort (), side.port) << "the port chosen for the first address is kept";
	// The two sockets are for the namespace address and loopback, both tried below; the address
	// added later makes three.
	EXPECT_EQ (side.manager.countListeners (), 2);
	EXPECT_EQ (reports.count ("Started listening on TCP port " + std::to_string (side.port) + " (2 sockets)"), 1);
	EXPECT_TRUE (acceptsOn (side, namespaceAddress (), peers));
	EXPECT_TRUE (side.incoming ()->isLocal ());
	EXPECT_TRUE (acceptsOn (side, SocketAddress::ipv4 (127, 0, 0, 1), peers));

	ExtraAddress added ("10.251.0.5/24");
	ASSERT_TRUE (added.isAdded ());
	int ticks = 0;
	// At most ten ticks are made, well above the refresh period of 3, so a change that is never
	// noticed fails the assertion instead of looping forever.
	while (!side.network.hasInterfacesChanged () && ticks++ < 10)
		side.network.tick ();
	ASSERT_TRUE (side.network.hasInterfacesChanged ()) << "noticed within the refresh period";
	// Cleared just before the rebuild, so that the comparison covers its three messages and their
	// order and nothing earlier.
	reports.clear ();
	// The ticks only flag the change; the listeners are rebuilt in this call, on the same port as
	// before.
	side.manager.acceptConnections ();
	std::vector<std::string> expected = {"TCP listen socket(s) rebuild, reason is repair!", "Stopped listening",
	                                     "Started listening on TCP port " + std::to_string (side.port) +
	                                         " (3 sockets)"};
	EXPECT_EQ (reports.texts (), expected);
	EXPECT_TRUE (side.manager.getIncoming ().isEmpty ()) << "a rebuild drops the accepted connections";
	side.network.tick (); // the next pass of the network thread
	EXPECT_TRUE (acceptsOn (side, SocketAddress::ipv4 (10, 251, 0, 5), peers));
	EXPECT_TRUE (acceptsOn (side, namespaceAddress (), peers));
	EXPECT_TRUE (acceptsOn (side, SocketAddress::ipv4 (127, 0, 0, 1), peers));

	reports.clear ();
	side.manager.acceptConnections ();
	EXPECT_TRUE (reports.texts ().empty ()) << "no rebuild without a change";
}

TEST (TcpListener, TenAddressesFillTheListAndLeaveOutLoopback)
{
	if (!insidePrivateNamespace ())
		GTEST_SKIP () << "needs the private test namespace";
	std::list<ExtraAddress> added;
	// Nine added addresses and the namespace's own make ten, which fills the list and leaves no
	// place for loopback.
	for (int i = 0; i < 9; i++)
	{
		added.emplace_back (("10.252." + std::to_string (i) + ".1/24").c_str ());
		ASSERT_TRUE (added.back ().isAdded ());
	}
	std::vector<std::unique_ptr<Peer>> peers;
	ListeningManager side;
	side.manager.stopListening ();
	side.network.setPerInterface (true);
	refreshNow (side.network);
	ASSERT_EQ (side.network.getAddressList ().count, LocalNetworkInfo::kMaxAddresses);
	side.manager.startListening ();
	side.port = side.network.getTcpPort ();
	EXPECT_EQ (side.manager.countListeners (), ConnectionManager::kMaxListeners);
	// This is the last address added, with i = 8, so the end of the list is served too.
	EXPECT_TRUE (acceptsOn (side, SocketAddress::ipv4 (10, 252, 8, 1), peers));
	EXPECT_FALSE (Peer::connect (side.port)) << "loopback is not served";
}

TEST (TcpListener, BindFailureIsReportedWithThePlatformError)
{
	ReportCollector reports;
	uint16_t taken = 0;
	// The holder keeps its port occupied for the whole test, which makes the later bind to the
	// same port fail.
	std::unique_ptr<Socket> holder (makeLoopbackListener (taken));
	ListeningManager side;
	side.manager.stopListening ();
	side.network.setConfiguredTcpPort (taken);
	side.network.setPerInterface (true);
	side.network.setAnyAddressOnly (true); // loopback alone
	refreshNow (side.network);
	// The manager has already started and stopped once on a free port; those messages are removed
	// before the start that matters.
	reports.clear ();
	side.manager.startListening ();
	// The match is on the full text, including the line break at its end and the system's number
	// for an address in use.
	EXPECT_EQ (reports.count ("Failed to bind listening socket (error code " + std::to_string (EADDRINUSE) + ")\n"), 1);
	EXPECT_EQ (side.manager.countListeners (), 1) << "the socket stays in the list";
}
