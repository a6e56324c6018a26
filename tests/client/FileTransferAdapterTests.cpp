// The file-transfer adapters: blocks read from a stream, blocks written to
// one, the listing collected in memory, and the server-side dispatch of file
// requests with its status replies.

#include "client/FileListRequest.h"
#include "client/FileRequestServer.h"
#include "client/FileTransferCallback.h"
#include "client/TransferStream.h"

#include "core/streams/MemoryStreamObject.h"

#include "ManagerTestSupport.h"
#include "tcp/ExternalConnection.h"
#include "tcp/MemoryStreamPair.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ManagerTest;
using Core::IO::MemoryStreamObject;

namespace {

AutoPtr<MemoryStreamObject> memoryWith (const std::vector<uint8_t>& bytes)
{
	AutoPtr<MemoryStreamObject> stream (new MemoryStreamObject);
	// An empty vector may hand out a null data pointer, so nothing is written and the stream stays
	// empty.
	if (!bytes.empty ())
		stream->write (bytes.data (), int32_t (bytes.size ()));
	// Writing leaves the position behind the last byte; without going back to 0 a reader would
	// find no data.
	stream->seek (0, 0);
	return stream;
}

// Byte i is i * 7 + 3 modulo 256: 3, 10, 17 and so on. The sequence repeats after 256 bytes, so
// full 4096-byte blocks look alike, and their order shows in the offsets that Block compares.
std::vector<uint8_t> pattern (size_t size)
{
	std::vector<uint8_t> bytes (size);
	for (size_t i = 0; i < size; i++)
		bytes[i] = uint8_t (i * 7 + 3);
	return bytes;
}

/** A stream that neither seeks nor reads: its position is fixed at 42. */
class StuckStream: public RefCounted,
				   public IStream
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IStream> (this, iid, object);
	}
	DELEGATE_REFCOUNT (RefCounted)
	int32_t read (void*, int32_t) override { return -1; }
	int32_t write (const void*, int32_t) override { return -1; }
	int64_t tell () override { return 42; }
	bool isSeekable () override { return false; }
	int64_t seek (int64_t, int32_t) override
	{
		// Counted so that a test can tell a refused seek from one that was not passed on at all.
		seeks++;
		return -1;
	}
	int seeks = 0;
};

// The fields of a FileDataEvent that the tests compare; the payload is gathered apart from them,
// through the data argument of drain.
struct Block
{
	uint16_t length;
	uint32_t offset;
	// 1 is kMore, the one value after which drain goes on. In the cases below 0 ends a complete
	// source and 2 one that ran short of its total.
	uint16_t status;
	bool operator== (const Block& other) const
	{
		return length == other.length && offset == other.offset && status == other.status;
	}
};

// Lets a failed comparison of block lists print readable values instead of raw bytes.
std::ostream& operator<< (std::ostream& out, const Block& block)
{
	return out << "{" << block.length << " at " << block.offset << ", status " << block.status << "}";
}

/** Fills blocks until one is not "more", at most 10. */
std::vector<Block> drain (FileTransferReadCallback& callback, std::vector<uint8_t>* data = nullptr)
{
	std::vector<Block> blocks;
	// The limit keeps a callback that goes on answering kMore from hanging the test; the longest
	// case below needs four blocks.
	for (int i = 0; i < 10; i++)
	{
		// A new record for each block, so that no field left from the previous one can pass for a
		// result.
		auto record = std::make_unique<FileDataEvent> ();
		EXPECT_TRUE (callback.fillBlock (*record));
		blocks.push_back ({record->length, record->offset, record->status});
		if (data)
			data->insert (data->end (), record->data, record->data + record->length);
		if (record->status != FileDataEvent::kMore)
			break;
	}
	return blocks;
}

/** Keeps what a memory transfer reported. */
class RecordingCompletion: public IFileTransferCompletion
{
public:
	// Retain and release only count and don't delete, which lets a test keep the object on its
	// stack and read the balance afterwards.
	void retain () override { references++; }
	void release () override { references--; }
	void onTransferResult (Core::IO::MemoryStream* data) override
	{
		// Counted with and without data, because a null stream is also a report: it says that the
		// transfer brought nothing.
		results++;
		got = data != nullptr;
		if (data)
		{
			// Taken before the read below, which moves the position.
			position = data->getPosition ();
			bytes.resize (size_t (data->getSize ()));
			data->read (bytes.data (), data->getSize ());
		}
	}
	// Starts at 1 for the test's own reference, so a balanced user brings it back to 1, not 0.
	int references = 1;
	int results = 0;
	bool got = false;
	int32_t position = -1;
	std::vector<uint8_t> bytes;
};

} // namespace

TEST (FileTransferReadCallback, BlocksFollowTheSourceAndItsAnnouncedTotal)
{
	struct Case
	{
		size_t source;
		uint32_t total;
		std::vector<Block> blocks;
	};
	// With a known total, the block that reaches it ends the transfer: 4096 + 4096 + 1808 = 10000.
	// A total of 8192 ends on its second full block, with no empty one after it. A source of 9000
	// bytes announced as 10000 sends 808 bytes at 8192, then finds nothing more at 9000 and fails
	// there.
	const Case cases[] = {
		{10000, 10000, {{4096, 0, 1}, {4096, 4096, 1}, {1808, 8192, 0}}},
		{8192, 8192, {{4096, 0, 1}, {4096, 4096, 0}}},
		// Unknown total: more for every block with data, then an empty last one.
		{10000, 0, {{4096, 0, 1}, {4096, 4096, 1}, {1808, 8192, 1}, {0, 10000, 0}}},
		{0, 0, {{0, 0, 0}}},
		// A source shorter than its total fails instead of ending as stored.
		{9000, 10000, {{4096, 0, 1}, {4096, 4096, 1}, {808, 8192, 1}, {0, 9000, 2}}},
		{0, 100, {{0, 0, 2}}},
	};
	for (const Case& test : cases)
	{
		std::vector<uint8_t> source = pattern (test.source);
		AutoPtr<MemoryStreamObject> stream = memoryWith (source);
		FileTransferReadCallback callback (new TransferStream (stream), test.total);
		std::vector<uint8_t> sent;
		EXPECT_EQ (drain (callback, &sent), test.blocks) << test.source << " bytes, total " << test.total;
		// Holds for the short source too: the bytes that exist are sent before the failing block.
		EXPECT_EQ (sent, source);
	}
}

// The failure travels in the status of the block, while fillBlock still returns true.
TEST (FileTransferReadCallback, AReadErrorFailsTheBlockAndCountsNothing)
{
	AutoPtr<StuckStream> stream (new StuckStream);
	FileTransferReadCallback callback (new TransferStream (stream), 100);
	auto record = std::make_unique<FileDataEvent> ();
	// A marker value, to show that the failed read doesn't touch the length.
	record->length = 77;
	EXPECT_TRUE (callback.fillBlock (*record));
	EXPECT_EQ (record->status, FileDataEvent::kFailed);
	EXPECT_EQ (record->length, 77) << "left as it was";
	EXPECT_EQ (callback.getBytesDone (), 0u);
}

// When isSeekable is false the adapter answers with tell, here 42 whatever the offset and origin,
// and leaves the stream's own seek uncalled.
TEST (TransferStream, SeekOnAStreamThatCannotSeekAnswersThePositionAndMovesNothing)
{
	AutoPtr<StuckStream> stuck (new StuckStream);
	TransferStream adapter (stuck);
	EXPECT_EQ (adapter.seek (0, 0), 42);
	EXPECT_EQ (adapter.seek (10, 1), 42);
	EXPECT_EQ (stuck->seeks, 0);

	AutoPtr<MemoryStreamObject> memory = memoryWith (pattern (100));
	TransferStream seeking (memory);
	// Origin 2 counts from the end: 100 - 10 = 90.
	EXPECT_EQ (seeking.seek (-10, 2), 90);
	EXPECT_EQ (seeking.tell (), 90);
}

TEST (FileTransferWriteCallback, WritesGoodBlocksSkipsFailedOnesAndEndsOnAWriteError)
{
	AutoPtr<MemoryStreamObject> memory (new MemoryStreamObject);
	FileTransferWriteCallback callback (new TransferStream (memory));
	auto record = std::make_unique<FileDataEvent> ();
	// A block marked as failed is accepted but not written, although its length says 5, so
	// hasWritten stays false.
	record->status = FileDataEvent::kFailed;
	record->length = 5;
	EXPECT_TRUE (callback.onBlock (*record, 0));
	EXPECT_FALSE (callback.hasWritten ());
	EXPECT_EQ (memory->getStream ().getSize (), 0);
	// The same record with only its status changed is now written, and its 5 bytes give the size
	// checked below.
	record->status = FileDataEvent::kMore;
	EXPECT_TRUE (callback.onBlock (*record, 0));
	EXPECT_TRUE (callback.hasWritten ());
	EXPECT_EQ (memory->getStream ().getSize (), 5);

	AutoPtr<StuckStream> stuck (new StuckStream);
	FileTransferWriteCallback failing (new TransferStream (stuck));
	// The record is still a good block of 5 bytes; it is the stream's -1 that makes onBlock return
	// false.
	EXPECT_FALSE (failing.onBlock (*record, 0));
	EXPECT_FALSE (failing.hasWritten ());
}

TEST (FileTransferMemoryCallback, ReportsTheDataFromItsStartOnlyWhenTheTransferCompleted)
{
	struct Case
	{
		bool withData;
		FileTransferOutcome outcome;
		bool reported;
	};
	// Data reaches the completion only if both hold: a block was written and the outcome is
	// kCompleted. The other four cases must still report once, with null.
	for (Case test :
	     {Case {true, FileTransferOutcome::kCompleted, true}, Case {false, FileTransferOutcome::kCompleted, false},
	      Case {true, FileTransferOutcome::kAborted, false}, Case {true, FileTransferOutcome::kTimedOut, false},
	      Case {true, FileTransferOutcome::kMissingData, false}})
	{
		RecordingCompletion completion;
		// Made on the heap because it is given up through release below, not by leaving the scope.
		// It takes its own reference to the completion, hence the count of 2.
		auto* callback = new FileTransferMemoryCallback (new MemoryStreamObject, &completion);
		EXPECT_EQ (completion.references, 2);
		if (test.withData)
		{
			auto record = std::make_unique<FileDataEvent> ();
			record->length = 3;
			std::memcpy (record->data, "abc", 3);
			callback->onBlock (*record, 0);
		}
		callback->onTransferOutcome (test.outcome);
		callback->release ();
		// Checked after the release, so a second report from the callback's destruction would show
		// here as well.
		EXPECT_EQ (completion.results, 1);
		EXPECT_EQ (completion.got, test.reported) << int (test.outcome);
		EXPECT_EQ (completion.references, 1) << "released with the callback";
		if (test.reported)
		{
			EXPECT_EQ (completion.position, 0);
			EXPECT_EQ (completion.bytes, (std::vector<uint8_t> {'a', 'b', 'c'}));
		}
	}
}

//************************************************************************************************
// FileRequestServer
//************************************************************************************************

namespace {

/** Removes and renames what its lists allow; lists, reads and writes from memory. */
class TableServer: public FileRequestServer
{
public:
	explicit TableServer (Node& node)
	: FileRequestServer (&node.manager, &node.manager.getFileTransferManager ())
	{}

	// Serves both removing and renaming: a path that isn't listed is refused by either.
	std::vector<std::string> removable;
	std::string listing;
	// Written before the answer is worked out, so refused requests are recorded too.
	std::vector<std::string> calls;

protected:
	bool removeFile (const char* path) override
	{
		calls.push_back (std::string ("remove ") + path);
		return std::find (removable.begin (), removable.end (), path) != removable.end ();
	}
	bool renameFile (const char* path, const char* newName) override
	{
		calls.push_back (std::string ("rename ") + path + " " + newName);
		return std::find (removable.begin (), removable.end (), path) != removable.end ();
	}
	IFileTransferHandler* openListing (const char* path, const char* argument) override
	{
		calls.push_back (std::string ("list ") + path + " " + argument);
		if (listing.empty ())
			return nullptr;
		// The iterator pair in braces builds a byte vector from the characters of the listing.
		// This pointer goes away on return, so the transfer depends on TransferStream holding the
		// stream itself.
		AutoPtr<MemoryStreamObject> memory = memoryWith ({listing.begin (), listing.end ()});
		// Giving the size as the total lets the last block with data end the transfer; a total of
		// 0 would add an empty block.
		return new FileTransferReadCallback (new TransferStream (memory), uint32_t (listing.size ()));
	}
	IFileTransferHandler* openForWriting (const char* path, bool compressed) override
	{
		// The compressed flag shows only in the recorded verb; the stream is the same plain memory
		// either way.
		calls.push_back (std::string (compressed ? "zwrite " : "write ") + path);
		return new FileTransferWriteCallback (
			new TransferStream (AutoPtr<MemoryStreamObject> (new MemoryStreamObject)));
	}
};

} // namespace

TEST (FileRequestServer, AnswersEachVerbWithItsStatusInAnFdToTheSender)
{
	ManualClock clock;
	Node node ("request-server");
	TableServer server (node);
	server.removable = {"old.txt"};
	ClientEndpoint client (node.manager);
	struct Case
	{
		uint32_t verb;
		const char* path;
		int status; ///< -1: accepted as a transfer, no reply
		// Null where the recorded calls are not compared.
		const char* call;
	};
	// The List case gets a reply and no transfer because the listing is left empty, which makes
	// openListing return null. Its argument is "new.txt", since the loop puts that second path
	// into each request.
	const Case cases[] = {
		{zqFourCC ('D', 'e', 'l', 'e'), "old.txt", 0, "remove old.txt"},
		{zqFourCC ('D', 'e', 'l', 'e'), "missing", 3, "remove missing"},
		{zqFourCC ('R', 'e', 'n', 'a'), "old.txt", 0, "rename old.txt new.txt"},
		{zqFourCC ('R', 'e', 'n', 'a'), "missing", 3, "rename missing new.txt"},
		{zqFourCC ('L', 'i', 's', 't'), "DFU", 3, "list DFU new.txt"},
		{zqFourCC ('R', 'e', 't', 'r'), "old.txt", 3, nullptr},
		{zqFourCC ('Z', 'R', 't', 'r'), "old.txt", 3, nullptr},
		{zqFourCC ('S', 't', 'o', 'r'), "a.bin", -1, "write a.bin"},
		{zqFourCC ('Z', 'S', 't', 'r'), "b.bin", -1, "zwrite b.bin"},
		{zqFourCC ('W', 'h', 'a', 't'), "x", 3, nullptr},
		{0, "", 3, nullptr},
	};
	uint32_t transferId = 100;
	for (const Case& test : cases)
	{
		// Both records are emptied so that a case sees only its own replies and calls.
		client.received.clear ();
		server.calls.clear ();
		// The client's id goes in as the sender and 4321 as the addressee; the reply must carry
		// them the other way round to reach the client.
		auto request = EventRecordTest::plainRecord<FileRequestEvent> (uint32_t (client.id), 4321);
		request.transferId = ++transferId;
		request.verb = test.verb;
		std::snprintf (request.path, sizeof (request.path), "%s", test.path);
		std::snprintf (request.secondPath, sizeof (request.secondPath), "new.txt");
		// Taken per case, since a transfer accepted earlier in the loop may still be among the
		// entries.
		int transfersBefore = node.manager.getFileTransferManager ().getEntries ().count ();
		server.onRequest (request);
		// The condition never holds, so run uses up its limit and an unwanted or second reply has
		// time to arrive.
		run (
			clock, {&node}, [] { return false; }, 2);
		std::vector<Received> replies = client.of (FileDataEvent::kType);
		if (test.status < 0)
		{
			EXPECT_TRUE (replies.empty ()) << test.path;
			EXPECT_EQ (node.manager.getFileTransferManager ().getEntries ().count (), transfersBefore + 1);
		}
		else
		{
			ASSERT_EQ (replies.size (), 1u) << test.path;
			EXPECT_EQ (replies[0].a, 4321u) << "ids swapped";
			EXPECT_EQ (replies[0].b, uint32_t (client.id));
		}
		if (test.call)
		{
			EXPECT_EQ (server.calls, std::vector<std::string> {test.call});
		}
	}
}

TEST (FileRequestServer, TheReplyIsAnEmptyFdOf4128BytesKeepingTheTransferId)
{
	ManualClock clock;
	Node node ("request-reply");
	TableServer server (node);
	// Copies the whole record, so that its size and transfer fields can be compared below.
	struct Catcher: INetworkEndpoint
	{
		int32_t onEvent (EventObject*, ZqEventRecord* record) override
		{
			if (record->type == FileDataEvent::kType)
				reply = *static_cast<FileDataEvent*> (record);
			return 0;
		}
		void onNetworkState (bool) override {}
		void onIdle (int64_t) override {}
		// Zeroed, so a type of 0 means that no reply has come yet; the wait below relies on it.
		FileDataEvent reply {};
	} catcher;
	int32_t id = 0;
	node.manager.addEndpoint (&id, &catcher);
	auto request = EventRecordTest::plainRecord<FileRequestEvent> (uint32_t (id), 77);
	request.transferId = 9;
	// The list of removable files is empty here, so the removal is refused and the reply carries
	// status 3.
	request.verb = zqFourCC ('D', 'e', 'l', 'e');
	server.onRequest (request);
	run (
		clock, {&node}, [&] { return catcher.reply.type != 0; }, 5);
	EXPECT_EQ (catcher.reply.size, 4128u);
	EXPECT_EQ (catcher.reply.a, 77u);
	EXPECT_EQ (catcher.reply.b, uint32_t (id));
	EXPECT_EQ (catcher.reply.transferId, 9u);
	EXPECT_EQ (catcher.reply.status, 3);
	EXPECT_EQ (catcher.reply.offset, 0u);
	EXPECT_EQ (catcher.reply.totalSize, 0u);
	EXPECT_EQ (catcher.reply.length, 0);
	// The catcher is destroyed before the node, being declared after it, so it has to be taken out
	// of the manager first.
	node.manager.removeEndpoint (&catcher);
}

TEST (FileListRequest, AListingCrossesAnInMemoryConnectionIntoTheCompletion)
{
	ManualClock clock;
	Node client ("list-client");
	Node device ("list-device");

	// The device's endpoint hands requests to its file server and file events to its transfers.
	TableServer server (device);
	server.listing = "DFU/upgrade.bin 10000\nnotes.txt 12\n";
	ClientEndpoint deviceEndpoint (device.manager);
	// Without this link the request would reach the endpoint but not the file server, and the
	// listing would never start.
	deviceEndpoint.onRequest = [&] (const FileRequestEvent& request) { server.onRequest (request); };
	ClientEndpoint clientEndpoint (client.manager);

	MemoryStreamPair pair;
	ExternalConnection* clientSide = nullptr;
	ExternalConnection* deviceSide = nullptr;
	ASSERT_EQ (client.manager.addExternalConnection (&clientSide, &pair.first (), clientEndpoint.id, false, nullptr),
	           0);
	ASSERT_EQ (device.manager.addExternalConnection (&deviceSide, &pair.second (), 0, true, nullptr), 0);
	// Whatever the client sends reaches the device from a proxy of the
	// connection, so that the device's answers find their way back.
	int32_t clientProxy = deviceSide->mapRemoteEndpoint (1);
	ASSERT_EQ (device.manager.setExternalConnectionValue (&pair.second (), clientProxy), 0);
	// The client doesn't know yet under which id it can reach the device. This event from the
	// device's endpoint tells it: the sender id it arrives with is the proxy that the request is
	// addressed to.
	deviceSide->post (EventRecordTest::plainRecord<KeepAliveEvent> (uint32_t (deviceEndpoint.id), 0));
	ASSERT_TRUE (run (clock, {&client, &device}, [&] { return !clientEndpoint.received.empty (); }));
	uint32_t deviceProxy = clientEndpoint.received[0].a;

	RecordingCompletion completion;
	FileListRequest request (uint32_t (clientEndpoint.id), &client.manager, &client.manager.getFileTransferManager ());
	// Longer than the request's path can hold: of the 300 characters 255 arrive, as the recorded
	// call shows.
	std::string longPath (300, 'p');
	ASSERT_EQ (request.list (deviceProxy, longPath.c_str (), "*", &completion), 0);
	ASSERT_TRUE (run (clock, {&client, &device}, [&] { return completion.results == 1; }));
	ASSERT_TRUE (completion.got);
	EXPECT_EQ (std::string (completion.bytes.begin (), completion.bytes.end ()), server.listing);
	EXPECT_EQ (server.calls, std::vector<std::string> {"list " + std::string (255, 'p') + " *"});
	EXPECT_EQ (completion.references, 1);
	// The connections go before the stream pair they use, which is a local destroyed ahead of both
	// nodes.
	client.manager.removeExternalConnection (&pair.first ());
	device.manager.removeExternalConnection (&pair.second ());
}
