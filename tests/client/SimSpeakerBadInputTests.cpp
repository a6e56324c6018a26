// The simulated speaker as the hostile device of later tests (what it sends
// on command reaches a client as described), and as a target: it survives
// whatever a client sends, fuzzed briefly.

#include "InProcessSpeakers.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace SimSpeaker;

namespace {

/** A subscribed speaker in the test's process. */
struct Subscribed
{
	InProcessSpeakers sim;
	SimulatedSpeaker* speaker = nullptr;

	// The ASSERT macros of GoogleTest return from a void function and do not compile in a
	// constructor. A speaker that could not be added therefore stays null here, and each test
	// asserts on the pointer first.
	Subscribed ()
	{
		speaker = sim.add ("ZeltJ5/1.4", "SIM-0001", familyImage ("ZeltJ5"));
		if (speaker)
		{
			sim.sendJson (subscribeText (19021, ""));
			// A Subscribe is answered by two messages. Once both are in, the list is cleared, so
			// that a test later counts only the events it brought about itself.
			sim.run ([&] { return sim.endpoint.messageIds ().size () == 2; });
			sim.endpoint.received.clear ();
		}
	}
	/** Runs until n events of the type arrived (or the rounds run out); those events. */
	std::vector<const ReceivedEvent*> await (uint32_t type, size_t n = 1)
	{
		// The result of run is dropped: when the rounds run out, the caller gets fewer than n
		// events and its own size check fails. More than n can come back as well, since everything
		// of the type received so far is returned.
		sim.run ([&] { return sim.endpoint.of (type).size () >= n; });
		return sim.endpoint.of (type);
	}
};

} // namespace

TEST (SimSpeakerHostile, BrokenMessagesArriveAsTheyWereMade)
{
	Subscribed device;
	ASSERT_NE (device.speaker, nullptr);
	device.speaker->sendBrokenJson ();
	std::vector<const ReceivedEvent*> text = device.await (JsonMessageEvent::kType);
	ASSERT_EQ (text.size (), 1u);
	JsonValue message;
	std::string error;
	EXPECT_FALSE (
		decodeMessage (text[0]->type, text[0]->blob.data (), uint32_t (text[0]->blob.size ()), message, &error));
	EXPECT_EQ (error, "does not parse");

	device.speaker->sendBrokenZlib ();
	std::vector<const ReceivedEvent*> packed = device.await (CompressedJsonMessageEvent::kType);
	ASSERT_EQ (packed.size (), 1u);
	EXPECT_FALSE (
		decodeMessage (packed[0]->type, packed[0]->blob.data (), uint32_t (packed[0]->blob.size ()), message, &error));
	// The error string is reused from the first half. It still holds "does not parse" if the
	// second decode writes nothing, so comparing the exact text also shows that it was set anew.
	EXPECT_EQ (error, "not a zlib stream");
}

TEST (SimSpeakerHostile, AZlibBombIsSmallOnTheWireAndExpandsToHundredsOfMegabytes)
{
	Subscribed device;
	ASSERT_NE (device.speaker, nullptr);
	const uint32_t kSize = 200u * 1024 * 1024;
	device.speaker->sendZlibBomb (kSize);
	std::vector<const ReceivedEvent*> bombs = device.await (CompressedJsonMessageEvent::kType);
	ASSERT_EQ (bombs.size (), 1u);
	// Deflate shrinks at best by about 1032 to 1, so the 209,715,200 bytes come to a little over
	// 200,000 on the wire, well under the limit of 1,048,576.
	EXPECT_LT (bombs[0]->blob.size (), 1024u * 1024) << "reassembled from its chunks";
	std::vector<uint8_t> expanded;
	// On refusal the output keeps what was expanded up to the limit. The two checks below rely on
	// that: one takes its size, the other reads its first 13 characters.
	EXPECT_FALSE (expandBlock (bombs[0]->blob.data (), uint32_t (bombs[0]->blob.size ()), expanded));
	EXPECT_EQ (expanded.size (), kMaxExpanded) << "expansion stops at the limit";
	EXPECT_EQ (std::string (expanded.begin (), expanded.begin () + 13), "{\"id\":\"Synchr");
}

TEST (SimSpeakerHostile, ValuesListsMetersAndSourcesBeyondWhatAClientExpects)
{
	Subscribed device;
	ASSERT_NE (device.speaker, nullptr);
	device.speaker->sendUnknownValues (3000);
	EXPECT_EQ (device.await (ParamValueEvent::kType, 3000).size (), 3000u);

	device.speaker->sendFullList ("Speaker/preset");
	std::vector<const ReceivedEvent*> lists = device.await (ParamListEvent::kType);
	ASSERT_EQ (lists.size (), 1u);
	// The length of 1023 puts the terminator in the 1024th byte, the longest text a 1024-byte
	// field can carry.
	EXPECT_EQ (std::strlen (lists[0]->as<ParamListEvent> ().items), 1023u);

	device.speaker->sendOverclaimingMeter ();
	std::vector<const ReceivedEvent*> meters = device.await (MeterBytesEvent::kType);
	ASSERT_EQ (meters.size (), 1u);
	const MeterBytesEvent& meter = meters[0]->as<MeterBytesEvent> ();
	EXPECT_EQ (meter.valueCount, 1024);
	EXPECT_EQ (meter.groupCount, 42);
	// The sum is the index just past the group's last value. With 1024 values a group may end at
	// exactly 1024, so only a greater sum claims values that are not there.
	EXPECT_GT (meter.groups[1].first + meter.groups[1].count, 1024);

	// The 3000 values from the start of the test are of the same type as the event awaited next.
	// Without clearing, await would return at once with those, and the count of one would fail.
	device.sim.endpoint.received.clear ();
	device.speaker->sendForeignSource (4242);
	std::vector<const ReceivedEvent*> foreign = device.await (ParamValueEvent::kType);
	ASSERT_EQ (foreign.size (), 1u);
	EXPECT_NE (foreign[0]->a, uint32_t (device.sim.serverId ())) << "not the speaker's own id";

	// 2000 values on the wire, with groups past them: the payload a raw peer sends.
	std::vector<uint8_t> payload = overclaimingMeterPayload (7, 100);
	// The payload is built directly, without a connection. The terms add up to 2033 bytes, 2000 of
	// them the values at one byte each.
	EXPECT_EQ (payload.size (), 2u + 4 + 4 + 2 + 2 + 2000 + 1 + 18);
}

TEST (SimSpeakerHostile, AConnectionCutInsideASynchronizeLeavesTheClientWithoutIt)
{
	Subscribed device;
	ASSERT_NE (device.speaker, nullptr);
	// The collector has to exist before the cut, because the error report it looks for is made
	// while the connection breaks down.
	SocketTest::ReportCollector reports;
	device.speaker->sendCutSynchronize ([&] { device.sim.hangUp (); });
	// Nothing can be awaited when the point is that no message comes, so the test runs for a fixed
	// time. The Synchronize from subscribing was cleared by the fixture and cannot be mistaken for
	// the cut one.
	device.sim.runFor (500);
	EXPECT_TRUE (device.sim.endpoint.messageIds ().empty ());
	EXPECT_GE (reports.count ("External connection is in error state!!!"), 1);
	EXPECT_TRUE (device.speaker->hasClients ()) << "the speaker itself goes on";
}

TEST (SimSpeakerHostile, ABombOrADeepDocumentFromAClientIsRefusedAndLogged)
{
	Subscribed device;
	ASSERT_NE (device.speaker, nullptr);
	// The filler lies inside a string value, so the expanded text would be valid JSON. Only its
	// size, 64 MiB of blanks, gives a reason to refuse it.
	std::vector<uint8_t> bomb = compressFilled ("{\"id\":\"x\",\"p\":\"", ' ', 64u * 1024 * 1024, "\"}");
	auto packed = EventRecordTest::plainRecord<CompressedJsonMessageEvent> (0, 0);
	packed.data = bomb.data ();
	packed.length = uint32_t (bomb.size ());
	device.sim.sendRecord (packed);
	// As many brackets close as open, so the document is well formed and depth alone is what gets
	// it refused.
	std::string deep = std::string (100000, '[') + std::string (100000, ']');
	device.sim.sendJson ("{\"id\":\"x\",\"a\":" + deep + "}");
	// Entry 0 of the log is the Subscribe from the fixture. The two refusals follow in the order
	// sent, which is why the bomb is read at index 1 and the nested text at index 2.
	ASSERT_TRUE (device.sim.run ([&] { return device.speaker->getLog ().size () >= 3; }));
	std::vector<std::string> log = device.speaker->getLog ();
	EXPECT_EQ (log[1], "bad ZM message: expands too far");
	EXPECT_EQ (log[2], "bad JM message: nested too deep");
}

TEST (SimSpeakerHostile, SurvivesRandomEventsFromAClient)
{
	ManualClock clock;
	ManagerTest::Node node ("sim-fuzz");
	node.manager.startup (false);
	SimulatedSpeaker speaker ("ZeltJ5/1.4", "SIM-0001", familyImage ("ZeltJ5"), &node.manager,
	                          &node.manager.getFileTransferManager (), [] { return ZQ::Clock::now (); });
	ASSERT_EQ (speaker.open (INetworkManager::kServerPrivate), 0);

	// The seed is fixed and the generator's sequence is laid down by the C++ standard, so a
	// failing round comes back on the next run.
	std::mt19937 random (20261217);
	const uint32_t types[] = {JsonMessageEvent::kType,       CompressedJsonMessageEvent::kType,
	                          BinaryJsonMessageEvent::kType, CompressedBinaryJsonMessageEvent::kType,
	                          ParamValueEvent::kType,        ParamStringEvent::kType,
	                          ParamEditEvent::kType,         ParamColorEvent::kType,
	                          ParamTextEvent::kType,         ParamIncrementEvent::kType,
	                          FileRequestEvent::kType,       FileDataEvent::kType,
	                          FileStatusEvent::kType,        FileAbortEvent::kType,
	                          KeepAliveEvent::kType,         BinaryObjectEvent::kType,
	                          TaggedValuesEvent::kType,      TypeInfoEvent::kType,
	                          ParamListEvent::kType,         MeterBytesEvent::kType,
	                          NoOperationEvent::kType};
	// Some of these texts are valid, so that clients really do subscribe and unsubscribe between
	// the malformed ones. The others have a wrong type for a member, a number beyond any integer,
	// a document that is not an object, or no content at all.
	const std::vector<std::string> texts = {subscribeText (23117, "levl redu cred lred"),
	                                        subscribeText (0x5542, "levl"),
	                                        subscribeText (-1, "x"),
	                                        "{\"id\":\"Unsubscribe\"}",
	                                        "{\"id\":7}",
	                                        "[1,2,3]",
	                                        "{\"id\":\"Subscribe\",\"clientOptions\":17}",
	                                        "{",
	                                        "",
	                                        "{\"id\":\"Subscribe\",\"clientEncoding\":1e300}",
	                                        "null"};
	std::vector<uint8_t> body (8192);
	for (int round = 0; round < 5000; round++)
	{
		uint32_t type = types[random () % (sizeof (types) / sizeof (types[0]))];
		// The whole buffer is refilled before the header fields are set. In the other order the
		// random bytes would overwrite type, size and addresses.
		for (uint8_t& byte : body)
			byte = uint8_t (random ());
		auto* record = reinterpret_cast<ZqEventRecord*> (body.data ());
		record->type = type;
		// The claimed size stays within the 8192 bytes of the buffer, so a handler that reads as
		// far as the record says does not leave it.
		record->size = 4128;
		// Only eight sender ids, 100 to 107, are used, so that later events often come from a
		// client that has subscribed before.
		record->a = 100 + random () % 8;
		record->b = speaker.getEndpointId ();
		// Declared outside the branch because the record points at these bytes until onEvent has
		// returned.
		std::vector<uint8_t> blob;
		// These types carry a pointer and a length. Left random, the pointer would crash the test
		// itself, so both are replaced by a real block, while the rest of the record stays random.
		if (RecordingClient::isBlob (type))
		{
			if (random () % 2)
			{
				const std::string& text = texts[random () % texts.size ()];
				blob.assign (text.begin (), text.end ());
				// Packing the text properly lets it get past the zlib stage and reach the parser.
				// The other half of the rounds sends random bytes, which seldom get that far.
				if (type == CompressedJsonMessageEvent::kType || type == CompressedBinaryJsonMessageEvent::kType)
					blob = compressBlock (blob.data (), uint32_t (blob.size ()));
			}
			else
				blob.assign (body.begin () + 64, body.begin () + 64 + random () % 2048);
			auto* message = static_cast<BlobEvent*> (record);
			message->data = blob.data ();
			message->length = uint32_t (blob.size ());
		}
		else if (type >= zqTypeCode ('P', 'A') && type <= zqTypeCode ('P', 'Z') && random () % 2)
		{
			// A known path now and then, with a random value.
			const ImageParameter& parameter =
				speaker.getImage ().parameter (int32_t (random () % uint32_t (speaker.getImage ().countParameters ())));
			std::snprintf (static_cast<ParameterEvent*> (record)->path, ParameterEvent::kPathSize, "%s",
			               parameter.path.c_str ());
		}
		speaker.onEvent (nullptr, record);
		// This happens in rounds 0, 50 and so on, 100 times in all. The clock moves first, so that
		// the speaker's and the manager's timed work sees the new time.
		if (round % 50 == 0)
		{
			clock.advance (25);
			speaker.tick ();
			node.manager.processTick ();
			node.manager.runPass ();
		}
	}
	// Coming through all 5000 rounds is the real test. The log is checked as well because bad
	// input adds lines to it and must not make it grow without end.
	EXPECT_LE (speaker.getLog ().size (), SimulatedSpeaker::kLogLimit);
	speaker.withdraw ();
}
