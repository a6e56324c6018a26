#pragma once
// The in-memory event of the ZQ device protocol: a common header followed by
// the body of its type. Records of every type are declared in ZqEvents.h.

#include <cstdint>

/** Makes a type code from its two letters: the first in bits 8-15. */
constexpr uint32_t zqTypeCode (char first, char second)
{
	return (uint32_t (uint8_t (first)) << 8) | uint8_t (second);
}

/** Makes a four-character code: the first character in the most significant byte. */
constexpr uint32_t zqFourCC (char a, char b, char c, char d)
{
	return (uint32_t (uint8_t (a)) << 24) | (uint32_t (uint8_t (b)) << 16) | (uint32_t (uint8_t (c)) << 8) |
	       uint8_t (d);
}

/** Header of every event record.

    `size` is the size of the whole record of the type, header included; it
    is not sent. Only the low 16 bits of the endpoint ids `a` (sender) and `b`
    (target) travel on the wire. */
struct ZqEventRecord
{
	uint32_t type;
	uint32_t size;
	uint32_t a;
	uint32_t b;
};

static_assert (sizeof (ZqEventRecord) == 16, "event header must be 16 bytes");
