// The simulated speaker's file store as a client reaches it through zqnet
// alone: the seven verbs, the firmware set's checksum, and the transfers it
// fails, refuses, aborts or confirms on command.

#include "InProcessSpeakers.h"
#include "storage/Md5.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace SimSpeaker;

namespace {

// Byte i is i * 7 + seed, modulo 256: with seed 3 the content starts 3, 10, 17. Because 7 is odd,
// each of the 256 values occurs once in every 256 bytes, so the data holds zeros and control
// characters as well as text.
std::vector<uint8_t> pattern (size_t size, uint8_t seed = 3)
{
	std::vector<uint8_t> bytes (size);
	for (size_t i = 0; i < size; i++)
		bytes[i] = uint8_t (i * 7 + seed);
	return bytes;
}

std::vector<uint8_t> textBytes (const std::string& text)
{
	return {text.begin (), text.end ()};
}

/** Sends bytes in blocks of 4096 with their total. */
class BytesSender final: public IFileTransferHandler
{
public:
	explicit BytesSender (std::vector<uint8_t> bytes)
	: bytes (std::move (bytes))
	{}
	// For 10000 bytes this gives blocks of 4096, 4096 and 1808, the first two marked kMore and the
	// third kLast. Empty content still gives one block, of length 0 and marked kLast, so the other
	// side learns of the end. The status is set after done has moved on, as it depends on what is
	// left.
	bool fillBlock (FileDataEvent& record) override
	{
		size_t count = bytes.size () - done < 4096 ? bytes.size () - done : 4096;
		record.offset = uint32_t (done);
		record.totalSize = uint32_t (bytes.size ());
		std::memcpy (record.data, bytes.data () + done, count);
		record.length = uint16_t (count);
		done += count;
		record.status = done < bytes.size () ? FileDataEvent::kMore : FileDataEvent::kLast;
		return true;
	}
	// For a sender, what comes in here are the speaker's answers. They are only recorded, and
	// returning true leaves the transfer to go on.
	bool onBlock (const FileDataEvent& record, double) override
	{
		statuses.push_back (record.status);
		return true;
	}
	// Only notes that the transfer let go of the handler. The object is not deleted here, because
	// it is owned by the test code, which reads its fields afterwards.
	void release () override { released = true; }

	std::vector<uint8_t> bytes;
	size_t done = 0;
	std::vector<uint16_t> statuses;
	bool released = false;
};

/** Collects what arrives, with the status of every block. */
class BytesReceiver final: public IFileTransferHandler
{
public:
	// A receiver has nothing to send.
	bool fillBlock (FileDataEvent&) override { return false; }
	bool onBlock (const FileDataEvent& record, double) override
	{
		statuses.push_back (record.status);
		bytes.insert (bytes.end (), record.data, record.data + record.length);
		return true;
	}
	void release () override { released = true; }

	std::vector<uint8_t> bytes;
	std::vector<uint16_t> statuses;
	bool released = false;
};

// The verb must have at least four characters, since exactly the first four are packed into the
// code. Paths longer than their fields are cut short by snprintf and stay terminated.
FileRequestEvent request (InProcessSpeakers& sim, const char* verb, const std::string& path,
                          const std::string& argument = "")
{
	auto record =
		EventRecordTest::plainRecord<FileRequestEvent> (uint32_t (sim.endpoint.id), uint32_t (sim.serverId ()));
	record.verb = zqFourCC (verb[0], verb[1], verb[2], verb[3]);
	std::snprintf (record.path, sizeof (record.path), "%s", path.c_str ());
	std::snprintf (record.secondPath, sizeof (record.secondPath), "%s", argument.c_str ());
	return record;
}

IFileTransferManager& transfersOf (InProcessSpeakers& sim)
{
	return sim.client.manager.getFileTransferManager ();
}

/** Stores bytes on the speaker; true when the sender's transfer ended. */
bool store (InProcessSpeakers& sim, const std::string& path, std::vector<uint8_t> bytes, BytesSender** kept = nullptr,
            const char* verb = "Stor")
{
	// The senders are kept until the process ends. The transfer manager gets a bare pointer, and a
	// test may read its sender through kept long after store has returned.
	static std::vector<std::unique_ptr<BytesSender>> senders;
	senders.push_back (std::make_unique<BytesSender> (std::move (bytes)));
	BytesSender* sender = senders.back ().get ();
	if (kept)
		*kept = sender;
	FileRequestEvent record = request (sim, verb, path);
	if (transfersOf (sim).sendRequest (record, sender, 0) != 0)
		return false;
	// The speaker has the last block one pass after the sender let go.
	bool ended = sim.run ([&] { return sender->released; });
	// Gives the speaker time to take in the last block, so that a test can look at the stored
	// entry and the log straight after the call.
	sim.runFor (50);
	return ended;
}

/** Retrieves a file or listing; the receiver once its transfer ended. */
std::unique_ptr<BytesReceiver> retrieve (InProcessSpeakers& sim, const char* verb, const std::string& path)
{
	auto receiver = std::make_unique<BytesReceiver> ();
	FileRequestEvent record = request (sim, verb, path);
	// kReceiving tells the manager that the handler takes blocks in. store passes 0 for the
	// opposite direction.
	transfersOf (sim).sendRequest (record, receiver.get (), IFileTransferManager::kReceiving);
	sim.run ([&] { return receiver->released; });
	return receiver;
}

/** The status of the FD answer to a request that is answered at once. */
int answerTo (InProcessSpeakers& sim, const char* verb, const std::string& path, const std::string& argument = "")
{
	// Earlier FD records are dropped first, because the answer is taken as the first one in the
	// list.
	sim.endpoint.received.clear ();
	FileRequestEvent record = request (sim, verb, path, argument);
	// The request goes out as a plain record, past the client's transfer manager, so nobody else
	// assigns an id. The answer has to carry the same 77, which ties it to this request.
	record.transferId = 77;
	sim.sendRecord (record);
	if (!sim.run ([&] { return !sim.endpoint.of (FileDataEvent::kType).empty (); }))
		return -1;
	const FileDataEvent& answer = sim.endpoint.of (FileDataEvent::kType)[0]->as<FileDataEvent> ();
	EXPECT_EQ (answer.transferId, 77u);
	return answer.status;
}

} // namespace

TEST (SimSpeakerFiles, StoredFilesComeBackPlainAndCompressedAndAreListedRenamedAndDeleted)
{
	InProcessSpeakers sim;
	ASSERT_NE (sim.add ("ZeltJ5/1.4", "SIM-0001", familyImage ("ZeltJ5")), nullptr);
	std::vector<uint8_t> bytes = pattern (10000);
	ASSERT_TRUE (store (sim, "presets/a.bin", bytes));
	ASSERT_NE (sim.speaker ().getFiles ().findEntry ("presets/a.bin"), nullptr);
	EXPECT_EQ (*sim.speaker ().getFiles ().findEntry ("presets/a.bin"), bytes);
	EXPECT_EQ (sim.speaker ().getLog ().back (),
	           "stored presets/a.bin 10000 bytes md5 " + md5Hex (bytes.data (), bytes.size ()));

	EXPECT_EQ (retrieve (sim, "Retr", "presets/a.bin")->bytes, bytes);
	std::vector<uint8_t> expanded;
	// ZRtr delivers the file still packed as a zlib stream. The client has to expand it before it
	// can be compared with what was stored.
	std::vector<uint8_t> packed = retrieve (sim, "ZRtr", "presets/a.bin")->bytes;
	ASSERT_TRUE (expandBlock (packed.data (), uint32_t (packed.size ()), expanded));
	EXPECT_EQ (expanded, bytes);

	std::vector<uint8_t> text = textBytes ("compressed on the way");
	// With ZStr the bytes travel packed, but the speaker stores them expanded. That is why the
	// entry equals the plain text, and why the listing below gives its size as 21, the length of
	// that text.
	ASSERT_TRUE (store (sim, "presets/b.txt", compressBlock (text.data (), uint32_t (text.size ())), nullptr, "ZStr"));
	EXPECT_EQ (*sim.speaker ().getFiles ().findEntry ("presets/b.txt"), text);

	EXPECT_EQ (retrieve (sim, "List", "presets")->bytes, textBytes ("a.bin 10000\nb.txt 21\n"));
	EXPECT_EQ (answerTo (sim, "Rena", "presets/b.txt", "presets/c.txt"), 0);
	// The rename before this one took b.txt away, so the same source is now missing and the answer
	// is 3. The second Dele fails for the same reason.
	EXPECT_EQ (answerTo (sim, "Rena", "presets/b.txt", "presets/d.txt"), 3);
	EXPECT_EQ (answerTo (sim, "Dele", "presets/c.txt"), 0);
	EXPECT_EQ (answerTo (sim, "Dele", "presets/c.txt"), 3);
	EXPECT_EQ (answerTo (sim, "Retr", "missing"), 3);
	// A path names an entry of the store, never a file of the host.
	EXPECT_EQ (answerTo (sim, "Retr", "/etc/hostname"), 3);
	EXPECT_EQ (answerTo (sim, "Retr", "../../../../etc/hostname"), 3);
	// An unknown verb gets the same status as a missing file, even though the path given here
	// exists.
	EXPECT_EQ (answerTo (sim, "Nope", "presets/a.bin"), 3);
	// Only presets/a.bin is left: b.txt became c.txt and was deleted, and none of the refused
	// requests added an entry.
	EXPECT_EQ (sim.speaker ().getFiles ().getEntries ().size (), 1u);
}

TEST (SimSpeakerFiles, AFirmwareSetHasItsImageCheckedAgainstItsChecksumFile)
{
	for (bool intact : {true, false})
	{
		InProcessSpeakers sim;
		ASSERT_NE (sim.add ("ZeltJ5/1.4", "SIM-0001", familyImage ("ZeltJ5")), nullptr);
		std::vector<uint8_t> image = pattern (9000, 11);
		std::string digest = md5Hex (image.data (), image.size ());
		// Changes one hex digit to a different one. The digest keeps its length and form, so the
		// check has to fail on the comparison and not on reading the file.
		if (!intact)
			digest[0] = digest[0] == '0' ? '1' : '0';
		ASSERT_TRUE (store (sim, "fw-local-upgrade.sh", textBytes ("#!/bin/sh\n")));
		// The line has the form md5sum writes: digest, two blanks, file name. The name is given
		// without the DFU folder under which the image is stored.
		ASSERT_TRUE (store (sim, "fw-local-upgrade.md5", textBytes (digest + "  upgrade.bin\n")));
		EXPECT_EQ (sim.speaker ().getFiles ().getFirmwareCheck (), "") << "the set is not complete";
		// The image comes last and completes the set of three, which is what sets off the check.
		// Its result is therefore the last line in the log, after the line for the store itself.
		ASSERT_TRUE (store (sim, "DFU/upgrade.bin", image));
		EXPECT_EQ (sim.speaker ().getFiles ().getFirmwareCheck (), intact ? "ok" : "mismatch");
		EXPECT_EQ (sim.speaker ().getLog ().back (), intact ? "firmware md5 ok" : "firmware md5 mismatch");
	}
	// A known digest, as md5sum gives it.
	std::vector<uint8_t> fox = textBytes ("The quick brown fox jumps over the lazy dog");
	EXPECT_EQ (md5Hex (fox.data (), fox.size ()), "9e107d9d372bb6826bd81d3542a419d6");
	// The digest of empty input. It also shows that a null pointer is accepted when the length is
	// 0.
	EXPECT_EQ (md5Hex (nullptr, 0), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST (SimSpeakerFiles, OnCommandATransferFailsIsRefusedOrIsAbortedAfterItsLastBlock)
{
	InProcessSpeakers sim;
	ASSERT_NE (sim.add ("ZeltJ5/1.4", "SIM-0001", familyImage ("ZeltJ5")), nullptr);
	std::vector<uint8_t> bytes = pattern (10000);
	ASSERT_TRUE (store (sim, "a.bin", bytes));

	// The mode is set before the request it is meant for and is used up by it. The list with a
	// single status shows that no data block came before or after the refusal, and kFail is
	// checked the same way with status 2.
	sim.speaker ().setNextTransfer (SpeakerFiles::Mode::kRefuse);
	EXPECT_EQ (retrieve (sim, "Retr", "a.bin")->statuses, std::vector<uint16_t> {3});
	sim.speaker ().setNextTransfer (SpeakerFiles::Mode::kFail);
	EXPECT_EQ (retrieve (sim, "Retr", "a.bin")->statuses, std::vector<uint16_t> {2});
	EXPECT_EQ (retrieve (sim, "Retr", "a.bin")->bytes, bytes) << "the mode holds for one request";

	sim.endpoint.received.clear ();
	sim.speaker ().setNextTransfer (SpeakerFiles::Mode::kAbort);
	std::unique_ptr<BytesReceiver> aborted = retrieve (sim, "Retr", "a.bin");
	// The content is complete although the transfer was aborted, as the abort follows the last
	// block. It reaches the client later still, so the test runs on before counting it.
	EXPECT_EQ (aborted->bytes, bytes);
	sim.runFor (50);
	EXPECT_EQ (sim.endpoint.of (FileAbortEvent::kType).size (), 1u) << "an abort after the last block";

	// Stores: a failed answer ends the sender's transfer; an abort after the last block stores nothing.
	BytesSender* sender = nullptr;
	sim.endpoint.received.clear ();
	sim.speaker ().setNextTransfer (SpeakerFiles::Mode::kFail);
	// True from store means only that the sender was let go, which a failed answer brings about as
	// well. Whether the file was kept shows in the speaker's entries.
	ASSERT_TRUE (store (sim, "b.bin", bytes, &sender));
	ASSERT_EQ (sim.endpoint.of (FileDataEvent::kType).size (), 1u);
	EXPECT_EQ (sim.endpoint.of (FileDataEvent::kType)[0]->as<FileDataEvent> ().status, FileDataEvent::kFailed);
	EXPECT_EQ (sim.speaker ().getFiles ().findEntry ("b.bin"), nullptr);
	sim.speaker ().setNextTransfer (SpeakerFiles::Mode::kAbort);
	ASSERT_TRUE (store (sim, "c.bin", bytes, &sender));
	// All the bytes had been handed over when the abort came, and still no entry may appear: a
	// store counts only when its transfer ends properly.
	EXPECT_EQ (sender->done, bytes.size ());
	EXPECT_EQ (sim.speaker ().getFiles ().findEntry ("c.bin"), nullptr);
	EXPECT_EQ (sim.speaker ().getLog ().back (), "store failed c.bin");
}

TEST (SimSpeakerFiles, AConfirmingStoreSendsItsConfirmationOrWithholdsIt)
{
	for (bool confirm : {true, false})
	{
		InProcessSpeakers sim;
		ASSERT_NE (sim.add ("ZeltJ5/1.4", "SIM-0001", familyImage ("ZeltJ5")), nullptr);
		// In both rounds the speaker is set to confirm its stores; the second argument decides
		// whether the confirmation is really sent.
		sim.speaker ().setConfirmingStores (true, confirm);
		ASSERT_TRUE (store (sim, "DFU/upgrade.bin", pattern (10000)));
		sim.runFor (100);
		// Only status events with the confirmed bit are counted, so others that arrive during the
		// transfer do not disturb the result.
		int confirmations = 0;
		for (const ReceivedEvent* status : sim.endpoint.of (FileStatusEvent::kType))
			confirmations += (status->as<FileStatusEvent> ().flags & FileStatusEvent::kConfirmed) != 0;
		EXPECT_EQ (confirmations, confirm ? 1 : 0);
		// The file is kept in both rounds. A client that gets no confirmation cannot conclude that
		// the store failed.
		EXPECT_NE (sim.speaker ().getFiles ().findEntry ("DFU/upgrade.bin"), nullptr);
	}
}

namespace {

int32_t sendPosition (InProcessSpeakers& sim, const char* path, float value)
{
	auto record = EventRecordTest::plainRecord<ParamValueEvent> (0, 0);
	std::snprintf (record.path, sizeof (record.path), "%s", path);
	record.value = value;
	return sim.sendRecord (record);
}

} // namespace

// After a checked set a start is answered with a power-cycle text and the
// start back at 0; told to drop, or without a checked set, only the start
// goes back.
TEST (SimSpeakerFiles, AFirmwareStartIsAnsweredWithAPowerCycleTextOnlyAfterACheckedSet)
{
	// The third case leaves the power cycle on but stores no set, so that the missing text can
	// only be due to the set. The second has the set and turns the power cycle off.
	struct Case
	{
		bool storeSet;
		bool powerCycle;
		bool textExpected;
	} cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
	for (const Case& c : cases)
	{
		InProcessSpeakers sim;
		ASSERT_NE (sim.add ("ZeltJ5/1.4", "SIM-0001", familyImage ("ZeltJ5")), nullptr);
		sim.sendJson (subscribeText (JsonMessageEvent::kType, ""));
		ASSERT_TRUE (sim.run ([&] { return sim.endpoint.messageIds ().size () == 2; }));
		if (c.storeSet)
		{
			std::vector<uint8_t> image = pattern (5000, 5);
			ASSERT_TRUE (store (sim, "fw-local-upgrade.sh", textBytes ("#!/bin/sh\n")));
			ASSERT_TRUE (store (sim, "fw-local-upgrade.md5",
			                    textBytes (md5Hex (image.data (), image.size ()) + "  upgrade.bin\n")));
			ASSERT_TRUE (store (sim, "DFU/upgrade.bin", image));
		}
		sim.speaker ().setFirmwarePowerCycle (c.powerCycle);
		// Cleared after the stores and before the start, so that what is counted below comes from
		// the start alone.
		sim.endpoint.received.clear ();
		sendPosition (sim, "Speaker/firmware/start", 1.f);
		ASSERT_TRUE (sim.run ([&] { return !sim.endpoint.of (ParamValueEvent::kType).empty (); }));
		// The first value ends the wait. The extra time lets a second value or an unexpected text
		// arrive, which the exact counts below would then catch.
		sim.runFor (50);

		std::vector<const ReceivedEvent*> texts = sim.endpoint.of (ParamStringEvent::kType);
		std::vector<const ReceivedEvent*> values = sim.endpoint.of (ParamValueEvent::kType);
		ASSERT_EQ (values.size (), 1u);
		EXPECT_STREQ (values[0]->as<ParamValueEvent> ().path, "Speaker/firmware/start");
		EXPECT_EQ (values[0]->as<ParamValueEvent> ().value, 0.f);
		ASSERT_EQ (texts.size (), c.textExpected ? 1u : 0u);
		if (c.textExpected)
		{
			EXPECT_STREQ (texts[0]->as<ParamStringEvent> ().path, "Speaker/firmware/state");
			EXPECT_NE (std::string (texts[0]->as<ParamStringEvent> ().text).find ("Power Cycle"), std::string::npos);
			// The order of arrival is read from the addresses, which works only as long as the
			// received events lie one after another in a single contiguous container.
			EXPECT_LT (&*texts[0], &*values[0]) << "the text comes before the start goes back";
		}
	}
}
