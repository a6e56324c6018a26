/*
 * Tests the life of incoming, outgoing and external connections under a connection manager.
 * Nothing runs by itself: a test posts events, runs the manager's cycles, and looks at the queues,
 * the reports and the errors passed to a listener. An outgoing connection opens when it has
 * something to send, so a test must post an event before it can see a connect or a failure.
 * Servers are reached through proxies in the shared endpoint registry, whose ids must outlast a
 * reconnect and vanish with the server or its connection.
 */
#include "TcpTestSupport.h"

#include "tcp/ExternalConnection.h"
#include "tcp/OutgoingConnection.h"
#include "discovery/UdpTransport.h"

using namespace ZQ;

using namespace SocketTest;
using namespace TcpTest;

namespace {

/** A port on loopback that nobody listens on. */
uint16_t closedPort ()
{
	uint16_t port = 0;
	delete makeLoopbackListener (port);
	return port;
}

/** Queues one keep-alive on a connection and runs cycles until it failed or the cycles run out. */
bool sendAndFail (ConnectionManager& manager, ErrorRecorder& errors, size_t calls)
{
	// The connection is looked up on each call because a lost one is replaced by a new object. The
	// event is needed to make it open, and the number of calls waited for is the total so far, not
	// the number of new ones.
	manager.getOutgoing ()[0]->post (keepAlive (1, 2));
	return pump (
		manager, [&] { return errors.calls.size () >= calls; }, 500);
}

} // namespace

TEST (TcpConnection, PeerThatClosesIsSeenAsFailedWithinOnePass)
{
	ReportCollector reports;
	ErrorRecorder errors;
	ListeningManager side;
	side.manager.setErrorListener (&errors);
	std::unique_ptr<Peer> peer = side.connectPeer ();
	ASSERT_TRUE (peer);
	peer.reset ();
	// A single cycle has to notice the close, report it and remove the connection.
	side.manager.processConnections (false);
	EXPECT_TRUE (side.manager.getIncoming ().isEmpty ());
	ASSERT_EQ (errors.calls.size (), 1u);
	EXPECT_FALSE (errors.calls[0].retried) << "an incoming connection is never retried";
	EXPECT_EQ (errors.calls[0].host, "127.0.0.1");
	EXPECT_EQ (reports.count ("Incoming socket is in error state!!!"), 1);
	EXPECT_EQ (reports.count ("Connection lost!!!"), 1);
}

TEST (TcpConnection, ConnectionThatCannotBeMadeIsRetriedThreeTimesThenLost)
{
	ReportCollector reports;
	ErrorRecorder errors;
	LocalNetworkInfo network;
	ConnectionManager manager (&network);
	manager.setErrorListener (&errors);
	uint16_t port = closedPort ();
	int32_t id = manager.addOutgoingConnection (loopbackTarget (port));
	ASSERT_NE (id, 0);

	// The first attempt and three retries make four failures. The first three are announced as
	// retried with code 1003, the fourth as final with code 1004.
	for (size_t failure = 1; failure <= 4; failure++)
		ASSERT_TRUE (sendAndFail (manager, errors, failure)) << "failure " << failure;
	ASSERT_EQ (errors.calls.size (), 4u);
	for (size_t i = 0; i < 3; i++)
	{
		EXPECT_TRUE (errors.calls[i].retried) << i;
		EXPECT_EQ (errors.calls[i].code, 1003u) << i;
	}
	EXPECT_FALSE (errors.calls[3].retried);
	EXPECT_EQ (errors.calls[3].code, 1004u);
	EXPECT_EQ (errors.calls[3].host, "127.0.0.1");
	EXPECT_EQ (errors.calls[3].port, port);
	EXPECT_EQ (errors.calls[3].type, Connection::kOutgoing);
	// The lost connection is gone; the server entry that still uses it keeps
	// its id on a fresh connection, which is not opened before it has to send.
	ASSERT_EQ (manager.getOutgoing ().count (), 1);
	Connection* fresh = manager.getOutgoing ()[0];
	// No stream means that the replacement has not connected, and its retry count starts again
	// from 0.
	EXPECT_EQ (fresh->getStream (), nullptr);
	// The id given out at the start still maps to remote id 1, so holders of the id need not
	// notice the change.
	EXPECT_EQ (fresh->findRemoteId (uint32_t (id)), 1u);
	EXPECT_EQ (static_cast<OutgoingConnection*> (fresh)->getRetries (), 0);

	EXPECT_EQ (reports.count ("Resolving hostname 127.0.0.1..."), 4);
	EXPECT_EQ (reports.count ("Connecting to 127.0.0.1..."), 4);
	EXPECT_EQ (reports.count ("Outgoing socket is in error state!!!"), 4);
	EXPECT_EQ (reports.count ("Connection lost!!!"), 1);
}

TEST (TcpConnection, LocalServerIsRetriedWithoutLimit)
{
	ErrorRecorder errors;
	LocalNetworkInfo network;
	ConnectionManager manager (&network);
	manager.setErrorListener (&errors);
	// The last argument marks the server as local. It is then reported as localhost, and the limit
	// of three retries does not apply.
	OutgoingTarget target = loopbackTarget (closedPort (), 1, true);
	ASSERT_NE (manager.addOutgoingConnection (target), 0);
	// Six failures go past the fourth, at which a remote server would have been lost.
	for (size_t failure = 1; failure <= 6; failure++)
		ASSERT_TRUE (sendAndFail (manager, errors, failure));
	for (const ErrorRecorder::Call& call : errors.calls)
		EXPECT_TRUE (call.retried);
	EXPECT_EQ (errors.calls[0].host, "localhost");
	EXPECT_EQ (manager.getOutgoing ().count (), 1);
}

TEST (TcpConnection, SuccessfulExchangeRestoresTheRetryAllowance)
{
	// A server that accepts, takes a record and goes away, again and again:
	// each failure follows a working connection, so the connection is kept.
	ErrorRecorder errors;
	PeerServer server;
	LocalNetworkInfo network;
	ConnectionManager manager (&network);
	manager.setErrorListener (&errors);
	ASSERT_NE (manager.addOutgoingConnection (loopbackTarget (server.port)), 0);
	// The pointer stays valid through all the rounds because a retried connection is kept and not
	// replaced.
	OutgoingConnection* connection = ConnectionManager::asOutgoing (manager.getOutgoing ()[0]);
	ASSERT_NE (connection, nullptr);

	// Six rounds exceed the allowance of three retries, so the connection lives through them only
	// if each exchange sets the count back.
	for (size_t round = 1; round <= 6; round++)
	{
		connection->post (keepAlive (1, 2));
		std::unique_ptr<Peer> peer;
		ASSERT_TRUE (pump (manager, [&] {
			// Keeps a peer once it has been accepted and asks the server only while there is none;
			// another accept would replace it with null. The wait ends when the peer is there and
			// the queue is empty.
			return (peer = peer ? std::move (peer) : server.accept (1)) != nullptr && !connection->hasWaiting ();
		}));
		Bytes header, payload;
		ASSERT_TRUE (peer->readRecord (header, payload));
		// From the second round on, the failure before it had used up a retry, and the successful
		// send has restored it.
		EXPECT_EQ (connection->getRetries (), 0) << "round " << round;
		peer.reset ();
		ASSERT_TRUE (pump (manager, [&] { return errors.calls.size () >= round; }));
		EXPECT_TRUE (errors.calls.back ().retried) << "round " << round;
	}
	EXPECT_EQ (manager.getOutgoing ().count (), 1);
}

TEST (TcpConnection, OutgoingConnectionWithNothingToSendNeverOpens)
{
	ReportCollector reports;
	PeerServer server;
	LocalNetworkInfo network;
	ConnectionManager manager (&network);
	ASSERT_NE (manager.addOutgoingConnection (loopbackTarget (server.port)), 0);
	pump (
		manager, [] { return false; }, 5);
	EXPECT_EQ (manager.getOutgoing ()[0]->getStream (), nullptr);
	// A connect would have made the listener readable, so this shows from the server's side that
	// none was tried.
	EXPECT_FALSE (server.listener->waitReadable (0));
	// The UDP transport's first pass opens its socket and says so; nothing
	// else is reported.
	for (const std::string& text : reports.texts ())
		EXPECT_NE (text.find ("UDP"), std::string::npos) << text;
	EXPECT_FALSE (manager.hasPendingOutput ());
	manager.getOutgoing ()[0]->post (keepAlive (1, 2));
	// Posting alone is enough; no cycle has to run for the output to count as pending.
	EXPECT_TRUE (manager.hasPendingOutput ());
}

TEST (TcpConnection, SendOnlyCycleWritesQueuedEventsAndReadsNothingIncoming)
{
	RecordingEndpoint endpoint;
	PeerServer server;
	ListeningManager side;
	std::unique_ptr<Peer> incomingPeer = side.connectPeer ();
	ASSERT_TRUE (incomingPeer);
	// Written before the cycles start, so there is something to read that the send-only cycles
	// must leave alone.
	ASSERT_TRUE (incomingPeer->write (frame (keepAlive (5, uint32_t (endpoint.id)))));
	ASSERT_NE (side.manager.addOutgoingConnection (loopbackTarget (server.port)), 0);
	side.manager.getOutgoing ()[0]->post (keepAlive (1, 2));

	// Opening and writing can take several cycles; 100 bounds the wait.
	for (int i = 0; i < 100 && side.manager.hasPendingOutput (); i++)
		side.manager.processConnections (true);
	EXPECT_FALSE (side.manager.hasPendingOutput ());
	std::unique_ptr<Peer> outgoingPeer = server.accept ();
	ASSERT_TRUE (outgoingPeer);
	Bytes header, payload;
	ASSERT_TRUE (outgoingPeer->readRecord (header, payload));
	EXPECT_EQ (payload, payloadOf (keepAlive (1, 2)));
	// Delivers anything already queued, so an empty list proves that nothing was read and not just
	// that nothing was delivered.
	EndpointRegistry::instance ().drain ();
	EXPECT_TRUE (endpoint.received.empty ()) << "incoming connections wait for a full cycle";
}

TEST (TcpConnection, UnresolvableHostDropsTheQueuedEventsAndTriesAgainLater)
{
	ReportCollector reports;
	LocalNetworkInfo network;
	ConnectionManager manager (&network);
	OutgoingTarget target = loopbackTarget (4000);
	target.address = ""; // fails at once, without asking a name server
	ASSERT_NE (manager.addOutgoingConnection (target), 0);
	Connection* connection = manager.getOutgoing ()[0];
	connection->post (keepAlive (1, 2));
	manager.processConnections (false);
	// A failed lookup empties the queue but does not mark the connection as failed, so it uses no
	// retry and the connection stays usable.
	EXPECT_FALSE (connection->hasWaiting ());
	EXPECT_FALSE (connection->isFailed ());
	EXPECT_EQ (reports.count ("Resolving hostname ..."), 1);
	EXPECT_EQ (reports.count ("Connecting to ..."), 0);
	// The queue is empty, so a new event is needed to start the second lookup.
	connection->post (keepAlive (1, 2));
	manager.processConnections (false);
	EXPECT_EQ (reports.count ("Resolving hostname ..."), 2);
}

TEST (TcpConnection, ServersShareOneConnectionPerHostAndPortAndEachHasItsProxy)
{
	LocalNetworkInfo network;
	ConnectionManager manager (&network);
	// Three servers on two ports: ids 7 and 8 share the connection to port 4000, and port 4001 has
	// its own. Each call returns the id of a separate proxy.
	int32_t first = manager.addOutgoingConnection (loopbackTarget (4000, 7));
	int32_t second = manager.addOutgoingConnection (loopbackTarget (4000, 8));
	int32_t other = manager.addOutgoingConnection (loopbackTarget (4001, 7));
	EXPECT_NE (first, second);
	EXPECT_EQ (manager.getOutgoing ().count (), 2);
	// Host and port decide the match; the remote id in the target plays no part.
	OutgoingConnection* shared = manager.findOutgoingConnection (loopbackTarget (4000));
	ASSERT_NE (shared, nullptr);
	EXPECT_EQ (shared->users, 2);
	EXPECT_EQ (shared->findRemoteId (uint32_t (second)), 8u);

	manager.removeOutgoingConnection (loopbackTarget (4000, 7));
	EXPECT_EQ (EndpointRegistry::instance ().lookup (first), nullptr);
	EXPECT_NE (EndpointRegistry::instance ().lookup (second), nullptr);
	// The connection to port 4000 still has one user, so the count stays at 2 until that one is
	// removed too.
	EXPECT_EQ (manager.getOutgoing ().count (), 2);
	manager.removeOutgoingConnection (loopbackTarget (4000, 8));
	EXPECT_EQ (manager.getOutgoing ().count (), 1);
	EXPECT_EQ (EndpointRegistry::instance ().lookup (second), nullptr);
	manager.closeAll ();
	EXPECT_EQ (EndpointRegistry::instance ().lookup (other), nullptr) << "closing drops every proxy";
}

TEST (TcpConnection, ResetMarksSocketConnectionsFailedSoTheyAreRetriedOrDropped)
{
	ErrorRecorder errors;
	ListeningManager side;
	side.manager.setErrorListener (&errors);
	std::unique_ptr<Peer> peer = side.connectPeer ();
	ASSERT_TRUE (peer);
	// The target is the manager's own listening port. Nothing is posted, so this connection is
	// still unopened when the reset comes.
	ASSERT_NE (side.manager.addOutgoingConnection (loopbackTarget (side.port)), 0);
	side.manager.resetConnections ();
	side.manager.processConnections (false);
	EXPECT_TRUE (side.manager.getIncoming ().isEmpty ());
	EXPECT_EQ (side.manager.getOutgoing ().count (), 1);
	// Incoming connections are dealt with first. The incoming one is dropped, as its peer would
	// have to connect again, and the outgoing one is kept for a retry.
	ASSERT_EQ (errors.calls.size (), 2u);
	EXPECT_FALSE (errors.calls[0].retried);
	EXPECT_TRUE (errors.calls[1].retried);
}

TEST (TcpConnection, PeriodicEventsGoByUdpOnlyOnceThePeerGaveItsPort)
{
	ReportCollector reports;
	ListeningManager side;
	std::unique_ptr<Peer> peer = side.connectPeer ();
	ASSERT_TRUE (peer);
	Connection* connection = side.incoming ();

	EventObject* periodic = EventFactory::instance ().clone (keepAlive (1, 2));
	// The flag sends the event by datagram. As long as the peer has not named its UDP port, such
	// an event is dropped and reported, not moved to TCP.
	periodic->periodic = 1;
	connection->onEvent (periodic, periodic->record ());
	pump (side.manager, [&] { return !connection->hasWaiting (); });
	EXPECT_EQ (reports.count ("Can't send periodic event to 127.0.0.1!!!"), 1);
	EXPECT_FALSE (peer->socket->waitReadable (5)) << "never over TCP";

	Socket udp (kFamilyIPv4, Socket::kDatagram);
	// Binding with port 0 lets the system choose the port, which is then read back.
	ASSERT_TRUE (udp.bind (SocketAddress::ipv4 (127, 0, 0, 1)));
	SocketAddress bound;
	udp.getLocalAddress (bound);
	UdpMappingEvent mapping {};
	mapping.type = UdpMappingEvent::kType;
	mapping.size = sizeof (mapping);
	mapping.udpPort = bound.port;
	// The peer names its UDP port over the TCP connection, and the manager takes the address from
	// that connection.
	ASSERT_TRUE (peer->write (frame (mapping)));
	ASSERT_TRUE (pump (side.manager, [&] {
		return reports.count ("UDP mapping for 127.0.0.1 set to " + std::to_string (bound.port)) == 1;
	}));

	periodic = EventFactory::instance ().clone (keepAlive (1, 2));
	periodic->periodic = 1;
	connection->onEvent (periodic, periodic->record ());
	ASSERT_TRUE (pump (side.manager, [&] { return udp.waitReadable (0); }));
	uint8_t datagram[64];
	SocketAddress from;
	// 12 bytes are the header of 6 and the keep-alive payload of 6, the same framing as over TCP.
	ASSERT_EQ (udp.recvFrom (datagram, sizeof (datagram), from), 12);
	EXPECT_EQ (Bytes (datagram + 6, datagram + 12), payloadOf (keepAlive (1, 2)));
	EXPECT_EQ (datagram[0], 'Z');
	EXPECT_FALSE (peer->socket->waitReadable (5));
}

TEST (TcpConnection, OutgoingPeriodicEventsUseTheServersUdpPortFromTheStart)
{
	PeerServer server;
	Socket udp (kFamilyIPv4, Socket::kDatagram);
	ASSERT_TRUE (udp.bind (SocketAddress::ipv4 (127, 0, 0, 1)));
	SocketAddress bound;
	udp.getLocalAddress (bound);
	LocalNetworkInfo network;
	ConnectionManager manager (&network);
	OutgoingTarget target = loopbackTarget (server.port);
	// For an outgoing connection the UDP port comes with the target, so no mapping event from the
	// server is needed.
	target.udpPort = bound.port;
	ASSERT_NE (manager.addOutgoingConnection (target), 0);
	Connection* connection = manager.getOutgoing ()[0];
	connection->post (keepAlive (1, 2)); // opens the connection

	// Ids 3 and 4 differ from the 1 and 2 of the event posted over TCP, so the datagram shows
	// which event it carries.
	EventObject* periodic = EventFactory::instance ().clone (keepAlive (3, 4));
	periodic->periodic = 1;
	connection->onEvent (periodic, periodic->record ());
	ASSERT_TRUE (pump (manager, [&] { return udp.waitReadable (0); }));
	uint8_t datagram[64];
	SocketAddress from;
	ASSERT_EQ (udp.recvFrom (datagram, sizeof (datagram), from), 12);
	EXPECT_EQ (Bytes (datagram + 6, datagram + 12), payloadOf (keepAlive (3, 4)));
}

TEST (TcpConnection, ExternalConnectionStampsIdsAndOffersEventsToItsHandler)
{
	// The external stream is one end of a loopback connection; the test holds the other.
	PeerServer server;
	std::unique_ptr<Peer> far = Peer::connect (server.port);
	std::unique_ptr<Peer> near = server.accept ();
	ASSERT_TRUE (far && near);
	// The stream gets the accepted socket, released from its peer object so that it is not closed
	// twice.
	SocketStream* stream = new SocketStream (near->socket.release ());

	struct Handler: INetworkEndpoint
	{
		int32_t onEvent (EventObject* event, ZqEventRecord* record) override
		{
			types.push_back (record->type);
			// A result other than 0 ends the event's way here; with 0 it goes on to the endpoint.
			return record->type == ObjectQueryEvent::kType ? 2 : 0;
		}
		void onNetworkState (bool) override {}
		void onIdle (int64_t) override {}
		std::vector<uint32_t> types;
	} handler;

	RecordingEndpoint endpoint;
	LocalNetworkInfo network;
	ConnectionManager manager (&network);
	ExternalConnection* connection = manager.addExternalConnection (stream);
	ASSERT_NE (connection, nullptr);
	// Incoming events are redirected to this id, whatever target they name, so it must be set
	// before the first cycle.
	connection->idValue = uint32_t (endpoint.id);
	connection->handler = &handler;
	EXPECT_TRUE (connection->isLocal ());
	EXPECT_EQ (manager.findExternalConnection (stream), connection);

	ObjectQueryEvent query {};
	query.type = ObjectQueryEvent::kType;
	query.size = sizeof (query);
	Bytes both = frame (query);
	// Target 999 has no meaning here; the event reaches the endpoint only because its target is
	// replaced by idValue.
	Bytes second = frame (keepAlive (5, 999));
	both.insert (both.end (), second.begin (), second.end ());
	// Both records go out in one write, so the connection also has to separate them.
	ASSERT_TRUE (far->write (both));
	ASSERT_TRUE (pump (manager, [&] { return !endpoint.received.empty (); }));
	// The handler sees both events in order, and takes just the first.
	EXPECT_EQ (handler.types, (std::vector<uint32_t> {ObjectQueryEvent::kType, KeepAliveEvent::kType}));
	ASSERT_EQ (endpoint.received.size (), 1u) << "the handler took the query";
	EXPECT_EQ (endpoint.received[0].b, uint32_t (endpoint.id)) << "incoming events target idValue";
	EXPECT_TRUE (EndpointRegistry::instance ().isListed (int32_t (endpoint.received[0].a)))
		<< "proxies of external connections are listed";

	connection->post (keepAlive (33, 44));
	ASSERT_TRUE (pump (manager, [&] { return far->socket->waitReadable (0); }));
	Bytes header, payload;
	ASSERT_TRUE (far->readRecord (header, payload));
	// The event was posted with source 33 and leaves with 0; its target 44 is unchanged.
	EXPECT_EQ (payload, payloadOf (keepAlive (0, 44))) << "outgoing events leave without a source";

	// A failed external connection stops being served and carries no more
	// events, and stays until its owner removes it.
	int32_t proxyId = int32_t (endpoint.received[0].a);
	far.reset ();
	ErrorRecorder errors;
	manager.setErrorListener (&errors);
	ASSERT_TRUE (pump (manager, [&] { return manager.getExternal ().isEmpty (); }));
	ASSERT_EQ (errors.calls.size (), 1u);
	EXPECT_EQ (errors.calls[0].code, 1005u);
	EXPECT_EQ (errors.calls[0].host, "(External)");
	EXPECT_EQ (manager.findExternalConnection (stream), nullptr);
	EXPECT_FALSE (EndpointRegistry::instance ().isListed (proxyId));
	EXPECT_EQ (EndpointRegistry::instance ().lookup (proxyId), nullptr);
	// The failed connection is out of the served list and the lookup, yet its owner can still
	// remove it, once.
	EXPECT_TRUE (manager.removeExternalConnection (stream));
	EXPECT_FALSE (manager.removeExternalConnection (stream));
	// The stream remains the caller's. It is deleted after the removal, when no connection uses it
	// any more.
	delete stream;
}

TEST (TcpConnection, ErrorListenerMayRemoveTheFailedConnection)
{
	// The network manager drops the server entries of a failed connection
	// from inside the callback, which can destroy the connection there.
	struct RemovingListener: IConnectionErrorListener
	{
		void onConnectionError (Connection*, bool retried) override
		{
			calls++;
			// Runs on the final failure, inside the manager's own cycle. The manager must not
			// touch the connection after the callback returns.
			if (!retried)
				manager->removeOutgoingConnection (target);
		}
		ConnectionManager* manager = nullptr;
		OutgoingTarget target;
		int calls = 0;
	} listener;

	ReportCollector reports;
	LocalNetworkInfo network;
	ConnectionManager manager (&network);
	// The listener is declared before the manager so that it outlives it; the pointer back can
	// therefore be filled in only now.
	listener.manager = &manager;
	listener.target = loopbackTarget (closedPort ());
	manager.setErrorListener (&listener);
	ASSERT_NE (manager.addOutgoingConnection (listener.target), 0);
	for (int failure = 1; failure <= 4; failure++)
	{
		// Index 0 is valid in each round, because the connection is removed by the fourth failure
		// and the loop ends there.
		manager.getOutgoing ()[0]->post (keepAlive (1, 2));
		ASSERT_TRUE (pump (
			manager, [&] { return listener.calls >= failure; }, 500));
	}
	// No replacement connection is made here, because the callback removed the server entry that
	// would have needed it.
	EXPECT_TRUE (manager.getOutgoing ().isEmpty ());
	EXPECT_EQ (reports.count ("Connection lost!!!"), 1);
}
