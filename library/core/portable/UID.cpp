/*
 * Converts an id between its fields, hexadecimal text and big-endian bytes. Text in either form
 * has eleven groups: three for the numeric fields and eight for the bytes of data4. Both readers
 * test their input before assigning a field, so refused input leaves the id as it was.
 */
#include "core/portable/UID.h"

#include <cstdio>

namespace {

const char* const kBracedFormat = "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}";
const char* const kPlainFormat = "%08lX%04X%04X%02X%02X%02X%02X%02X%02X%02X%02X";

} // namespace

const char* UID::formatText (int32_t format)
{
	return format == kPlain ? kPlainFormat : kBracedFormat;
}

void UID::toText (char* buffer, int32_t bufferSize, int32_t format) const
{
	// A negative size would become a huge size_t in the call below.
	if (buffer == nullptr || bufferSize <= 0)
		return;
	std::snprintf (buffer, static_cast<size_t> (bufferSize), formatText (format), static_cast<unsigned long> (data1),
	               data2, data3, data4[0], data4[1], data4[2], data4[3], data4[4], data4[5], data4[6], data4[7]);
}

bool UID::fromText (const char* text, int32_t format)
{
	if (text == nullptr || *text == 0)
		return false;

	// Read into wide enough temporaries: each %X conversion stores an unsigned int.
	unsigned long d1 = 0;
	unsigned int d2 = 0, d3 = 0, b[8] = {};
	const char* pattern = format == kPlain ? "%08lX%04X%04X%02X%02X%02X%02X%02X%02X%02X%02X"
	                                       : "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}";
	int read = std::sscanf (text, pattern, &d1, &d2, &d3, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7]);
	// Plain text of only 8 digits fills d1 alone, so read is 1 and the text is refused.
	if (read != 11)
		return false;

	data1 = static_cast<uint32_t> (d1);
	data2 = static_cast<uint16_t> (d2);
	data3 = static_cast<uint16_t> (d3);
	for (int i = 0; i < 8; i++)
		data4[i] = static_cast<uint8_t> (b[i]);
	return true;
}

void UID::toBytes (uint8_t bytes[16]) const
{
	// Shifting makes the order independent of the host: data1 of 0x12345678 gives 12 34 56 78.
	bytes[0] = static_cast<uint8_t> (data1 >> 24);
	bytes[1] = static_cast<uint8_t> (data1 >> 16);
	bytes[2] = static_cast<uint8_t> (data1 >> 8);
	bytes[3] = static_cast<uint8_t> (data1);
	bytes[4] = static_cast<uint8_t> (data2 >> 8);
	bytes[5] = static_cast<uint8_t> (data2);
	bytes[6] = static_cast<uint8_t> (data3 >> 8);
	bytes[7] = static_cast<uint8_t> (data3);
	std::memcpy (bytes + 8, data4, 8);
}

bool UID::fromBytes (const uint8_t bytes[16])
{
	static const uint8_t kZero[16] = {};
	if (std::memcmp (bytes, kZero, 16) == 0)
		return false;
	// Widened before the shift, since a byte of 0x80 or more shifted by 24 would not fit a signed
	// int.
	data1 = (uint32_t (bytes[0]) << 24) | (uint32_t (bytes[1]) << 16) | (uint32_t (bytes[2]) << 8) | bytes[3];
	data2 = static_cast<uint16_t> ((bytes[4] << 8) | bytes[5]);
	data3 = static_cast<uint16_t> ((bytes[6] << 8) | bytes[7]);
	std::memcpy (data4, bytes + 8, 8);
	return true;
}
