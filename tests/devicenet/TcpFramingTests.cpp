/*
 * Checks how records are framed on a TCP stream and how sender and target ids change on the way
 * through a connection. For the outgoing direction a ConnectionManager connects to a PeerServer,
 * and the test reads raw headers and payloads at the far end. For the incoming direction a Peer
 * writes prepared bytes to a ListeningManager, and a RecordingEndpoint or the peer itself shows
 * the result. The tests write or post first, then pump the manager until a condition holds, and
 * only then compare. The endpoint registry, event factory and activity counters are process-wide
 * instances shared by the tests.
 */
#include "TcpTestSupport.h"

#include "activity/NetworkActivityManager.h"

#include <thread>

using namespace ZQ;

using namespace SocketTest;
using namespace TcpTest;

TEST (TcpFraming, OutgoingRecordIsPrefixVersionLittleEndianLengthAndPayload)
{
	PeerServer server;
	LocalNetworkInfo network;
	ConnectionManager manager (&network);
	// Two ids are in play: 42 is the endpoint's id on the server's side, while the returned
	// serverId is the local id that stands for it.
	int32_t serverId = manager.addOutgoingConnection (loopbackTarget (server.port, 42));
	ASSERT_GE (serverId, EndpointRegistry::kBaseId);

	NetworkActivityManager& activity = NetworkActivityManager::instance ();
	activity.resetCounters ();
	ParamValueEvent record {};
	record.type = ParamValueEvent::kType;
	record.size = sizeof (record);
	record.a = 101;
	record.b = uint32_t (serverId);
	std::strcpy (record.path, "a/b");
	record.value = 1.0f;
	// Posting straight on the connection bypasses the registry, so this first record goes out with
	// serverId unchanged as its target.
	ASSERT_EQ (manager.getOutgoing ()[0]->post (record), 1);
	// The program addresses the server's id; the proxy turns it into the server's own id.
	EventObject* routed = EventFactory::instance ().clone (record);
	// The second copy goes through the registry and is drained at once, so both records are with
	// the connection before the pump starts and arrive in this order.
	EndpointRegistry::instance ().post (routed);
	EndpointRegistry::instance ().drain ();

	std::unique_ptr<Peer> peer;
	ASSERT_TRUE (pump (manager, [&] {
		// accept runs only while there is no peer; afterwards the pointer is moved out and back
		// in, so later rounds keep the same connection. The condition also needs an empty queue,
		// otherwise the counters could be read too early.
		return (peer = peer ? std::move (peer) : server.accept (1)) != nullptr &&
		       !manager.getOutgoing ()[0]->hasWaiting ();
	}));
	Bytes header, payload;
	ASSERT_TRUE (peer->readRecord (header, payload));
	// The last two bytes are the length, low byte first: 16 payload bytes, without the 6 of the
	// header.
	EXPECT_EQ (header, (Bytes {'Z', 'Q', 0x00, 0x01, 16, 0x00}));
	// 0x65 is the sender 101, the target follows with its low byte first, and the last four bytes
	// are 1.0f in little-endian order.
	EXPECT_EQ (payload, (Bytes {0x50, 0x56, 0x65, 0x00, uint8_t (serverId & 0xFF), uint8_t (serverId >> 8), 'a', '/',
	                            'b', 0, 0, 0, 0, 0, 0x80, 0x3F}))
		<< "the record posted on the connection keeps its ids";
	ASSERT_TRUE (peer->readRecord (header, payload));
	EXPECT_EQ (payload[4], 42) << "the routed copy targets the server's own endpoint id";
	EXPECT_EQ (payload[5], 0);

	const TransportCounters& outgoing =
		activity.getCounters ()->transports[NetworkActivityCounters::kOutgoingConnection];
	EXPECT_EQ (outgoing.eventsSent, 2u);
	// Each record is 6 header bytes plus 16 payload bytes, so two make 44.
	EXPECT_EQ (outgoing.bytesSent, 2u * 22u) << "header bytes count";
	EXPECT_EQ (activity.getCounters ()->transports[NetworkActivityCounters::kAcceptedConnection].eventsSent, 0u);
}

TEST (TcpFraming, TwoRecordsInOneSegmentAreBothDeliveredInOneCycle)
{
	RecordingEndpoint endpoint;
	ListeningManager side;
	std::unique_ptr<Peer> peer = side.connectPeer ();
	ASSERT_TRUE (peer);

	Bytes both = frame (keepAlive (5, uint32_t (endpoint.id)));
	Bytes second = frame (keepAlive (6, uint32_t (endpoint.id)));
	both.insert (both.end (), second.begin (), second.end ());
	ASSERT_TRUE (peer->write (both));
	// The pump stops at the first round that has delivered anything, so finding two records
	// afterwards proves that one round handled both.
	ASSERT_TRUE (pump (side.manager, [&] { return !endpoint.received.empty (); }));
	ASSERT_EQ (endpoint.received.size (), 2u) << "both records arrive in the same cycle";
	EXPECT_NE (endpoint.received[0].a, endpoint.received[1].a) << "two remote senders, two proxies";
}

TEST (TcpFraming, RecordSplitOverSegmentsIsDeliveredOnceWhole)
{
	RecordingEndpoint endpoint;
	ListeningManager side;
	std::unique_ptr<Peer> peer = side.connectPeer ();
	ASSERT_TRUE (peer);

	Bytes data (3000);
	// The bytes vary with their position, so pieces joined in the wrong order or with a gap give
	// different data.
	for (size_t i = 0; i < data.size (); i++)
		data[i] = uint8_t (i * 7);
	Bytes record = frame (jsonMessage (5, uint32_t (endpoint.id), data));
	// Cut inside the header, then twice inside the payload.
	const size_t cuts[] = {0, 3, 1000, 2500, record.size ()};
	for (int piece = 0; piece < 4; piece++)
	{
		ASSERT_TRUE (
			peer->write (Bytes (record.begin () + long (cuts[piece]), record.begin () + long (cuts[piece + 1]))));
		// The condition is never true, so the pump uses up its limit of 3 and gives the manager
		// the chance to deliver an incomplete record.
		pump (
			side.manager, [] { return false; }, 3);
		if (piece < 3)
		{
			EXPECT_TRUE (endpoint.received.empty ()) << "piece " << piece;
		}
	}
	ASSERT_TRUE (pump (side.manager, [&] { return !endpoint.received.empty (); }));
	// Further rounds after the delivery would bring out a second copy of the record.
	pump (
		side.manager, [] { return false; }, 3);
	ASSERT_EQ (endpoint.received.size (), 1u);
	EXPECT_EQ (endpoint.received[0].type, JsonMessageEvent::kType);
	EXPECT_EQ (endpoint.received[0].data, data);
	EXPECT_FALSE (side.incoming ()->isFailed ());
}

TEST (TcpFraming, PayloadLimitVersionAndPrefixRules)
{
	// The largest payload: a JM whose 6-byte header and 4-byte length leave 16374 data bytes.
	Bytes largest (StreamFraming::kMaxPayload - 10, 0xA5);

	// One row is a complete byte stream with the expected fate of the connection and the types
	// delivered, in order. In the rows that skip something, a good keep-alive follows the odd
	// record and proves that reading resumed at the right byte.
	struct Case
	{
		const char* rule;
		Bytes stream;
		bool connectionSurvives;
		std::vector<uint32_t> deliveredTypes;
	};
	RecordingEndpoint endpoint;
	const uint32_t id = uint32_t (endpoint.id);
	// The bare 6-byte payload is kept apart so that the rows can put different headers in front of
	// it, including the handmade one with length 6.
	Bytes ka = payloadOf (keepAlive (5, id));
	const Case cases[] = {
		{"length 16384 is accepted", frame (jsonMessage (5, id, largest)), true, {JsonMessageEvent::kType}},
		{"length 16385 closes the connection", frame (Bytes (16385, 0), 0, 1), false, {}},
		{"another version is skipped and the next record read",
	     concat ({frame (ka, 0, 2), frame (ka)}),
	     true,
	     {KeepAliveEvent::kType}},
		{"wrong prefix closes the connection", concat ({Bytes {'Z', 'X', 0, 1, 6, 0}, ka, frame (ka)}), false, {}},
		{"an undecodable payload is skipped silently",
	     concat ({frame (Bytes {0x50, 0x42, 0, 0, 0, 0}), frame (ka)}),
	     true,
	     {KeepAliveEvent::kType}},
		{"an empty payload is skipped", concat ({frame (Bytes {}), frame (ka)}), true, {KeepAliveEvent::kType}}};
	// Confirms that the first row really sits on the limit: 6 header bytes, 10 bytes before the
	// data and 16374 data bytes make 6 + 16384.
	ASSERT_EQ (frame (jsonMessage (5, id, largest)).size (), size_t (6 + 16384));

	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.rule);
		// The endpoint serves all rows and must be emptied, while the manager and peer are built
		// anew because some rows end with the connection closed.
		endpoint.received.clear ();
		ListeningManager side;
		std::unique_ptr<Peer> peer = side.connectPeer ();
		ASSERT_TRUE (peer);
		ASSERT_TRUE (peer->write (c.stream));
		if (c.connectionSurvives)
		{
			ASSERT_TRUE (pump (side.manager, [&] { return endpoint.received.size () >= c.deliveredTypes.size (); }));
			// Extra rounds after the expected records let a surplus record or a late close show up
			// before the checks.
			pump (
				side.manager, [] { return false; }, 3);
			EXPECT_EQ (side.manager.getIncoming ().count (), 1);
		}
		else
			EXPECT_TRUE (pump (side.manager, [&] { return side.manager.getIncoming ().isEmpty (); }));
		// The counts must match before the loop below uses one index for both lists.
		ASSERT_EQ (endpoint.received.size (), c.deliveredTypes.size ());
		for (size_t i = 0; i < c.deliveredTypes.size (); i++)
			EXPECT_EQ (endpoint.received[i].type, c.deliveredTypes[i]);
	}
}

// The test creates no endpoint of its own: the query goes from 5 to 7, and the reply must come
// back from 7 to 5 with the same data.
TEST (TcpFraming, EchoQueryComesBackWithIdsSwappedAndBytesEqual)
{
	ListeningManager side;
	std::unique_ptr<Peer> peer = side.connectPeer ();
	ASSERT_TRUE (peer);

	Bytes data = {'p', 'i', 'n', 'g', 0, 1, 2, 255};
	EchoQueryEvent query {};
	query.type = EchoQueryEvent::kType;
	query.size = sizeof (query);
	query.a = 5;
	query.b = 7;
	// The record only points at the bytes, so data has to stay alive until the query has been
	// framed.
	query.data = data.data ();
	query.length = uint32_t (data.size ());
	ASSERT_TRUE (peer->write (frame (query)));

	ASSERT_TRUE (pump (side.manager, [&] { return peer->socket->waitReadable (0); }));
	Bytes header, payload;
	ASSERT_TRUE (peer->readRecord (header, payload));
	EventObject* reply = EventFactory::instance ().readEvent (payload.data (), int32_t (payload.size ()));
	ASSERT_NE (reply, nullptr);
	const EchoReplyEvent& record = *static_cast<const EchoReplyEvent*> (reply->record ());
	EXPECT_EQ (record.type, EchoReplyEvent::kType);
	EXPECT_EQ (record.a, 7u);
	EXPECT_EQ (record.b, 5u) << "the reply reaches the sender by its own id, not by its proxy";
	EXPECT_EQ (Bytes (record.data, record.data + record.length), data);
	// The record is reached through the reply object, so the release waits until the last
	// comparison is done.
	reply->release ();
}

// Follows one id both ways: remote sender 9 appears locally as a proxy id, and an answer to that
// proxy leaves with 9 as its target again.
TEST (TcpFraming, ReplyToARemoteSenderGoesBackOverItsConnectionWithItsOwnId)
{
	RecordingEndpoint endpoint;
	ListeningManager side;
	std::unique_ptr<Peer> peer = side.connectPeer ();
	ASSERT_TRUE (peer);
	ASSERT_TRUE (peer->write (frame (keepAlive (9, uint32_t (endpoint.id)))));
	ASSERT_TRUE (pump (side.manager, [&] { return !endpoint.received.empty (); }));
	uint32_t proxyId = endpoint.received[0].a;
	EXPECT_GE (proxyId, uint32_t (EndpointRegistry::kBaseId));

	KeepAliveEvent answer = keepAlive (uint32_t (endpoint.id), proxyId);
	// There is no drain here, unlike in the first test, so the pump itself has to bring the answer
	// from the registry to the connection.
	EndpointRegistry::instance ().post (EventFactory::instance ().clone (answer));
	ASSERT_TRUE (pump (side.manager, [&] { return peer->socket->waitReadable (0); }));
	Bytes header, payload;
	ASSERT_TRUE (peer->readRecord (header, payload));
	EXPECT_EQ (payload, payloadOf (keepAlive (uint32_t (endpoint.id), 9)));
}

TEST (TcpFraming, SlowReaderReceivesEveryRecordInOrderByteEqual)
{
	PeerServer server;
	LocalNetworkInfo network;
	ConnectionManager manager (&network);
	ASSERT_NE (manager.addOutgoingConnection (loopbackTarget (server.port)), 0);
	Connection* connection = manager.getOutgoing ()[0];

	const int kRecords = 3000;
	auto contentOf = [] (int index) {
		// Sizes run from 200 to 899 bytes and start over every 700 records. The content depends on
		// the index too, so sender and reader can each build record i without sharing a buffer.
		Bytes data (200 + size_t (index % 700));
		for (size_t i = 0; i < data.size (); i++)
			data[i] = uint8_t (index * 31 + int (i));
		return data;
	};
	// All records, about 1.6 MB of data, are queued before the first pump, and each post must
	// report 1, so none may be refused for lack of room.
	for (int i = 0; i < kRecords; i++)
	{
		Bytes data = contentOf (i);
		ASSERT_EQ (connection->post (jsonMessage (1, 2, data)), 1);
	}

	std::unique_ptr<Peer> peer;
	ASSERT_TRUE (pump (manager, [&] { return (peer = peer ? std::move (peer) : server.accept (1)) != nullptr; }));

	// A reader that takes small bites, each a blocking read of its own: the
	// socket fills and the connection has to wait for room again and again.
	int correct = 0;
	std::thread reader ([&] {
		for (int i = 0; i < kRecords; i++)
		{
			Bytes header = peer->read (StreamFraming::kHeaderSize);
			// A short header means the stream ended early; returning here leaves correct below
			// kRecords, which fails the test.
			if (header.size () != 6)
				return;
			Bytes payload;
			size_t length = StreamFraming::readLength (header.data ());
			while (payload.size () < length)
			{
				// The bite never reaches past the current record: a payload of 210 bytes is read
				// as 61, 61, 61 and 27.
				Bytes bite = peer->read (std::min<size_t> (61, length - payload.size ()));
				if (bite.empty ())
					return;
				payload.insert (payload.end (), bite.begin (), bite.end ());
			}
			Bytes data = contentOf (i);
			// The reader stops at the first mismatch, so correct counts an unbroken run from
			// record 0 and a swapped pair cannot go unnoticed.
			if (payload != payloadOf (jsonMessage (1, 2, data)))
				return;
			correct++;
		}
	});
	bool drained = pump (
		manager, [&] { return !connection->hasWaiting (); }, 100000);
	// An empty queue only means that the manager has handed everything over; the reader may still
	// be behind. The join waits for it and also makes correct, a plain int written by that thread,
	// readable here.
	reader.join ();
	EXPECT_TRUE (drained);
	EXPECT_FALSE (connection->isFailed ());
	EXPECT_EQ (correct, kRecords);
}
