// The server-side client registry: time-outs on a hand-driven clock, the
// dispatch of events by type, and sends to one client or to all.

#include "client/ServerEndpoint.h"

#include "ManagerTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ManagerTest;

namespace {

/** Records which of its operations the base called. */
class RecordingServer: public ServerEndpoint
{
public:
	explicit RecordingServer (Node& node)
	: ServerEndpoint (&node.manager, &node.manager.getFileTransferManager ())
	{}

	std::vector<std::string> calls;
	std::vector<uint32_t> timedOut;
	int afterEvents = 0;
	int changes = 0;

	// Until this is called the endpoint id stays 0, which is why the reports in these tests speak
	// of server 0. A registered server must be taken out of the manager again before it is
	// destroyed.
	void registerWith (Node& node)
	{
		int32_t id = 0;
		node.manager.addEndpoint (&id, this);
		endpointId = uint32_t (id);
	}

protected:
	// Time comes from the clock that ManualClock drives, so advancing it in a test moves the
	// server's time.
	int64_t now () override { return ZQ::Clock::now (); }
	void onParameterEvent (ZqEventRecord*) override { calls.push_back ("parameter"); }
	void onMessage (ZqEventRecord*) override { calls.push_back ("message"); }
	void onBlobEvent (ZqEventRecord*) override { calls.push_back ("blob"); }
	void onFileRequest (ZqEventRecord*) override { calls.push_back ("request"); }
	void onTimecodeEvent (ZqEventRecord*) override { calls.push_back ("timecode"); }
	void onMiEvent (ZqEventRecord*) override { calls.push_back ("typeinfo"); }
	void onClientTimedOut (ClientRecord& client) override { timedOut.push_back (client.clientId); }
	void onClientsChanged () override { changes++; }
	void afterEvent () override { afterEvents++; }
};

// The first value is the sender, which the server looks up among its clients; the target stays 0.
KeepAliveEvent keepAliveFrom (uint32_t client)
{
	return EventRecordTest::plainRecord<KeepAliveEvent> (client, 0);
}

} // namespace

// Checks run at 0, 1500, 3000, 4500 and 6000 ms. Client 5 is still there at 4500 and goes at 6000.
// Client 6 sends at 3000, so at the last check it has been silent for only 3000 ms.
TEST (ServerEndpoint, ASilentClientGoesAtTheNextCheckOneThatSentAKeepAliveStays)
{
	ManualClock clock;
	Node node ("endpoint-timeout");
	RecordingServer server (node);
	server.attachClient (5);
	server.attachClient (6);
	server.checkTimeouts ();
	for (int step = 1; step <= 4; step++)
	{
		// A step of 1500 ms is just long enough for the next check to run, and short of the 3000
		// ms gap at which a check refreshes the clients instead.
		clock.advance (1500);
		if (step == 2)
		{
			KeepAliveEvent alive = keepAliveFrom (6);
			server.onEvent (nullptr, &alive);
		}
		server.checkTimeouts ();
		if (step < 4)
		{
			EXPECT_EQ (server.countClients (), 2) << "after " << step * 1500 << " ms";
		}
	}
	EXPECT_FALSE (server.hasClient (5)) << "silent for 6000 ms";
	EXPECT_TRUE (server.hasClient (6)) << "its keep-alive came 3000 ms ago";
	EXPECT_EQ (server.timedOut, std::vector<uint32_t> {5});
	// One call in all, for two attachments and one removal.
	EXPECT_EQ (server.changes, 1);
}

TEST (ServerEndpoint, ChecksCloserThan1500MsDoNothing)
{
	ManualClock clock;
	Node node ("endpoint-interval");
	RecordingServer server (node);
	server.attachClient (5);
	server.checkTimeouts ();
	// The client is overdue by far from here on, so only the interval between checks can keep it.
	server.findClient (5)->lastSeen = clock.now () - 10000;
	clock.advance (1499);
	server.checkTimeouts ();
	EXPECT_TRUE (server.hasClient (5));
	// The total is now exactly 1500 ms since the check that ran, and that is enough: the limit is
	// inclusive.
	clock.advance (1);
	server.checkTimeouts ();
	EXPECT_FALSE (server.hasClient (5));
}

// Both clients start 5000 ms back. After a gap of 2999 ms they have been silent for 7999 ms and
// are dropped. After 3000 ms they have been silent for 8000 ms, yet they stay, because so long a
// gap sets lastSeen to the current time.
TEST (ServerEndpoint, AGapOf3000MsBetweenChecksRefreshesEveryClientInsteadOfDroppingThem)
{
	struct Case
	{
		int64_t gap;
		bool stays;
	};
	for (Case test : {Case {2999, false}, Case {3000, true}, Case {60000, true}})
	{
		ManualClock clock;
		Node node ("endpoint-gap");
		RecordingServer server (node);
		server.attachClient (5);
		server.attachClient (6);
		server.checkTimeouts ();
		server.findClient (5)->lastSeen = clock.now () - 5000;
		server.findClient (6)->lastSeen = clock.now () - 5000;
		clock.advance (test.gap);
		server.checkTimeouts ();
		EXPECT_EQ (server.hasClient (5), test.stays) << "gap " << test.gap;
		EXPECT_EQ (server.hasClient (6), test.stays) << "gap " << test.gap;
		if (test.stays)
		{
			EXPECT_EQ (server.findClient (5)->lastSeen, clock.now ());
		}
	}
}

TEST (ServerEndpoint, OneIdAttachedTwiceKeepsOneRecordAndIdZeroIsNone)
{
	ManualClock clock;
	SocketTest::ReportCollector reports;
	Node node ("endpoint-attach");
	RecordingServer server (node);
	ServerEndpoint::ClientRecord* first = server.attachClient (9);
	ASSERT_NE (first, nullptr);
	// Attaching a known id hands back the existing record and is not reported again.
	EXPECT_EQ (server.attachClient (9), first);
	EXPECT_EQ (server.countClients (), 1);
	EXPECT_EQ (server.attachClient (0), nullptr);
	EXPECT_EQ (reports.count ("Client 9 attached to server 0"), 1);

	EXPECT_TRUE (server.removeClient (9));
	// A second removal finds nothing, returns false and adds no report.
	EXPECT_FALSE (server.removeClient (9));
	EXPECT_FALSE (server.hasClients ());
	EXPECT_EQ (reports.count ("Client 9 removed from server 0"), 1);
}

// Only the type differs between the events. A null call means that none of the recorded operations
// ran, but afterEvent still has to.
TEST (ServerEndpoint, EventsGoToTheOperationOfTheirTypeAndEveryOneEndsWithAfterEvent)
{
	ManualClock clock;
	Node node ("endpoint-dispatch");
	RecordingServer server (node);
	struct Case
	{
		uint32_t type;
		const char* call; ///< null: handled by a manager
	};
	const Case cases[] = {
		{JsonMessageEvent::kType, "message"},
		{BinaryJsonMessageEvent::kType, "message"},
		{CompressedJsonMessageEvent::kType, "message"},
		{CompressedBinaryJsonMessageEvent::kType, "message"},
		{FileRequestEvent::kType, "request"},
		{BinaryObjectEvent::kType, "blob"},
		{ParamColorEvent::kType, "parameter"},
		{ParamEditEvent::kType, "parameter"},
		{ParamIncrementEvent::kType, "parameter"},
		{ParamTextEvent::kType, "parameter"},
		{ParamStringEvent::kType, "parameter"},
		{ParamValueEvent::kType, "parameter"},
		{TaggedValuesEvent::kType, "timecode"},
		{TypeInfoEvent::kType, "typeinfo"},
		{ParamListEvent::kType, nullptr},
		{ParamRangeEvent::kType, nullptr},
		{KeepAliveEvent::kType, nullptr},
		{FileAbortEvent::kType, nullptr},
		{NoOperationEvent::kType, nullptr},
	};
	int index = 0;
	for (const Case& test : cases)
	{
		// The largest record of the list, zeroed, with the case's type.
		ParamListEvent record {};
		record.type = test.type;
		record.size = sizeof (record);
		server.calls.clear ();
		server.onEvent (nullptr, &record);
		if (test.call)
			EXPECT_EQ (server.calls, std::vector<std::string> {test.call}) << std::hex << test.type;
		else
			EXPECT_TRUE (server.calls.empty ()) << std::hex << test.type;
		// The count is not cleared between cases, so it must grow by exactly one per event,
		// handled by an operation or not.
		EXPECT_EQ (server.afterEvents, ++index);
	}
}

// No check for time-outs runs here, so the client survives the two jumps of 5000 ms. The abort
// moves lastSeen to the current time; the message leaves it there, 5000 ms behind after the second
// jump.
TEST (ServerEndpoint, FileEventsAndKeepAlivesTouchTheirSender)
{
	ManualClock clock;
	Node node ("endpoint-touch");
	RecordingServer server (node);
	server.attachClient (7);
	clock.advance (5000);
	FileAbortEvent abort = EventRecordTest::plainRecord<FileAbortEvent> (7, 0);
	server.onEvent (nullptr, &abort);
	EXPECT_EQ (server.findClient (7)->lastSeen, clock.now ());
	clock.advance (5000);
	JsonMessageEvent message = EventRecordTest::plainRecord<JsonMessageEvent> (7, 0);
	server.onEvent (nullptr, &message);
	EXPECT_EQ (server.findClient (7)->lastSeen, clock.now () - 5000) << "messages touch nobody by themselves";
}

TEST (ServerEndpoint, ATimedOutClientLosesItsTransfersWithAnAbortARemovedOneWithout)
{
	ManualClock clock;
	SocketTest::ReportCollector reports;
	Node node ("endpoint-transfers");
	RecordingServer server (node);
	struct NullHandler: IFileTransferHandler
	{
		bool fillBlock (FileDataEvent&) override { return false; }
		bool onBlock (const FileDataEvent&, double) override { return true; }
		// Counts the call instead of deleting the handler, which lives on the stack and serves
		// both transfers.
		void release () override { released++; }
		int released = 0;
	} handler;
	FileTransferManager& transfers = node.manager.getFileTransferManager ();
	for (uint32_t client : {11u, 12u})
	{
		server.attachClient (client);
		auto request = EventRecordTest::plainRecord<FileRequestEvent> (client, 1);
		// The client's number doubles as the transfer id, so the two transfers can be told apart.
		request.transferId = client;
		ASSERT_EQ (transfers.acceptRequest (&handler, IFileTransferManager::kReceiving, request), 0);
	}
	// This first check starts the interval; the four steps below then add up to 6000 ms of silence
	// for client 12.
	server.checkTimeouts ();
	EXPECT_TRUE (server.removeClient (11));
	// Removing client 11 ends its transfer at once and leaves the one of client 12 alone.
	EXPECT_EQ (handler.released, 1);
	EXPECT_EQ (transfers.getEntries ().count (), 1);

	for (int step = 0; step < 4; step++)
	{
		clock.advance (1500);
		server.checkTimeouts ();
	}
	EXPECT_FALSE (server.hasClients ());
	EXPECT_EQ (handler.released, 2);
	EXPECT_FALSE (transfers.isActive ());
	EXPECT_EQ (reports.count ("Client 12 removed from server 0 - TIMED OUT!"), 1);
}

// The clock does not move here: the mark alone sends client 3 through onClientTimedOut, and the
// unmarked client 4 stays.
TEST (ServerEndpoint, MarkedClientsAreRemovedAsTimedOut)
{
	ManualClock clock;
	Node node ("endpoint-marked");
	RecordingServer server (node);
	server.attachClient (3);
	server.attachClient (4);
	server.findClient (3)->remove = true;
	server.removeMarkedClients ();
	EXPECT_EQ (server.timedOut, std::vector<uint32_t> {3});
	EXPECT_TRUE (server.hasClient (4));
}

TEST (ServerEndpoint, SendsStampTheEndpointAndReachEveryClient)
{
	ManualClock clock;
	Node node ("endpoint-send");
	RecordingServer server (node);
	server.registerWith (node);
	ClientEndpoint first (node.manager);
	ClientEndpoint second (node.manager);
	server.attachClient (uint32_t (first.id));
	server.attachClient (uint32_t (second.id));

	// Sender and target are both 0, so the endpoint id that the clients find in a below must have
	// been filled in while sending.
	ParamValueEvent value = paramValue (0, 0, "Speaker/volume", 0.5f);
	server.sendToAll (value);
	KeepAliveEvent single = EventRecordTest::plainRecord<KeepAliveEvent> (0, uint32_t (second.id));
	server.send (single);
	std::string longText (2000, 'x');
	server.sendDebugText (longText.c_str (), uint32_t (first.id));
	// Each client waits for two events: the value for both, then the text for the first and the
	// keep-alive for the second.
	ASSERT_TRUE (run (clock, {&node}, [&] { return first.received.size () == 2 && second.received.size () == 2; }));

	for (ClientEndpoint* client : {&first, &second})
	{
		ASSERT_EQ (client->of (ParamValueEvent::kType).size (), 1u);
		EXPECT_EQ (client->of (ParamValueEvent::kType)[0].a, server.getEndpointId ());
		EXPECT_FLOAT_EQ (client->of (ParamValueEvent::kType)[0].value, 0.5f);
	}
	EXPECT_EQ (second.of (KeepAliveEvent::kType).size (), 1u);
	EXPECT_EQ (first.of (DebugTextEvent::kType).size (), 1u);
	// afterEvent runs once per call and not once per receiver, so sendToAll with two clients
	// counts as one.
	EXPECT_EQ (server.afterEvents, 3) << "sendToAll, send and sendDebugText";
	// The server is declared after the node and is destroyed before it, so it has to leave the
	// manager while it still exists.
	node.manager.removeEndpoint (&server);
}
