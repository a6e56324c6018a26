#pragma once
// UTF-8 to UTF-16 and back for the string objects and the JSON readers and
// writers. Neither direction fails: an ill-formed UTF-8 sequence (its
// maximal valid prefix, or one stray byte) becomes U+FFFD, and so does an
// unpaired surrogate in UTF-16, so nothing written from a String is ever
// invalid UTF-8 and every byte string reads as text.

#include "text/strings/IString.h"

#include <cstdint>

namespace Core {
namespace Text {
namespace Utf8Text {

/** The length of the well-formed UTF-8 sequence that starts at p (at most
    end - p bytes are looked at), or 0 when none starts there. */
inline int32_t sequenceLength (const uint8_t* p, const uint8_t* end)
{
	uint8_t c = p[0];
	if (c < 0x80)
		return 1;
	int32_t count;
	uint8_t low = 0x80, high = 0xBF; // range of the second byte
	if (c >= 0xC2 && c <= 0xDF)
		count = 2;
	else if (c >= 0xE0 && c <= 0xEF)
	{
		count = 3;
		if (c == 0xE0)
			low = 0xA0; // overlong
		else if (c == 0xED)
			high = 0x9F; // surrogates
	}
	else if (c >= 0xF0 && c <= 0xF4)
	{
		count = 4;
		if (c == 0xF0)
			low = 0x90; // overlong
		else if (c == 0xF4)
			high = 0x8F; // above U+10FFFF
	}
	else
		return 0;
	if (end - p < count || p[1] < low || p[1] > high)
		return 0;
	for (int32_t i = 2; i < count; i++)
		if ((p[i] & 0xC0) != 0x80)
			return 0;
	return count;
}

/** How many bytes of an ill-formed sequence at p one U+FFFD replaces: the
    lead byte and the continuation bytes that could still have completed it. */
int32_t invalidLength (const uint8_t* p, const uint8_t* end);

/** Decodes length bytes into at most length units; answers the units written. */
int32_t decode (const uint8_t* bytes, int32_t length, uchar* units);

/** The most bytes encode writes for count units. */
constexpr int64_t maxEncodedLength (int32_t count)
{
	return int64_t (count) * 3;
}

/** Encodes count units into at most maxEncodedLength (count) bytes; answers
    the bytes written (no terminating zero). */
int32_t encode (const uchar* units, int32_t count, char* bytes);

/** True when the bytes are well-formed UTF-8. */
bool isValid (const uint8_t* bytes, int32_t length);

/** Copies bytes to out with every ill-formed sequence replaced by the three
    bytes of U+FFFD; out has room for 3 × length bytes. Answers the bytes written. */
int32_t repair (const uint8_t* bytes, int32_t length, char* out);

} // namespace Utf8Text
} // namespace Text
} // namespace Core
