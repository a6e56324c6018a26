/*
 * Drives the file transfer manager through whole transfers and checks how each one ends. Two
 * in-memory handlers stand at the ends: one cuts a byte vector into blocks, the other appends
 * blocks that arrive in order. Some tests let a transfer run inside one node or between two
 * connected nodes, others play the absent side by handing records straight to the manager's
 * onEvent. Time comes from a manual clock moved by the tests, so limits can be checked to the
 * millisecond. The manager holds plain pointers to handlers that live on the stack, so a transfer
 * has to end before its handler goes out of scope.
 */
#include "ManagerTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace ManagerTest;

namespace {

// Release only sets a flag here: the tests own the handler on their stack and still read it after
// the manager has let go.
class SendingFile: public IFileTransferHandler
{
public:
	explicit SendingFile (Bytes contents)
	: contents (std::move (contents))
	{}
	// Each call continues where the last one stopped. With 5000 bytes and blocks of 4096, the
	// first call gives offset 0, length 4096 and kMore, the second offset 4096, length 904 and
	// kLast. Empty contents give one block of length 0 that is already kLast.
	bool fillBlock (FileDataEvent& record) override
	{
		size_t n = std::min (size_t (FileDataEvent::kMaxData), contents.size () - at);
		std::memcpy (record.data, contents.data () + at, n);
		record.offset = uint32_t (at);
		record.totalSize = uint32_t (contents.size ());
		record.length = uint16_t (n);
		// The position has to move before the status is chosen, since the status tells whether
		// anything is left after this block.
		at += n;
		record.status = at < contents.size () ? FileDataEvent::kMore : FileDataEvent::kLast;
		// False with a filled record means the block must not go out; the "last block not sent"
		// row uses this to make a sender fail at its very end.
		return !(refuseLast && record.status == FileDataEvent::kLast);
	}
	bool onBlock (const FileDataEvent&, double) override { return false; }
	void release () override { released = true; }

	Bytes contents;
	size_t at = 0;
	bool released = false;
	bool refuseLast = false; ///< the last block is filled but not to be sent
};

class ReceivingFile: public IFileTransferHandler
{
public:
	bool fillBlock (FileDataEvent&) override { return false; }
	bool onBlock (const FileDataEvent& record, double) override
	{
		// Blocks are taken strictly in sequence: the offset must equal the bytes held so far.
		// After one block of 4096 bytes, a block at 12288 is refused, and so is a repeat of the
		// one at 0.
		if (record.offset != received.size ())
			return false;
		received.insert (received.end (), record.data, record.data + record.length);
		return true;
	}
	void release () override { released = true; }

	Bytes received;
	bool released = false;
};

// The bytes look random but are the same on each run, so a mismatch can be reproduced. The
// sequence does not repeat within the sizes used here, so a lost or swapped block shows up in the
// comparison.
Bytes fileContents (size_t size)
{
	Bytes bytes (size);
	uint32_t state = 12345;
	for (uint8_t& byte : bytes)
	{
		state = state * 1103515245u + 12345u;
		// The byte is taken from the upper half of the state because the low bits of such a
		// generator repeat after very few steps.
		byte = uint8_t (state >> 16);
	}
	return bytes;
}

// The transfer id stays 0. Tests that accept a request set an id first; those that send one read
// it from the manager's entry afterwards.
FileRequestEvent request (uint32_t from, uint32_t to)
{
	FileRequestEvent record {};
	record.type = FileRequestEvent::kType;
	record.size = sizeof (record);
	record.a = from;
	record.b = to;
	record.verb = zqFourCC ('S', 't', 'o', 'r');
	std::snprintf (record.path, sizeof (record.path), "firmware.bin");
	return record;
}

/** A transfer between two endpoints of one node, driven tick by tick. */
struct LocalTransfer
{
	// Declaration order matters: the clock is built before the node and outlives it, and the
	// endpoints are destroyed before the node whose manager they refer to.
	ManualClock clock;
	Node node {"transfer"};
	ClientEndpoint senderSide {node.manager};
	ClientEndpoint receiverSide {node.manager};
	FileTransferManager& transfers = node.manager.getFileTransferManager ();

	void tick (int count = 1)
	{
		for (int i = 0; i < count; i++)
		{
			// Work comes first, then the clock moves, so after a call the time is already one
			// period past the last processing. Waits that must be exact therefore count from an
			// entry's lastActivity and not from the current time.
			node.manager.processTick ();
			clock.advance (NetworkManager::kProcessTickPeriod);
		}
	}
	// Finds the first entry of the given direction, or null when there is none. The direction is
	// enough to tell entries apart because a test has at most one of each.
	FileTransferManager::Entry* entry (bool receiving) const
	{
		for (FileTransferManager::Entry* each : transfers.getEntries ())
			if (each->receiving == receiving)
				return each;
		return nullptr;
	}
};

/** A handler of the plain kind that also notes how its transfer ended. */
template<class Handler>
struct Noting: Handler
{
	using Handler::Handler;
	void onTransferOutcome (FileTransferOutcome outcome) override
	{
		// Outcomes are collected in a list and not in a single field, so that a second notice for
		// the same transfer would be seen.
		outcomes.push_back (outcome);
		EXPECT_FALSE (this->released) << "the outcome comes before the release";
	}
	std::vector<FileTransferOutcome> outcomes;
};

/** A record of one transfer, as the other side of it sends it. */
template<class Record>
Record fromPeer (const FileTransferManager::Entry& entry)
{
	Record record {};
	record.type = Record::kType;
	record.size = sizeof (record);
	// The two ids are swapped: what the entry calls its target is the origin of a record coming
	// back. Fields not set here stay zero, so a status has no rate and no flags until the caller
	// adds them.
	record.a = entry.to;
	record.b = entry.from;
	record.transferId = uint16_t (entry.id);
	return record;
}

// The size fields match a file of 16384 bytes, which is four full blocks. The payload is zeros;
// the rows that use this look at offsets and status, not at content.
FileDataEvent blockAt (const FileTransferManager::Entry& entry, uint32_t offset, uint16_t status)
{
	auto block = fromPeer<FileDataEvent> (entry);
	block.offset = offset;
	block.totalSize = 16384;
	block.length = FileDataEvent::kMaxData;
	block.status = status;
	return block;
}

} // namespace

// Each row starts one transfer, plays the other side up to the end and names the outcome expected.
// The common part then checks that the transfer is gone, that its handler was told exactly once
// and that it was released.
TEST (FileTransfer, EachWayATransferEndsIsToldToItsHandlerAndOnlyAGoodEndIsASuccess)
{
	using Outcome = FileTransferOutcome;
	// A sender of 16384 bytes in four blocks, one per tick, or a receiver of
	// one; each row plays the other side by hand.
	struct Row
	{
		const char* name;
		bool receiving;
		std::function<void (LocalTransfer&, FileTransferManager::Entry&)> play;
		Outcome outcome;
	};
	// Leaves the sender with its four blocks out: one tick sends the first, three more send the
	// rest. An announcement is slipped in after the first block, so the sender knows before its
	// last block that a confirmation will follow.
	auto lastBlockOut = [] (LocalTransfer& t, FileTransferManager::Entry& sending, bool announce) {
		t.tick ();
		if (announce)
		{
			auto status = fromPeer<FileStatusEvent> (sending);
			// A status also limits the sender's speed, so the rate is set far above what one block
			// per tick needs; a zero rate could stretch the transfer beyond the four ticks.
			status.rate = 1e9f;
			status.flags = FileStatusEvent::kWillConfirm;
			t.transfers.onEvent (nullptr, &status);
		}
		t.tick (3);
	};
	// The sender still waits the given time after its last block, and not a millisecond more.
	auto lastsExactly = [] (LocalTransfer& t, FileTransferManager::Entry& s, int64_t wait) {
		// Moves the clock to exactly the given wait after the last activity. The manager's own
		// tick is called directly, since the fixture's tick would add a whole period and hide an
		// error of one millisecond.
		t.clock.advance (s.lastActivity + wait - t.clock.now ());
		t.transfers.tick ();
		ASSERT_TRUE (t.transfers.isActive ()) << "at " << wait << " ms it still waits";
		t.clock.advance (1);
		t.transfers.tick ();
	};
	// Unannounced, it listens for kAnnounceWindow ms.
	auto windowEnds = [&] (LocalTransfer& t, FileTransferManager::Entry& s) {
		lastsExactly (t, s, FileTransferManager::kAnnounceWindow);
	};
	// Delivers the record at the last millisecond of the window, when the sender must still be
	// listening. The tick afterwards lets the manager act on it before the outcome is checked.
	auto inWindow = [] (LocalTransfer& t, FileTransferManager::Entry& s, auto record) {
		t.clock.advance (s.lastActivity + FileTransferManager::kAnnounceWindow - t.clock.now ());
		t.transfers.tick ();
		ASSERT_TRUE (t.transfers.isActive ());
		t.transfers.onEvent (nullptr, &record);
		t.tick ();
	};
	const Row rows[] = {
		{"last block out, no confirmation announced, window over", false,
	     [&] (LocalTransfer& t, FileTransferManager::Entry& s) {
			 lastBlockOut (t, s, false);
			 windowEnds (t, s);
		 },
	     Outcome::kCompleted},
		{"unannounced, then an abort within the window", false,
	     [&] (LocalTransfer& t, FileTransferManager::Entry& s) {
			 lastBlockOut (t, s, false);
			 inWindow (t, s, fromPeer<FileAbortEvent> (s));
		 },
	     Outcome::kAborted},
		{"unannounced, then a failed block within the window", false,
	     [&] (LocalTransfer& t, FileTransferManager::Entry& s) {
			 lastBlockOut (t, s, false);
			 inWindow (t, s, blockAt (s, 0, FileDataEvent::kFailed));
		 },
	     Outcome::kFailed},
		{"unannounced, then confirmed within the window", false,
	     [&] (LocalTransfer& t, FileTransferManager::Entry& s) {
			 lastBlockOut (t, s, false);
			 auto status = fromPeer<FileStatusEvent> (s);
			 status.flags = FileStatusEvent::kConfirmed;
			 inWindow (t, s, status);
		 },
	     Outcome::kCompleted},
		{"unannounced, then announced within the window and never confirmed", false,
	     [&] (LocalTransfer& t, FileTransferManager::Entry& s) {
			 lastBlockOut (t, s, false);
			 auto status = fromPeer<FileStatusEvent> (s);
			 status.rate = 1e9f;
			 status.flags = FileStatusEvent::kWillConfirm;
			 inWindow (t, s, status);
			 // The late announcement replaces the short window with the longer confirmation
			 // timeout, and missing the confirmation now counts as a timeout instead of a success.
			 lastsExactly (t, s, FileTransferManager::kConfirmTimeout);
		 },
	     Outcome::kTimedOut},
		{"confirmed", false,
	     [&] (LocalTransfer& t, FileTransferManager::Entry& s) {
			 lastBlockOut (t, s, true);
			 ASSERT_TRUE (t.transfers.isActive ()) << "waits for the confirmation";
			 auto status = fromPeer<FileStatusEvent> (s);
			 status.flags = FileStatusEvent::kConfirmed;
			 t.transfers.onEvent (nullptr, &status);
			 t.tick ();
		 },
	     Outcome::kCompleted},
		{"no confirmation within 30000 ms", false,
	     [&] (LocalTransfer& t, FileTransferManager::Entry& s) {
			 lastBlockOut (t, s, true);
			 lastsExactly (t, s, FileTransferManager::kConfirmTimeout);
		 },
	     Outcome::kTimedOut},
		{"abort after the last block", false,
	     [&] (LocalTransfer& t, FileTransferManager::Entry& s) {
			 lastBlockOut (t, s, true);
			 auto abort = fromPeer<FileAbortEvent> (s);
			 t.transfers.onEvent (nullptr, &abort);
		 },
	     Outcome::kAborted},
		{"failed block after the last block", false,
	     [&] (LocalTransfer& t, FileTransferManager::Entry& s) {
			 lastBlockOut (t, s, true);
			 auto failed = blockAt (s, 0, FileDataEvent::kFailed);
			 t.transfers.onEvent (nullptr, &failed);
		 },
	     Outcome::kFailed},
		{"last block not sent", false,
	     [&] (LocalTransfer& t, FileTransferManager::Entry& s) {
			 // The cast holds because the handler of each sending row is the Noting<SendingFile>
			 // made in the loop below. Three blocks go out and the fourth is refused.
			 static_cast<SendingFile*> (s.handler)->refuseLast = true;
			 lastBlockOut (t, s, false);
		 },
	     Outcome::kFailed},
		{"canceled while sending", false,
	     [&] (LocalTransfer& t, FileTransferManager::Entry& s) {
			 t.tick ();
			 EXPECT_EQ (t.transfers.cancelRequest (s.handler), 0);
		 },
	     Outcome::kCanceled},
		{"all four blocks in order", true,
	     [&] (LocalTransfer& t, FileTransferManager::Entry& r) {
			 for (uint32_t offset = 0; offset < 16384; offset += 4096)
			 {
				 auto block = blockAt (r, offset, offset + 4096 < 16384 ? FileDataEvent::kMore : FileDataEvent::kLast);
				 t.transfers.onEvent (nullptr, &block);
			 }
		 },
	     Outcome::kCompleted},
		{"blocks at 0 and 12288 of 16384", true,
	     [&] (LocalTransfer& t, FileTransferManager::Entry& r) {
			 auto first = blockAt (r, 0, FileDataEvent::kMore);
			 t.transfers.onEvent (nullptr, &first);
			 ASSERT_TRUE (t.transfers.isActive ());
			 // The sink holds 4096 bytes at this point, so a last block at 12288 leaves a gap of
			 // 8192 bytes.
			 auto last = blockAt (r, 12288, FileDataEvent::kLast);
			 t.transfers.onEvent (nullptr, &last);
			 // The abort for the sender needs a tick to reach its endpoint.
			 t.tick ();
			 EXPECT_EQ (t.senderSide.of (FileAbortEvent::kType).size (), 1u) << "the sender is told to stop";
		 },
	     Outcome::kMissingData},
		{"last block with a failed status", true,
	     [&] (LocalTransfer& t, FileTransferManager::Entry& r) {
			 auto failed = blockAt (r, 0, FileDataEvent::kFailed);
			 t.transfers.onEvent (nullptr, &failed);
		 },
	     Outcome::kFailed},
		{"silence of 10001 ms", true,
	     [&] (LocalTransfer& t, FileTransferManager::Entry&) {
			 t.clock.advance (FileTransferManager::kReceiveTimeout + 1);
			 t.tick ();
		 },
	     Outcome::kTimedOut},
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE (row.name);
		LocalTransfer t;
		Noting<SendingFile> source (fileContents (16384));
		Noting<ReceivingFile> sink;
		FileRequestEvent fr = request (uint32_t (t.senderSide.id), uint32_t (t.receiverSide.id));
		if (row.receiving)
		{
			fr.transferId = 5;
			ASSERT_EQ (t.transfers.acceptRequest (&sink, IFileTransferManager::kReceiving, fr), 0);
		}
		else
			ASSERT_EQ (t.transfers.sendRequest (fr, &source, 0), 0);
		// The entry is looked up before the row is played, because the transfer is expected to be
		// gone afterwards.
		FileTransferManager::Entry* entry = t.entry (row.receiving);
		ASSERT_NE (entry, nullptr);
		row.play (t, *entry);
		EXPECT_FALSE (t.transfers.isActive ());
		const std::vector<Outcome>& told = row.receiving ? sink.outcomes : source.outcomes;
		ASSERT_EQ (told.size (), 1u);
		EXPECT_EQ (told[0], row.outcome);
		EXPECT_TRUE (row.receiving ? sink.released : source.released);
	}
}

// The whole path over two nodes: the request reaches the server endpoint, its callback accepts it
// with the sink, and the blocks then flow until both handlers are released.
TEST (FileTransfer, MultiMegabyteFileTravelsBetweenTwoNodesByteEqual)
{
	ManualClock clock;
	Node a ("file-a");
	Node b ("file-b");
	ASSERT_EQ (a.manager.startup (false), 0);
	ASSERT_EQ (b.manager.startup (false), 0);
	ClientEndpoint sender (a.manager);
	ClientEndpoint server (b.manager, false);
	int32_t serverId = connectByHand (a, b, server);
	ASSERT_NE (serverId, 0);

	// 3146962 bytes make 768 full blocks and a last one of 1234 bytes, so a short final block is
	// covered too.
	SendingFile source (fileContents (3 * 1024 * 1024 + 1234));
	ReceivingFile sink;
	server.onRequest = [&] (const FileRequestEvent& record) {
		b.manager.getFileTransferManager ().acceptRequest (&sink, IFileTransferManager::kReceiving, record);
	};
	a.manager.getFileTransferManager ().setSpeedLevel (2);
	a.manager.getFileTransferManager ().enableStatusEvents (true);
	b.manager.getFileTransferManager ().enableStatusEvents (true);
	FileRequestEvent fr = request (uint32_t (sender.id), uint32_t (serverId));
	ASSERT_EQ (a.manager.getFileTransferManager ().sendRequest (fr, &source, 0), 0);

	ASSERT_TRUE (run (
		clock, {&a, &b}, [&] { return sink.released; }, 5000));
	EXPECT_EQ (sink.received, source.contents);
	EXPECT_FALSE (b.manager.getFileTransferManager ().isActive ());
	// The receiver announced no confirmation: the sender listens a while more, then lets go.
	EXPECT_FALSE (source.released);
	// The limit is counted in ticks, so the window in milliseconds is divided by the tick period,
	// with ten ticks to spare.
	ASSERT_TRUE (run (
		clock, {&a, &b}, [&] { return source.released; },
		int (FileTransferManager::kAnnounceWindow / NetworkManager::kProcessTickPeriod) + 10));
	EXPECT_FALSE (a.manager.getFileTransferManager ().isActive ());
}

TEST (FileTransfer, SenderRunsNoFasterThanTheReceiversReportedRate)
{
	LocalTransfer t;
	// The file must be long enough to outlast the loop, or the lower bound after it could not
	// hold: at 65536 bytes a second, 2 MB last 32 seconds.
	SendingFile source (fileContents (2 * 1024 * 1024));
	t.transfers.setSpeedLevel (2);
	FileRequestEvent fr = request (uint32_t (t.senderSide.id), uint32_t (t.receiverSide.id));
	ASSERT_EQ (t.transfers.sendRequest (fr, &source, 0), 0);
	// This first tick runs before any rate is reported, and the bytes it sends are part of the
	// slack allowed below.
	t.tick ();
	FileTransferManager::Entry* sending = t.entry (false);
	ASSERT_NE (sending, nullptr);
	ASSERT_GT (sending->bytes, 0);

	const float kRate = 64 * 1024;
	FileStatusEvent status {};
	status.type = FileStatusEvent::kType;
	status.size = sizeof (status);
	status.a = uint32_t (t.receiverSide.id);
	status.b = uint32_t (t.senderSide.id);
	status.transferId = sending->id;
	status.rate = kRate;
	t.transfers.onEvent (nullptr, &status);
	EXPECT_EQ (sending->rate, kRate);
	for (int i = 0; i < 300; i++)
	{
		t.tick ();
		// The allowance is measured from the start of the transfer. After one second the limit is
		// 65536 bytes plus 32768 of slack, which is 98304.
		double elapsed = double (t.clock.now () - sending->started) / 1000.0;
		// At most the blocks of one tick ahead, beside those sent before the
		// rate was known.
		ASSERT_LE (double (sending->bytes), kRate * elapsed + 2 * 4 * FileDataEvent::kMaxData) << "tick " << i;
	}
	double elapsed = double (t.clock.now () - sending->started) / 1000.0;
	EXPECT_GE (double (sending->bytes), kRate * elapsed - 4 * FileDataEvent::kMaxData) << "and no slower";

	struct Report
	{
		float rate;
		// A rate below the minimum is raised to it, so 1000 does not stall the sender. NaN and
		// infinity also end at the minimum, while 100000 is taken as it is.
		float expected;
	} reports[] = {{1000, FileTransferManager::kMinimumRate},
	               {std::numeric_limits<float>::quiet_NaN (), FileTransferManager::kMinimumRate},
	               {std::numeric_limits<float>::infinity (), FileTransferManager::kMinimumRate},
	               {100000, 100000}};
	for (const Report& r : reports)
	{
		status.rate = r.rate;
		t.transfers.onEvent (nullptr, &status);
		EXPECT_EQ (sending->rate, r.expected) << r.rate;
	}
	EXPECT_EQ (t.transfers.cancelRequest (&source), 0) << "the handler goes before the manager";
}

TEST (FileTransfer, SilentReceiverTimesOutAfterTenSecondsNotBefore)
{
	SocketTest::ReportCollector reports;
	LocalTransfer t;
	ReceivingFile sink;
	FileRequestEvent fr = request (uint32_t (t.senderSide.id), uint32_t (t.receiverSide.id));
	fr.transferId = 9;
	ASSERT_EQ (t.transfers.acceptRequest (&sink, IFileTransferManager::kReceiving, fr), 0);
	t.clock.advance (FileTransferManager::kReceiveTimeout);
	// This tick works at exactly 10000 ms and only then moves the clock on, so the next one finds
	// the limit passed.
	t.tick ();
	EXPECT_TRUE (t.transfers.isActive ()) << "10000 ms of silence is still allowed";
	t.clock.advance (1);
	t.tick ();
	EXPECT_FALSE (t.transfers.isActive ());
	EXPECT_TRUE (sink.released);
	EXPECT_EQ (reports.count ("File transfer 9 removed - TIMED OUT!"), 1);
}

TEST (FileTransfer, RateOverNoTimeIsZeroNotANumber)
{
	LocalTransfer t;
	ReceivingFile sink;
	t.transfers.enableStatusEvents (true);
	FileRequestEvent fr = request (uint32_t (t.senderSide.id), uint32_t (t.receiverSide.id));
	fr.transferId = 4;
	// With this flag the receiver confirms the end by a status record, and that record carries the
	// rate under test.
	ASSERT_EQ (t.transfers.acceptRequest (
				   &sink, IFileTransferManager::kReceiving | IFileTransferManager::kConfirmsCompletion, fr),
	           0);
	FileDataEvent last {};
	last.type = FileDataEvent::kType;
	last.size = sizeof (last);
	last.a = uint32_t (t.senderSide.id);
	last.b = uint32_t (t.receiverSide.id);
	last.transferId = 4;
	last.length = 10;
	last.totalSize = 10;
	last.status = FileDataEvent::kLast;
	// The clock has not moved since the request was accepted, so a plain division would be 10
	// bytes by zero seconds.
	t.transfers.onEvent (nullptr, &last);
	t.tick ();
	std::vector<Received> statuses = t.senderSide.of (FileStatusEvent::kType);
	ASSERT_EQ (statuses.size (), 1u);
	EXPECT_EQ (statuses[0].value, 0.0f) << "the last block came at the start: no time has passed";
	// The collected record keeps the rate in value and the status flags in offset.
	EXPECT_EQ (statuses[0].offset, FileStatusEvent::kConfirmed);
}

TEST (FileTransfer, EventsOfUnknownTransfersAndAVanishedPeerLeaveNothingBehind)
{
	LocalTransfer t;
	FileDataEvent stray {};
	stray.type = FileDataEvent::kType;
	stray.size = sizeof (stray);
	stray.transferId = 77;
	stray.length = FileDataEvent::kMaxData;
	// No transfer has id 77: the block is dropped without an error and creates no entry.
	EXPECT_EQ (t.transfers.onEvent (nullptr, &stray), 0);
	EXPECT_FALSE (t.transfers.isActive ());

	SendingFile source (fileContents (100000));
	FileRequestEvent fr = request (uint32_t (t.senderSide.id), uint32_t (t.receiverSide.id));
	ASSERT_EQ (t.transfers.sendRequest (fr, &source, 0), 0);
	t.tick (3);
	// Three ticks leave most of the 100000 bytes unsent, so the peer vanishes in mid-transfer. The
	// call returns 0 when it removed something; the repeat below finds nothing and returns 100.
	EXPECT_EQ (t.transfers.cancelEndpoint (t.receiverSide.id, true), 0);
	EXPECT_TRUE (source.released);
	EXPECT_FALSE (t.transfers.isActive ());
	EXPECT_EQ (t.transfers.cancelEndpoint (t.receiverSide.id, true), 100);
}

TEST (FileTransfer, AListeningSenderYieldsItsIdToTheNextTransferThePeerStarts)
{
	// The peer asked for a file under id 5 and, having it, asks to store one
	// under the same id while this side still listens after its last block.
	LocalTransfer t;
	Noting<SendingFile> source (fileContents (5000));
	FileRequestEvent retrieve = request (uint32_t (t.receiverSide.id), uint32_t (t.senderSide.id));
	retrieve.transferId = 5;
	// Without kReceiving, accepting a request means sending the file. The 5000 bytes make two
	// blocks, so three ticks are enough to get the last one out.
	ASSERT_EQ (t.transfers.acceptRequest (&source, 0, retrieve), 0);
	t.tick (3);
	FileTransferManager::Entry* sending = t.entry (false);
	ASSERT_NE (sending, nullptr);
	// The sender must be past its last block here, since only a sender that is merely listening
	// may give up its id.
	ASSERT_TRUE (sending->flags & FileTransferManager::Entry::kLastSent);

	Noting<ReceivingFile> sink;
	ASSERT_EQ (t.transfers.acceptRequest (&sink, IFileTransferManager::kReceiving, retrieve), 0);
	// No tick lies between: accepting the second request itself ends the old transfer, and as a
	// success because its data was all sent.
	ASSERT_EQ (source.outcomes, (std::vector<FileTransferOutcome> {FileTransferOutcome::kCompleted}));
	FileTransferManager::Entry* receiving = t.entry (true);
	ASSERT_NE (receiving, nullptr);
	auto block = blockAt (*receiving, 0, FileDataEvent::kLast);
	block.length = 100;
	t.transfers.onEvent (nullptr, &block);
	// The block bears the shared id 5, so its 100 bytes arriving in the sink show that the id now
	// leads to the new transfer.
	EXPECT_EQ (sink.received.size (), 100u);
	EXPECT_EQ (sink.outcomes, (std::vector<FileTransferOutcome> {FileTransferOutcome::kCompleted}));
	EXPECT_FALSE (t.transfers.isActive ());
}
