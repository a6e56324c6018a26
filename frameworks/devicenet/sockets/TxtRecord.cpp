#include "sockets/TxtRecord.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ZQ {

namespace {

/** Every length byte stays inside the record, the last string ending exactly at its end. */
bool isWellFormed (const uint8_t* bytes, uint16_t length)
{
	uint32_t position = 0;
	while (position < length)
		position += 1u + bytes[position];
	return position == length;
}

/** The length of the key part of a string: up to the first "=" or the whole string. */
uint8_t keyLength (const uint8_t* string, uint8_t stringLength)
{
	const void* equals = std::memchr (string, '=', stringLength);
	return equals ? uint8_t (static_cast<const uint8_t*> (equals) - string) : stringLength;
}

char lowerAscii (uint8_t c)
{
	return char (c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
}

/** The length byte of the string whose key is key, ignoring ASCII case; null when there is none. */
const uint8_t* findString (const uint8_t* bytes, uint16_t length, const char* key)
{
	size_t wanted = key ? std::strlen (key) : 0;
	if (wanted == 0 || wanted > 255 || !isWellFormed (bytes, length))
		return nullptr;
	for (uint32_t position = 0; position < length; position += 1u + bytes[position])
	{
		const uint8_t* string = bytes + position + 1;
		uint8_t stringLength = bytes[position];
		if (keyLength (string, stringLength) != wanted)
			continue;
		size_t i = 0;
		while (i < wanted && lowerAscii (string[i]) == lowerAscii (uint8_t (key[i])))
			i++;
		if (i == wanted)
			return bytes + position;
	}
	return nullptr;
}

/** Copies at most size - 1 bytes and terminates. */
void copyCut (char* out, size_t size, const uint8_t* from, size_t count)
{
	if (count > size - 1)
		count = size - 1;
	std::memcpy (out, from, count);
	out[count] = 0;
}

} // namespace

//************************************************************************************************
// TxtRecordReader
//************************************************************************************************

uint16_t TxtRecordReader::count () const
{
	const uint8_t* data = static_cast<const uint8_t*> (bytes);
	if (data == nullptr || !isWellFormed (data, length))
		return 0;
	uint16_t strings = 0;
	for (uint32_t position = 0; position < length; position += 1u + data[position])
		strings++;
	return strings;
}

bool TxtRecordReader::itemAt (uint16_t index, char key[kTxtKeySize], char valueText[kTxtValueSize]) const
{
	const uint8_t* data = static_cast<const uint8_t*> (bytes);
	if (data == nullptr || !isWellFormed (data, length))
		return false;
	uint32_t position = 0;
	for (uint16_t i = 0; i < index && position < length; i++)
		position += 1u + data[position];
	if (position >= length)
		return false;

	const uint8_t* string = data + position + 1;
	uint8_t stringLength = data[position];
	uint8_t keyPart = keyLength (string, stringLength);
	copyCut (key, kTxtKeySize, string, keyPart);
	if (keyPart < stringLength)
		copyCut (valueText, kTxtValueSize, string + keyPart + 1, stringLength - keyPart - 1u);
	else
		valueText[0] = 0;
	return true;
}

bool TxtRecordReader::value (const char* key, char text[kTxtValueSize]) const
{
	const uint8_t* data = static_cast<const uint8_t*> (bytes);
	const uint8_t* found = data ? findString (data, length, key) : nullptr;
	if (found == nullptr)
		return false;
	const uint8_t* string = found + 1;
	uint8_t stringLength = found[0];
	uint8_t keyPart = keyLength (string, stringLength);
	if (keyPart == stringLength)
		return false; // the key stands alone: present, but without a value
	size_t valueLength = stringLength - keyPart - 1u;
	if (valueLength == 0)
		return true;
	size_t used = strnlen (text, kTxtValueSize - 1);
	copyCut (text + used, kTxtValueSize - used, string + keyPart + 1, valueLength);
	return true;
}

bool TxtRecordReader::intValue (const char* key, int64_t& number) const
{
	number = 0;
	char text[kTxtValueSize] = {};
	if (!value (key, text))
		return false;
	// The decimal form of "%lld", but a number too large for 64 bits is clamped
	// instead of being undefined.
	char* end = nullptr;
	long long read = std::strtoll (text, &end, 10);
	if (end == text)
		return false;
	number = read;
	return true;
}

//************************************************************************************************
// TxtRecordBuilder
//************************************************************************************************

bool TxtRecordBuilder::setValue (const char* key, const char* text)
{
	if (key == nullptr || key[0] == 0)
		return false;
	size_t keySize = 0;
	for (; key[keySize] != 0; keySize++)
	{
		uint8_t c = uint8_t (key[keySize]);
		if (c < 0x20 || c > 0x7E || c == '=' || keySize >= 255)
			return false;
	}
	size_t valueSize = text ? std::strlen (text) % 256 : 0;
	size_t stringSize = keySize + (text ? 1 + valueSize : 0);
	if (stringSize > 255)
		return false;

	// Room is counted as if an earlier string of the key were already gone, so
	// that a refused value leaves the record as it was.
	const uint8_t* earlier = findString (buffer, length, key);
	size_t earlierSize = earlier ? 1u + earlier[0] : 0;
	if (length - earlierSize + 1 + stringSize > kCapacity)
		return false;
	if (earlier)
	{
		size_t at = size_t (earlier - buffer);
		std::memmove (buffer + at, buffer + at + earlierSize, length - at - earlierSize);
		length = uint16_t (length - earlierSize);
	}

	uint8_t* out = buffer + length;
	*out++ = uint8_t (stringSize);
	std::memcpy (out, key, keySize);
	out += keySize;
	if (text)
	{
		*out++ = '=';
		std::memcpy (out, text, valueSize);
	}
	length = uint16_t (length + 1 + stringSize);
	return true;
}

bool TxtRecordBuilder::setIntValue (const char* key, int64_t number)
{
	char text[kTxtValueSize];
	std::snprintf (text, sizeof (text), "%lld", static_cast<long long> (number));
	return setValue (key, text);
}

} // namespace ZQ
