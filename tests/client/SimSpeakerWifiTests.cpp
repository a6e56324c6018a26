// The simulated speaker's Wi-Fi hand-off: the network name and password
// arrive as string values and the join trigger records them; the password is
// kept and logged only as its length and SHA-256. Its string values (PS) on
// command.

#include "InProcessSpeakers.h"
#include "Sha256.h"
#include "SpeakerCommands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

using namespace SimSpeaker;

namespace {

/** What sha256sum prints for the text, or "" when it can't run. */
std::string sha256sumOf (const std::string& text)
{
	// mkstemp writes the real file name over the six X in place, so this has to be a writable
	// array; the command and the unlink below then use the finished name.
	char name[] = "/tmp/sha256-test-XXXXXX";
	int descriptor = mkstemp (name);
	if (descriptor < 0)
		return "";
	// For empty text the write is skipped, since the fresh file is already right. A short write
	// leaves the digest empty, which the caller treats like a missing tool.
	bool written = text.empty () || write (descriptor, text.data (), text.size ()) == ssize_t (text.size ());
	close (descriptor);
	std::string digest;
	if (written)
		if (FILE* pipe = popen ((std::string ("sha256sum ") + name).c_str (), "r"))
		{
			char line[160] = {};
			// The output line starts with 64 hex digits, followed by the file name, so only those
			// 64 are kept. If the shell can't find the command, nothing is read and the digest
			// stays empty.
			if (fgets (line, sizeof (line), pipe))
				digest.assign (line, 64);
			pclose (pipe);
		}
	unlink (name);
	return digest;
}

void subscribe (InProcessSpeakers& sim)
{
	sim.sendJson (subscribeText (JsonMessageEvent::kType, ""));
	// A failed ASSERT returns from this helper only; the calling test carries on.
	ASSERT_TRUE (sim.run ([&] { return sim.endpoint.messageIds ().size () == 2; }));
}

void sendText (InProcessSpeakers& sim, const char* path, const std::string& text)
{
	auto record = EventRecordTest::plainRecord<ParamStringEvent> (0, 0);
	// snprintf cuts text that is longer than the field and still ends it with a zero.
	std::snprintf (record.path, sizeof (record.path), "%s", path);
	std::snprintf (record.text, sizeof (record.text), "%s", text.c_str ());
	sim.sendRecord (record);
}

void sendPosition (InProcessSpeakers& sim, const char* path, float value)
{
	auto record = EventRecordTest::plainRecord<ParamValueEvent> (0, 0);
	std::snprintf (record.path, sizeof (record.path), "%s", path);
	record.value = value;
	sim.sendRecord (record);
}

} // namespace

TEST (SimSpeakerWifi, Sha256AgreesWithSha256sum)
{
	EXPECT_EQ (sha256Hex (""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
	EXPECT_EQ (sha256Hex ("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
	// The lengths sit around SHA-256's 64-byte block. 55 bytes plus the 0x80 byte and the 8-byte
	// length fill exactly one block, 56 push the padding into a second one, and 63 to 65 cross the
	// block edge itself.
	for (size_t length : {size_t (1), size_t (55), size_t (56), size_t (63), size_t (64), size_t (65), size_t (200)})
	{
		std::string text;
		// Gives printable characters from 33 to 122 that change with the position, so swapped or
		// repeated bytes change the digest.
		for (size_t i = 0; i < length; i++)
			text += char (33 + (i * 13) % 90);
		std::string expected = sha256sumOf (text);
		if (expected.empty ())
			GTEST_SKIP () << "sha256sum is not available";
		EXPECT_EQ (sha256Hex (text), expected) << length;
	}
}

TEST (SimSpeakerWifi, TheJoinTriggerRecordsTheNameAndOnlyTheDigestOfThePassword)
{
	for (const char* family : {"ZeltJ5", "KV2"})
	{
		InProcessSpeakers sim;
		ASSERT_NE (sim.add (std::string (family) + "/1.0", "SIM-0001", familyImage (family)), nullptr);
		subscribe (sim);
		const std::string password = "correct horse battery";
		sendText (sim, "Speaker/wifi_ssid", "Home");
		sendText (sim, "Speaker/wifi_password", password);
		// Sent last, because the join works on the name and password that arrived before it.
		sendPosition (sim, "Speaker/wifi_join", 1.f);
		ASSERT_TRUE (sim.run ([&] { return !sim.speaker ().getWifiJoins ().empty (); }));

		const SimulatedSpeaker::WifiJoin& join = sim.speaker ().getWifiJoins ()[0];
		EXPECT_EQ (join.ssid, "Home");
		EXPECT_EQ (join.passwordLength, password.size ());
		EXPECT_EQ (join.passwordSha256, sha256Hex (password));
		// Looks for a word from the middle of the password, so a partly logged password is caught
		// too.
		for (const std::string& line : sim.speaker ().getLog ())
			EXPECT_EQ (line.find ("horse"), std::string::npos) << line;
		DeviceImage& image = sim.speaker ().getImage ();
		EXPECT_EQ (image.parameter (image.find ("Speaker/wifi_password")).text, "") << "nothing kept to synchronize";
		EXPECT_EQ (image.parameter (image.find ("Speaker/wifi_ssid")).text, "Home");

		std::vector<std::unique_ptr<SimulatedSpeaker>> none;
		SpeakerCommands commands (none);
		EXPECT_EQ (commands.run ("wifi"), "error no speaker\n");
	}
}

TEST (SimSpeakerWifi, StringValuesGoOutOnCommand)
{
	InProcessSpeakers sim;
	ASSERT_NE (sim.add ("ZeltJ5/1.4", "SIM-0001", familyImage ("ZeltJ5")), nullptr);
	subscribe (sim);
	// Drops what the subscription brought, so the count of two below covers the commands' texts
	// alone.
	sim.endpoint.received.clear ();
	std::vector<std::unique_ptr<SimulatedSpeaker>> borrowed;
	// The speaker still belongs to the simulation; this pointer only satisfies the list type that
	// SpeakerCommands takes.
	borrowed.emplace_back (&sim.speaker ());
	SpeakerCommands commands (borrowed);
	EXPECT_EQ (commands.run ("ps Speaker/firmware/detail Please Power Cycle now"), "ok\n");
	EXPECT_EQ (commands.run ("ps"), "error ps PATH TEXT\n");
	EXPECT_EQ (commands.run ("firmware sometimes"), "error firmware powercycle|drop\n");
	EXPECT_EQ (commands.run ("firmware drop"), "ok\n");
	std::string longText (400, 'x');
	EXPECT_EQ (commands.run ("ps Speaker/firmware/state " + longText), "ok\n");
	// Lets go without deleting, or the speaker would be destroyed twice. Nothing between the
	// borrowing and here may return early, which is why those checks are EXPECTs.
	borrowed[0].release ();
	ASSERT_TRUE (sim.run ([&] { return sim.endpoint.of (ParamStringEvent::kType).size () == 2; }));
	auto texts = sim.endpoint.of (ParamStringEvent::kType);
	EXPECT_STREQ (texts[0]->as<ParamStringEvent> ().text, "Please Power Cycle now");
	// Of the 400 characters 255 arrive, which leaves one place in the field for the closing zero.
	EXPECT_EQ (std::string (texts[1]->as<ParamStringEvent> ().text), std::string (255, 'x')) << "cut to the field";
	DeviceImage& image = sim.speaker ().getImage ();
	EXPECT_EQ (image.parameter (image.find ("Speaker/firmware/detail")).text, "Please Power Cycle now");
}
