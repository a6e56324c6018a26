#include "strings/Utf8Text.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Core {
namespace Text {
namespace Utf8Text {

namespace {

constexpr uint64_t kHighBits = 0x8080808080808080ull;
constexpr uchar kReplacement = 0xFFFD;

/** Eight bytes without a byte of 0x80 or above. */
inline bool isAsciiWord (const uint8_t* p)
{
	uint64_t word;
	std::memcpy (&word, p, 8);
	return (word & kHighBits) == 0;
}

} // namespace

int32_t invalidLength (const uint8_t* p, const uint8_t* end)
{
	// The lead byte and the continuation bytes that were still allowed
	// (the maximal subpart of the sequence) go together.
	uint8_t c = p[0];
	int32_t count;
	uint8_t low = 0x80, high = 0xBF;
	if (c >= 0xC2 && c <= 0xDF)
		count = 2;
	else if (c >= 0xE0 && c <= 0xEF)
	{
		count = 3;
		low = c == 0xE0 ? 0xA0 : 0x80;
		high = c == 0xED ? 0x9F : 0xBF;
	}
	else if (c >= 0xF0 && c <= 0xF4)
	{
		count = 4;
		low = c == 0xF0 ? 0x90 : 0x80;
		high = c == 0xF4 ? 0x8F : 0xBF;
	}
	else
		return 1;
	int32_t taken = 1;
	if (p + taken < end && p[taken] >= low && p[taken] <= high)
	{
		taken++;
		while (taken < count && p + taken < end && (p[taken] & 0xC0) == 0x80)
			taken++;
	}
	return taken;
}

int32_t decode (const uint8_t* p, int32_t length, uchar* units)
{
	const uint8_t* end = p + length;
	uchar* out = units;
	while (p < end)
	{
#ifdef __SSE2__
		while (end - p >= 16)
		{
			// All sixteen are widened; only the ASCII ones before the first
			// other byte count (the units written so far never outrun the
			// bytes read, so the store stays inside the output).
			__m128i bytes = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (p));
			_mm_storeu_si128 (reinterpret_cast<__m128i*> (out), _mm_unpacklo_epi8 (bytes, _mm_setzero_si128 ()));
			_mm_storeu_si128 (reinterpret_cast<__m128i*> (out + 8), _mm_unpackhi_epi8 (bytes, _mm_setzero_si128 ()));
			int mask = _mm_movemask_epi8 (bytes);
			if (mask != 0)
			{
				int ascii = __builtin_ctz (unsigned (mask));
				out += ascii;
				p += ascii;
				break;
			}
			out += 16;
			p += 16;
		}
#endif
		while (end - p >= 8 && isAsciiWord (p))
		{
			for (int i = 0; i < 8; i++)
				out[i] = p[i];
			out += 8;
			p += 8;
		}
		if (p == end)
			break;
		uint8_t c = *p;
		if (c < 0x80)
		{
			*out++ = c;
			p++;
			continue;
		}
		// Two- and three-byte forms that need no range check beyond the
		// continuation bits come first: they are most of non-ASCII text.
		if (c >= 0xC2 && c <= 0xDF && end - p >= 2 && (p[1] & 0xC0) == 0x80)
		{
			*out++ = uchar (((c & 0x1F) << 6) | (p[1] & 0x3F));
			p += 2;
			continue;
		}
		if (c >= 0xE1 && c <= 0xEC && end - p >= 3 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80)
		{
			*out++ = uchar (((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
			p += 3;
			continue;
		}
		int32_t n = sequenceLength (p, end);
		switch (n)
		{
		case 2:
			*out++ = uchar (((c & 0x1F) << 6) | (p[1] & 0x3F));
			break;
		case 3:
			*out++ = uchar (((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
			break;
		case 4:
		{
			uint32_t code =
				(uint32_t (c & 0x07) << 18) | (uint32_t (p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
			code -= 0x10000;
			*out++ = uchar (0xD800 + (code >> 10));
			*out++ = uchar (0xDC00 + (code & 0x3FF));
			break;
		}
		default:
			*out++ = kReplacement;
			n = invalidLength (p, end);
			break;
		}
		p += n;
	}
	return int32_t (out - units);
}

int32_t encode (const uchar* units, int32_t count, char* bytes)
{
	char* out = bytes;
	for (int32_t i = 0; i < count; i++)
	{
#ifdef __SSE2__
		// Eight ASCII units at a time, narrowed to bytes.
		while (count - i >= 8)
		{
			// All eight are stored; only the ASCII ones before the first
			// other unit count (the output has room for three bytes a unit).
			__m128i eight = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (units + i));
			int ascii = _mm_movemask_epi8 (
				_mm_cmpeq_epi16 (_mm_and_si128 (eight, _mm_set1_epi16 (short (0xFF80))), _mm_setzero_si128 ()));
			_mm_storel_epi64 (reinterpret_cast<__m128i*> (out), _mm_packus_epi16 (eight, eight));
			if (ascii != 0xFFFF)
			{
				int n = __builtin_ctz (unsigned (~ascii)) / 2;
				out += n;
				i += n;
				break;
			}
			out += 8;
			i += 8;
		}
		if (i == count)
			break;
#endif
		uint32_t c = units[i];
		if (c < 0x80)
		{
			*out++ = char (c);
			continue;
		}
		if (c < 0x800)
		{
			*out++ = char (0xC0 | (c >> 6));
			*out++ = char (0x80 | (c & 0x3F));
			continue;
		}
		if (c >= 0xD800 && c <= 0xDFFF)
		{
			if (c <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
			{
				uint32_t code = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
				i++;
				*out++ = char (0xF0 | (code >> 18));
				*out++ = char (0x80 | ((code >> 12) & 0x3F));
				*out++ = char (0x80 | ((code >> 6) & 0x3F));
				*out++ = char (0x80 | (code & 0x3F));
				continue;
			}
			c = kReplacement; // an unpaired half has no UTF-8 form
		}
		*out++ = char (0xE0 | (c >> 12));
		*out++ = char (0x80 | ((c >> 6) & 0x3F));
		*out++ = char (0x80 | (c & 0x3F));
	}
	return int32_t (out - bytes);
}

bool isValid (const uint8_t* p, int32_t length)
{
	const uint8_t* end = p + length;
	while (p < end)
	{
		while (end - p >= 8 && isAsciiWord (p))
			p += 8;
		if (p == end)
			break;
		int32_t n = sequenceLength (p, end);
		if (n == 0)
			return false;
		p += n;
	}
	return true;
}

int32_t repair (const uint8_t* p, int32_t length, char* bytes)
{
	const uint8_t* end = p + length;
	char* out = bytes;
	while (p < end)
	{
		int32_t n = sequenceLength (p, end);
		if (n > 0)
		{
			std::memcpy (out, p, size_t (n));
			out += n;
			p += n;
			continue;
		}
		std::memcpy (out, "\xEF\xBF\xBD", 3);
		out += 3;
		p += invalidLength (p, end);
	}
	return int32_t (out - bytes);
}

} // namespace Utf8Text
} // namespace Text
} // namespace Core
