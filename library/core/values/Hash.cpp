/*
 * Computes a 32-bit hash of a byte block in the manner of the public lookup3 function. Three words
 * start from the length and seed, take in 12 bytes per round through mix, and finalMix stirs the
 * last 1 to 12 bytes into the result. Words are built byte by byte, so the hash does not depend on
 * the processor's byte order.
 */
#include "core/values/Hash.h"

#include <cstring>

namespace {

// k has to stay within 1..31, as a shift by 32 is undefined.
inline uint32_t rotate (uint32_t x, int k)
{
	return (x << k) | (x >> (32 - k));
}

inline void mix (uint32_t& a, uint32_t& b, uint32_t& c)
{
	a -= c;
	a ^= rotate (c, 4);
	c += b;
	b -= a;
	b ^= rotate (a, 6);
	a += c;
	c -= b;
	c ^= rotate (b, 8);
	b += a;
	a -= c;
	a ^= rotate (c, 16);
	c += b;
	b -= a;
	b ^= rotate (a, 19);
	a += c;
	c -= b;
	c ^= rotate (b, 4);
	b += a;
}

inline void finalMix (uint32_t& a, uint32_t& b, uint32_t& c)
{
	c ^= b;
	c -= rotate (b, 14);
	a ^= c;
	a -= rotate (c, 11);
	b ^= a;
	b -= rotate (a, 25);
	c ^= b;
	c -= rotate (b, 16);
	a ^= c;
	a -= rotate (c, 4);
	b ^= a;
	b -= rotate (a, 14);
	c ^= b;
	c -= rotate (b, 24);
}

/** Four bytes as a little-endian word, whatever the alignment. */
inline uint32_t word (const uint8_t* k)
{
	return uint32_t (k[0]) | (uint32_t (k[1]) << 8) | (uint32_t (k[2]) << 16) | (uint32_t (k[3]) << 24);
}

} // namespace

uint32_t Hash (const void* key, uint32_t length, uint32_t seed)
{
	uint32_t a, b, c;
	a = b = c = 0xdeadbeefu + length + seed;
	const uint8_t* k = static_cast<const uint8_t*> (key);

	// A full last block is left for the switch: 24 bytes take one round here and 12 remain.
	while (length > 12)
	{
		a += word (k);
		b += word (k + 4);
		c += word (k + 8);
		mix (a, b, c);
		length -= 12;
		k += 12;
	}

	// The last block, up to 12 bytes; the cases fall through.
	switch (length)
	{
	case 12:
		c += uint32_t (k[11]) << 24;
		[[fallthrough]];
	case 11:
		c += uint32_t (k[10]) << 16;
		[[fallthrough]];
	case 10:
		c += uint32_t (k[9]) << 8;
		[[fallthrough]];
	case 9:
		c += k[8];
		[[fallthrough]];
	case 8:
		b += uint32_t (k[7]) << 24;
		[[fallthrough]];
	case 7:
		b += uint32_t (k[6]) << 16;
		[[fallthrough]];
	case 6:
		b += uint32_t (k[5]) << 8;
		[[fallthrough]];
	case 5:
		b += k[4];
		[[fallthrough]];
	case 4:
		a += uint32_t (k[3]) << 24;
		[[fallthrough]];
	case 3:
		a += uint32_t (k[2]) << 16;
		[[fallthrough]];
	case 2:
		a += uint32_t (k[1]) << 8;
		[[fallthrough]];
	case 1:
		a += k[0];
		break;
	// Reached only for an empty key, which yields the start value without mixing.
	case 0:
		return c;
	}
	finalMix (a, b, c);
	return c;
}
