// The text streamer: byte-order marks, line formats, the encodings of one
// character, characters beyond the basic plane, and files written by iconv.

#include "text/ExternalTools.h"
#include "text/MemoryTestStream.h"
#include "text/TextTestSupport.h"
#include "text/textstreams/TextStreamerExports.h"
#include "textstreams/CharsetDecoders.h"
#include "textstreams/CharsetEncoders.h"
#include "textstreams/TextStreamer.h"

#include <gtest/gtest.h>

using namespace TextTestSupport;

namespace {

// Encoding 0 leaves the choice to the byte-order mark, with Latin-1 as the fallback when there is
// none. Line format and options stay 0.
AutoPtr<ITextStreamer> reader (MemoryTestStream* stream, uint32_t encoding = 0)
{
	return CreateTextStreamer (stream, encoding, 0, 0);
}

// Stops at the first failed read, which means either the end of the stream or bytes that do not
// decode.
std::u16string readAll (ITextStreamer* streamer)
{
	std::u16string text;
	uchar c = 0;
	while (streamer->readChar (c))
		text += c;
	return text;
}

// Returns the raw bytes that writing the text produces. Line format 3, the default, ends a line
// with "\n", but only when newline is true.
std::string written (uint32_t encoding, const String& text, int32_t options = 0, int32_t lineFormat = 3,
                     bool newline = false)
{
	// The inner block releases the streamer before the data is read, so that output it still holds
	// back has reached the stream by then.
	AutoPtr<MemoryTestStream> stream (new MemoryTestStream);
	{
		AutoPtr<ITextStreamer> streamer (CreateTextStreamer (stream, encoding, lineFormat, options));
		EXPECT_TRUE (streamer->writeString (text, newline));
	}
	return stream->data;
}

} // namespace

TEST (TextStreamer, AnEmptyStreamReadsNothing)
{
	AutoPtr<MemoryTestStream> stream (new MemoryTestStream);
	auto streamer = reader (stream);
	uchar c = 0;
	EXPECT_FALSE (streamer->readChar (c));
	String line;
	EXPECT_FALSE (streamer->readLine (line));
	EXPECT_TRUE (streamer->isEndOfStream ());
}

TEST (TextStreamer, TheByteOrderMarkDecidesTheEncoding)
{
	struct Case
	{
		// A std::string, because UTF-16 data contains zero bytes that would end a C string early.
		std::string bytes;
		uint32_t given;
		uint32_t detected;
		std::u16string text;
	};
	// A complete mark overrides the given encoding and is not part of the text: FF FE turns a
	// given UTF-8 into UTF-16LE. Without a mark the given encoding holds, and 0 becomes Latin-1.
	const Case cases[] = {
		{bytes ({0xFF, 0xFE}), 0, TextEncoding::kUTF16LE, u""},
		{bytes ({0xFF, 0xFE, 'a', 0}), TextEncoding::kUTF8, TextEncoding::kUTF16LE, u"a"},
		{bytes ({0xFE, 0xFF, 0, 'a', 0x20, 0xAC}), 0, TextEncoding::kUTF16BE, u"a\u20AC"},
		{bytes ({0xEF, 0xBB, 0xBF, 0xC3, 0xA9}), TextEncoding::kLatin1, TextEncoding::kUTF8, u"\u00E9"},
		// Two bytes of the UTF-8 mark are no mark: read as characters.
		{bytes ({0xEF, 0xBB}), 0, TextEncoding::kLatin1, u"\u00EF\u00BB"},
		{bytes ({0xEF, 0xBB}), TextEncoding::kASCII, TextEncoding::kASCII, u"\u00EF\u00BB"},
		{"x", 0, TextEncoding::kLatin1, u"x"},
	};
	for (const Case& c : cases)
	{
		// One byte per read makes the streamer collect the mark over several reads; SIZE_MAX lets
		// it arrive in one piece.
		for (size_t piece : {size_t (1), SIZE_MAX})
		{
			AutoPtr<MemoryTestStream> stream (new MemoryTestStream (c.bytes));
			stream->maxRead = piece;
			auto streamer = reader (stream, c.given);
			EXPECT_EQ (readAll (streamer), c.text) << c.bytes;
			EXPECT_EQ (streamer->getEncoding (), c.detected) << c.bytes;
		}
	}
}

TEST (TextStreamer, LinesEndAtEveryLineFormatAndTellWhichOne)
{
	// "\r\n" must count as one line end, not as two with an empty line between. The formats are 1
	// for "\r\n", 2 for "\r" and 3 for "\n".
	AutoPtr<MemoryTestStream> stream (new MemoryTestStream ("a\r\nb\rc\nd"));
	auto streamer = reader (stream);
	String line;
	const std::pair<const char*, int32_t> expected[] = {{"a", 1}, {"b", 2}, {"c", 3}};
	for (auto [text, format] : expected)
	{
		ASSERT_TRUE (streamer->readLine (line));
		EXPECT_EQ (utf8 (line), text);
		EXPECT_EQ (streamer->getLineFormat (), format);
	}
	// The last line has no line end and is still delivered; only the call after it fails.
	ASSERT_TRUE (streamer->readLine (line));
	EXPECT_EQ (utf8 (line), "d");
	EXPECT_FALSE (streamer->readLine (line));
}

TEST (TextStreamer, ALongLineIsDeliveredWhole)
{
	std::string text (1500, 'x');
	// The odd letter gives away pieces that were joined in the wrong order, which a text of equal
	// letters would hide.
	text[700] = 'y';
	AutoPtr<MemoryTestStream> stream (new MemoryTestStream (text + "\n"));
	auto streamer = reader (stream);
	String line;
	ASSERT_TRUE (streamer->readLine (line));
	EXPECT_EQ (utf8 (line), text);
}

TEST (TextStreamer, CharactersBeyondTheBasicPlaneAreReadAsSurrogatePairs)
{
	// U+1F600 becomes a pair like this: less 0x10000 it is 0xF600, whose upper ten bits 0x3D give
	// D83D and whose lower ten bits 0x200 give DE00. Those are the units in the UTF-16 data below,
	// in either byte order.
	const std::u16string expected = u"a\U0001F600b";
	for (auto [encoding, data] : {std::pair {TextEncoding::kUTF8, bytes ({'a', 0xF0, 0x9F, 0x98, 0x80, 'b'})},
	                              std::pair {TextEncoding::kUTF16LE, bytes ({'a', 0, 0x3D, 0xD8, 0x00, 0xDE, 'b', 0})},
	                              std::pair {TextEncoding::kUTF16BE, bytes ({0, 'a', 0xD8, 0x3D, 0xDE, 0x00, 0, 'b'})}})
	{
		AutoPtr<MemoryTestStream> stream (new MemoryTestStream (data));
		auto streamer = reader (stream, encoding);
		std::u16string text = readAll (streamer);
		EXPECT_EQ (text, expected) << encoding;
		// Written back, the pair is one character again.
		EXPECT_EQ (written (encoding, fromUnits (text), TextStreamerOptions::kNoByteOrderMark), data);
	}
}

TEST (TextStreamer, InvalidOrTruncatedBytesEndTheText)
{
	const std::pair<uint32_t, std::string> cases[] = {
		{TextEncoding::kUTF8, bytes ({'a', 0xC0, 0x80, 'b'})},          // overlong
		{TextEncoding::kUTF8, bytes ({'a', 0xE0, 0x9F, 0xBF})},         // overlong three bytes
		{TextEncoding::kUTF8, bytes ({'a', 0xE2, 0x82})},               // cut short
		{TextEncoding::kUTF8, bytes ({'a', 0xFF})},                     // never a lead byte
		{TextEncoding::kUTF16LE, bytes ({'a', 0, 0x00, 0xDC, 'b', 0})}, // lone low surrogate
		{TextEncoding::kUTF16LE, bytes ({'a', 0, 0x3D, 0xD8, 'b', 0})}, // high without low
		{TextEncoding::kUTF16BE, bytes ({0, 'a', 0})},                  // odd byte
	};
	for (const auto& [encoding, data] : cases)
	{
		AutoPtr<MemoryTestStream> stream (new MemoryTestStream (data));
		auto streamer = reader (stream, encoding);
		// Reading stops for good at the bad sequence, so a valid 'b' behind it is not delivered,
		// and the streamer reports the end of the stream although bytes were left.
		EXPECT_EQ (readAll (streamer), u"a") << data;
		EXPECT_TRUE (streamer->isEndOfStream ());
	}
}

TEST (TextStreamer, OneCharacterIsWrittenAsEachEncodingCarriesIt)
{
	const String eAcute = fromUnits (u"\u00E9");
	// With options 0 the Unicode encodings put their byte-order mark in front. A character that
	// ASCII cannot carry is written as a question mark.
	const std::pair<uint32_t, std::string> cases[] = {
		{TextEncoding::kASCII, "?"},
		{TextEncoding::kLatin1, bytes ({0xE9})},
		{TextEncoding::kUTF8, bytes ({0xEF, 0xBB, 0xBF, 0xC3, 0xA9})},
		{TextEncoding::kUTF16LE, bytes ({0xFF, 0xFE, 0xE9, 0})},
		{TextEncoding::kUTF16BE, bytes ({0xFE, 0xFF, 0, 0xE9})},
		{TextEncoding::kShiftJIS, "?"}, // no encoder of its own: ASCII
	};
	for (const auto& [encoding, data] : cases)
		EXPECT_EQ (written (encoding, eAcute), data) << encoding;
	EXPECT_EQ (written (TextEncoding::kUTF8, eAcute, TextStreamerOptions::kNoByteOrderMark), bytes ({0xC3, 0xA9}));
}

TEST (TextStreamer, LineEndsAreWrittenInTheLineFormat)
{
	// Formats 0 and 7 name no line end, so nothing follows the text even though a newline was
	// asked for.
	const std::pair<int32_t, std::string> cases[] = {{1, "a\r\n"}, {2, "a\r"}, {3, "a\n"}, {0, "a"}, {7, "a"}};
	for (const auto& [format, data] : cases)
		EXPECT_EQ (written (TextEncoding::kASCII, "a", 0, format, true), data) << format;
}

TEST (TextStreamer, AStringEndingInHalfASurrogatePairFails)
{
	AutoPtr<MemoryTestStream> stream (new MemoryTestStream);
	AutoPtr<ITextStreamer> streamer (CreateTextStreamer (stream, TextEncoding::kUTF8, 3, 1));
	// The call fails, but "ab" has been accepted and appears in the output below. The dangling
	// half is not written.
	EXPECT_FALSE (streamer->writeString (fromUnits (u"ab\xD83D"), false));
	// A high surrogate that a non-surrogate follows does not swallow it.
	EXPECT_TRUE (streamer->writeString (fromUnits (u"\xD83D"
	                                               u"c"),
	                                    false));
	// Releasing the streamer completes the output. The single ED A0 BD is D83D in three-byte form
	// and comes from the second string.
	streamer = nullptr;
	EXPECT_EQ (stream->data, bytes ({'a', 'b', 0xED, 0xA0, 0xBD, 'c'}));
}

TEST (TextStreamer, CodecsAnswerTheirEdgeCases)
{
	Core::Text::Utf8Decoder utf8;
	uint32_t c = 0;
	// The second column is the number of bytes used, with -1 for an invalid sequence and 0 for one
	// that needs more bytes. The five-byte rows sit on both sides of a limit: F8 88 gives 8 << 18
	// = 0x200000, the smallest value that needs five bytes, while F8 87 would fit in four and is
	// refused.
	const std::tuple<std::string, int32_t, uint32_t> decodings[] = {
		{bytes ({0xED, 0xA0, 0x80}), 3, 0xD800},         // encoded surrogate taken
		{bytes ({0xF4, 0x90, 0x80, 0x80}), 4, 0x110000}, // no upper limit at U+10FFFF
		{bytes ({0xF8, 0x88, 0x80, 0x80, 0x80}), 5, 0x200000},
		{bytes ({0xF8, 0x87, 0x80, 0x80, 0x80}), -1, 0},
		{bytes ({0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}), 6, 0x4000000},
		{bytes ({0xF0, 0x8F, 0x80, 0x80}), -1, 0},
		{bytes ({0xC1, 0x80}), -1, 0},
		{bytes ({0xF0, 0x90}), 0, 0},
	};
	for (const auto& [data, used, value] : decodings)
	{
		// Reset so that a value left by the previous row cannot satisfy the check.
		c = 0;
		EXPECT_EQ (utf8.decodeChar (reinterpret_cast<const uint8_t*> (data.data ()), int32_t (data.size ()), c), used)
			<< data;
		// The value counts only after a successful decode; for the other rows the third column is
		// not compared.
		if (used > 0)
		{
			EXPECT_EQ (c, value);
		}
	}
	uint8_t out[8];
	Core::Text::Utf8Encoder utf8Out;
	// Six bytes carry 1 + 5 * 6 = 31 bits, so 0x7FFFFFFF is the largest value that fits and
	// 0x80000000 is refused.
	EXPECT_EQ (utf8Out.encodeChar (0x7FFFFFFF, out, 8), 6);
	EXPECT_EQ (utf8Out.encodeChar (0x80000000u, out, 8), -1);
	// U+20AC needs three bytes and has room for two. Too little room answers 0, while -1 is kept
	// for values that cannot be encoded.
	EXPECT_EQ (utf8Out.encodeChar (0x20AC, out, 2), 0);
	Core::Text::Utf16Encoder utf16Out (false);
	EXPECT_EQ (utf16Out.encodeChar (0xDC00, out, 8), -1);
	// A surrogate pair carries 20 bits on top of 0x10000, which ends at 0x10FFFF.
	EXPECT_EQ (utf16Out.encodeChar (0x110000, out, 8), -1);
	// What an encoding cannot carry becomes U+FFFD in UTF-16.
	EXPECT_EQ (written (TextEncoding::kUTF16LE, fromUnits (u"\xDC00"), 1), bytes ({0xFD, 0xFF}));
}

TEST (TextStreamer, FilesWrittenByIconvWithAByteOrderMarkReadBackAsTheSameText)
{
	if (system ("command -v iconv > /dev/null 2>&1") != 0)
		GTEST_SKIP () << "iconv is not installed";
	const std::string text = "Gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC \xF0\x9F\x98\x80\nzweite Zeile\n";
	for (const char* target : {"UTF-16LE", "UTF-16BE", "UTF-8"})
	{
		ExternalTools::TempFile source (text);
		// Octal escapes for the shell's printf: \377\376 is FF FE. The mark is written separately
		// because iconv adds none when the target name states the byte order.
		std::string mark = std::string (target) == "UTF-16LE"   ? "\\377\\376"
		                   : std::string (target) == "UTF-16BE" ? "\\376\\377"
		                                                        : "\\357\\273\\277";
		int status = 0;
		std::string data = ExternalTools::run (
			"{ printf '" + mark + "'; iconv -f UTF-8 -t " + target + " '" + source.path + "'; }", &status);
		ASSERT_EQ (status, 0);
		AutoPtr<MemoryTestStream> stream (new MemoryTestStream (data));
		// No encoding is given, so the mark alone must lead to the right decoder.
		auto streamer = reader (stream);
		String line;
		std::string lines;
		while (streamer->readLine (line))
			lines += utf8 (line) + "\n";
		EXPECT_EQ (lines, text) << target;
		EXPECT_EQ (streamer->getLineFormat (), 3);
	}
}

TEST (TextStreamer, ConvertTextRewritesEveryLineInAnotherEncodingAndLineFormat)
{
	AutoPtr<MemoryTestStream> source (
		new MemoryTestStream (bytes ({0xFF, 0xFE, 'a', 0, 0xE9, 0, '\r', 0, '\n', 0, 'b', 0})));
	AutoPtr<MemoryTestStream> target (new MemoryTestStream);
	EXPECT_TRUE (Core::Text::TextStreamer::convertText (target, source, TextEncoding::kUTF8, 3));
	// The mark is now the UTF-8 one, and "b" gains a line end that the source did not have.
	EXPECT_EQ (target->data, bytes ({0xEF, 0xBB, 0xBF, 'a', 0xC3, 0xA9, '\n', 'b', '\n'}));

	// Encoding and line format 0 keep what the reader found.
	AutoPtr<MemoryTestStream> again (new MemoryTestStream ("x\r\ny"));
	AutoPtr<MemoryTestStream> copy (new MemoryTestStream);
	EXPECT_TRUE (Core::Text::TextStreamer::convertText (copy, again, 0, 0));
	EXPECT_EQ (copy->data, "x\r\ny\r\n");
}
