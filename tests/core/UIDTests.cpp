/*
 * Tests the UID type's own text and byte conversions without String. Random ids are printed and
 * compared with what Python's uuid module makes of the same sixteen bytes, then parsed back. Fixed
 * ids cover both text forms, cutting to a small buffer, malformed input and the big-endian byte
 * form. Rejected input must leave the id as it was.
 */
#include "core/portable/UID.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace {

/** Python's uuid module's text for 16 bytes in memory order (bytes_le):
    "braced plain" per id, one line per id. */
std::vector<std::string> pythonTexts (const std::vector<UID>& ids)
{
	std::string hexList;
	for (const UID& id : ids)
	{
		// Reads the id as it lies in memory, which matches bytes_le on a little-endian machine:
		// the first three fields have their low byte first, the last eight bytes are in order.
		const uint8_t* bytes = reinterpret_cast<const uint8_t*> (&id);
		// Two digits and the terminator.
		char hex[3];
		for (int i = 0; i < 16; i++)
		{
			std::snprintf (hex, sizeof (hex), "%02x", bytes[i]);
			hexList += hex;
		}
		hexList += ' ';
	}
	// The hex digits are the only variable part of the command.
	std::string command = "/usr/bin/python3 -c 'import sys, uuid\n"
	                      "for h in sys.argv[1:]:\n"
	                      "    u = uuid.UUID(bytes_le=bytes.fromhex(h))\n"
	                      "    print(\"{\" + str(u).upper() + \"} \" + u.hex.upper())' " +
	                      hexList;
	std::vector<std::string> lines;
	FILE* pipe = popen (command.c_str (), "r");
	// The empty result makes the caller's size check fail. A shell that cannot find python3 ends
	// the same way, since no lines arrive.
	if (pipe == nullptr)
		return lines;
	// A line has 38 + 1 + 32 = 71 characters and a newline, so one read takes it whole.
	char line[256];
	while (std::fgets (line, sizeof (line), pipe))
	{
		std::string text (line);
		if (!text.empty () && text.back () == '\n')
			text.pop_back ();
		lines.push_back (text);
	}
	// A stream from popen has to be closed with pclose, which also waits for the child process.
	pclose (pipe);
	return lines;
}

std::string textOf (const UID& id, int32_t format)
{
	// Holds the longer braced form, 38 characters and a terminator, with room to spare.
	char text[64];
	id.toText (text, sizeof (text), format);
	return text;
}

const UID kSample (0x96314A11, 0x726A, 0x4D00, 0x82, 0xA9, 0xE7, 0x10, 0xC7, 0xDF, 0xF9, 0x28);

} // namespace

TEST (UID, TextOfRandomIdsEqualsPythonsUuidOfTheSameBytes)
{
	// The fixed seed yields the same ids on each run, so a failure can be repeated.
	std::mt19937 random (20261216);
	std::vector<UID> ids (20);
	for (UID& id : ids)
	{
		uint8_t* bytes = reinterpret_cast<uint8_t*> (&id);
		for (int i = 0; i < 16; i++)
			bytes[i] = static_cast<uint8_t> (random ());
	}
	std::vector<std::string> expected = pythonTexts (ids);
	// Has to stop the test here: the loop below indexes expected by the position in ids.
	ASSERT_EQ (expected.size (), ids.size ()) << "python3 did not answer";
	for (size_t i = 0; i < ids.size (); i++)
	{
		std::string braced = textOf (ids[i], UID::kBraced);
		std::string plain = textOf (ids[i], UID::kPlain);
		EXPECT_EQ (braced + " " + plain, expected[i]);

		UID back;
		EXPECT_TRUE (back.fromText (braced.c_str (), UID::kBraced));
		EXPECT_EQ (back, ids[i]);
		UID backPlain;
		EXPECT_TRUE (backPlain.fromText (plain.c_str (), UID::kPlain));
		EXPECT_EQ (backPlain, ids[i]);
	}
}

TEST (UID, TextFormsOfKnownIds)
{
	EXPECT_EQ (textOf (UID (), 0), "{00000000-0000-0000-0000-000000000000}");
	EXPECT_EQ (textOf (kSample, 0), "{96314A11-726A-4D00-82A9-E710C7DFF928}");
	EXPECT_EQ (textOf (kSample, 7), "{96314A11-726A-4D00-82A9-E710C7DFF928}"); // any other form: braced
	EXPECT_EQ (textOf (kSample, 1), "96314A11726A4D0082A9E710C7DFF928");

	// Ten bytes hold nine characters and the terminator: the brace and the first eight digits.
	char small[10];
	kSample.toText (small, sizeof (small), UID::kBraced);
	EXPECT_STREQ (small, "{96314A11"); // cut to the buffer
}

TEST (UID, ParsingAcceptsSscanfFormsAndRejectsBadOnesUnchanged)
{
	struct Case
	{
		const char* text;
		int32_t format;
		bool parses;
	};
	const Case cases[] = {
		{"{96314a11-726a-4d00-82a9-e710c7dff928}", UID::kBraced, true}, // lower case
		{"{96314A11-726A-4D00-82A9-E710C7DFF928", UID::kBraced, true},  // no closing brace
		{"96314a11726a4d0082a9e710c7dff928", UID::kPlain, true},
		{"", UID::kBraced, false},
		{nullptr, UID::kBraced, false},
		{"{96314A11--4D00-82A9-E710C7DFF928}", UID::kBraced, false},     // second group missing
		{"96314A11-726A-4D00-82A9-E710C7DFF928", UID::kBraced, false},   // no opening brace
		{"{96314A11-726A-4D00-82A9-E710C7DFF9}", UID::kBraced, false},   // one byte short
		{"{96314A11-726A-4D00-82A9-E710C7DFF928}", UID::kPlain, false},  // braced text read as plain
		{"96314A11726A4D0082A9E710C7DF", UID::kPlain, false},            // too short
		{"{ZZ314A11-726A-4D00-82A9-E710C7DFF928}", UID::kBraced, false}, // not hexadecimal
	};
	// Differs from both kSample and the null id, so a half-finished parse cannot pass for an
	// untouched id.
	const UID before (1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11);
	for (const Case& c : cases)
	{
		UID id = before;
		EXPECT_EQ (id.fromText (c.text, c.format), c.parses) << (c.text ? c.text : "(null)");
		EXPECT_EQ (id, c.parses ? kSample : before) << (c.text ? c.text : "(null)");
	}
}

TEST (UID, BytesAreBigEndianAndZeroBytesAreRefused)
{
	uint8_t bytes[16];
	// Each field is written with its high byte first, whatever the machine's order: data1
	// 0x96314A11 gives 96 31 4A 11, data2 starts at byte 4 and data4 at byte 8.
	kSample.toBytes (bytes);
	EXPECT_EQ (bytes[0], 0x96);
	EXPECT_EQ (bytes[3], 0x11);
	EXPECT_EQ (bytes[4], 0x72);
	EXPECT_EQ (bytes[8], 0x82);
	UID back;
	EXPECT_TRUE (back.fromBytes (bytes));
	EXPECT_EQ (back, kSample);

	const uint8_t zero[16] = {};
	// Sixteen zero bytes are a refusal, not a null id, and back keeps its earlier value.
	EXPECT_FALSE (back.fromBytes (zero));
	EXPECT_EQ (back, kSample);
}
