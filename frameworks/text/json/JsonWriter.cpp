#include "json/JsonWriter.h"
#include "strings/Utf8Text.h"

#include <charconv>
#include <cmath>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Core {
namespace Text {
namespace Json {

Writer::Writer (IO::StreamAdapter* adapter)
: TextWriter (adapter)
{}

bool Writer::putSeparator ()
{
	if (first)
	{
		first = false;
		return true;
	}
	bool ok = put (',');
	return putLineBreak () && ok;
}

namespace {

constexpr uint64_t kLowBits = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

/** High bit set in some byte when a byte of word is below 0x20, a double
    quote, a backslash, or 0x80 and above. */
inline uint64_t specialBytes (uint64_t word)
{
	auto zeroByte = [] (uint64_t w) { return (w - kLowBits) & ~w; };
	return (word | (word - kLowBits * 0x20) | zeroByte (word ^ (kLowBits * '"')) |
	        zeroByte (word ^ (kLowBits * '\\'))) &
	       kHighBits;
}

} // namespace

/** The escape of a byte below 0x20, a double quote or a backslash into out;
    answers its length. */
static int32_t escapeByte (uint8_t c, char* out)
{
	static const char kHex[] = "0123456789abcdef";
	out[0] = '\\';
	switch (c)
	{
	case '\b':
		out[1] = 'b';
		return 2;
	case '\t':
		out[1] = 't';
		return 2;
	case '\n':
		out[1] = 'n';
		return 2;
	case '\f':
		out[1] = 'f';
		return 2;
	case '\r':
		out[1] = 'r';
		return 2;
	case '"':
	case '\\':
		out[1] = char (c);
		return 2;
	default:
		std::memcpy (out + 1, "u00", 3);
		out[4] = kHex[c >> 4];
		out[5] = kHex[c & 15];
		return 6;
	}
}

bool Writer::putEscapedInBuffer (const uint8_t* p, const uint8_t* end)
{
	// The caller made sure that even six bytes for each byte fit.
	char* out = buffer + fill;
	while (p < end)
	{
#ifdef __SSE2__
		// All sixteen are copied; only those before the first special one count.
		while (end - p >= 16)
		{
			__m128i bytes = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (p));
			_mm_storeu_si128 (reinterpret_cast<__m128i*> (out), bytes);
			__m128i special = _mm_or_si128 (_mm_cmplt_epi8 (bytes, _mm_set1_epi8 (0x20)),
			                                _mm_or_si128 (_mm_cmpeq_epi8 (bytes, _mm_set1_epi8 ('"')),
			                                              _mm_cmpeq_epi8 (bytes, _mm_set1_epi8 ('\\'))));
			int mask = _mm_movemask_epi8 (special);
			if (mask != 0)
			{
				int plain = __builtin_ctz (unsigned (mask));
				p += plain;
				out += plain;
				break;
			}
			p += 16;
			out += 16;
		}
		if (p == end)
			break;
#endif
		uint8_t c = *p;
		if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\')
		{
			*out++ = char (c);
			p++;
		}
		else if (c >= 0x80)
		{
			int32_t n = Utf8Text::sequenceLength (p, end);
			if (n > 0)
			{
				std::memcpy (out, p, size_t (n));
				out += n;
				p += n;
			}
			else
			{
				std::memcpy (out, "\xEF\xBF\xBD", 3);
				out += 3;
				p += Utf8Text::invalidLength (p, end);
			}
		}
		else
		{
			out += escapeByte (c, out);
			p++;
		}
	}
	fill = int32_t (out - buffer);
	// A full buffer goes out as put would send it.
	return fill < kBufferSize || writeBuffer ();
}

bool Writer::putEscaped (const char* text)
{
	bool ok = true;
	const auto* p = reinterpret_cast<const uint8_t*> (text);
	const uint8_t* end = p + std::strlen (text);
	if (!failed && (end - p) * 6 + 16 <= kBufferSize - fill)
		return putEscapedInBuffer (p, end);
	const uint8_t* run = p;
	for (;;)
	{
		// Plain bytes go out in runs, looked at sixteen or eight at a time.
		for (;;)
		{
#ifdef __SSE2__
			// Signed, every byte of 0x80 and above is below 0x20 too.
			while (end - p >= 16)
			{
				__m128i bytes = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (p));
				__m128i special = _mm_or_si128 (_mm_cmplt_epi8 (bytes, _mm_set1_epi8 (0x20)),
				                                _mm_or_si128 (_mm_cmpeq_epi8 (bytes, _mm_set1_epi8 ('"')),
				                                              _mm_cmpeq_epi8 (bytes, _mm_set1_epi8 ('\\'))));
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
				if (specialBytes (word) != 0)
					break;
				p += 8;
			}
			uint8_t c = *p;
			if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\')
				break;
			p++;
		}
		uint8_t c = *p;
		if (c >= 0x80)
		{
			// Whole UTF-8 sequences belong to the run; an ill-formed one is
			// written as U+FFFD, so the text always reads back.
			int32_t n = Utf8Text::sequenceLength (p, end);
			if (n > 0)
			{
				p += n;
				continue;
			}
			ok = put (reinterpret_cast<const char*> (run), int32_t (p - run)) && ok;
			ok = put ("\xEF\xBF\xBD", 3) && ok;
			p += Utf8Text::invalidLength (p, end);
			run = p;
			continue;
		}
		ok = put (reinterpret_cast<const char*> (run), int32_t (p - run)) && ok;
		if (c == 0)
			break;
		char escape[8];
		int32_t length = escapeByte (c, escape);
		ok = put (escape, length) && ok;
		p++;
		run = p;
	}
	return ok;
}

bool Writer::putNameOrIndentation (const char* name)
{
	if (name == nullptr)
		name = "";
	bool ok = putIndentation ();
	if (name[0] == 0 && !isInObject ())
		return ok;
	ok = put ('"') && ok;
	ok = putEscaped (name) && ok;
	return put ("\": ", 3) && ok;
}

bool Writer::start (const char* name, char bracket, uint8_t kind)
{
	bool ok = putSeparator ();
	if ((name && name[0]) || isInObject ())
	{
		ok = putNameOrIndentation (name) && ok;
		ok = putLineBreak () && ok;
	}
	ok = putIndentation () && ok;
	ok = put (bracket) && ok;
	ok = putLineBreak () && ok;
	level++;
	first = true;
	containers.add (kind);
	return ok;
}

bool Writer::finish (char bracket)
{
	level--;
	if (containers.count () > 0)
		containers.removeAt (containers.count () - 1);
	bool ok = putLineBreak ();
	ok = putIndentation () && ok;
	ok = put (bracket) && ok;
	first = false;
	return ok;
}

bool Writer::startObject (const char* name, int32_t)
{
	return start (name, '{', 1);
}
bool Writer::endObject (const char*, int32_t)
{
	return finish ('}');
}
bool Writer::startArray (const char* name, int32_t)
{
	return start (name, '[', 0);
}
bool Writer::endArray (const char*, int32_t)
{
	return finish (']');
}

bool Writer::putValue (const char* name, const char* text, int32_t length)
{
	bool ok = putSeparator ();
	ok = putNameOrIndentation (name) && ok;
	return put (text, length) && ok;
}

bool Writer::setInt (const char* name, int64_t value, int32_t)
{
	char text[24];
	auto result = std::to_chars (text, text + sizeof (text), value);
	return putValue (name, text, int32_t (result.ptr - text));
}

int32_t Writer::formatFloat (double value, char* text)
{
	if (!std::isfinite (value))
	{
		std::memcpy (text, "null", 4);
		return 4;
	}
	// Locale-independent forms of printf's "%.1f" and "%.50g".
	std::to_chars_result result;
	if (value == std::floor (value))
		result = std::to_chars (text, text + kMaxNumberText, value, std::chars_format::fixed, 1);
	else
		result = std::to_chars (text, text + kMaxNumberText, value, std::chars_format::general, 50);
	return int32_t (result.ptr - text);
}

bool Writer::setFloat (const char* name, double value, int32_t)
{
	char text[kMaxNumberText];
	int32_t length = formatFloat (value, text);
	return putValue (name, text, length);
}

bool Writer::setBool (const char* name, bool value, int32_t)
{
	return value ? putValue (name, "true", 4) : putValue (name, "false", 5);
}

bool Writer::setString (const char* name, const char* text, int32_t)
{
	bool ok = putSeparator ();
	ok = putNameOrIndentation (name) && ok;
	ok = put ('"') && ok;
	ok = putEscaped (text ? text : "") && ok;
	return put ('"') && ok;
}

bool Writer::setNull (const char* name, int32_t)
{
	return putValue (name, "null", 4);
}

} // namespace Json
} // namespace Text
} // namespace Core
