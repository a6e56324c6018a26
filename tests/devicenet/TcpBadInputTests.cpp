/*
 * Feeds the connection manager cut, flooding, random and stalled streams and checks that it keeps
 * to its limits. In most tests a peer writes raw bytes to a listening manager, cycles are run
 * until a condition holds, and the events that reached a recording endpoint are counted. Records
 * carry the endpoint's id as their target, so whole ones arrive there. The last test turns the
 * roles round: the manager sends to a peer that reads nothing.
 */
#include "TcpTestSupport.h"

#include "ManualClock.h"
#include <random>

using namespace ZQ;

using namespace SocketTest;
using namespace TcpTest;

TEST (TcpBadInput, ConnectionClosedAtEveryByteOffsetDeliversTheWholeRecordsOnly)
{
	RecordingEndpoint endpoint;
	const uint32_t id = uint32_t (endpoint.id);
	Bytes data (40, 'x');
	Bytes first = frame (keepAlive (5, id));
	Bytes second = frame (jsonMessage (5, id, data));
	Bytes stream = concat ({first, second, frame (keepAlive (6, id))});

	ListeningManager side;
	// The end is included, so the last pass sends the complete stream.
	for (size_t cut = 0; cut <= stream.size (); cut++)
	{
		SCOPED_TRACE (cut);
		endpoint.received.clear ();
		std::unique_ptr<Peer> peer = side.connectPeer ();
		ASSERT_TRUE (peer);
		ASSERT_TRUE (peer->write (Bytes (stream.begin (), stream.begin () + long (cut))));
		// Closes the connection with the bytes still in transit; the manager must read them before
		// it drops the connection.
		peer.reset ();
		ASSERT_TRUE (pump (
			side.manager, [&] { return side.manager.getIncoming ().isEmpty (); }, 50));
		// Whole records before the cut: a cut one byte short of the first record's end gives 0, a
		// cut exactly at its end gives 1.
		size_t whole = cut < first.size ()                    ? 0
		               : cut < first.size () + second.size () ? 1
		               : cut < stream.size ()                 ? 2
		                                                      : 3;
		EXPECT_EQ (endpoint.received.size (), whole);
	}
}

TEST (TcpBadInput, FloodOfSmallRecordsIsReadInBoundedSteps)
{
	RecordingEndpoint endpoint;
	ListeningManager side;
	std::unique_ptr<Peer> peer = side.connectPeer ();
	ASSERT_TRUE (peer);
	const size_t kRecords = 5000;
	Bytes flood;
	for (size_t i = 0; i < kRecords; i++)
	{
		Bytes one = frame (keepAlive (5, uint32_t (endpoint.id)));
		flood.insert (flood.end (), one.begin (), one.end ());
	}
	ASSERT_TRUE (peer->write (flood));
	side.manager.processConnections (false);
	// Events are queued for their endpoint, so they have to be delivered before they can be
	// counted.
	EndpointRegistry::instance ().drain ();
	EXPECT_LE (endpoint.received.size (), size_t (Connection::kMaxPassesPerCycle))
		<< "one cycle reads at most 128 records";
	// At 128 records a cycle, 5000 records need at least 40 cycles.
	ASSERT_TRUE (pump (side.manager, [&] { return endpoint.received.size () == kRecords; }));
	// The records all name source 5, so they share one proxy instead of making 5000.
	EXPECT_EQ (side.incoming ()->countProxies (), 1);
}

TEST (TcpBadInput, RandomBytesNeverCrashOrHang)
{
	RecordingEndpoint endpoint;
	// The fixed seed gives the same bytes in each run, so a failing run number can be repeated.
	std::mt19937 random (20261216);
	ListeningManager side;
	for (int run = 0; run < 60; run++)
	{
		SCOPED_TRACE (run);
		std::unique_ptr<Peer> peer = side.connectPeer ();
		ASSERT_TRUE (peer);
		Bytes bytes;
		for (int piece = 0; piece < 8; piece++)
		{
			// Plausible headers with random lengths and versions, random payloads, plain garbage.
			switch (random () % 3)
			{
			case 0:
				// A braced list evaluates its elements from left to right, which keeps the order
				// of the random draws fixed.
				bytes.insert (bytes.end (), {'Z', 'Q', uint8_t (random () % 2), uint8_t (random () % 3),
				                             uint8_t (random ()), uint8_t (random () % 0x41)});
				break;
			case 1:
			{
				// A well-formed record for a real endpoint, with a source id up to 69999, so
				// parsing also gets past the header.
				Bytes payload = payloadOf (keepAlive (random () % 70000, uint32_t (endpoint.id)));
				bytes = concat ({bytes, frame (payload)});
			}
			break;
			default:
				for (int i = random () % 50; i > 0; i--)
					bytes.push_back (uint8_t (random ()));
				break;
			}
		}
		peer->write (bytes);
		// Odd runs close the peer before the manager has read anything, even runs after five
		// cycles.
		if (run % 2)
			peer.reset ();
		pump (
			side.manager, [] { return false; }, 5);
		peer.reset ();
		ASSERT_TRUE (pump (
			side.manager, [&] { return side.manager.getIncoming ().isEmpty (); }, 200));
	}
}

TEST (TcpBadInput, HeaderWithoutItsPayloadWaitsWithoutHoldingUpTheCycle)
{
	RecordingEndpoint endpoint;
	ListeningManager side;
	std::unique_ptr<Peer> peer = side.connectPeer ();
	ASSERT_TRUE (peer);
	Bytes record = frame (keepAlive (5, uint32_t (endpoint.id)));
	// Eight bytes are a record's start but not its end. The connection must survive 20 cycles in
	// that state and deliver the event once the rest arrives.
	ASSERT_TRUE (peer->write (Bytes (record.begin (), record.begin () + 8)));
	for (int i = 0; i < 20; i++)
		side.manager.processConnections (false);
	EXPECT_EQ (side.manager.getIncoming ().count (), 1);
	ASSERT_TRUE (peer->write (Bytes (record.begin () + 8, record.end ())));
	ASSERT_TRUE (pump (side.manager, [&] { return endpoint.received.size () == 1; }));
}

TEST (TcpBadInput, PeerThatNeverReadsDoesNotHoldTheCycleForLong)
{
	PeerServer server;
	LocalNetworkInfo network;
	ConnectionManager manager (&network);
	ASSERT_NE (manager.addOutgoingConnection (loopbackTarget (server.port)), 0);
	Connection* connection = manager.getOutgoing ()[0];
	Bytes data (16000, 0x5A);
	// 1000 events of 16000 data bytes make 16 million bytes, meant to overfill the socket buffers.
	for (int i = 0; i < 1000; i++)
		connection->post (jsonMessage (1, 2, data));

	std::unique_ptr<Peer> peer;
	ManualClock clock;
	int64_t longest = 0;
	for (int cycle = 0; cycle < 40 && !connection->isFailed (); cycle++)
	{
		int64_t start = clock.now ();
		manager.processConnections (false);
		longest = std::max (longest, clock.now () - start);
		// The connection is opened by a cycle, so the peer can be accepted only from inside the
		// loop; a wait of 0 adds no delay.
		if (!peer)
			peer = server.accept (0);
	}
	ASSERT_TRUE (peer) << "the peer took the connection but reads nothing";
	// One stalled send may use up its whole limit; the extra 1000 allows for the rest of the
	// cycle.
	EXPECT_LT (longest, Socket::kSendStallLimit + 1000);
	// Both outcomes are accepted: the connection gave up on the peer, or output is still waiting.
	EXPECT_TRUE (connection->isFailed () || connection->hasWaiting ());
}
