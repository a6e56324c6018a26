// Delivery guarantees of the TCP connections: every record written before a
// hang-up arrives, any write pattern of the peer is read in full, and one
// record that cannot be written does not take the others with it.

#include "activity/NetworkActivityManager.h"

#include "TcpTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace TcpTest;

namespace {

// The index goes into both the path and the value, so record 7 carries "dev/p7" and 7.0 and no two
// records of a stream are alike. The braces zero the remaining fields, which leaves the sender id
// a at 0.
ParamValueEvent paramValue (uint32_t b, int index)
{
	ParamValueEvent record {};
	record.type = ParamValueEvent::kType;
	record.size = sizeof (record);
	record.b = b;
	std::snprintf (record.path, sizeof (record.path), "dev/p%d", index);
	record.value = float (index);
	return record;
}

/** count distinct parameter records, framed one after another. */
Bytes paramValueStream (uint32_t target, int count)
{
	Bytes bytes;
	// Forty bytes per framed record is only a size hint; insert still grows the buffer if the
	// records need more.
	bytes.reserve (size_t (count) * 40);
	for (int i = 0; i < count; i++)
	{
		Bytes record = frame (paramValue (target, i));
		bytes.insert (bytes.end (), record.begin (), record.end ());
	}
	return bytes;
}

} // namespace

// Each keep-alive frame is 12 bytes, so the counts put 1548, 3600 and 12000 bytes in front of the
// close. Endpoint and manager are new for each count, so nothing received in one round is counted
// in the next.
TEST (TcpDelivery, EveryRecordWrittenBeforeAHangUpIsDelivered)
{
	for (int count : {129, 300, 1000})
	{
		RecordingEndpoint endpoint;
		ListeningManager side;
		std::unique_ptr<Peer> peer = side.connectPeer ();
		ASSERT_TRUE (peer);
		Bytes stream;
		for (int i = 0; i < count; i++)
		{
			Bytes record = frame (keepAlive (1, uint32_t (endpoint.id)));
			stream.insert (stream.end (), record.begin (), record.end ());
		}
		ASSERT_TRUE (peer->write (stream));
		// The peer goes away before the pump below starts, so the manager can meet the end of the
		// stream while records are still unread.
		peer.reset ();
		// The wait is for the connection to disappear, not for the records. If the manager dropped
		// it before reading everything, the count below would fall short.
		pump (side.manager, [&] { return side.manager.getIncoming ().isEmpty (); });
		EXPECT_EQ (endpoint.received.size (), size_t (count)) << count << " records, then a close";
		EXPECT_TRUE (side.manager.getIncoming ().isEmpty ()) << "the hang-up still ends the connection";
	}
}

TEST (TcpDelivery, AnySenderPatternIsDeliveredInFull)
{
	struct Case
	{
		const char* name;
		int records;
		// Zero stands for the whole stream in a single write.
		size_t writeSize; ///< bytes per write of the peer
	} cases[] = {
		{"records packed into 4096-byte writes", 25000, 4096},
		{"one write of a megabyte", 25000, 0},
	};
	for (const Case& c : cases)
	{
		RecordingEndpoint endpoint;
		ListeningManager side;
		std::unique_ptr<Peer> peer = side.connectPeer ();
		ASSERT_TRUE (peer);
		Bytes stream = paramValueStream (uint32_t (endpoint.id), c.records);
		size_t writeSize = c.writeSize ? c.writeSize : stream.size ();
		// The peer writes on a second thread while this one pumps the manager. On a single thread,
		// a write that blocks for lack of room would keep the pump that makes room from running.
		std::thread writer ([&] {
			for (size_t at = 0; at < stream.size (); at += writeSize)
			{
				// The last write is cut to what is left: 10000 bytes in steps of 4096 go out as
				// 4096, 4096 and 1808.
				size_t n = std::min (writeSize, stream.size () - at);
				if (!peer->write (Bytes (stream.begin () + long (at), stream.begin () + long (at + n))))
					break;
			}
		});
		bool all = pump (
			side.manager, [&] { return endpoint.received.size () == size_t (c.records); }, 100000);
		// The lambda holds peer, stream and writeSize by reference, and destroying an unjoined
		// std::thread ends the program, so the join comes before the scope closes.
		writer.join ();
		EXPECT_TRUE (all) << c.name << ": " << endpoint.received.size () << " of " << c.records;
	}
}

// The bad record is posted third of four, so the test sees both that earlier records survive it
// and that the one behind it still goes out.
TEST (TcpDelivery, RecordThatCannotBeWrittenIsDroppedAloneAndTheRestIsSentAndCounted)
{
	SocketTest::ReportCollector reports;
	PeerServer server;
	LocalNetworkInfo network;
	ConnectionManager manager (&network);
	ASSERT_NE (manager.addOutgoingConnection (loopbackTarget (server.port)), 0);
	Connection* connection = manager.getOutgoing ()[0];
	ParamStringEvent bad {};
	bad.type = ParamStringEvent::kType;
	bad.size = sizeof (bad);
	std::memset (bad.text, 'x', sizeof (bad.text)); // no terminating zero
	// The counters belong to a process-wide instance and may hold traffic of earlier tests, so
	// they are cleared before the first post.
	NetworkActivityManager::instance ().resetCounters ();
	connection->post (keepAlive (1, 2));
	connection->post (keepAlive (1, 3));
	connection->post (bad);
	connection->post (keepAlive (1, 4));
	manager.processConnections (false);
	std::unique_ptr<Peer> peer = server.accept ();
	ASSERT_TRUE (peer);
	EXPECT_FALSE (connection->isFailed ());
	Bytes header, payload;
	std::vector<uint32_t> targets;
	// Bytes 4 and 5 of the payload hold the target id, low byte first, so 2 and 0 give 2. The loop
	// also ends on a failed read, and the comparison then shows which targets are absent.
	while (targets.size () < 3 && peer->readRecord (header, payload))
		targets.push_back (uint32_t (payload[4] | payload[5] << 8));
	EXPECT_EQ (targets, (std::vector<uint32_t> {2, 3, 4}));
	const TransportCounters& counters =
		NetworkActivityManager::instance ().getCounters ()->transports[NetworkActivityCounters::kOutgoingConnection];
	// Three records of 6 header and 6 payload bytes make 36; the dropped one adds to neither
	// counter.
	EXPECT_EQ (counters.eventsSent, 3u);
	EXPECT_EQ (counters.bytesSent, 3u * 12u);
	bool reported = false;
	for (const std::string& text : reports.texts ())
		reported = reported || text.find ("cannot be written") != std::string::npos;
	EXPECT_TRUE (reported);
}

TEST (TcpDelivery, RepeatedStartsNeverOverrunTheListenerList)
{
	LocalNetworkInfo network;
	ConnectionManager manager (&network);
	// No stop comes between the starts, and the last three go past the limit, where the count has
	// to stay at kMaxListeners.
	for (int i = 0; i < ConnectionManager::kMaxListeners + 3; i++)
		manager.startListening ();
	EXPECT_EQ (manager.countListeners (), ConnectionManager::kMaxListeners);
	manager.stopListening ();
	EXPECT_EQ (manager.countListeners (), 0);
}
