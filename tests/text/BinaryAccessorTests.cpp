/*
 * Checks the byte layouts that BinaryStreamAccessor writes and reads back, and how ElementStream
 * counts in whole elements. The tests run on a MemoryTestStream, whose data is compared with
 * literal bytes. Reading has its own readPosition, so what was just written can be read from the
 * start without a seek; a test that replaces data after reading must set readPosition back to 0.
 */
#include "text/binary/BinaryStreamAccessor.h"
#include "text/binary/ElementStream.h"
#include "core/portable/UID.h"
#include "core/values/CString.h"
#include "core/values/String.h"

#include "MemoryTestStream.h"

#include <gtest/gtest.h>

using Core::IO::BinaryStreamAccessor;

// The highest group of seven bits comes first, and bit 7 marks a byte that has a successor. 128 is
// the groups 1 and 0, hence 0x81 0x00; 0x3FFF is two full groups, 0xFF 0x7F.
TEST (BinaryAccessor, VariableLengthNumbersUseSevenBitsPerByte)
{
	struct
	{
		uint32_t value;
		std::string encoded;
	} cases[] = {
		{0, bytes ({0x00})},
		{127, bytes ({0x7F})},
		{128, bytes ({0x81, 0x00})},
		{0x3FFF, bytes ({0xFF, 0x7F})},
		{0x4000, bytes ({0x81, 0x80, 0x00})},
		{0x0FFFFFFF, bytes ({0xFF, 0xFF, 0xFF, 0x7F})},
	};
	for (auto& c : cases)
	{
		AutoPtr<MemoryTestStream> stream (new MemoryTestStream);
		BinaryStreamAccessor accessor (stream, 0);
		EXPECT_TRUE (accessor.writeVarLength (c.value));
		EXPECT_EQ (stream->data, c.encoded) << c.value;
		// Starts at 1 so that the case of value 0 cannot pass with an untouched variable.
		uint32_t read = 1;
		EXPECT_TRUE (accessor.readVarLength (read));
		EXPECT_EQ (read, c.value);
	}

	AutoPtr<MemoryTestStream> stream (new MemoryTestStream);
	BinaryStreamAccessor accessor (stream, 0);
	// Five bytes would be needed; a reader stops after four.
	EXPECT_FALSE (accessor.writeVarLength (0x10000000));
	// The refusal comes before the first byte, so no part of a number is left in the stream.
	EXPECT_TRUE (stream->data.empty ());

	// The fourth byte ends the number even with bit 7 set; the stream ending inside fails.
	stream->data = bytes ({0x81, 0x80, 0x80, 0x80, 0x05});
	uint32_t value = 0;
	EXPECT_TRUE (accessor.readVarLength (value));
	// The leading 1 is shifted by seven bits three times, giving 1 << 21; the 0x05 behind it takes
	// no part.
	EXPECT_EQ (value, 0x00200000u);
	stream->data = bytes ({0x81, 0x80});
	stream->readPosition = 0;
	EXPECT_FALSE (accessor.readVarLength (value));
}

// Swap 1 puts the highest byte first and swap 0 the lowest. The double 1.0 is 0x3FF0000000000000,
// so its 3F F0 stands at the front or, reversed, at the end.
TEST (BinaryAccessor, SwapSelectsTheByteOrder)
{
	struct
	{
		int32_t swap;
		std::string int32;
		std::string int16;
		std::string int64;
		std::string real;
	} cases[] = {
		{1, bytes ({1, 2, 3, 4}), bytes ({1, 2}), bytes ({1, 2, 3, 4, 5, 6, 7, 8}),
	     bytes ({0x3F, 0xF0, 0, 0, 0, 0, 0, 0})},
		{0, bytes ({4, 3, 2, 1}), bytes ({2, 1}), bytes ({8, 7, 6, 5, 4, 3, 2, 1}),
	     bytes ({0, 0, 0, 0, 0, 0, 0xF0, 0x3F})},
	};
	for (auto& c : cases)
	{
		AutoPtr<MemoryTestStream> stream (new MemoryTestStream);
		BinaryStreamAccessor accessor (stream, c.swap);
		EXPECT_TRUE (accessor.writeInt32 (0x01020304));
		EXPECT_TRUE (accessor.writeInt16 (0x0102));
		EXPECT_TRUE (accessor.writeInt64 (0x0102030405060708));
		EXPECT_TRUE (accessor.writeDouble (1.0));
		// A four-character code keeps its order: both cases expect 1, 2, 3, 4 at the end.
		EXPECT_TRUE (accessor.writeFourCC (0x01020304));
		EXPECT_EQ (stream->data, c.int32 + c.int16 + c.int64 + c.real + bytes ({1, 2, 3, 4})) << c.swap;

		int32_t i32 = 0;
		int16_t i16 = 0;
		int64_t i64 = 0;
		double real = 0;
		uint32_t fourCC = 0;
		EXPECT_TRUE (accessor.readInt32 (i32) && accessor.readInt16 (i16) && accessor.readInt64 (i64) &&
		             accessor.readDouble (real) && accessor.readFourCC (fourCC));
		EXPECT_EQ (i32, 0x01020304);
		EXPECT_EQ (i16, 0x0102);
		EXPECT_EQ (i64, 0x0102030405060708);
		EXPECT_EQ (real, 1.0);
		EXPECT_EQ (fourCC, 0x01020304u);
		EXPECT_FALSE (accessor.readInt32 (i32)); // nothing left
	}
}

TEST (BinaryAccessor, ByteOrderMarkSetsTheSwapFlag)
{
	AutoPtr<MemoryTestStream> stream (new MemoryTestStream);
	BinaryStreamAccessor accessor (stream, 1);
	EXPECT_TRUE (accessor.writeByteOrderMark ());
	EXPECT_EQ (stream->data, bytes ({0xFF, 0xFE}));
	EXPECT_TRUE (accessor.readByteOrderMark ()); // read swapped as FFFE: the data is little-endian
	EXPECT_TRUE (accessor.isSwapped ());

	// Three marks in a row: FF FE keeps the flag set, FE FF clears it, and 12 34 is no mark, so
	// that read fails and leaves the flag as it was.
	stream->data = bytes ({0xFF, 0xFE, 0xFE, 0xFF, 0x12, 0x34});
	stream->readPosition = 0;
	accessor.setSwapped (true);
	EXPECT_TRUE (accessor.readByteOrderMark ());
	EXPECT_TRUE (accessor.isSwapped ());
	EXPECT_TRUE (accessor.readByteOrderMark ());
	EXPECT_FALSE (accessor.isSwapped ());
	EXPECT_FALSE (accessor.readByteOrderMark ());
	EXPECT_FALSE (accessor.isSwapped ());
}

// The second argument of writeCStringBytes decides whether a zero follows the text. "xy" is
// written without one, and the null pointer, written as an empty text, supplies the zero that ends
// it.
TEST (BinaryAccessor, CStringBytesStopAtTheZeroWithinCapacity)
{
	AutoPtr<MemoryTestStream> stream (new MemoryTestStream);
	BinaryStreamAccessor accessor (stream, 0);
	EXPECT_TRUE (accessor.writeCStringBytes ("abcd", 1));
	EXPECT_TRUE (accessor.writeCStringBytes ("xy", 0));
	EXPECT_TRUE (accessor.writeCStringBytes (nullptr, 1));
	EXPECT_EQ (stream->data, std::string ("abcd\0xy\0", 8));

	char buffer[8];
	// The capacity includes the zero: "abcd" needs five bytes, so four fail and five succeed. The
	// failed read may have moved the position, hence the reset.
	EXPECT_FALSE (accessor.readCStringBytes (buffer, 4));
	stream->readPosition = 0;
	EXPECT_TRUE (accessor.readCStringBytes (buffer, 5));
	EXPECT_STREQ (buffer, "abcd");
	EXPECT_TRUE (accessor.readCStringBytes (buffer, 8));
	EXPECT_STREQ (buffer, "xy");
	EXPECT_FALSE (accessor.readCStringBytes (buffer, 8)); // the data ends before a zero
}

TEST (BinaryAccessor, FailsAsSoonAsAByteIsMissing)
{
	AutoPtr<MemoryTestStream> stream (new MemoryTestStream (bytes ({1, 2, 3})));
	// The three bytes given at construction already reach the limit, so the two bytes of
	// writeInt16 find no room; readInt32 lacks its fourth byte.
	stream->writeLimit = 3;
	BinaryStreamAccessor accessor (stream, 0);
	int32_t value = 0;
	EXPECT_FALSE (accessor.readInt32 (value));
	EXPECT_FALSE (accessor.writeInt16 (7));
}

TEST (ElementStream, CountsInWholeElements)
{
	AutoPtr<MemoryTestStream> stream (new MemoryTestStream);
	Core::IO::ElementStream elements (stream, 4);
	EXPECT_EQ (elements.writeElements ("abcdefghij", 2), 2);
	EXPECT_EQ (stream->data, "abcdefgh");
	char buffer[16];
	// Three elements are asked for, but the eight bytes hold only two; the result and the position
	// count elements, not bytes.
	EXPECT_EQ (elements.readElements (buffer, 3, 16), 2);
	EXPECT_EQ (elements.tellElements (), 2);
	stream->readPosition = 0;
	EXPECT_EQ (elements.readElements (buffer, 2, 6), 1); // the buffer holds one and a half

	// An element size of 0 becomes 1, as a byte count cannot be divided by 0.
	Core::IO::ElementStream bytes (stream, 0);
	EXPECT_EQ (bytes.getElementSize (), 1);
}

TEST (BinaryStreamAccessor, StringFormatsRoundTrip)
{
	AutoPtr<MemoryTestStream> stream (new MemoryTestStream);
	BinaryStreamAccessor accessor (stream, 1);
	const String text (TextEncoding::kUTF8, "A\xc3\xa9\xf0\x9f\x8e\xb5"); // A, e acute, a surrogate pair
	// 1300 is more than the seven bits of a one-byte count can hold, so the count needs a second
	// byte.
	std::string longBytes (1300, 'b');

	EXPECT_TRUE (accessor.writeString (text));
	EXPECT_EQ (stream->data, bytes ({4, 'A', 0, 0xE9, 0, 0x3C, 0xD8, 0xB5, 0xDF})); // little-endian whatever swap says
	EXPECT_TRUE (accessor.writeCString (CString (longBytes.c_str ())));
	EXPECT_TRUE (accessor.writeCStringBytes ("zero", 1));
	// The flag appends the zero unit at which readTerminatedString stops below.
	EXPECT_TRUE (accessor.writeStringChars (text, true));
	EXPECT_TRUE (accessor.writeLine (String ("ab")));
	const UID uid (0x01020304, 0x0506, 0x0708, 9, 10, 11, 12, 13, 14, 15, 16);
	EXPECT_TRUE (accessor.writeUID (uid));
	// The last 22 bytes are the line's three 16-bit units, highest byte first as swap is 1, and
	// the 16 bytes of the UID. The line has neither a count nor a zero.
	EXPECT_EQ (stream->data.substr (stream->data.size () - 22),
	           bytes ({0, 'a', 0, 'b', 0, '\n', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));

	String readText;
	MutableCString readBytes;
	EXPECT_TRUE (accessor.readString (readText));
	EXPECT_EQ (readText, text);
	EXPECT_TRUE (accessor.readCString (readBytes));
	EXPECT_EQ (std::string (readBytes.str ()), longBytes);
	EXPECT_TRUE (accessor.readTerminatedCString (readBytes));
	EXPECT_STREQ (readBytes.str (), "zero");
	EXPECT_TRUE (accessor.readTerminatedString (readText));
	EXPECT_EQ (readText, text);
	int16_t unit = 0;
	// Skips a, b and the newline, which brings the position to the UID; the reads must follow the
	// order of the writes.
	for (int i = 0; i < 3; i++)
		EXPECT_TRUE (accessor.readInt16 (unit));
	UID readUid;
	EXPECT_TRUE (accessor.readUID (readUid));
	EXPECT_EQ (readUid, uid);

	// Counts larger than the data fail without taking more than the data.
	stream->data = bytes ({0x8F, 0xFF, 0xFF, 0x7F, 'x', 0});
	// As a variable-length number the first four bytes claim 33554431 characters, while two bytes
	// follow.
	stream->readPosition = 0;
	EXPECT_FALSE (accessor.readString (readText));
	stream->readPosition = 0;
	EXPECT_FALSE (accessor.readCString (readBytes));
	stream->data = "no zero";
	stream->readPosition = 0;
	EXPECT_FALSE (accessor.readTerminatedCString (readBytes));
}
