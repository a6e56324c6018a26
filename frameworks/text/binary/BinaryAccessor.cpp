/*
 * Encodes numbers and short text on top of readBytes and writeBytes, which move the actual bytes.
 * The fixed-size methods pass through writeOrdered and readOrdered, which reverse the bytes when
 * swap is set. FourCC codes and variable lengths have a byte order of their own and ignore swap. A
 * short read or write makes a method return false, and bytes already moved are not taken back.
 */
#include "text/binary/BinaryAccessor.h"

#include <cstring>

namespace Core {
namespace IO {

namespace {

void reverseBytes (uint8_t* bytes, int32_t size)
{
	for (int32_t i = 0, j = size - 1; i < j; i++, j--)
	{
		uint8_t b = bytes[i];
		bytes[i] = bytes[j];
		bytes[j] = b;
	}
}

} // namespace

// Works on a copy so that the caller's value is not reversed. The local array limits size to 8
// bytes.
bool BinaryAccessor::writeOrdered (const void* value, int32_t size, bool reverse)
{
	uint8_t bytes[8];
	std::memcpy (bytes, value, size_t (size));
	if (reverse)
		reverseBytes (bytes, size);
	return writeBytes (bytes, size) == size;
}

bool BinaryAccessor::readOrdered (void* value, int32_t size, bool reverse)
{
	uint8_t bytes[8];
	if (readBytes (bytes, size) != size)
		return false;
	if (reverse)
		reverseBytes (bytes, size);
	// The value is assigned only after a complete read, so a failure leaves it unchanged.
	std::memcpy (value, bytes, size_t (size));
	return true;
}

bool BinaryAccessor::writeInt16 (int16_t value)
{
	return writeOrdered (&value, 2, swap != 0);
}
bool BinaryAccessor::readInt16 (int16_t& value)
{
	return readOrdered (&value, 2, swap != 0);
}
bool BinaryAccessor::writeInt32 (int32_t value)
{
	return writeOrdered (&value, 4, swap != 0);
}
bool BinaryAccessor::readInt32 (int32_t& value)
{
	return readOrdered (&value, 4, swap != 0);
}
bool BinaryAccessor::writeInt64 (int64_t value)
{
	return writeOrdered (&value, 8, swap != 0);
}
bool BinaryAccessor::readInt64 (int64_t& value)
{
	return readOrdered (&value, 8, swap != 0);
}
bool BinaryAccessor::writeFloat (float value)
{
	return writeOrdered (&value, 4, swap != 0);
}
bool BinaryAccessor::readFloat (float& value)
{
	return readOrdered (&value, 4, swap != 0);
}
bool BinaryAccessor::writeDouble (double value)
{
	return writeOrdered (&value, 8, swap != 0);
}
bool BinaryAccessor::readDouble (double& value)
{
	return readOrdered (&value, 8, swap != 0);
}

bool BinaryAccessor::writeFourCC (uint32_t value)
{
	// The highest byte goes first on every machine, so 0x41424344 is written as the characters
	// ABCD.
	uint8_t bytes[4] = {uint8_t (value >> 24), uint8_t (value >> 16), uint8_t (value >> 8), uint8_t (value)};
	return writeBytes (bytes, 4) == 4;
}

bool BinaryAccessor::readFourCC (uint32_t& value)
{
	uint8_t bytes[4];
	if (readBytes (bytes, 4) != 4)
		return false;
	value = uint32_t (bytes[0]) << 24 | uint32_t (bytes[1]) << 16 | uint32_t (bytes[2]) << 8 | bytes[3];
	return true;
}

bool BinaryAccessor::writeVarLength (uint32_t value)
{
	if (value > kMaxVarLength)
		return false;
	uint8_t bytes[4];
	int32_t count = 0;
	// Groups of 7 bits go out highest first, with bit 7 set on all but the last, and leading zero
	// groups are skipped. For 300, the shift by 7 gives 2, written as 0x82, and the rest is 44,
	// written as 0x2C.
	for (int32_t shift = 21; shift > 0; shift -= 7)
		if (count > 0 || (value >> shift) != 0)
			bytes[count++] = uint8_t (((value >> shift) & 0x7F) | 0x80);
	bytes[count++] = uint8_t (value & 0x7F);
	return writeBytes (bytes, count) == count;
}

bool BinaryAccessor::readVarLength (uint32_t& value)
{
	uint8_t byte = 0;
	if (readBytes (&byte, 1) != 1)
		return false;
	uint32_t result = byte & 0x7F;
	// Continues while bit 7 is set, but for four bytes at most: 0x82 0x2C gives 2 << 7 | 44 = 300.
	for (int32_t i = 1; i < 4 && (byte & 0x80) != 0; i++)
	{
		if (readBytes (&byte, 1) != 1)
			return false;
		result = (result << 7) | (byte & 0x7F);
	}
	value = result;
	return true;
}

bool BinaryAccessor::writeByteOrderMark ()
{
	const uint8_t bytes[2] = {0xFF, 0xFE};
	return writeBytes (bytes, 2) == 2;
}

bool BinaryAccessor::readByteOrderMark ()
{
	int16_t mark = 0;
	if (!readInt16 (mark))
		return false;
	// Starting with swap 0 on a little-endian machine, the bytes FF FE read as 0xFEFF and keep
	// swap at 0, while FE FF read as 0xFFFE and set it to 1. Any other pair leaves swap alone,
	// though its two bytes are consumed.
	if (uint16_t (mark) == 0xFEFF)
		swap = 0;
	else if (uint16_t (mark) == 0xFFFE)
		swap = 1;
	else
		return false;
	return true;
}

bool BinaryAccessor::writeCStringBytes (const char* text, int32_t extra)
{
	// strlen needs a real pointer, so null is replaced first.
	if (text == nullptr)
		text = "";
	// Only the terminating zero can follow the text.
	int32_t count = int32_t (std::strlen (text)) + (extra > 0 ? 1 : 0);
	return writeBytes (text, count) == count;
}

bool BinaryAccessor::readCStringBytes (char* buffer, int32_t capacity)
{
	for (int32_t i = 0; i < capacity; i++)
	{
		if (readBytes (buffer + i, 1) != 1)
			return false;
		if (buffer[i] == 0)
			return true;
	}
	// The capacity includes the zero. When it runs out, the buffer is full and has no terminator,
	// so callers must check the result before using it as a string.
	return false;
}

} // namespace IO
} // namespace Core
