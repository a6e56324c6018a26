/*
 * Turns event listings into UBJSON bytes and back, and compares both the exact bytes and the
 * listing read from them. Writer tests fix which marker each value takes; reader tests feed bytes
 * built by hand, valid ones as well as broken, cut, deeply nested or oversized ones. A listing has
 * one line per event, with texts given as hex digits.
 */
#include "JsonTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace JsonTestSupport;
using EventListing::floatBits;

namespace {

// A document must start with an object or array, so a single value needs an array around it to be
// written or read.
std::string inArray (const std::string& valueLine)
{
	return "[ -\n" + valueLine + "] -\n";
}

} // namespace

TEST (UBJsonWriter, IntegersTakeTheSmallestMarker)
{
	// The values sit on both sides of each limit. U is unsigned and covers 128 to 255, which i
	// cannot hold, while -129 needs the two bytes of I. Numbers are stored with the highest byte
	// first, so 256 is 01 00. The four-byte l goes down to -2147483647; the next lower value takes
	// the eight bytes of L.
	struct
	{
		int64_t value;
		std::string encoded;
	} cases[] = {
		{0, bytes ({'i', 0})},
		{127, bytes ({'i', 0x7F})},
		{-128, bytes ({'i', 0x80})},
		{128, bytes ({'U', 0x80})},
		{255, bytes ({'U', 0xFF})},
		{256, bytes ({'I', 0x01, 0x00})},
		{-129, bytes ({'I', 0xFF, 0x7F})},
		{32767, bytes ({'I', 0x7F, 0xFF})},
		{32768, bytes ({'l', 0x00, 0x00, 0x80, 0x00})},
		{-32769, bytes ({'l', 0xFF, 0xFF, 0x7F, 0xFF})},
		{2147483647, bytes ({'l', 0x7F, 0xFF, 0xFF, 0xFF})},
		{-2147483647, bytes ({'l', 0x80, 0x00, 0x00, 0x01})},
		{-2147483648ll, bytes ({'L', 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0x00, 0x00, 0x00})},
		{2147483648ll, bytes ({'L', 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00})},
		{INT64_MIN, bytes ({'L', 0x80, 0, 0, 0, 0, 0, 0, 0})},
	};
	for (auto& c : cases)
	{
		std::string listing = inArray (line ("i", "", std::to_string (c.value)));
		std::string written = writeUBJson (listing);
		EXPECT_EQ (written, "[" + c.encoded + "]") << c.value;
		EXPECT_EQ (parseUBJson (written).listing, listing) << c.value;
	}
}

TEST (UBJsonWriter, NamesTextsAndScalars)
{
	// The value 6869 is "hi" in hex and "-" stands for an empty text. Keys are written as length
	// and characters without an S in front, while text values carry it.
	std::string listing = "{ -\n" + line ("s", "k", "6869") + line ("b", "t", "1") + line ("b", "f", "0") +
	                      line ("n", "z") + line ("[", "a") + line ("s", "", "-") + line ("]", "a") + "} -\n";
	EXPECT_EQ (writeUBJson (listing), bytes ({'{', 'i', 1, 'k', 'S', 'i', 2, 'h', 'i', 'i', 1,   't', 'T', 'i', 1, 'f',
	                                          'F', 'i', 1, 'z', 'Z', 'i', 1, 'a', '[', 'S', 'i', 0,   ']', '}'}));

	// Lengths take the smallest length marker too.
	std::string name200 (200, 'n'), name300 (300, 'n');
	std::string written = writeUBJson ("{ -\n" + line ("n", name200.c_str ()) + line ("n", name300.c_str ()) + "} -\n");
	// Byte 0 is the brace, bytes 1 and 2 hold the length, 3 to 202 the name and 203 the Z. The
	// second key therefore starts at 204, with 0x012C = 300 as its length.
	EXPECT_EQ (written.substr (1, 2), bytes ({'U', 200}));
	EXPECT_EQ (written.substr (204, 3), bytes ({'I', 0x01, 0x2C}));
}

TEST (UBJsonWriter, RealsAreSinglePrecisionUnlessAsked)
{
	// 0.1 has no exact binary form. In single precision it comes back as double (0.1f), a
	// different number, so the listing read back equals the one written only when double precision
	// is asked for.
	std::string listing = inArray (line ("f", "", floatBits (0.1)));
	std::string single = writeUBJson (listing, false);
	EXPECT_EQ (single, bytes ({'[', 'd', 0x3D, 0xCC, 0xCC, 0xCD, ']'}));
	EXPECT_EQ (parseUBJson (single).listing, inArray (line ("f", "", floatBits (double (0.1f)))));

	std::string doubled = writeUBJson (listing, true);
	EXPECT_EQ (doubled, bytes ({'[', 'D', 0x3F, 0xB9, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9A, ']'}));
	EXPECT_EQ (parseUBJson (doubled).listing, listing);

	// JSON has no NaN or infinity, so they are written as null in either precision.
	for (double value : {std::numeric_limits<double>::quiet_NaN (), std::numeric_limits<double>::infinity (),
	                     -std::numeric_limits<double>::infinity ()})
		for (bool precision : {false, true})
			EXPECT_EQ (writeUBJson (inArray (line ("f", "", floatBits (value))), precision), "[Z]");
}

TEST (UBJsonWriter, EmptyKeysInsideObjectsAreWritten)
{
	// Inside an object even an empty key needs its length of 0. Without it the reader would take
	// the value's marker for the start of a key.
	std::string listing = "{ -\n" + line ("i", "", "1") + line ("[", "") + line ("]", "") + "} -\n";
	std::string written = writeUBJson (listing);
	EXPECT_EQ (written, bytes ({'{', 'i', 0, 'i', 1, 'i', 0, '[', ']', '}'}));
	EXPECT_EQ (parseUBJson (written).listing, listing);
}

TEST (UBJsonWriter, EverythingWrittenReadsBackTheSame)
{
	for (uint32_t seed = 1; seed <= 200; seed++)
	{
		std::string listing = EventListing::TreeGenerator (seed).generate (seed % 3 != 0);
		// Double precision is needed here, as reals would otherwise not survive the trip. The seed
		// in the messages is enough to build a failing tree again.
		ParseResult result = parseUBJson (writeUBJson (listing, true));
		EXPECT_TRUE (result.ok) << seed;
		EXPECT_EQ (result.listing, listing) << seed;
	}
}

TEST (UBJsonReader, SkipsNoOpMarkersAndAcceptsKeysWithOrWithoutS)
{
	std::string expected = "{ -\n" + line ("i", "a", "5") + line ("i", "b", "6") + "} -\n";
	// N is skipped before the document, between a key and its value and before the closing brace.
	// The key a comes without S and b with it.
	EXPECT_EQ (
		parseUBJson (bytes ({'N', 'N', '{', 'i', 1, 'a', 'N', 'i', 5, 'S', 'i', 1, 'b', 'i', 6, 'N', '}'})).listing,
		expected);
	ParseResult empty = parseUBJson ("{}");
	EXPECT_TRUE (empty.ok);
	EXPECT_TRUE (empty.messages.empty ());
	EXPECT_TRUE (parseUBJson ("[]").ok);
}

TEST (UBJsonReader, ReadsEveryScalarMarker)
{
	// The same byte 0xFE reads as -2 after i and as 254 after U. C holds a single character and is
	// reported as a text, and the last text gives its length with U instead of i.
	std::string document =
		bytes ({'[',  'Z',  'T',  'F',  'i',  0xFE, 'U',  0xFE, 'I',  0x80, 0x00, 'l',  0xFF, 0xFF, 0xFF, 0xFE,
	            'L',  0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'd',  0x3F, 0xC0, 0x00, 0x00, 'D',  0xC0,
	            0x04, 0,    0,    0,    0,    0,    0,    'C',  'x',  'S',  'U',  2,    0xC3, 0xA9, ']'});
	ParseResult result = parseUBJson (document);
	EXPECT_TRUE (result.ok);
	EXPECT_EQ (result.listing, "[ -\n" + line ("n", "") + line ("b", "", "1") + line ("b", "", "0") +
	                               line ("i", "", "-2") + line ("i", "", "254") + line ("i", "", "-32768") +
	                               line ("i", "", "-2") + line ("i", "", "9223372036854775807") +
	                               line ("f", "", floatBits (1.5)) + line ("f", "", floatBits (-2.5)) +
	                               line ("s", "", "78") + line ("s", "", "c3a9") + "] -\n");
}

TEST (UBJsonReader, MalformedDocumentsFail)
{
	// The short cases at the top have no container to begin with. The length of 2^63 - 1 would
	// overflow if it were added to a read position before being checked against the bytes left.
	const std::string cases[] = {
		"",
		"N",
		"Z",
		"S",
		bytes ({'[', '$', 'i', '#', 'i', 2, 1, 2}), // optimized container
		bytes ({'{', '$', 'i', '#', 'i', 1, 'i', 1, 'a', 1}),
		bytes ({'[', 'H', 'i', 1, '1', ']'}), // high-precision number
		bytes ({'[', 'x', ']'}),
		bytes ({'[', 'i', 1}),
		bytes ({'[', 'I', 1, ']'}),
		bytes ({'[', 'S', 'i', 5, 'a', 'b', ']'}), // shorter than its length
		bytes ({'[', 'S', 'i', 0xFF, ']'}),        // negative length
		bytes ({'[', 'S', 'L', 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a', ']'}),
		bytes ({'{', 'S', '}'}),         // an announced key must follow
		bytes ({'{', 'i', 1, 'a', '}'}), // a key without a value
		bytes ({'{', 'i', 1, 'a', 'Z'}),
		bytes ({'[', 'Z', '}'}),
	};
	for (const std::string& document : cases)
	{
		ParseResult result = parseUBJson (document);
		EXPECT_FALSE (result.ok) << EventListing::hex (document.c_str ());
	}
	// Messages go out for a member's value; inside an array the reader is tentative.
	ParseResult result = parseUBJson (bytes ({'{', 'i', 1, 'a', 'H', '}'}));
	ASSERT_EQ (result.messages.size (), 1u);
	EXPECT_EQ (result.messages[0], "High-precision number (H) not supported.");
	result = parseUBJson (bytes ({'{', 'i', 1, 'a', '$', '}'}));
	ASSERT_EQ (result.messages.size (), 1u);
	EXPECT_EQ (result.messages[0], "Invalid Type.");
	result = parseUBJson ("Z");
	ASSERT_EQ (result.messages.size (), 1u);
	EXPECT_EQ (result.messages[0], "Object or array expected.");
}

TEST (UBJsonReader, IllFormedUtf8ReadsAsReplacementCharacters)
{
	// Broken bytes are replaced and the document still succeeds. The byte 0xE9 after C is read as
	// UTF-8 and not as Latin-1, so it gives U+FFFD and no accented letter. Keys appear in a
	// listing as plain UTF-8, which is why the last check does not use the hex form.
	const std::string kFFFD = EventListing::hex ("\xef\xbf\xbd");
	ParseResult result = parseUBJson (bytes ({'[', 'S', 'i', 1, 0xFF, ']'}));
	EXPECT_TRUE (result.ok);
	EXPECT_EQ (result.listing, inArray (line ("s", "", kFFFD)));
	result = parseUBJson (bytes ({'[', 'C', 0xE9, ']'}));
	EXPECT_TRUE (result.ok);
	EXPECT_EQ (result.listing, inArray (line ("s", "", kFFFD)));
	result = parseUBJson (bytes ({'{', 'i', 2, 'a', 0xFF, 'Z', '}'}));
	EXPECT_TRUE (result.ok);
	EXPECT_EQ (result.listing, "{ -\n" + line ("n", "a\xef\xbf\xbd") + "} -\n");
}

TEST (UBJsonReader, EveryTruncationFailsAndNestingIsLimited)
{
	std::string listing = EventListing::TreeGenerator (77).generate (true);
	std::string document = writeUBJson (listing);
	ASSERT_TRUE (parseUBJson (document).ok);
	// The outermost container closes with the very last byte, so every shorter piece, the empty
	// one included, is incomplete. The full length is left out of the loop because it succeeds.
	for (size_t length = 0; length < document.size (); length++)
		EXPECT_FALSE (parseUBJson (document.substr (0, length)).ok) << length;

	// The limit itself is still allowed and one level more fails, though both documents are well
	// formed.
	const size_t limit = size_t (Core::Text::Json::BinaryReader::kMaxDepth);
	EXPECT_TRUE (parseUBJson (std::string (limit, '[') + std::string (limit, ']')).ok);
	EXPECT_FALSE (parseUBJson (std::string (limit + 1, '[') + std::string (limit + 1, ']')).ok);
	std::string hostile;
	// Each round opens an object and an array inside it, 200000 levels in all and none closed. The
	// reader has to stop at its depth limit, as following them all by recursion could exhaust the
	// stack.
	for (int i = 0; i < 100000; i++)
		hostile += bytes ({'{', 'i', 1, 'a', '['});
	EXPECT_FALSE (parseUBJson (hostile).ok);
}

TEST (UBJsonReader, HugeLengthsCostOnlyWhatTheDataHolds)
{
	// A length of 2^62 with three bytes behind it fails at once.
	std::string document = bytes ({'[', 'S', 'L', 0x40, 0, 0, 0, 0, 0, 0, 0, 'a', 'b', 'c', ']'});
	EXPECT_FALSE (parseUBJson (document).ok);

	// The counterpart to the case above: 50000 bytes that are really there must come back whole.
	// The length is beyond 32767 and so takes the four-byte marker.
	std::string longText (50000, 'q');
	std::string written = writeUBJson (inArray (line ("s", "", EventListing::hex (longText.c_str ()))));
	EXPECT_EQ (parseUBJson (written).listing, inArray (line ("s", "", EventListing::hex (longText.c_str ()))));
}
