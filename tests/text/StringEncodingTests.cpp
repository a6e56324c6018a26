// Byte conversions of the string object: the code pages against the C
// library's iconv, the Unicode encodings, and malformed input.

#include "text/strings/StringExports.h"
#include "strings/StringObject.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <iconv.h>
#include <string>
#include <vector>

namespace {

/** A string object released at scope end. */
struct Text
{
	StringObject* object = StringObject::create ();
	~Text () { object->release (); }
	StringObject* operator->() const { return object; }
	IString* get () const { return object; }
};

/** What iconv makes of bytes in a code page as UTF-8; false when it refuses them. */
bool iconvToUTF8 (const char* codePage, const std::string& bytes, std::string& out)
{
	iconv_t cd = iconv_open ("UTF-8", codePage);
	if (cd == iconv_t (-1))
		return false;
	char output[64];
	char* in = const_cast<char*> (bytes.data ());
	size_t inLeft = bytes.size ();
	char* o = output;
	size_t outLeft = sizeof (output);
	size_t result = iconv (cd, &in, &inLeft, &o, &outLeft);
	iconv_close (cd);
	if (result == size_t (-1) || inLeft != 0)
		return false;
	out.assign (output, sizeof (output) - outLeft);
	return true;
}

/** The string object's round trip: bytes of a code page in, UTF-8 out; false when it refuses them. */
bool throughString (uint32_t encoding, const std::string& bytes, std::string& out)
{
	Text text;
	if (text->appendCString (encoding, bytes.data (), int32_t (bytes.size ())) != kResultOk)
		return false;
	char buffer[64];
	EXPECT_EQ (text->toCString (TextEncoding::kUTF8, buffer, sizeof (buffer)), kResultOk);
	out = buffer;
	return true;
}

/** Bytes of a code page from UTF-16 text, as the string object writes them. */
std::string toBytes (uint32_t encoding, const std::u16string& units)
{
	Text text;
	text->appendChars (units.data (), int32_t (units.size ()));
	char buffer[256];
	EXPECT_EQ (text->toCString (encoding, buffer, sizeof (buffer)), kResultOk);
	return buffer;
}

struct CodePage
{
	uint32_t encoding;
	const char* iconvName;
};

const CodePage kSingleByteCodePages[] = {
	{TextEncoding::kLatin1, "ISO-8859-1"},  {TextEncoding::kANSI, "CP1252"},      {TextEncoding::kDOS437, "CP437"},
	{TextEncoding::kMacRoman, "MACINTOSH"}, {TextEncoding::kSystem, "MACINTOSH"},
};

} // namespace

TEST (StringEncoding, EverySingleByteOfEachCodePageDecodesAsIconvDoes)
{
	for (const CodePage& page : kSingleByteCodePages)
	{
		int compared = 0;
		for (int byte = 0x20; byte <= 0xFF; byte++)
		{
			std::string bytes (1, char (byte));
			std::string expected;
			if (!iconvToUTF8 (page.iconvName, bytes, expected))
				continue; // a byte that iconv refuses has no meaning to compare
			if (std::string (page.iconvName) == "MACINTOSH" && (byte == 0xC6 || byte == 0xF0))
				continue; // where glibc's table is not Mac OS Roman (tested below)
			std::string actual;
			ASSERT_TRUE (throughString (page.encoding, bytes, actual)) << page.iconvName << " byte " << byte;
			EXPECT_EQ (actual, expected) << page.iconvName << " byte " << byte;
			compared++;
		}
		EXPECT_GE (compared, 0xE0 - 5) << page.iconvName;
	}
}

TEST (StringEncoding, ShiftJISDoubleByteCodesDecodeAsIconvDoes)
{
	int compared = 0;
	for (int lead = 0x81; lead <= 0xFC; lead++)
	{
		if (lead > 0x9F && lead < 0xE0)
			continue;
		for (int trail = 0x40; trail <= 0xFC; trail++)
		{
			std::string bytes {char (lead), char (trail)};
			std::string expected;
			if (!iconvToUTF8 ("CP932", bytes, expected))
				continue;
			std::string actual;
			ASSERT_TRUE (throughString (TextEncoding::kShiftJIS, bytes, actual)) << lead << " " << trail;
			ASSERT_EQ (actual, expected) << lead << " " << trail;
			compared++;
		}
	}
	EXPECT_GT (compared, 7000);
	// Single-byte half-width katakana too.
	std::string actual;
	ASSERT_TRUE (throughString (TextEncoding::kShiftJIS, "\xB1", actual));
	EXPECT_EQ (actual, "\xEF\xBD\xB1"); // U+FF71
}

TEST (StringEncoding, CodePagesWriteBackTheBytesTheyRead)
{
	EXPECT_EQ (toBytes (TextEncoding::kANSI, u"\u20AC\u00E9"), "\x80\xE9");
	EXPECT_EQ (toBytes (TextEncoding::kDOS437, u"\u00E9\u2591"), "\x82\xB0");
	EXPECT_EQ (toBytes (TextEncoding::kMacRoman, u"\u00E9\u2122"), "\x8E\xAA");
	EXPECT_EQ (toBytes (TextEncoding::kSystem, u"\u00E9"), "\x8E");
	EXPECT_EQ (toBytes (TextEncoding::kShiftJIS, u"\u65E5\u672C"), "\x93\xFA\x96\x7B");
	EXPECT_EQ (toBytes (TextEncoding::kLatin1, u"\u00E9"), "\xE9");
}

TEST (StringEncoding, MacRomanIsTheMacOSRomanSetWhereGlibcDiffers)
{
	// 0xC6 is the increment sign and 0xF0 the Apple logo (private use
	// U+F8FF); glibc reads them as U+0394 and U+E01E.
	for (uint32_t encoding : {TextEncoding::kMacRoman, TextEncoding::kSystem})
	{
		std::string actual;
		ASSERT_TRUE (throughString (encoding, "\xC6\xF0", actual));
		EXPECT_EQ (actual, "\xE2\x88\x86\xEF\xA3\xBF");
		EXPECT_EQ (toBytes (encoding, u"\u2206\uF8FF"), "\xC6\xF0");
		EXPECT_EQ (toBytes (encoding, u"\u0394\uE01E"), "??");
	}
}

TEST (StringEncoding, CharactersTheEncodingLacksBecomeQuestionMarks)
{
	struct Case
	{
		uint32_t encoding;
		std::u16string text;
		std::string expected;
	};
	const Case cases[] = {
		{TextEncoding::kASCII, u"\u00E9", "?"},
		{TextEncoding::kASCII, u"a\u00E9b", "a?b"},
		{TextEncoding::kLatin1, u"\u20AC", "?"},
		{TextEncoding::kANSI, u"\u0100", "?"},
		{TextEncoding::kShiftJIS, u"\u00E9", "?"},
		// A character outside the BMP is one character: one "?".
		{TextEncoding::kASCII, u"x\U0001F600y", "x?y"},
		// Lone surrogates have no UTF-8 form.
		{TextEncoding::kUTF8, std::u16string (u"a") + char16_t (0xD800) + u"b", "a?b"},
		{TextEncoding::kUTF8, std::u16string (1, char16_t (0xDC00)), "?"},
		{TextEncoding::kUTF8, u"\U0001F600", "\xF0\x9F\x98\x80"},
	};
	for (const Case& c : cases)
		EXPECT_EQ (toBytes (c.encoding, c.text), c.expected) << c.expected;
}

TEST (StringEncoding, ToCStringStopsBeforeACharacterThatDoesNotFitWhole)
{
	Text text;
	text->appendChars (u"a\u00E9\u65E5", -1); // 1 + 2 + 3 bytes in UTF-8
	struct Case
	{
		int32_t size;
		const char* expected;
	};
	const Case cases[] = {{1, ""},          {2, "a"},         {3, "a"},
	                      {4, "a\xC3\xA9"}, {6, "a\xC3\xA9"}, {7, "a\xC3\xA9\xE6\x97\xA5"}};
	for (const Case& c : cases)
	{
		char buffer[16];
		std::memset (buffer, 'Z', sizeof (buffer));
		ASSERT_EQ (text->toCString (TextEncoding::kUTF8, buffer, c.size), kResultOk);
		EXPECT_STREQ (buffer, c.expected) << c.size;
		EXPECT_EQ (buffer[c.size], 'Z') << "wrote past the buffer at size " << c.size;
	}
}

TEST (StringEncoding, UnicodeEncodingsForPascalStringsOnly)
{
	Text text;
	text->appendASCII ("ab");
	char buffer[16];
	EXPECT_EQ (text->toCString (TextEncoding::kUTF16LE, buffer, sizeof (buffer)), kInvalidArgument);
	EXPECT_EQ (text->toCString (TextEncoding::kUTF16BE, buffer, sizeof (buffer)), kInvalidArgument);
	EXPECT_EQ (text->toCString (makeFourCC ('x', 'x', 'x', 'x'), buffer, sizeof (buffer)), kInvalidArgument);
	EXPECT_EQ (text->appendCString (TextEncoding::kUTF16LE, "ab", 2), kInvalidArgument);
	EXPECT_EQ (text->length (), 2);

	uint8_t pascal[16] = {};
	ASSERT_EQ (text->toPascalString (TextEncoding::kUTF16LE, pascal, sizeof (pascal)), kResultOk);
	EXPECT_EQ (std::vector<uint8_t> (pascal, pascal + 5), (std::vector<uint8_t> {4, 'a', 0, 'b', 0}));
	ASSERT_EQ (text->toPascalString (TextEncoding::kUTF16BE, pascal, sizeof (pascal)), kResultOk);
	EXPECT_EQ (std::vector<uint8_t> (pascal, pascal + 5), (std::vector<uint8_t> {4, 0, 'a', 0, 'b'}));
	// Unknown codes convert as Mac OS Roman.
	Text accent;
	accent->appendChars (u"\u00E9", -1);
	ASSERT_EQ (accent->toPascalString (makeFourCC ('?', '?', '?', '?'), pascal, sizeof (pascal)), kResultOk);
	EXPECT_EQ (pascal[0], 1);
	EXPECT_EQ (pascal[1], 0x8E);

	// Back again.
	Text back;
	const uint8_t le[] = {4, 'h', 0, 'i', 0};
	EXPECT_EQ (back->appendPascalString (TextEncoding::kUTF16LE, le), kResultOk);
	const uint8_t be[] = {2, 0x65, 0xE5};
	EXPECT_EQ (back->appendPascalString (TextEncoding::kUTF16BE, be), kResultOk);
	EXPECT_EQ (back->compareChars (u"hi\u65E5", -1), 0);
}

TEST (StringEncoding, PascalStringsAreLosslessAndBounded)
{
	Text text;
	text->appendChars (u"a\u0100", -1);
	uint8_t buffer[300];
	EXPECT_EQ (text->toPascalString (TextEncoding::kLatin1, buffer, sizeof (buffer)), kResultOutOfMemory);
	EXPECT_EQ (text->toPascalString (TextEncoding::kUTF8, buffer, 3), kResultOutOfMemory);
	ASSERT_EQ (text->toPascalString (TextEncoding::kUTF8, buffer, 4), kResultOk);
	EXPECT_EQ (buffer[0], 3);
	EXPECT_EQ (text->toPascalString (TextEncoding::kUTF8, nullptr, 4), kInvalidArgument);
	EXPECT_EQ (text->toPascalString (TextEncoding::kUTF8, buffer, 0), kInvalidArgument);

	Text empty;
	buffer[0] = 9;
	EXPECT_EQ (empty->toPascalString (TextEncoding::kUTF8, buffer, 1), kResultOk);
	EXPECT_EQ (buffer[0], 0);

	// At most 255 bytes, whatever the buffer's size.
	Text longText;
	std::string many (256, 'x');
	longText->appendASCII (many.c_str ());
	EXPECT_EQ (longText->toPascalString (TextEncoding::kASCII, buffer, sizeof (buffer)), kResultOutOfMemory);
	longText->truncate (255);
	EXPECT_EQ (longText->toPascalString (TextEncoding::kASCII, buffer, sizeof (buffer)), kResultOk);
	EXPECT_EQ (buffer[0], 255);
}

TEST (StringEncoding, CountedBytesThatDoNotConvertFailAndChangeNothing)
{
	struct Case
	{
		uint32_t encoding;
		std::string bytes;
	};
	const Case cases[] = {
		{TextEncoding::kUTF8, "a\x80"},            // stray continuation byte
		{TextEncoding::kUTF8, "a\xC3"},            // cut off at the end
		{TextEncoding::kUTF8, "\xC0\xAF"},         // overlong
		{TextEncoding::kUTF8, "\xED\xA0\x80"},     // an encoded surrogate
		{TextEncoding::kUTF8, "\xF4\x90\x80\x80"}, // beyond U+10FFFF
		{TextEncoding::kUTF8, "\xFF"},
		{TextEncoding::kASCII, "a\xE9"},
		{TextEncoding::kANSI, "\x81"},         // unassigned in code page 1252
		{TextEncoding::kShiftJIS, "\x81"},     // a lead byte alone
		{TextEncoding::kShiftJIS, "\x81\x20"}, // a lead byte with an invalid trail
	};
	for (const Case& c : cases)
	{
		Text text;
		text->appendASCII ("keep");
		EXPECT_EQ (text->appendCString (c.encoding, c.bytes.data (), int32_t (c.bytes.size ())), kResultFailed)
			<< c.bytes;
		EXPECT_EQ (text->compareChars (u"keep", -1), 0) << c.bytes;
	}
}

TEST (StringEncoding, ZeroTerminatedBytesThatDoNotConvertGiveReplacementCharacters)
{
	struct Case
	{
		uint32_t encoding;
		const char* bytes;
		std::u16string expected;
	};
	const Case cases[] = {
		{TextEncoding::kUTF8, "a\x80z", u"a\uFFFDz"},
		{TextEncoding::kUTF8, "a\xE6\x97", u"a\uFFFD"}, // cut off before the terminating zero
		{TextEncoding::kUTF8, "\xED\xA0\x80!", u"\uFFFD\uFFFD\uFFFD!"},
		{TextEncoding::kUTF8, "\xF0\x9F\x98\x80", u"\U0001F600"},
		{TextEncoding::kASCII, "a\xE9", u"a\uFFFD"},
		{TextEncoding::kShiftJIS, "\x93\xFA\x81", u"\u65E5\uFFFD"},
	};
	for (const Case& c : cases)
	{
		Text text;
		EXPECT_EQ (text->appendCString (c.encoding, c.bytes, -1), kResultOk);
		EXPECT_EQ (text->compareChars (c.expected.c_str (), -1), 0) << c.bytes;
		EXPECT_EQ (text->length (), int32_t (c.expected.size ())) << c.bytes;
	}
}

TEST (StringEncoding, CountedUTF8StopsAtAZeroByteWithinTheLength)
{
	Text text;
	EXPECT_EQ (text->appendCString (TextEncoding::kUTF8, "ab\0cd", 5), kResultOk);
	EXPECT_EQ (text->length (), 2);
	EXPECT_EQ (text->compareChars (u"ab", -1), 0);
	// Without a zero, exactly length bytes, even inside a longer text.
	EXPECT_EQ (text->appendCString (TextEncoding::kUTF8, "xyz", 2), kResultOk);
	EXPECT_EQ (text->compareChars (u"abxy", -1), 0);
	// Nothing for null bytes, length 0 or a first zero byte.
	EXPECT_EQ (text->appendCString (TextEncoding::kUTF8, nullptr, 3), kResultOk);
	EXPECT_EQ (text->appendCString (TextEncoding::kUTF8, "q", 0), kResultOk);
	EXPECT_EQ (text->appendCString (TextEncoding::kUTF8, "\0q", 2), kResultOk);
	EXPECT_EQ (text->length (), 4);
}

TEST (StringEncoding, RandomBytesNeverReadPastTheirLength)
{
	// Each run sits at the very end of its own allocation, so that ASan
	// catches any read beyond it.
	uint32_t seed = 12345;
	auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
	const uint32_t encodings[] = {TextEncoding::kUTF8, TextEncoding::kShiftJIS, TextEncoding::kASCII,
	                              TextEncoding::kMacRoman};
	for (int run = 0; run < 400; run++)
	{
		size_t n = 1 + next () % 12;
		std::vector<uint8_t> bytes (n);
		for (uint8_t& b : bytes)
			b = uint8_t (next () >> 16);
		for (uint32_t encoding : encodings)
		{
			Text text;
			tresult result = text->appendCString (encoding, reinterpret_cast<const char*> (bytes.data ()), int32_t (n));
			EXPECT_TRUE (result == kResultOk || result == kResultFailed);
			char out[64];
			EXPECT_EQ (text->toCString (TextEncoding::kUTF8, out, sizeof (out)), kResultOk);
		}
	}
}
