#pragma once
// UTF-8 to UTF-16 for text that a validating reader (expat) has already
// checked, with runs of ASCII widened eight bytes at a time.

#include "text/strings/IString.h"

#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Core {
namespace Text {

/** UTF-16 units of well-formed UTF-8 (as expat delivers it); out has room
    for length units. A sequence cut short at the end is dropped. */
inline int32_t utf8ToUtf16 (const uint8_t* s, int32_t length, uchar* out)
{
	auto isAscii = [] (const uint8_t* at) {
		uint64_t word;
		std::memcpy (&word, at, 8);
		return (word & 0x8080808080808080ull) == 0;
	};
	// Widens eight ASCII bytes into eight units.
	auto widen8 = [] (const uint8_t* from, uchar* to) {
#ifdef __SSE2__
		__m128i bytes = _mm_loadl_epi64 (reinterpret_cast<const __m128i*> (from));
		_mm_storeu_si128 (reinterpret_cast<__m128i*> (to), _mm_unpacklo_epi8 (bytes, _mm_setzero_si128 ()));
#else
		for (int32_t k = 0; k < 8; k++)
			to[k] = from[k];
#endif
	};
	int32_t i = 0, n = 0;
	while (i < length)
	{
		// Runs of ASCII: eight bytes at a time, then byte by byte.
		while (i + 8 <= length && isAscii (s + i))
		{
			widen8 (s + i, out + n);
			i += 8;
			n += 8;
		}
		while (i < length && s[i] < 0x80)
			out[n++] = s[i++];
		if (i >= length)
			break;
		uint32_t c = s[i];
		if (c < 0x80)
		{
			out[n++] = uchar (c);
			i++;
		}
		else if (c < 0xE0)
		{
			if (i + 2 > length)
				break;
			out[n++] = uchar (((c & 0x1F) << 6) | (s[i + 1] & 0x3F));
			i += 2;
		}
		else if (c < 0xF0)
		{
			if (i + 3 > length)
				break;
			out[n++] = uchar (((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F));
			i += 3;
		}
		else
		{
			if (i + 4 > length)
				break;
			uint32_t v =
				((c & 0x07) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) | (s[i + 3] & 0x3Fu);
			v -= 0x10000;
			out[n++] = uchar (0xD800 + (v >> 10));
			out[n++] = uchar (0xDC00 + (v & 0x3FF));
			i += 4;
		}
	}
	return n;
}

} // namespace Text
} // namespace Core
