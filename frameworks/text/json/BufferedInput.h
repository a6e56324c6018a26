#pragma once
// Reads a stream in blocks of 4096 bytes and hands them out one by one.

#include "json/StreamAdapter.h"
#include "strings/Utf8Text.h"

#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Core {
namespace Text {
namespace Json {

class BufferedInput
{
public:
	static constexpr int32_t kBufferSize = 4096;

	explicit BufferedInput (IO::StreamAdapter& adapter)
	: adapter (adapter)
	{}

	/** The next byte; 0 once the stream gives nothing more. */
	char next ()
	{
		if (index < fill)
			return buffer[index++];
		return refill ();
	}

	/** Takes the buffered bytes up to the next double quote, backslash, zero
	    byte, or byte that does not start a well-formed UTF-8 sequence lying
	    whole in the buffer (none of them taken), without reading the stream;
	    answers where they start and how many they are. */
	int32_t takePlainRun (const char*& start)
	{
		start = buffer + index;
		const auto* p = reinterpret_cast<const uint8_t*> (buffer + index);
		const auto* end = reinterpret_cast<const uint8_t*> (buffer + fill);
		for (;;)
		{
			// Sixteen or eight bytes at a time while none is special.
#ifdef __SSE2__
			while (end - p >= 16)
			{
				__m128i bytes = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (p));
				__m128i special = _mm_or_si128 (_mm_or_si128 (_mm_cmpeq_epi8 (bytes, _mm_set1_epi8 ('"')),
				                                              _mm_cmpeq_epi8 (bytes, _mm_set1_epi8 ('\\'))),
				                                _mm_or_si128 (_mm_cmpeq_epi8 (bytes, _mm_setzero_si128 ()), bytes));
				int mask = _mm_movemask_epi8 (special);
				if (mask != 0)
				{
					p += __builtin_ctz (unsigned (mask));
					break;
				}
				p += 16;
			}
#endif
			while (end - p >= 8)
			{
				uint64_t word;
				std::memcpy (&word, p, 8);
				if (((hasZeroByte (word) | hasZeroByte (word ^ kQuotes) | hasZeroByte (word ^ kBackslashes) | word) &
				     kHighBits) != 0)
					break;
				p += 8;
			}
			if (p == end)
				break;
			uint8_t c = *p;
			if (c < 0x80)
			{
				if (c == '"' || c == '\\' || c == 0)
					break;
				p++;
				continue;
			}
			int32_t n = Utf8Text::sequenceLength (p, end);
			if (n == 0)
				break;
			p += n;
		}
		int32_t count = int32_t (reinterpret_cast<const char*> (p) - start);
		index += count;
		return count;
	}

	/** The byte last taken and the buffered bytes after it: from where, and
	    how many; null when the last byte did not come from the buffer. */
	const char* peekFromLast (int32_t& count) const
	{
		if (index == 0)
			return nullptr;
		count = fill - index + 1;
		return buffer + index - 1;
	}
	/** Takes count buffered bytes (not more than follow the last one). */
	void skip (int32_t count)
	{
		index += count;
	}

private:
	static constexpr uint64_t kHighBits = 0x8080808080808080ull;
	static constexpr uint64_t kLowBits = 0x0101010101010101ull;
	static constexpr uint64_t kQuotes = kLowBits * '"';
	static constexpr uint64_t kBackslashes = kLowBits * '\\';

	/** High bit set in every byte of the result that was zero in word (and
	    maybe in bytes above one that was, which only ends the run sooner). */
	static uint64_t hasZeroByte (uint64_t word)
	{
		return (word - kLowBits) & ~word;
	}

	IO::StreamAdapter& adapter;
	char buffer[kBufferSize];
	int32_t fill = 0;
	int32_t index = 0;

	char refill ()
	{
		int32_t count = adapter.read (buffer, kBufferSize);
		fill = count > 0 ? (count < kBufferSize ? count : kBufferSize) : 0;
		index = 0;
		if (fill == 0)
			return 0;
		return buffer[index++];
	}
};

} // namespace Json
} // namespace Text
} // namespace Core
