// File requests against the simulated speaker: stores, retrieves, deletes,
// renames and listings, the end of an upload that the speaker confirms or
// not, a retrieve that fails without touching the file that was there, and
// requests that are refused before anything is sent.

#include "EventRecordSupport.h"
#include "InProcessSpeakers.h"

#include "client/DeviceFileUrl.h"
#include "client/FileRequestOperation.h"
#include "client/FileTransferTask.h"

#include "core/object/Message.h"
#include "base/Clock.h"
#include "core/streams/MemoryStreamObject.h"
#include "platform/gui/Gui.h"
#include "platform/gui/Progress.h"
#include "platform/system/PlugInManager.h"
#include "storage/IFileSystem.h"
#include "text/dictionaries/IStringDictionary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

using namespace SimSpeaker;

namespace {

// Byte i is i * 7 + 3 cut to eight bits: 3, 10, 17, and so on until i = 37 gives 262, which is
// stored as 6. As 7 and 256 share no factor, the sequence repeats only after 256 bytes, and a
// shorter pattern is the start of a longer one. Tests compare whole vectors, so a wrong length
// fails too.
std::vector<uint8_t> pattern (size_t size)
{
	std::vector<uint8_t> bytes (size);
	for (size_t i = 0; i < size; i++)
		bytes[i] = uint8_t (i * 7 + 3);
	return bytes;
}

// Writing leaves the position at the end, so the stream is rewound before it is handed out;
// otherwise a store would find nothing to read.
AutoPtr<Core::IO::MemoryStreamObject> memoryWith (const std::vector<uint8_t>& bytes)
{
	AutoPtr<Core::IO::MemoryStreamObject> memory (new Core::IO::MemoryStreamObject);
	memory->write (bytes.data (), int32_t (bytes.size ()));
	memory->seek (0, 0);
	return memory;
}

// Rewinds first, because a stream that was just filled stands at its end. Reads chunks until a
// read gives 0 or an error, leaves the position at the end, and does not release the stream.
std::vector<uint8_t> contentOf (IStream* stream)
{
	std::vector<uint8_t> bytes;
	stream->seek (0, 0);
	uint8_t chunk[4096];
	int32_t got;
	while ((got = stream->read (chunk, sizeof (chunk))) > 0)
		bytes.insert (bytes.end (), chunk, chunk + got);
	return bytes;
}

// A file that cannot be opened gives an empty string, not an error, so tests that must tell a
// missing file from an empty one use access instead.
std::string fileText (const std::string& path)
{
	std::ifstream in (path, std::ios::binary);
	return {std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char> ()};
}

/** Remembers the size and the clock time of every read that gave bytes. */
class ReadLog: public Core::IO::MemoryStreamObject
{
public:
	// Filling and rewinding use the base stream and record nothing: sizes starts empty and grows
	// only by what the sender reads.
	explicit ReadLog (const std::vector<uint8_t>& bytes)
	{
		write (bytes.data (), int32_t (bytes.size ()));
		seek (0, 0);
	}
	// Logs the count the base stream gave, not the count asked for, which is how a short last
	// block becomes visible. The read of 0 at the end is left out, so lastReadAt stays at the last
	// block that carried data.
	int32_t read (void* buffer, int32_t count) override
	{
		int32_t got = MemoryStreamObject::read (buffer, count);
		if (got > 0)
		{
			sizes.push_back (got);
			// The confirmation test adds its wait to this value and compares the sum with
			// sim.clock.now (), so both must run on the same time.
			lastReadAt = ZQ::Clock::now ();
		}
		return got;
	}
	std::vector<int32_t> sizes;
	// Stays -1 until a read has given bytes.
	int64_t lastReadAt = -1;
};

/** The speakers in the test's process, driven by every pass of the GUI loop. */
struct Speakers
{
	// Lives as a member of Speakers and not on the heap, so retain and release only answer 1 and
	// nothing is deleted through them. Its lifetime is bounded by the registration in the
	// constructor and destructor of Speakers.
	class Stepper: public IIdleTask
	{
	public:
		explicit Stepper (InProcessSpeakers& sim)
		: sim (sim)
		{}
		tresult queryInterface (UIDRef, void**) override { return kNoInterface; }
		int32_t retain () override { return 1; }
		int32_t release () override { return 1; }
		// While a test is inside FileTransferTask::run it cannot call step or run itself; the
		// simulated speaker then moves on through this call.
		void onIdle () override { sim.step (); }

	private:
		InProcessSpeakers& sim;
	};

	InProcessSpeakers sim;
	// Holds a reference to sim, so sim has to be declared before it and is destroyed after it.
	Stepper stepper {sim};

	Speakers ()
	{
		sim.add ("ZeltJ5/1.4", "SIM-0001", familyImage ("ZeltJ5"));
		GetGUI ()->addIdleTask (&stepper);
	}
	// The GUI was given a bare pointer to stepper, so it must be taken out before the members go;
	// a later idle pass would otherwise call into a destroyed object.
	~Speakers () { GetGUI ()->removeIdleTask (&stepper); }

	bool ready () const { return !sim.speakers.empty (); }
	// The client is given pointers to the managers inside sim, so neither it nor an operation it
	// started may be used after this Speakers object is gone.
	FileRequestClient client ()
	{
		return FileRequestClient (uint32_t (sim.endpoint.id), &sim.client.manager,
		                          &sim.client.manager.getFileTransferManager ());
	}
	DeviceFileUrl url (const char* path) { return DeviceFileUrl (uint32_t (sim.serverId ()), String (path)); }
	SpeakerFiles& files () { return sim.speaker ().getFiles (); }
	/** Steps until the operation ended; its state. */
	int32_t finish (IAsyncOperation* operation)
	{
		// Relies on the order of the state values: kCompleted and everything above it counts as
		// ended. What run answers is dropped, so an operation that is still under way at the limit
		// shows up as kStarted in the returned state, and the caller's comparison fails.
		sim.run ([&] { return operation->getState () >= IAsyncOperation::kCompleted; }, 4000);
		// The speaker has a store's last block one pass after the sender let go.
		sim.runFor (50);
		return operation->getState ();
	}
	// Returns a new object that the caller has to own; the tests put it straight into an AutoPtr.
	FileTransferTask* task (uint32_t verb)
	{
		return new FileTransferTask (verb, uint32_t (sim.endpoint.id), &sim.client.manager,
		                             &sim.client.manager.getFileTransferManager ());
	}
};

/** Records the progress values and the size notices it gets. */
class ProgressLog: public Object,
				   public IProgressSink
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		if (iid == IProgressSink::kIID)
		{
			*object = static_cast<IProgressSink*> (this);
			// The pointer handed out carries its own reference, which the caller has to release.
			retain ();
			return kResultOk;
		}
		return Object::queryInterface (iid, object);
	}
	// Both bases have a retain and release; sending them to Object keeps one count, whichever base
	// pointer a holder uses.
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	void setTitle (const String&) override {}
	void setCancelEnabled (bool) override {}
	void beginProgress () override {}
	void endProgress () override {}
	IProgressSink* createSubProgress () override { return nullptr; }
	void setProgressText (const String&) override {}
	void updateProgress (const ProgressState& state) override { values.push_back (state); }
	bool isCanceled () override { return false; }
	void notify (ISubject*, IMessage& message) override
	{
		// The fallback of -1 keeps a notice without a usable size apart from a real total of 0,
		// which the compressed store expects.
		if (messageIdEquals (message, "fileSizeNotify"))
			sizes.push_back (message.getArg (0).asInt (-1));
	}

	std::vector<ProgressState> values;
	std::vector<int64_t> sizes;
};

// Made through the plug-in manager by class id, so a test gets whatever class is registered there.
// The cancel test relies on that object also answering IProgressRecorder.
AutoPtr<IProgressSink> newProgress ()
{
	return AutoPtr<IProgressSink> (GetPlugInManager ()->createObject<IProgressSink> (kProgressDialogClassUID));
}

/** A folder of the test's own. */
class FileRequestFixture: public ::testing::Test
{
protected:
	void SetUp () override
	{
		// mkdtemp writes the chosen name over the X characters, so the template has to be a
		// writable array and not a pointer to a literal.
		char path[] = "/tmp/zc-filereq-XXXXXX";
		folder = mkdtemp (path);
	}
	void TearDown () override
	{
		std::string command = "rm -rf '" + folder + "'";
		(void)!system (command.c_str ());
	}
	// The folder path starts with a slash, so the joined text has three after "file:", which means
	// an empty host and an absolute path.
	Url local (const std::string& name)
	{
		Url url;
		url.setUrl (String (("file://" + folder + "/" + name).c_str ()), Url::kFile);
		return url;
	}
	std::string folder;
};

} // namespace

// The steps build on each other: a.bin is stored, retrieved, listed and renamed to b.bin, which is
// then removed. Moving or dropping a step changes what the later ones find on the speaker.
TEST (FileRequests, StoreRetrieveDeleteRenameAndList)
{
	Speakers speakers;
	ASSERT_TRUE (speakers.ready ());
	FileRequestClient client = speakers.client ();
	std::vector<uint8_t> bytes = pattern (10000);

	DeviceFileUrl target = speakers.url ("presets/a.bin");
	FileRequestEvent request;
	// makeRequest only fills the record. The rename requests built the same way further down leave
	// a.bin where it is, so the real rename still finds it.
	ASSERT_TRUE (client.makeRequest (request, FileRequestOperation::kStore, target));
	// Read as four ASCII characters from the high byte down, the value spells "Stor", the verb
	// that the speaker's log shows for a store.
	EXPECT_EQ (request.verb, 0x53746F72u);
	EXPECT_EQ (request.b, uint32_t (speakers.sim.serverId ()));
	EXPECT_STREQ (request.path, "presets/a.bin");

	AutoPtr<Core::IO::MemoryStreamObject> source = memoryWith (bytes);
	AutoPtr<IAsyncOperation> stored (client.store (source.get (), target, false, 0));
	ASSERT_TRUE (stored);
	// No pass has run since the call, so the operation counts as started from the moment store
	// returns.
	EXPECT_EQ (stored->getState (), IAsyncOperation::kStarted);
	EXPECT_EQ (speakers.finish (stored.get ()), IAsyncOperation::kCompleted);
	ASSERT_NE (speakers.files ().findEntry ("presets/a.bin"), nullptr);
	EXPECT_EQ (*speakers.files ().findEntry ("presets/a.bin"), bytes);

	// Compressed on the way, and the speaker inflates it to the original.
	AutoPtr<Core::IO::MemoryStreamObject> again = memoryWith (bytes);
	DeviceFileUrl zipped = speakers.url ("presets/z.bin");
	AutoPtr<IAsyncOperation> compressed (client.store (again.get (), zipped, true, 0));
	EXPECT_EQ (speakers.finish (compressed.get ()), IAsyncOperation::kCompleted);
	ASSERT_NE (speakers.files ().findEntry ("presets/z.bin"), nullptr);
	EXPECT_EQ (*speakers.files ().findEntry ("presets/z.bin"), bytes);

	AutoPtr<Core::IO::MemoryStreamObject> into (new Core::IO::MemoryStreamObject);
	AutoPtr<IAsyncOperation> retrieved (client.retrieve (into.get (), target, false, 0));
	EXPECT_EQ (speakers.finish (retrieved.get ()), IAsyncOperation::kCompleted);
	EXPECT_EQ (contentOf (into.get ()), bytes);
	// Asks for a.bin again, the file that was stored plain, but compressed on the way. The same
	// bytes must come out, so compression belongs to the transfer and not to the file.
	AutoPtr<Core::IO::MemoryStreamObject> inflated (new Core::IO::MemoryStreamObject);
	AutoPtr<IAsyncOperation> zipRetrieved (client.retrieve (inflated.get (), target, true, 0));
	EXPECT_EQ (speakers.finish (zipRetrieved.get ()), IAsyncOperation::kCompleted);
	EXPECT_EQ (contentOf (inflated.get ()), bytes);

	// The folder URL is a temporary that is gone when this statement ends, so list has to take
	// what it needs from it before it returns.
	AutoPtr<IAsyncOperation> listed (client.list (*AutoPtr<DeviceFileUrl> (
		new DeviceFileUrl (uint32_t (speakers.sim.serverId ()), String ("presets"), Url::kFolder))));
	EXPECT_EQ (speakers.finish (listed.get ()), IAsyncOperation::kCompleted);
	auto* listing = unknownCast<Object> (listed->getResult ().getObject ());
	(void)listing;
	void* stream = nullptr;
	ASSERT_TRUE (listed->getResult ().getObject ());
	// Success adds a reference to the stream, which is released once its bytes are copied; the
	// listing itself stays owned by the operation's result.
	ASSERT_EQ (listed->getResult ().getObject ()->queryInterface (IStream::kIID, &stream), kResultOk);
	std::vector<uint8_t> listingBytes = contentOf (static_cast<IStream*> (stream));
	static_cast<IStream*> (stream)->release ();
	std::string listingText (listingBytes.begin (), listingBytes.end ());
	EXPECT_NE (listingText.find ("a.bin"), std::string::npos) << listingText;

	// Rename: one parameter without value is the new name.
	DeviceFileUrl renamed = speakers.url ("presets/a.bin");
	renamed.getParameters ().appendEntry (String ("NEWNAME"), String ());
	ASSERT_TRUE (client.makeRequest (request, FileRequestOperation::kRename, renamed));
	EXPECT_STREQ (request.secondPath, "NEWNAME");
	DeviceFileUrl twoParameters = speakers.url ("presets/a.bin");
	// Two parameters with values are not taken as a bare name: they are joined in the order they
	// were appended, which gives "a=1&b=2".
	twoParameters.getParameters ().appendEntry (String ("a"), String ("1"));
	twoParameters.getParameters ().appendEntry (String ("b"), String ("2"));
	ASSERT_TRUE (client.makeRequest (request, FileRequestOperation::kRename, twoParameters));
	EXPECT_STREQ (request.secondPath, "a=1&b=2");
	AutoPtr<IAsyncOperation> rename (client.rename (target, String ("b.bin")));
	EXPECT_EQ (speakers.finish (rename.get ()), IAsyncOperation::kCompleted);
	EXPECT_EQ (speakers.files ().findEntry ("presets/a.bin"), nullptr);
	EXPECT_NE (speakers.files ().findEntry ("b.bin"), nullptr) << "the speaker takes the new name as its path";

	// The name has no folder because the rename used "b.bin" as the full path, which moved the
	// file out of presets.
	DeviceFileUrl gone = speakers.url ("b.bin");
	AutoPtr<IAsyncOperation> removed (client.remove (gone));
	EXPECT_EQ (speakers.finish (removed.get ()), IAsyncOperation::kCompleted);
	// The fallback of -1 makes a result without a number fail, so 0 has to be the value the
	// operation really carries.
	EXPECT_EQ (removed->getResult ().asInt (-1), 0);
	EXPECT_EQ (speakers.files ().findEntry ("b.bin"), nullptr);
	speakers.sim.speaker ().setNextTransfer (SpeakerFiles::Mode::kRefuse);
	AutoPtr<IAsyncOperation> refused (client.remove (gone));
	EXPECT_EQ (speakers.finish (refused.get ()), IAsyncOperation::kFailed) << "status 3 fails";
}

TEST (FileRequests, StoreAndRetrieveConvertBetweenJsonTextAndUBJson)
{
	Speakers speakers;
	ASSERT_TRUE (speakers.ready ());
	FileRequestClient client = speakers.client ();
	// Has no whitespace, because text converted back is compared after blanks, line breaks and
	// tabs are stripped. A blank inside a name or value would be stripped as well and break the
	// comparison.
	std::string json = "{\"gain\":-3,\"name\":\"hall\"}";
	std::vector<uint8_t> text (json.begin (), json.end ());

	DeviceFileUrl binary = speakers.url ("presets/c.ubj");
	AutoPtr<Core::IO::MemoryStreamObject> source = memoryWith (text);
	AutoPtr<IAsyncOperation> stored (client.store (source.get (), binary, false, FileRequestClient::kJsonToUBJson));
	ASSERT_TRUE (stored);
	EXPECT_EQ (speakers.finish (stored.get ()), IAsyncOperation::kCompleted);
	ASSERT_NE (speakers.files ().findEntry ("presets/c.ubj"), nullptr);
	std::vector<uint8_t> ubjson = *speakers.files ().findEntry ("presets/c.ubj");
	EXPECT_NE (ubjson, text);
	ASSERT_FALSE (ubjson.empty ());
	// A UBJSON object opens with the same character as a JSON one, so this alone proves no
	// conversion; the check that the bytes differ from the text does.
	EXPECT_EQ (ubjson[0], '{');

	// Back to text on the way in, plain and compressed; and text from the
	// device arrives as the same UBJSON.
	speakers.files ().putEntry ("presets/c.json", text);
	// Each row names a file on the speaker, whether it travels compressed, the conversion asked
	// for and the bytes that must arrive. The last row passes 7 as the conversion and expects the
	// stored text unchanged.
	struct Case
	{
		const char* path;
		bool compressed;
		int32_t conversion;
		std::vector<uint8_t> expected;
	} cases[] = {
		{"presets/c.ubj", false, FileRequestClient::kUBJsonToJson, text},
		{"presets/c.ubj", true, FileRequestClient::kUBJsonToJson, text},
		{"presets/c.json", false, FileRequestClient::kJsonToUBJson, ubjson},
		{"presets/c.json", false, 7, text},
	};
	for (const Case& each : cases)
	{
		AutoPtr<Core::IO::MemoryStreamObject> into (new Core::IO::MemoryStreamObject);
		DeviceFileUrl from = speakers.url (each.path);
		AutoPtr<IAsyncOperation> retrieved (client.retrieve (into.get (), from, each.compressed, each.conversion));
		ASSERT_TRUE (retrieved);
		EXPECT_EQ (speakers.finish (retrieved.get ()), IAsyncOperation::kCompleted) << each.path;
		std::vector<uint8_t> got = contentOf (into.get ());
		if (each.conversion == FileRequestClient::kUBJsonToJson) // written with line breaks and indents
			std::erase_if (got, [] (uint8_t c) { return c == ' ' || c == '\n' || c == '\t'; });
		EXPECT_EQ (got, each.expected) << each.path << " " << each.compressed;
	}
}

TEST (FileRequests, DataBlocksAfterTheEndChangeNothing)
{
	Speakers speakers;
	ASSERT_TRUE (speakers.ready ());
	FileRequestClient client = speakers.client ();
	speakers.files ().putEntry ("presets/d.bin", pattern (5000));
	DeviceFileUrl source = speakers.url ("presets/d.bin");
	AutoPtr<Core::IO::MemoryStreamObject> into (new Core::IO::MemoryStreamObject);
	AutoPtr<IAsyncOperation> retrieved (client.retrieve (into.get (), source, false, 0));
	ASSERT_EQ (speakers.finish (retrieved.get ()), IAsyncOperation::kCompleted);

	// Blocks for every recent transfer id, more and last, after the transfer ended.
	for (uint32_t id = 0; id < 16; id++)
		for (uint16_t status : {uint16_t (FileDataEvent::kMore), uint16_t (FileDataEvent::kLast)})
		{
			auto block =
				EventRecordTest::plainRecord<FileDataEvent> (0, uint32_t (speakers.sim.speakers[0].clientProxy));
			block.transferId = id;
			// The block fits the ended transfer exactly: it starts where the 5000 bytes stop, and
			// 5000 + 4000 gives the announced total of 9000. If it were still accepted, the stream
			// would grow and the comparison below would fail.
			block.offset = 5000;
			block.totalSize = 9000;
			block.status = status;
			block.length = 4000;
			std::memset (block.data, 0xEE, sizeof (block.data));
			speakers.sim.speaker ().send (block);
		}
	speakers.sim.runFor (200);
	EXPECT_EQ (retrieved->getState (), IAsyncOperation::kCompleted);
	EXPECT_EQ (contentOf (into.get ()), pattern (5000));

	// A further retrieve shows that the stray blocks did not upset the client's handling of later
	// transfers either.
	AutoPtr<Core::IO::MemoryStreamObject> again (new Core::IO::MemoryStreamObject);
	AutoPtr<IAsyncOperation> next (client.retrieve (again.get (), source, false, 0));
	EXPECT_EQ (speakers.finish (next.get ()), IAsyncOperation::kCompleted);
	EXPECT_EQ (contentOf (again.get ()), pattern (5000));
}

TEST (FileRequests, LongPathsAreRefusedNotCut)
{
	Speakers speakers;
	ASSERT_TRUE (speakers.ready ());
	FileRequestClient client = speakers.client ();
	std::string longPath (256, 'p');
	DeviceFileUrl tooLong = speakers.url (longPath.c_str ());
	// The state is read without a single pass in between, so the refusal comes from the client
	// itself. It still returns an operation, already failed, and not null.
	AutoPtr<IAsyncOperation> refused (client.remove (tooLong));
	EXPECT_EQ (refused->getState (), IAsyncOperation::kFailed);
	// One character less than the refused path: 255 is accepted and 256 is not, which pins the
	// limit from both sides.
	std::string fits (255, 'p');
	FileRequestEvent request;
	DeviceFileUrl justFits = speakers.url (fits.c_str ());
	EXPECT_TRUE (client.makeRequest (request, FileRequestOperation::kDelete, justFits));
	// The path is kept short so that only the new name, with 256 characters, can be the reason for
	// the refusal.
	DeviceFileUrl longArgument = speakers.url ("x");
	longArgument.getParameters ().appendEntry (String (std::string (256, 'n').c_str ()), String ());
	EXPECT_FALSE (client.makeRequest (request, FileRequestOperation::kRename, longArgument));
}

TEST (FileRequests, AnUploadThatStaysUnconfirmedOrIsAbortedAfterItsLastBlockFails)
{
	// Paced at 4000 bytes a second, 10000 bytes take over 2 s: long enough
	// for the speaker to announce that it will confirm.
	enum Mode
	{
		kConfirmed,
		kWithheld,
		kAborted
	};
	// Each mode gets its own speakers, so settings and files of one round cannot reach the next.
	for (Mode mode : {kConfirmed, kWithheld, kAborted})
	{
		Speakers speakers;
		ASSERT_TRUE (speakers.ready ());
		FileRequestClient client = speakers.client ();
		// The speaker announces a confirmation in all three modes; the second argument decides
		// whether it then sends it, and is false only for kWithheld.
		speakers.sim.speaker ().setConfirmingStores (true, mode != kWithheld);
		if (mode == kAborted)
			speakers.sim.speaker ().setNextTransfer (SpeakerFiles::Mode::kAbort);
		AutoPtr<Core::IO::MemoryStreamObject> source = memoryWith (pattern (10000));
		DeviceFileUrl target = speakers.url ("DFU/upgrade.bin");
		AutoPtr<IAsyncOperation> stored (client.store (source.get (), target, false, 0));
		// Set before any pass has run, so the pace holds from the first block: 10000 bytes at 4000
		// a second take about 2.5 s.
		ASSERT_TRUE (FileRequestOperation::setRate (stored.get (), 4000));
		if (mode == kWithheld)
		{
			// The entry appears once the speaker has the whole file, so the wait for the
			// confirmation has begun by then. finish is not used here because it would give up
			// long before that wait ends.
			ASSERT_TRUE (speakers.sim.run ([&] { return speakers.files ().findEntry ("DFU/upgrade.bin") != nullptr; }));
			// Stops at 29 s, inside the wait of 30 s, and the 2 s that follow lead past it. The
			// margin of about a second covers the gap between sending the last block and seeing
			// the entry.
			speakers.sim.runFor (29000);
			EXPECT_EQ (stored->getState (), IAsyncOperation::kStarted) << "waits for the confirmation";
			speakers.sim.runFor (2000);
			EXPECT_EQ (stored->getState (), IAsyncOperation::kFailed);
		}
		else
			EXPECT_EQ (speakers.finish (stored.get ()),
			           mode == kConfirmed ? IAsyncOperation::kCompleted : IAsyncOperation::kFailed)
				<< "mode " << mode;
	}
}

TEST (FileRequests, AStoreGoesOutInBlocksOfAtMost4096Bytes)
{
	Speakers speakers;
	ASSERT_TRUE (speakers.ready ());
	FileRequestClient client = speakers.client ();
	AutoPtr<ReadLog> source (new ReadLog (pattern (10000)));
	DeviceFileUrl target = speakers.url ("presets/s.bin");
	AutoPtr<IAsyncOperation> stored (client.store (source.get (), target, false, 0));
	EXPECT_EQ (speakers.finish (stored.get ()), IAsyncOperation::kCompleted);
	// 4096 + 4096 + 1808 = 10000: the sender reads full blocks and one remainder. The sizes are
	// those of its reads from the source.
	EXPECT_EQ (source->sizes, (std::vector<int32_t> {4096, 4096, 1808}));
	bool requestSeen = false;
	for (const std::string& line : speakers.sim.speaker ().getLog ())
		requestSeen |= line == "FR Stor presets/s.bin";
	EXPECT_TRUE (requestSeen);
	ASSERT_NE (speakers.files ().findEntry ("presets/s.bin"), nullptr);
	EXPECT_EQ (*speakers.files ().findEntry ("presets/s.bin"), pattern (10000));
}

TEST (FileRequests, AnUnconfirmedUploadWaitsExactly30000MsAfterItsLastBlock)
{
	// The confirmation's wait counts from the pass that sent the last block;
	// the manager's pass runs every 10 ms, so the clock is placed by hand on
	// the millisecond of interest.
	for (int64_t after : {int64_t (30000), int64_t (30001)})
	{
		Speakers speakers;
		ASSERT_TRUE (speakers.ready ());
		FileRequestClient client = speakers.client ();
		speakers.sim.speaker ().setConfirmingStores (true, false);
		AutoPtr<ReadLog> source (new ReadLog (pattern (10000)));
		DeviceFileUrl target = speakers.url ("DFU/upgrade.bin");
		AutoPtr<IAsyncOperation> stored (client.store (source.get (), target, false, 0));
		ASSERT_TRUE (FileRequestOperation::setRate (stored.get (), 4000));
		// At most 4096 bytes a read, 10000 bytes need three reads, so the third is the last block
		// and lastReadAt holds the time the wait counts from.
		ASSERT_TRUE (speakers.sim.run ([&] { return source->sizes.size () == 3; }));
		int64_t lastBlock = source->lastReadAt;
		// Passes every 10 ms up to 10 ms or less before the moment, then one on it.
		while (speakers.sim.clock.now () + 10 <= lastBlock + after)
			speakers.sim.step ();
		// The loop leaves 0 to 9 ms to go. With passes in step with the last block, that is 0 for
		// 30000 and 1 for 30001. Only the clock moves here, so the state must still be kStarted
		// until the next step runs a pass at that moment.
		speakers.sim.clock.advance (lastBlock + after - speakers.sim.clock.now ());
		EXPECT_EQ (stored->getState (), IAsyncOperation::kStarted) << after;
		speakers.sim.step ();
		// Exactly 30000 ms is still in time and 30001 is too late, so the limit is passed only
		// when more than 30000 ms have gone by.
		EXPECT_EQ (stored->getState (), after == 30000 ? IAsyncOperation::kStarted : IAsyncOperation::kFailed) << after;
	}
}

TEST_F (FileRequestFixture, AFailedRetrieveLeavesTheLocalFileAndACompletedOneReplacesIt)
{
	Speakers speakers;
	ASSERT_TRUE (speakers.ready ());
	speakers.files ().putEntry ("presets/p.bin", pattern (9000));
	{
		std::ofstream out (folder + "/p.bin");
		out << "old";
	}

	AutoPtr<FileTransferTask> task (speakers.task (FileRequestOperation::kRetrieve));
	task->setSource (speakers.url ("presets/p.bin"));
	task->setDestination (local ("p.bin"));
	// Holds for one transfer only, which is why the second run of the same task can succeed
	// without resetting the mode.
	speakers.sim.speaker ().setNextTransfer (SpeakerFiles::Mode::kFail);
	ASSERT_TRUE (task->prepare ());
	AutoPtr<IProgressSink> progress = newProgress ();
	ASSERT_TRUE (progress);
	EXPECT_FALSE (task->run (progress.get ()));
	EXPECT_EQ (fileText (folder + "/p.bin"), "old") << "the file that was there is untouched";
	EXPECT_EQ (access ((folder + "/p.bin.partial").c_str (), F_OK), -1);

	// The same task is run a second time, and prepare is called again before it.
	ASSERT_TRUE (task->prepare ());
	EXPECT_TRUE (task->run (progress.get ()));
	std::string text = fileText (folder + "/p.bin");
	EXPECT_EQ (std::vector<uint8_t> (text.begin (), text.end ()), pattern (9000));

	// Canceled from the progress: an abort goes out and run answers false.
	std::vector<uint8_t> big = pattern (200000);
	speakers.files ().putEntry ("presets/big.bin", big);
	AutoPtr<FileTransferTask> canceled (speakers.task (FileRequestOperation::kRetrieve));
	canceled->setSource (speakers.url ("presets/big.bin"));
	canceled->setDestination (local ("big.bin"));
	ASSERT_TRUE (canceled->prepare ());
	void* recorder = nullptr;
	ASSERT_EQ (progress->queryInterface (IProgressRecorder::kIID, &recorder), kResultOk);
	// Pressed before run starts, so the outcome does not depend on how fast the transfer goes. The
	// recorder pointer has its own reference and is released at once, while progress keeps the
	// object alive.
	static_cast<IProgressRecorder*> (recorder)->pressCancel ();
	static_cast<IProgressRecorder*> (recorder)->release ();
	EXPECT_FALSE (canceled->run (progress.get ()));
	// Gives the abort time to reach the speaker, whose log then shows it as "FA".
	speakers.sim.runFor (100);
	bool abortSeen = false;
	for (const std::string& line : speakers.sim.speaker ().getLog ())
		abortSeen |= line == "FA";
	EXPECT_TRUE (abortSeen);
	EXPECT_EQ (access ((folder + "/big.bin").c_str (), F_OK), -1);

	// A store from a local file through the task.
	AutoPtr<FileTransferTask> upload (speakers.task (FileRequestOperation::kStore));
	// Uploads the p.bin that the completed retrieve above wrote, so this part depends on that one
	// and expects its 9000 bytes.
	upload->setSource (local ("p.bin"));
	upload->setDestination (speakers.url ("presets/up.bin"));
	// The source is called p.bin, so the title comes from the last part of the destination's path.
	EXPECT_EQ (MutableCString (upload->getTitle (), TextEncoding::kUTF8).str (), std::string ("up.bin"));
	ASSERT_TRUE (upload->prepare ());
	// The earlier progress object had its cancel pressed, so the upload gets a new one.
	AutoPtr<IProgressSink> fresh = newProgress ();
	EXPECT_TRUE (upload->run (fresh.get ()));
	speakers.sim.runFor (50);
	std::string log;
	for (const std::string& line : speakers.sim.speaker ().getLog ())
		log += line + "\n";
	ASSERT_NE (speakers.files ().findEntry ("presets/up.bin"), nullptr) << log;
	EXPECT_EQ (*speakers.files ().findEntry ("presets/up.bin"), pattern (9000));
}

TEST_F (FileRequestFixture, ACompressedStoreHasNoTotalShowsIndeterminateProgressAndNotifiesItsSizeOnce)
{
	Speakers speakers;
	ASSERT_TRUE (speakers.ready ());
	std::vector<uint8_t> bytes = pattern (30000);
	{
		std::ofstream out (folder + "/z.bin", std::ios::binary);
		out.write (reinterpret_cast<const char*> (bytes.data ()), std::streamsize (bytes.size ()));
	}
	AutoPtr<FileTransferTask> upload (speakers.task (FileRequestOperation::kStoreCompressed));
	upload->setSource (local ("z.bin"));
	upload->setDestination (speakers.url ("presets/z.bin"));
	ASSERT_TRUE (upload->prepare ());
	AutoPtr<ProgressLog> log (new ProgressLog);
	EXPECT_TRUE (upload->run (log.get ()));
	speakers.sim.runFor (50);
	ASSERT_NE (speakers.files ().findEntry ("presets/z.bin"), nullptr);
	EXPECT_EQ (*speakers.files ().findEntry ("presets/z.bin"), bytes) << "the speaker inflates it to the original";
	EXPECT_EQ (log->sizes, (std::vector<int64_t> {0})) << "once, with the total 0 of a stream that cannot seek";
	// Without this the loop below would pass on an empty list and prove nothing about the flags.
	ASSERT_FALSE (log->values.empty ());
	for (const ProgressState& value : log->values)
		EXPECT_NE (value.flags & ProgressState::kValueUnknown, 0u);
}

TEST_F (FileRequestFixture, ARetrieveThatIsCutOrDoesNotConvertFailsAndLeavesTheLocalFile)
{
	Speakers speakers;
	ASSERT_TRUE (speakers.ready ());
	std::string json = "{\"gain\":-3,\"name\":\"hall\",\"bands\":[1,2,3,4,5,6,7,8],\"on\":true,\"x\":0.25}";
	speakers.files ().putEntry ("presets/q.json", std::vector<uint8_t> (json.begin (), json.end ()));
	std::string text = "this is no JSON document";
	speakers.files ().putEntry ("presets/t.txt", std::vector<uint8_t> (text.begin (), text.end ()));
	const std::string old = "the user's own file\n";
	// The first two rows cut a compressed transfer, once plain and once with a conversion behind
	// it. The last two transfer the whole file, but its text is no JSON, so the conversion is what
	// has to fail.
	struct Case
	{
		const char* path;
		uint32_t verb;
		int32_t conversion;
		bool cut;
	} cases[] = {
		{"presets/q.json", FileRequestOperation::kRetrieveCompressed, 0, true},
		{"presets/q.json", FileRequestOperation::kRetrieveCompressed, FileRequestClient::kJsonToUBJson, true},
		{"presets/t.txt", FileRequestOperation::kRetrieve, FileRequestClient::kJsonToUBJson, false},
		{"presets/t.txt", FileRequestOperation::kRetrieveCompressed, FileRequestClient::kJsonToUBJson, false},
	};
	for (const Case& each : cases)
	{
		// Straight into a stream: the operation fails.
		FileRequestClient client = speakers.client ();
		if (each.cut)
			speakers.sim.speaker ().setNextTransfer (SpeakerFiles::Mode::kCut);
		AutoPtr<Core::IO::MemoryStreamObject> into (new Core::IO::MemoryStreamObject);
		DeviceFileUrl from = speakers.url (each.path);
		AutoPtr<IAsyncOperation> retrieved (client.retrieve (
			into.get (), from, each.verb == FileRequestOperation::kRetrieveCompressed, each.conversion));
		ASSERT_TRUE (retrieved);
		EXPECT_EQ (speakers.finish (retrieved.get ()), IAsyncOperation::kFailed) << each.path << " " << each.cut;

		// Through the task: the file that was there stays as it was.
		{
			// Opening the file truncates it, so each case starts from the same old text whatever
			// the case before did.
			std::ofstream out (folder + "/local");
			out << old;
		}
		// The direct retrieve above used up the mode, so it has to be set again or the task's
		// transfer would arrive whole.
		if (each.cut)
			speakers.sim.speaker ().setNextTransfer (SpeakerFiles::Mode::kCut);
		AutoPtr<FileTransferTask> task (speakers.task (each.verb));
		task->setSource (speakers.url (each.path));
		task->setDestination (local ("local"));
		task->setConversion (each.conversion);
		ASSERT_TRUE (task->prepare ());
		AutoPtr<IProgressSink> progress = newProgress ();
		EXPECT_FALSE (task->run (progress.get ())) << each.path << " " << each.cut;
		EXPECT_EQ (fileText (folder + "/local"), old) << each.path << " " << each.cut;
		// A failed run must not leave its partial file beside the local one either.
		EXPECT_EQ (access ((folder + "/local.partial").c_str (), F_OK), -1);
	}

	// Whole, the same requests complete.
	AutoPtr<Core::IO::MemoryStreamObject> whole (new Core::IO::MemoryStreamObject);
	DeviceFileUrl from = speakers.url ("presets/q.json");
	// The client is a temporary and gone before finish is called, so the operation has to carry on
	// without it.
	AutoPtr<IAsyncOperation> retrieved (speakers.client ().retrieve (whole.get (), from, true, 0));
	EXPECT_EQ (speakers.finish (retrieved.get ()), IAsyncOperation::kCompleted);
	std::vector<uint8_t> bytes = contentOf (whole.get ());
	EXPECT_EQ (std::string (bytes.begin (), bytes.end ()), json);
}

TEST (FileRequests, AShortStoreIsHeldUntilTheSpeakerCouldHaveAnsweredItsLastBlock)
{
	// 20 KB go out within a few passes, long before the speaker could
	// announce a confirmation; an abort that follows the last block fails
	// the store, silence completes it.
	for (bool aborted : {false, true})
	{
		Speakers speakers;
		ASSERT_TRUE (speakers.ready ());
		FileRequestClient client = speakers.client ();
		if (aborted)
			speakers.sim.speaker ().setNextTransfer (SpeakerFiles::Mode::kAbort);
		AutoPtr<Core::IO::MemoryStreamObject> source = memoryWith (pattern (20000));
		DeviceFileUrl target = speakers.url ("presets/short.bin");
		AutoPtr<IAsyncOperation> stored (client.store (source.get (), target, false, 0));
		// The store reads through this same stream, so its position reaches 20000 when the last
		// block has been taken.
		ASSERT_TRUE (speakers.sim.run ([&] { return source->tell () == 20000; }));
		speakers.sim.runFor (100);
		// After 100 ms an abort has already failed the store, while a speaker that stays silent
		// leaves it started. Only the longer wait in finish then turns that silence into
		// kCompleted.
		EXPECT_EQ (stored->getState (), aborted ? IAsyncOperation::kFailed : IAsyncOperation::kStarted);
		EXPECT_EQ (speakers.finish (stored.get ()), aborted ? IAsyncOperation::kFailed : IAsyncOperation::kCompleted);
		// An aborted store must leave no entry on the speaker, although all its bytes were read
		// from the source.
		EXPECT_EQ (speakers.files ().findEntry ("presets/short.bin") != nullptr, !aborted);
	}
}
