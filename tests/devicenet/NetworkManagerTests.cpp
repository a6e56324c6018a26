/*
 * Drives NetworkManager through its public calls, mostly on Node objects stepped by hand under a
 * ManualClock. Events go in with sendEvent, are routed by processTick and end in the received list
 * of a ClientEndpoint, where the tests look at them. An id holds only within one node: a peer's
 * endpoint is known by a local proxy id, which is why many tests compare sources and targets. The
 * result codes recur: 0 for success, 100 for something not found, 101 for a bad argument, 1001 for
 * a manager not started.
 */
#include "tcp/ExternalConnection.h"
#include "tcp/MemoryStreamPair.h"

#include "ManagerTestSupport.h"
#include "TcpTestSupport.h"

#include <gtest/gtest.h>

using namespace ManagerTest;

namespace {

// Only handed to calls that must be refused with 1001, so its methods have nothing to do.
struct NullObserver: IServerObserver
{
	void serverAdded (int32_t, const ServerRecord*) override {}
	void serverRemoved (int32_t) override {}
	void serverChanged (int32_t) override {}
};

struct NullListener: INetworkErrorListener
{
	void onNetworkError (const NetworkErrorRecord*) override {}
};

} // namespace

TEST (NetworkManager, StartAndStopAreCountedAndGuardTheOperationsThatNeedThem)
{
	Node node ("counting");
	NetworkManager& manager = node.manager;
	NullObserver observer;
	ServerRecord record = serverRecord ("S");
	ClientEndpoint endpoint (manager);
	int32_t id = 0;

	// Before the first start these operations answer 1001, even with arguments that are otherwise
	// in order.
	EXPECT_EQ (manager.shutdown (), 1001);
	EXPECT_EQ (manager.addServerObserver (&observer), 1001);
	EXPECT_EQ (manager.removeServerObserver (&observer), 1001);
	EXPECT_EQ (manager.openServer (&id, &endpoint, &record, 0), 1001);
	EXPECT_EQ (manager.addRemoteServer (&id, "127.0.0.1", 1000, 0, 5, &record), 1001);
	// Discovery options follow the opposite rule: they are accepted while the manager is stopped
	// and refused with 1002 once it runs.
	EXPECT_EQ (manager.setDiscoveryOptions (0, 0, 0), 0);

	EXPECT_EQ (manager.startup (false), 0);
	// Starts are counted: two starts need two stops. The count goes 2, 1, 0 below, and the third
	// stop is refused with 1001.
	EXPECT_EQ (manager.startup (false), 0) << "a second start starts nothing";
	EXPECT_EQ (manager.setDiscoveryOptions (0, 0, 1), 1002);
	EXPECT_FALSE (node.network.isPerInterface ()) << "and changes nothing";
	struct Refused
	{
		const char* host;
		int32_t tcpPort;
		// Each row spoils one argument: port 0, hid 0, an empty host, a null host.
		int32_t hid;
	} refused[] = {{"127.0.0.1", 0, 5}, {"127.0.0.1", 1000, 0}, {"", 1000, 5}, {nullptr, 1000, 5}};
	for (const Refused& r : refused)
		EXPECT_EQ (manager.addRemoteServer (&id, r.host, r.tcpPort, 0, r.hid, &record), 101);
	// A refused call must not leave a half-made entry behind in the table.
	EXPECT_TRUE (node.table.getRemotes ().isEmpty ());

	EXPECT_EQ (manager.shutdown (), 0);
	EXPECT_TRUE (manager.isStarted ()) << "the matching stop stops nothing";
	EXPECT_EQ (manager.shutdown (), 0);
	EXPECT_FALSE (manager.isStarted ());
	EXPECT_EQ (manager.shutdown (), 1001);
}

TEST (NetworkManager, SettingsTablesAndListeners)
{
	Node node ("settings");
	NetworkManager& manager = node.manager;
	// Levels run from 0 to 2; 3 is the first one refused.
	EXPECT_EQ (manager.setPriority (3), 101);
	struct Level
	{
		int32_t level;
		int32_t tick;
		int32_t refresh;
	} levels[] = {{1, 5, 600}, {2, 5, 600}, {0, 10, 300}};
	// The refresh period counts ticks, so it changes together with the tick: 5 x 600 and 10 x 300
	// both give 3000, and the list is re-read at about the same pace at each level. Level 0 comes
	// last to cover the way back.
	for (const Level& l : levels)
	{
		EXPECT_EQ (manager.setPriority (l.level), 0);
		EXPECT_EQ (manager.getProcessTick (), l.tick);
		EXPECT_EQ (node.network.getRefreshPeriod (), l.refresh);
	}

	NullListener listener;
	EXPECT_EQ (manager.addErrorListener (nullptr), 101);
	EXPECT_EQ (manager.removeErrorListener (nullptr), 101);
	EXPECT_EQ (manager.addErrorListener (&listener), 0);
	EXPECT_EQ (manager.removeErrorListener (&listener), 0);
	// The first removal took the only entry, so the second finds nothing.
	EXPECT_EQ (manager.removeErrorListener (&listener), 100);

	ASSERT_EQ (manager.startup (false), 0);
	// Longer than the host name field can hold: 70 characters go in, and the first 63 come back
	// below.
	std::string longName (70, 'n');
	EXPECT_EQ (manager.setLocalName (longName.c_str ()), 0);
	ClientEndpoint endpoint (manager);
	ServerRecord record = serverRecord ("Own");
	int32_t id = 0;
	ASSERT_EQ (manager.openServer (&id, &endpoint, &record, INetworkManager::kServerPrivate), 0);
	ServerInfo info {};
	// The caller fills in the size before the call, as the other users of this structure do too.
	info.size = sizeof (info);
	ASSERT_EQ (manager.getServerInfo (&info, id), 0);
	EXPECT_EQ (info.kind, ServerInfo::kLocal);
	EXPECT_EQ (std::string (info.hostName), std::string (63, 'n'));
	EXPECT_EQ (manager.getServerInfo (&info, 9999), 100);
	EXPECT_EQ (manager.closeServer (&endpoint), 0);
	// Once closed, the endpoint is no longer a server: closing it again and announcing it both
	// answer 100.
	EXPECT_EQ (manager.closeServer (&endpoint), 100);
	EXPECT_EQ (manager.reannounceServer (&endpoint), 100);
}

TEST (NetworkManager, LargeMessageTravelsInChunksAndArrivesOnceWhole)
{
	SocketTest::ReportCollector reports;
	ManualClock clock;
	Node a ("large-a");
	Node b ("large-b");
	ASSERT_EQ (a.manager.startup (false), 0);
	ASSERT_EQ (b.manager.startup (false), 0);
	ClientEndpoint sender (a.manager);
	ClientEndpoint server (b.manager, false);
	// This is the server's id as node A knows it; B knows the same server as server.id. Zero means
	// the connection was not made.
	int32_t serverId = connectByHand (a, b, server);
	ASSERT_NE (serverId, 0);

	Bytes message (40000);
	// The alphabet repeats every 26 bytes, which does not divide the chunk size. The chunks
	// therefore begin with different letters, a, g and m (16256 % 26 = 6, 32512 % 26 = 12), and
	// swapped chunks would show in the final comparison.
	for (size_t i = 0; i < message.size (); i++)
		message[i] = uint8_t ('a' + i % 26);
	JsonMessageEvent record = jsonMessage (uint32_t (sender.id), uint32_t (serverId), message);
	// With the second argument true, a message of this size is refused with 103 and reported; with
	// false, the same record is accepted and split.
	EXPECT_EQ (a.manager.sendEvent (&record, true), 103);
	EXPECT_EQ (reports.count ("Event too large!!!"), 1);
	EXPECT_EQ (a.manager.sendEvent (&record, false), 0);

	ASSERT_TRUE (run (clock, {&a, &b}, [&] { return !server.of (JsonMessageEvent::kType).empty (); }));
	// The endpoint records the chunks as well as the joined message, so both can be checked.
	std::vector<Received> chunks = server.of (ChunkEvent::kType);
	ASSERT_EQ (chunks.size (), 3u);
	// 40000 = 2 x 16256 + 7488; each offset is the sum of the sizes before it.
	const uint32_t sizes[] = {16256, 16256, 7488};
	const uint32_t offsets[] = {0, 16256, 32512};
	for (size_t i = 0; i < 3; i++)
	{
		EXPECT_EQ (chunks[i].data.size (), sizes[i]);
		EXPECT_EQ (chunks[i].offset, offsets[i]);
		EXPECT_EQ (chunks[i].total, 40000u);
		EXPECT_EQ (chunks[i].innerType, JsonMessageEvent::kType);
	}
	// The condition never holds, so the nodes get ten further passes in which a second copy of the
	// message would turn up.
	run (
		clock, {&a, &b}, [] { return false; }, 10);
	std::vector<Received> whole = server.of (JsonMessageEvent::kType);
	ASSERT_EQ (whole.size (), 1u);
	EXPECT_EQ (whole[0].data, message);
	// On the way the target changed from A's id for the server to B's own.
	EXPECT_EQ (whole[0].b, uint32_t (server.id));
	EXPECT_NE (whole[0].a, 0u) << "the sender is known by its proxy";
}

TEST (NetworkManager, BurstOfOneParameterIsCoalescedToItsLastValue)
{
	ManualClock clock;
	Node a ("burst-a");
	Node b ("burst-b");
	ASSERT_EQ (a.manager.startup (false), 0);
	ASSERT_EQ (b.manager.startup (false), 0);
	ClientEndpoint sender (a.manager);
	ClientEndpoint server (b.manager, false);
	int32_t serverId = connectByHand (a, b, server);
	ASSERT_NE (serverId, 0);

	// 5000 values with a tick after each 500 make ten rounds of sending. Node B is not stepped
	// until the loop is over.
	const int kCount = 5000;
	for (int i = 1; i <= kCount; i++)
	{
		ParamValueEvent record = paramValue (uint32_t (sender.id), uint32_t (serverId), "amp/gain", float (i));
		ASSERT_EQ (a.manager.sendEvent (&record, false), 0);
		if (i % 500 == 0)
		{
			a.manager.processTick ();
			a.manager.runPass ();
			// Without this step the next processTick would fall within the period of the last one
			// and route nothing.
			clock.advance (NetworkManager::kProcessTickPeriod);
		}
	}
	// The outcome of run is not tested here; the checks below decide. Comparing floats for
	// equality works because a float holds whole numbers of this size exactly.
	run (clock, {&a, &b}, [&] {
		std::vector<Received> values = server.of (ParamValueEvent::kType);
		return !values.empty () && values.back ().value == float (kCount);
	});
	std::vector<Received> values = server.of (ParamValueEvent::kType);
	ASSERT_FALSE (values.empty ());
	// Ten rounds could bring ten values if each kept just its last one; 20 leaves room for a few
	// more and is still far below 5000. Which values in between arrive is left open, but the last
	// must.
	EXPECT_LE (values.size (), 20u);
	EXPECT_EQ (values.back ().value, float (kCount));
}

TEST (NetworkManager, ProcessTickActsAtMostEvery10MillisecondsAndFlushReturnsInTime)
{
	ManualClock clock;
	Node node ("tick");
	ClientEndpoint endpoint (node.manager);
	// The target is an endpoint of the same node, so the event needs no connection and the manager
	// need not be started yet.
	KeepAliveEvent record = TcpTest::keepAlive (1, uint32_t (endpoint.id));
	// This tick acts and sets the time from which the next 10 ms are counted.
	node.manager.processTick ();
	node.manager.sendEvent (&record, false);
	clock.advance (9);
	node.manager.processTick ();
	EXPECT_TRUE (endpoint.received.empty ()) << "9 ms after the last tick: nothing is handed over";
	clock.advance (1);
	node.manager.processTick ();
	EXPECT_EQ (endpoint.received.size (), 1u);

	ASSERT_EQ (node.manager.startup (false), 0);
	// Measured with the real clock, since the manual one stands still. Waiting out the second
	// flush would take 1000 ms, twice the bound.
	auto start = std::chrono::steady_clock::now ();
	node.manager.flush (0);
	node.manager.flush (1000);
	EXPECT_LT (std::chrono::steady_clock::now () - start, std::chrono::milliseconds (500))
		<< "nothing waits: flush returns at its first test";
}

namespace {

/** Sends keep-alives to a loopback peer, ticks once more and shuts the manager
    down; answers how many records the peer then reads. With `tickFirst` the
    events are sent right after an acting tick, so the last tick (within the
    tick period) routes nothing and only the shutdown can send them. */
int recordsSeenAfterShutdown (const char* name, int count, bool tickFirst)
{
	// Declared before the node and so destroyed after it: the node's connection has a listening
	// peer for as long as the node exists.
	TcpTest::PeerServer peer;
	Node node (name);
	EXPECT_EQ (node.manager.startup (false), 0);
	int32_t serverId = 0;
	ServerRecord record = serverRecord ("Peer");
	EXPECT_EQ (node.manager.addRemoteServer (&serverId, "127.0.0.1", peer.port, 0, 7, &record), 0);
	ClientEndpoint sender (node.manager);
	if (tickFirst)
		node.manager.processTick ();
	for (int i = 0; i < count; i++)
	{
		KeepAliveEvent keepAlive = TcpTest::keepAlive (uint32_t (sender.id), uint32_t (serverId));
		EXPECT_EQ (node.manager.sendEvent (&keepAlive, false), 0);
	}
	// Without tickFirst this is the tick that routes the events to the connection. What has not
	// gone out by then is left to the shutdown.
	node.manager.processTick ();
	EXPECT_EQ (node.manager.shutdown (), 0);
	// The peer accepts only now, after the shutdown. The system completes the connection and keeps
	// the bytes until then, so what was sent can still be read after the sender has closed.
	std::unique_ptr<TcpTest::Peer> accepted = peer.accept ();
	// Tells a peer that was never reached (-1) from one that was reached but got no records (0).
	if (!accepted)
		return -1;
	int records = 0;
	TcpTest::Bytes header, payload;
	// Reading stops at count, or earlier when a read fails, so the answer is never above count.
	while (records < count && accepted->readRecord (header, payload))
		records++;
	return records;
}

} // namespace

TEST (NetworkManager, ShutdownRoutesWhatWasSentAfterTheLastActingTick)
{
	// The clock stands still, so the second tick is certain to fall within the period of the
	// first, however slow the machine.
	ManualClock clock;
	EXPECT_EQ (recordsSeenAfterShutdown ("shutdown-route", 3, true), 3);
}

TEST (NetworkManager, ShutdownSendsWhatIsQueuedFirst)
{
	// 300 records are too many to count on a single pass sending them; the queue must be emptied
	// before the connection closes.
	EXPECT_EQ (recordsSeenAfterShutdown ("shutdown", 300, false), 300);
}

TEST (NetworkManager, InMemoryConnectionCarriesEventsBothWays)
{
	ManualClock clock;
	Node client ("memory-client");
	Node device ("memory-device");
	// Neither manager is started in this test: a connection over memory streams needs no sockets,
	// and run steps both nodes.
	ClientEndpoint clientEndpoint (client.manager);
	ClientEndpoint deviceEndpoint (device.manager);
	MemoryStreamPair pair;
	ExternalConnection* clientSide = nullptr;
	ExternalConnection* deviceSide = nullptr;
	ASSERT_EQ (client.manager.addExternalConnection (&clientSide, &pair.first (), clientEndpoint.id, false, nullptr),
	           0);
	// The device's side stamps the sources of what comes in, so its replies
	// keep their own source; the client's side stamps the targets.
	ASSERT_EQ (device.manager.addExternalConnection (&deviceSide, &pair.second (), 1, true, nullptr), 0);
	ASSERT_NE (deviceSide, nullptr);

	// The device speaks first; the client learns the device's endpoint as a proxy.
	deviceSide->post (TcpTest::keepAlive (uint32_t (deviceEndpoint.id), 0));
	ASSERT_TRUE (run (clock, {&client, &device}, [&] { return !clientEndpoint.received.empty (); }));
	// The device sent its own endpoint id. The client put a proxy id in its place, and that is the
	// id to answer to.
	uint32_t deviceProxy = clientEndpoint.received[0].a;
	EXPECT_TRUE (client.manager.isConnected (int32_t (deviceProxy)));

	Bytes data = {'{', '}'};
	JsonMessageEvent reply = jsonMessage (uint32_t (clientEndpoint.id), deviceProxy, data);
	ASSERT_EQ (client.manager.sendEvent (&reply, false), 0);
	ASSERT_TRUE (
		run (clock, {&client, &device}, [&] { return !deviceEndpoint.of (JsonMessageEvent::kType).empty (); }));
	EXPECT_EQ (deviceEndpoint.of (JsonMessageEvent::kType)[0].data, data);

	// The connection is found by its stream, not by the pointer handed out; a stream already
	// removed gives 100.
	EXPECT_EQ (client.manager.removeExternalConnection (&pair.first ()), 0);
	EXPECT_EQ (client.manager.removeExternalConnection (&pair.first ()), 100);
}

TEST (NetworkManager, IdOfALostServerConnectionNeverNamesAnotherEndpoint)
{
	SocketTest::ReportCollector reports;
	ManualClock clock;
	Node node ("lost-ids");
	ASSERT_EQ (node.manager.startup (false), 0);
	// A discovered server on a port where nothing listens.
	uint16_t closed = 0;
	{
		// The listener exists only to be given a free port by the system. It closes at the end of
		// the block, so connecting to that port is refused.
		std::unique_ptr<Socket> listener (SocketTest::makeLoopbackListener (closed));
	}
	DiscoveryInfo info;
	info.name = "Gone";
	info.address = "127.0.0.1";
	info.tcpPort = closed;
	info.hid = 5;
	DiscoveryEntry handle;
	// Called directly, in place of an announcement from the network. The handle's address ties
	// this entry to the removal at the end.
	node.manager.getDirectory ().onServiceResolved (&handle, info, false);
	ASSERT_EQ (node.table.getRemotes ().count (), 1);
	int32_t serverId = node.table.getRemotes ()[0]->id;

	ClientEndpoint sender (node.manager);
	// Each event needs the connection, and the port refuses it. Six rounds of five passes are
	// enough for at least one connection to be given up and reported.
	for (int attempt = 0; attempt < 6; attempt++)
	{
		KeepAliveEvent record = TcpTest::keepAlive (uint32_t (sender.id), uint32_t (serverId));
		node.manager.sendEvent (&record, false);
		run (
			clock, {&node}, [] { return false; }, 5);
	}
	ASSERT_GE (reports.count ("Connection lost!!!"), 1);
	// Created after the loss: had the server's id been freed, this endpoint could be given it, and
	// the late event below would reach the wrong receiver.
	ClientEndpoint newcomer (node.manager);
	EXPECT_NE (newcomer.id, serverId) << "the lost server's id is still its own";
	KeepAliveEvent late = TcpTest::keepAlive (uint32_t (sender.id), uint32_t (serverId));
	node.manager.sendEvent (&late, false);
	run (
		clock, {&node}, [] { return false; }, 3);
	EXPECT_TRUE (newcomer.received.empty ());
	ServerInfo serverInfo {};
	serverInfo.size = sizeof (serverInfo);
	EXPECT_EQ (node.manager.getServerInfo (&serverInfo, serverId), 0) << "the server stays listed";
	// The handle is a local variable, so the directory has to let go of it before the test ends.
	node.manager.getDirectory ().onServiceRemoved (&handle);
}

TEST (NetworkManager, UdpRelayPassesAServersDatagramsToItsSubscribersOnly)
{
	ManualClock clock;
	TcpTest::PeerServer peer;
	Node node ("relay");
	ASSERT_EQ (node.manager.startup (false), 0);
	int32_t serverId = 0;
	ServerRecord record = serverRecord ("Device");
	// The hid 42 matters below: datagrams are matched to this server by it.
	ASSERT_EQ (node.manager.addRemoteServer (&serverId, "127.0.0.1", peer.port, 0, 42, &record), 0);
	ClientEndpoint subscriber (node.manager);

	// An endpoint id of 0 is a bad argument (101), while a server id that is well formed but
	// unknown is not found (100).
	EXPECT_EQ (node.manager.subscribeUdp (0, serverId, true, false), 101);
	EXPECT_EQ (node.manager.subscribeUdp (subscriber.id, 9999, true, false), 100);
	EXPECT_EQ (node.manager.subscribeUdp (subscriber.id, serverId, true, false), 0);
	EXPECT_EQ (node.manager.subscribeUdp (subscriber.id, serverId, true, true), 0);
	EXPECT_EQ (node.table.findById (serverId, false)->subscribers.count (), 1) << "one entry per endpoint";
	run (
		clock, {&node}, [] { return false; }, 3);
	std::unique_ptr<TcpTest::Peer> accepted = peer.accept ();
	ASSERT_TRUE (accepted);
	int mappings = 0;
	TcpTest::Bytes header, payload;
	// Other records may come in between, so only payloads that start with UM are counted. The
	// comparison adds 0 or 1.
	while (mappings < 2 && accepted->readRecord (header, payload))
		mappings += payload[0] == 'U' && payload[1] == 'M';
	EXPECT_EQ (mappings, 2) << "each of the two calls tells the server this node's UDP port";

	// Hands the event to the manager as if it had come by UDP, with the hid as its source. The
	// clone belongs to this function and is released after the call; the two passes then bring the
	// event to the endpoints.
	auto datagram = [&] (uint32_t hid) {
		KeepAliveEvent keepAlive = TcpTest::keepAlive (hid, 0);
		EventObject* event = EventFactory::instance ().clone (keepAlive);
		node.manager.onUdpEvent ("127.0.0.1", peer.port, 5000, kLocalityRemote, event);
		event->release ();
		run (
			clock, {&node}, [] { return false; }, 2);
	};
	datagram (42);
	ASSERT_EQ (subscriber.of (KeepAliveEvent::kType).size (), 1u);
	EXPECT_EQ (subscriber.of (KeepAliveEvent::kType)[0].a, uint32_t (serverId)) << "from the server, by its id";
	// Same address and port, but another hid: the count must stay at 1.
	datagram (43);
	EXPECT_EQ (subscriber.of (KeepAliveEvent::kType).size (), 1u) << "another server has no subscribers";
	// With the third argument false the subscription ends, so the datagram that got through before
	// no longer does.
	EXPECT_EQ (node.manager.subscribeUdp (subscriber.id, serverId, false, true), 0);
	datagram (42);
	EXPECT_EQ (subscriber.of (KeepAliveEvent::kType).size (), 1u);
}

namespace {

/** Writes the record on the node's first incoming connection with its ids
    as they stand, as a device may put any target id on the wire. */
void writeRaw (Node& node, const ZqEventRecord& record)
{
	// The list of connections is shared state of the manager, so its mutex is held while the list
	// is read and the record is posted.
	Core::Threads::ScopedLock lock (node.manager.getMutex ());
	const Core::Vector<Connection*>& incoming = node.manager.getConnections ().getIncoming ();
	// A failed ASSERT leaves only this helper, not the test that called it.
	ASSERT_FALSE (incoming.isEmpty ());
	// Posting on the connection goes past sendEvent, so no id is looked up or exchanged on this
	// side.
	incoming[0]->post (record);
}

int countContaining (const std::vector<std::string>& texts, const std::string& part)
{
	// A text counts once, however often the part occurs in it.
	return int (std::count_if (texts.begin (), texts.end (),
	                           [&] (const std::string& text) { return text.find (part) != std::string::npos; }));
}

} // namespace

TEST (NetworkManager, EventsFromAPeerReachOnlyTheEndpointsOfThisNode)
{
	SocketTest::ReportCollector reports;
	ManualClock clock;
	Node program ("peers-program");
	Node honest ("peers-honest");
	Node hostile ("peers-hostile");
	for (Node* node : {&program, &honest, &hostile})
		ASSERT_EQ (node->manager.startup (false), 0);
	ClientEndpoint honestServer (honest.manager, false);
	ClientEndpoint hostileServer (hostile.manager, false);
	// Both ids are in the numbering of the program node, which links to each device.
	int32_t honestId = connectByHand (program, honest, honestServer);
	int32_t hostileId = connectByHand (program, hostile, hostileServer);
	ASSERT_TRUE (honestId && hostileId);
	// A client for each: the devices learn them from their keep-alives.
	ClientEndpoint forHonest (program.manager);
	ClientEndpoint forHostile (program.manager);
	KeepAliveEvent hello = TcpTest::keepAlive (uint32_t (forHonest.id), uint32_t (honestId));
	program.manager.sendEvent (&hello, false);
	hello = TcpTest::keepAlive (uint32_t (forHostile.id), uint32_t (hostileId));
	program.manager.sendEvent (&hello, false);
	std::vector<Node*> nodes = {&program, &honest, &hostile};
	ASSERT_TRUE (
		run (clock, nodes, [&] { return !honestServer.received.empty () && !hostileServer.received.empty (); }));
	// Emptied so that the checks for empty lists below speak only of what is sent from here on.
	honestServer.received.clear ();
	hostileServer.received.clear ();
	std::vector<Node*> hostileFirst = {&hostile, &program, &honest};

	// Addressed to the program's link to the honest device, and to its own link.
	uint32_t from = uint32_t (hostileServer.id);
	// The three records differ in target and value. The first two name links and must be dropped;
	// the third names a real endpoint of the program and must arrive, which also shows that the
	// connection itself works.
	writeRaw (hostile, paramValue (from, uint32_t (honestId), "Speaker/line/ch1/volume", 0.9f));
	writeRaw (hostile, paramValue (from, uint32_t (hostileId), "Speaker/line/ch1/volume", 0.8f));
	writeRaw (hostile, paramValue (from, uint32_t (forHonest.id), "Speaker/line/ch1/volume", 0.7f));
	ASSERT_TRUE (run (clock, hostileFirst, [&] { return !forHonest.received.empty (); }));
	// Ten more passes give a wrongly relayed event time to arrive before the lists are found
	// empty.
	run (
		clock, hostileFirst, [] { return false; }, 10);
	EXPECT_TRUE (honestServer.received.empty ()) << "nothing is relayed to another peer";
	EXPECT_TRUE (hostileServer.received.empty ()) << "nor back to the sender";
	// Two events were dropped, yet there is one report: the note is not repeated for each event.
	EXPECT_EQ (countContaining (reports.texts (), "events from peers are not relayed"), 1) << "noted once";

	// What reached an endpoint of this node came from the hostile device's
	// connection, and is known to be the hostile device's, not the honest one's.
	ASSERT_EQ (forHonest.of (ParamValueEvent::kType).size (), 1u);
	int32_t source = int32_t (forHonest.of (ParamValueEvent::kType)[0].a);
	EXPECT_FALSE (program.manager.isFromServer (source, honestId));
	EXPECT_TRUE (program.manager.isFromServer (source, hostileId));

	// The honest device under another of its endpoint ids is still the honest device.
	ClientEndpoint renewed (honest.manager);
	uint32_t clientOnHonest = 0;
	{
		// The honest device's list was emptied, so it is asked again to learn the id by which it
		// knows this client. That id is needed as the target of the answer.
		ParamValueEvent ask = paramValue (uint32_t (forHonest.id), uint32_t (honestId), "Speaker/id", 0.f);
		program.manager.sendEvent (&ask, false);
		ASSERT_TRUE (run (clock, nodes, [&] { return !honestServer.received.empty (); }));
		clientOnHonest = honestServer.received[0].a;
		honestServer.received.clear ();
	}
	// Sent from the second endpoint, not from the server's own, so the program sees a source it
	// has not met before.
	ParamValueEvent answer = paramValue (uint32_t (renewed.id), clientOnHonest, "Speaker/line/ch1/volume", 0.5f);
	honest.manager.sendEvent (&answer, false);
	// The first of the two is the hostile device's 0.7 from above; the answer is the second.
	ASSERT_TRUE (run (clock, nodes, [&] { return forHonest.of (ParamValueEvent::kType).size () == 2; }));
	int32_t renewedSource = int32_t (forHonest.of (ParamValueEvent::kType)[1].a);
	// The new source has its own id but came over the honest device's connection. isFromServer
	// therefore accepts it for that device and not for the other, so comparing ids alone would not
	// do.
	EXPECT_NE (renewedSource, honestId);
	EXPECT_TRUE (program.manager.isFromServer (renewedSource, honestId));
	EXPECT_FALSE (program.manager.isFromServer (renewedSource, hostileId));
	EXPECT_TRUE (program.manager.isFromServer (honestId, honestId));
	EXPECT_FALSE (program.manager.isFromServer (0, honestId));
	// Endpoints of this node speak for a server of this node, never for a remote one.
	EXPECT_TRUE (honest.manager.isFromServer (renewed.id, honestServer.id));
	EXPECT_FALSE (program.manager.isFromServer (forHostile.id, honestId));

	// A node that routes between its peers turns relaying on.
	program.manager.setRelaying (true);
	// Same target as the first record, which was dropped; with relaying on it now passes through
	// the program. The list was emptied after the question, so entry 0 is this one.
	writeRaw (hostile, paramValue (from, uint32_t (honestId), "Speaker/line/ch1/volume", 0.6f));
	ASSERT_TRUE (run (clock, hostileFirst, [&] { return !honestServer.of (ParamValueEvent::kType).empty (); }));
	EXPECT_FLOAT_EQ (honestServer.of (ParamValueEvent::kType)[0].value, 0.6f);
}

TEST (NetworkManager, ExportsHandOutTheProcessesManagers)
{
	INetworkManager* manager = ZQGetNetworkManager ();
	ASSERT_NE (manager, nullptr);
	// Each call returns the same object, so callers may compare or keep the pointer.
	EXPECT_EQ (manager, ZQGetNetworkManager ());
	EXPECT_EQ (manager, static_cast<INetworkManager*> (&NetworkManager::instance ()));
	IFileTransferManager* transfers = ZQGetFileTransferManager ();
	ASSERT_NE (transfers, nullptr);
	EXPECT_EQ (transfers, ZQGetFileTransferManager ());
	EXPECT_FALSE (transfers->isActive ());
}
