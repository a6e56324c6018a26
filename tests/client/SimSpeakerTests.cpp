// The simulated speaker in the test's own process: subscription and
// synchronization in the encoding asked for, meters, parameter events and
// the factory reset, as a client sees them.

#include "InProcessSpeakers.h"
#include "SpeakerCommands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

using namespace SimSpeaker;

namespace {

// In hex these are 0x5A4D and 0x4A4D, the ASCII codes of "ZM" and "JM": JSON text compressed and
// plain.
constexpr int kZm = 23117;
constexpr int kJm = 19021;

/** Runs a Python snippet over a file of bytes (sys.argv[1]); its output. */
std::string python (const std::string& script, const std::vector<uint8_t>& bytes)
{
	// mkstemp fills in the X's in place; the same name is then given to Python and to unlink.
	char name[] = "/tmp/simspeaker-bytes-XXXXXX";
	int descriptor = mkstemp (name);
	if (descriptor < 0)
		return "no temporary file";
	ssize_t written = write (descriptor, bytes.data (), bytes.size ());
	close (descriptor);
	std::string output;
	// After a short write Python is not run, and the empty output fails the caller's comparison.
	if (written == ssize_t (bytes.size ()))
	{
		// The shell gets the script between single quotes, so a snippet must not contain one
		// itself. Errors from Python join the output and show up in the comparison.
		std::string command = "/usr/bin/python3 -c '" + script + "' " + name + " 2>&1";
		if (FILE* pipe = popen (command.c_str (), "r"))
		{
			char buffer[256];
			while (fgets (buffer, sizeof (buffer), pipe))
				output += buffer;
			pclose (pipe);
		}
	}
	unlink (name);
	return output;
}

// Takes null and hands it on, so calls can be nested down a path and only the end result needs a
// check.
const JsonValue* child (const JsonValue* node, const char* name)
{
	const JsonValue* children = node ? node->find ("children") : nullptr;
	return children ? children->find (name) : nullptr;
}

} // namespace

TEST (SimSpeaker, ASubscribeGetsItsReplyThenAZmSynchronizeThatPythonReads)
{
	InProcessSpeakers sim;
	ASSERT_NE (sim.add ("ZeltJ5/1.4", "SIM-0001", familyImage ("ZeltJ5")), nullptr);
	ASSERT_EQ (sim.sendJson (subscribeText (kZm, "")), 0);
	// Two messages are the whole answer to a Subscribe, the reply and the Synchronize, so the last
	// event received is the one examined.
	ASSERT_TRUE (sim.run ([&] { return sim.endpoint.messageIds ().size () == 2; }));
	EXPECT_EQ (sim.endpoint.messageIds (), (std::vector<std::string> {"SubscriptionReply", "Synchronize"}));
	const ReceivedEvent& sync = sim.endpoint.received.back ();
	EXPECT_EQ (sync.type, CompressedJsonMessageEvent::kType);
	EXPECT_EQ (sync.a, uint32_t (sim.serverId ()));
	EXPECT_EQ (sync.b, uint32_t (sim.endpoint.id));

	// Python's zlib reads the blob from its first byte, which shows that it is a plain zlib stream
	// with nothing in front. The url is printed through repr so that an empty one is visible.
	std::string read = python ("import sys, zlib, json\n"
	                           "m = json.loads(zlib.decompress(open(sys.argv[1], \"rb\").read()))\n"
	                           "v = m[\"children\"][\"Speaker\"][\"children\"][\"line\"][\"children\"][\"ch1\"]"
	                           "[\"values\"][\"volume\"]\n"
	                           "print(m[\"id\"], repr(m[\"url\"]), \"%.7f\" % v)",
	                           sync.blob);
	// 0.8888889 is 80/90, the position of 0 dB on a range from -80 to 10.
	EXPECT_EQ (read, "Synchronize '' 0.8888889\n");
	EXPECT_EQ (sim.speaker ().getLog ().front (), "Subscribe name 'Zelt Control' encoding 23117 options ''");
}

TEST (SimSpeaker, TheSynchronizeComesInTheEncodingTheClientAskedFor)
{
	struct Case
	{
		int encoding;
		uint32_t type;
	};
	// 12345 is no known encoding and gets the compressed JSON that kZm gets. The other numbers are
	// again two ASCII letters: 0x5542 is "UB" and 0x5A42 is "ZB".
	for (Case test : {Case {kJm, JsonMessageEvent::kType}, Case {0x5542, BinaryJsonMessageEvent::kType},
	                  Case {0x5A42, CompressedBinaryJsonMessageEvent::kType},
	                  Case {kZm, CompressedJsonMessageEvent::kType}, Case {12345, CompressedJsonMessageEvent::kType}})
	{
		InProcessSpeakers sim;
		ASSERT_NE (sim.add ("KV2/1.0", "SIM-0002", familyImage ("KV2")), nullptr);
		sim.sendJson (subscribeText (test.encoding, ""));
		ASSERT_TRUE (sim.run ([&] { return sim.endpoint.messageIds ().size () == 2; })) << test.encoding;
		const ReceivedEvent& sync = sim.endpoint.received.back ();
		EXPECT_EQ (sync.type, test.type) << test.encoding;
		JsonValue message;
		ASSERT_TRUE (decodeMessage (sync.type, sync.blob.data (), uint32_t (sync.blob.size ()), message, nullptr));
		const JsonValue* input = child (child (child (&message, "Speaker"), "line"), "ch1");
		ASSERT_NE (input, nullptr) << test.encoding;
		EXPECT_NEAR (input->find ("values")->numberOf ("volume"), 80.0 / 90.0, 1e-6);
		if (test.type == JsonMessageEvent::kType)
		{
			EXPECT_EQ (sync.blob.front (), '{');
		}
	}
}

TEST (SimSpeaker, MetersComeEvery50MsForTheIdsAskedForAsTheSpeakerModelReadsThemAndStopAtUnsubscribe)
{
	InProcessSpeakers sim;
	ASSERT_NE (sim.add ("ZeltJ5/1.4", "SIM-0001", familyImage ("ZeltJ5")), nullptr);
	// "bogus" is no known meter id. It stands before "cred" to show that an unknown id does not
	// stop the ones after it.
	sim.sendJson (subscribeText (kZm, "levl redu bogus cred"));
	sim.runFor (1000);
	std::vector<const ReceivedEvent*> meters = sim.endpoint.of (MeterBytesEvent::kType);
	std::vector<const ReceivedEvent*> levels;
	int reductions = 0;
	int compReductions = 0;
	for (const ReceivedEvent* event : meters)
	{
		// The fields at the offsets the speaker model reads.
		const uint8_t* bytes = event->record.data ();
		uint32_t meterId;
		// memcpy reads the id from its byte offset without relying on alignment.
		std::memcpy (&meterId, bytes + 16, 4);
		if (meterId == zqFourCC ('l', 'e', 'v', 'l'))
			levels.push_back (event);
		// The comparison adds 1 or 0, so the sums below are the numbers of events of each id.
		reductions += meterId == zqFourCC ('r', 'e', 'd', 'u');
		compReductions += meterId == zqFourCC ('c', 'r', 'e', 'd');
	}
	// 1000 ms at one round every 50 ms make 20 rounds; the bounds leave room for the subscription
	// at the start and for a round at the very end.
	ASSERT_GE (levels.size (), 18u);
	ASSERT_LE (levels.size (), 21u);
	EXPECT_EQ (reductions, int (levels.size ()));
	EXPECT_EQ (compReductions, int (levels.size ()));
	for (size_t i = 1; i < levels.size (); i++)
		EXPECT_NEAR (double (levels[i]->time - levels[i - 1]->time), 50.0, 10.0);

	// Two outputs: main levels (group 0), four output levels (group 4), two device levels (group 9).
	const uint8_t* bytes = levels.back ()->record.data ();
	uint16_t count;
	std::memcpy (&count, bytes + 22, 2);
	EXPECT_EQ (count, 8);
	EXPECT_EQ (bytes[24], 3) << "groups";
	// Each group is three 16-bit numbers: its id, the index of its first value and how many it
	// has. The output levels are {4, 2, 4}, values 2 to 5, so the device levels start at 6, and
	// two of them make the total of 8.
	uint16_t group[3][3];
	std::memcpy (group, bytes + 26, sizeof (group));
	EXPECT_EQ (group[0][0], 0);
	EXPECT_EQ (group[1][0], 4);
	EXPECT_EQ (group[1][1], 2);
	EXPECT_EQ (group[1][2], 4);
	EXPECT_EQ (group[2][0], 9);
	EXPECT_EQ (group[2][1], 6);
	EXPECT_EQ (bytes[278 + 1], levels.back ()->as<MeterBytesEvent> ().values[1]) << "values from 278";

	sim.sendJson ("{\"id\":\"Unsubscribe\",\"url\":\"\"}");
	// The first 100 ms let the Unsubscribe arrive and meters already under way come in. The next
	// 500 ms would hold about ten rounds, so an unchanged count shows that they have stopped.
	sim.runFor (100);
	size_t after = sim.endpoint.of (MeterBytesEvent::kType).size ();
	sim.runFor (500);
	EXPECT_EQ (sim.endpoint.of (MeterBytesEvent::kType).size (), after);
	EXPECT_FALSE (sim.speaker ().hasClients ());
}

TEST (SimSpeaker, ASetMeterLevelFillsEveryMeterValueUntilThePatternIsBack)
{
	struct Case
	{
		double decibels;
		int byte;
	};
	// The byte is the linear level times 255, rounded and kept within 0 to 255: -6 dB is 0.501, or
	// 127.8, giving 128; -20 dB is 0.1, or 25.5, giving 26. 12 dB stops at 255.
	for (const Case& test : {Case {0, 255}, Case {-6, 128}, Case {-20, 26}, Case {12, 255}, Case {-200, 0}})
		EXPECT_EQ (SimulatedSpeaker::meterByteOf (test.decibels), test.byte) << test.decibels;

	InProcessSpeakers sim;
	ASSERT_NE (sim.add ("ZeltJ5/1.4", "SIM-0001", familyImage ("ZeltJ5")), nullptr);
	sim.sendJson (subscribeText (kZm, "levl redu"));
	sim.speaker ().setMeterLevel (-6);
	// About four rounds of meters, so the last event was made after the level was set.
	sim.runFor (200);
	auto lastValues = [&sim] {
		const MeterBytesEvent& event = sim.endpoint.of (MeterBytesEvent::kType).back ()->as<MeterBytesEvent> ();
		// Copies just the valueCount values in use, so the two snapshots stay independent of the
		// events received later.
		return std::vector<uint8_t> (event.values, event.values + event.valueCount);
	};
	std::vector<uint8_t> set = lastValues ();
	ASSERT_FALSE (set.empty ());
	EXPECT_EQ (set, std::vector<uint8_t> (set.size (), 128));
	sim.speaker ().clearMeterLevel ();
	sim.runFor (200);
	std::vector<uint8_t> pattern = lastValues ();
	EXPECT_NE (pattern, std::vector<uint8_t> (pattern.size (), 128)) << "the moving pattern again";
}

TEST (SimSpeaker, ParameterEventsAreStoredAndLoggedAndAFactoryResetSynchronizesTheDefaults)
{
	InProcessSpeakers sim;
	ASSERT_NE (sim.add ("ZeltJ5/1.4", "SIM-0001", familyImage ("ZeltJ5")), nullptr);
	sim.sendJson (subscribeText (kJm, ""));
	ASSERT_TRUE (sim.run ([&] { return sim.endpoint.messageIds ().size () == 2; }));
	DeviceImage& image = sim.speaker ().getImage ();
	int32_t volume = image.find ("Speaker/line/ch1/volume");
	ASSERT_GE (volume, 0);

	auto value = ManagerTest::paramValue (0, 0, "Speaker/line/ch1/volume", 0.25f);
	sim.sendRecord (value);
	auto unknown = ManagerTest::paramValue (0, 0, "Speaker/line/ch9/volume", 0.5f);
	sim.sendRecord (unknown);
	// The first line is the Subscribe, so three lines mean that both values have been handled.
	ASSERT_TRUE (sim.run ([&] { return sim.speaker ().getLog ().size () >= 3; }));
	EXPECT_FLOAT_EQ (image.parameter (volume).position, 0.25f);
	std::vector<std::string> log = sim.speaker ().getLog ();
	EXPECT_EQ (log[1], "PV Speaker/line/ch1/volume 0.25 flags 0");
	// A path the image does not hold is logged as unknown, with neither value nor flags.
	EXPECT_EQ (log[2], "PV unknown Speaker/line/ch9/volume");

	auto reset = ManagerTest::paramValue (0, 0, "Speaker/factory_reset", 1.0f);
	sim.sendRecord (reset);
	// The reset brings one more message, a Synchronize without a new SubscriptionReply, so the
	// count goes from two to three.
	ASSERT_TRUE (sim.run ([&] { return sim.endpoint.messageIds ().size () == 3; }));
	EXPECT_EQ (sim.endpoint.messageIds ().back (), "Synchronize");
	// Back from the 0.25 stored above to the default of 0 dB, 80/90.
	EXPECT_FLOAT_EQ (image.parameter (volume).position, 80.0f / 90.0f);
	EXPECT_EQ (sim.speaker ().getLog ().back (), "factory reset");
}

TEST (SimSpeaker, ASilentClientTimesOutAndAKeepAliveKeepsItSubscribed)
{
	InProcessSpeakers sim;
	ASSERT_NE (sim.add ("KV2/1.0", "SIM-0002", familyImage ("KV2")), nullptr);
	sim.sendJson (subscribeText (kZm, "levl"));
	ASSERT_TRUE (sim.run ([&] { return sim.speaker ().hasClients (); }));
	// Six rounds of 1500 ms make 9 seconds, longer than the 7 seconds of silence that end the
	// subscription below, so it is the keep-alives that hold it.
	for (int i = 0; i < 6; i++)
	{
		auto alive = EventRecordTest::plainRecord<KeepAliveEvent> (0, 0);
		sim.sendRecord (alive);
		sim.runFor (1500);
	}
	EXPECT_TRUE (sim.speaker ().hasClients ());
	sim.runFor (7000);
	EXPECT_FALSE (sim.speaker ().hasClients ());
	EXPECT_EQ (sim.speaker ().getLog ().back (), "client timed out");
}

TEST (SimSpeaker, WhatTheDeviceSendsOnCommandReachesEverySubscribedClient)
{
	InProcessSpeakers sim;
	ASSERT_NE (sim.add ("ZeltJ5/1.4", "SIM-0001", familyImage ("ZeltJ5")), nullptr);
	sim.sendJson (subscribeText (kJm, ""));
	ASSERT_TRUE (sim.run ([&] { return sim.endpoint.messageIds ().size () == 2; }));
	// Drops the subscription's own messages, so the counts below cover only what the commands
	// send.
	sim.endpoint.received.clear ();
	SimulatedSpeaker& speaker = sim.speaker ();

	speaker.sendValue ("Speaker/line/ch1/volume", 0.5f, 4);
	speaker.sendList ("Speaker/preset", 0.25f, "Default\nSpeech");
	speaker.sendRange ("Speaker/line/ch1/volume", 0.5f, -60, 6, 0, 0, "log", "gain.1");
	speaker.sendSynchronizePart ("Speaker/line/ch1/limit");
	speaker.sendUpdateMenu ("Speaker/preset");
	speaker.sendSubscriptionLost ();
	// Of the six sends, three are JSON messages: the part, the menu and the lost subscription. The
	// value, list and range are separate event types, counted after a further 50 ms.
	ASSERT_TRUE (sim.run ([&] { return sim.endpoint.messageIds ().size () == 3; }));
	sim.runFor (50);

	std::vector<const ReceivedEvent*> values = sim.endpoint.of (ParamValueEvent::kType);
	ASSERT_EQ (values.size (), 1u);
	EXPECT_STREQ (values[0]->as<ParamValueEvent> ().path, "Speaker/line/ch1/volume");
	EXPECT_EQ (values[0]->as<ParamValueEvent> ().flags, 4);
	EXPECT_FLOAT_EQ (speaker.getImage ().parameter (speaker.getImage ().find ("Speaker/line/ch1/volume")).position,
	                 0.5f)
		<< "what the device says is what it holds";
	std::vector<const ReceivedEvent*> lists = sim.endpoint.of (ParamListEvent::kType);
	ASSERT_EQ (lists.size (), 1u);
	EXPECT_STREQ (lists[0]->as<ParamListEvent> ().items, "Default\nSpeech");
	std::vector<const ReceivedEvent*> ranges = sim.endpoint.of (ParamRangeEvent::kType);
	ASSERT_EQ (ranges.size (), 1u);
	EXPECT_FLOAT_EQ (ranges[0]->as<ParamRangeEvent> ().minimum, -60.0f);
	EXPECT_STREQ (ranges[0]->as<ParamRangeEvent> ().curveName, "log");

	EXPECT_EQ (sim.endpoint.messageIds (),
	           (std::vector<std::string> {"SynchronizePart", "UpdateMenu", "SubscriptionLost"}));
	// The client asked for plain JSON, so the messages come as JsonMessageEvent, and the first of
	// them is the SynchronizePart.
	const ReceivedEvent* part = sim.endpoint.of (JsonMessageEvent::kType)[0];
	JsonValue message;
	ASSERT_TRUE (decodeMessage (part->type, part->blob.data (), uint32_t (part->blob.size ()), message, nullptr));
	EXPECT_EQ (message.textOf ("part"), "Speaker/line/ch1/limit");
	ASSERT_NE (message.find ("values"), nullptr);
	EXPECT_NE (message.find ("values")->find ("threshold"), nullptr);
}

TEST (SimSpeaker, ControlLinesAreAnsweredAndBadOnesRefused)
{
	ManualClock clock;
	ManagerTest::Node node ("sim-commands");
	node.manager.startup (false);
	std::vector<std::unique_ptr<SimulatedSpeaker>> speakers;
	for (const char* pid : {"SIM-0001", "SIM-0002"})
	{
		speakers.push_back (std::make_unique<SimulatedSpeaker> ("KV2/1.0", pid, familyImage ("KV2"), &node.manager,
		                                                        &node.manager.getFileTransferManager ()));
		ASSERT_EQ (speakers.back ()->open (INetworkManager::kServerPrivate), 0);
	}
	// The commands work on the same speakers the test holds, so their effect can be checked on the
	// speakers directly afterwards.
	SpeakerCommands commands (speakers);
	struct Case
	{
		const char* line;
		const char* answer;
	};
	// The lines run in order on one SpeakerCommands and build on each other. Speakers count from
	// 0, so with two of them "select 2" is refused. After "select 1" the commands refuse, log and
	// withdraw act on the second speaker, which is why a second withdraw finds it closed.
	const Case cases[] = {
		{"pv Speaker/line/ch1/volume 0.5", "ok\n"},
		{"pv Speaker/line/ch1/volume", "error pv PATH VALUE [FLAGS]\n"},
		{"pv Speaker/line/ch1/volume half", "error pv PATH VALUE [FLAGS]\n"},
		{"pr Speaker/line/ch1/volume 0.5 -60 6", "error pr PATH VALUE MIN MAX MID DEF [CURVE [UNITS]]\n"},
		{"select 2", "error no such speaker\n"},
		{"select -1", "error no such speaker\n"},
		{"select 1e300", "error no such speaker\n"},
		{"select 0.5", "error no such speaker\n"},
		{"pv Speaker/line/ch1/volume 0.5 99999", "error pv PATH VALUE [FLAGS]\n"},
		{"pv Speaker/line/ch1/volume 0.5 4", "ok\n"},
		{"foreign 1e20", "error foreign ID\n"},
		{"unknown 2", "ok\n"},
		{"level -6", "ok\n"},
		{"level", "error level DB|off\n"},
		{"level loud", "error level DB|off\n"},
		{"level nan", "error level DB|off\n"},
		{"level off", "ok\n"},
		{"bomb -5", "error bomb BYTES\n"},
		{"confirm maybe", "error confirm on|off|withhold\n"},
		{"entry nowhere", "error no such entry\n"},
		{"frobnicate", "error unknown command frobnicate\n"},
		{"", ""},
		{"select 1", "ok\n"},
		{"refuse", "ok\n"},
		{"log", "FR ???? x\n.\n"},
		{"withdraw", "ok\n"},
		{"withdraw", "error not open\n"},
		{"quit", "ok\n"},
	};
	for (const Case& test : cases)
	{
		if (std::string (test.line) == "log")
		{
			// A request for the selected speaker, refused as commanded.
			auto request = EventRecordTest::plainRecord<FileRequestEvent> (5, speakers[1]->getEndpointId ());
			// The four bytes of this verb are not printable characters, and the log shows each as
			// a question mark.
			request.verb = 0x01020304;
			std::snprintf (request.path, sizeof (request.path), "x");
			// Handed straight to the speaker without the network, so the line is in its log before
			// the command reads it. The answer ends with a line holding a single dot.
			speakers[1]->onEvent (nullptr, &request);
		}
		EXPECT_EQ (commands.run (test.line), test.answer) << test.line;
	}
	EXPECT_TRUE (commands.wantsQuit ());
	// The withdraw closed only the selected speaker; the first is still open, even after quit.
	EXPECT_TRUE (speakers[0]->isOpen ());
	EXPECT_FALSE (speakers[1]->isOpen ());
}
