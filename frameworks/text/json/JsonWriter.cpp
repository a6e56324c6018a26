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

namespace {

/** What follows the backslash for each ASCII character that needs one, 'u'
    for the \u00XX form, 0 for those written as they are. */
constexpr auto kEscapes = [] {
	struct
	{
		char letter[128] {};
	} table;
	for (int c = 0; c < 0x20; c++)
		table.letter[c] = 'u';
	table.letter['\b'] = 'b';
	table.letter['\t'] = 't';
	table.letter['\n'] = 'n';
	table.letter['\f'] = 'f';
	table.letter['\r'] = 'r';
	table.letter['"'] = '"';
	table.letter['\\'] = '\\';
	return table;
}();

/** The escape of an ASCII character that needs one into out; answers its length. */
inline int32_t escapeAscii (uint32_t c, char* out)
{
	static const char kHex[] = "0123456789abcdef";
	char letter = kEscapes.letter[c];
	out[0] = '\\';
	out[1] = letter;
	if (letter != 'u')
		return 2;
	out[2] = '0';
	out[3] = '0';
	out[4] = kHex[c >> 4];
	out[5] = kHex[c & 15];
	return 6;
}

#ifdef __SSE2__
/** A bit for each byte that is below 0x20 or 0x80 and above (signed), a
    double quote or a backslash. */
inline uint32_t specialMask (__m128i bytes)
{
	__m128i special = _mm_or_si128 (
		_mm_cmplt_epi8 (bytes, _mm_set1_epi8 (0x20)),
		_mm_or_si128 (_mm_cmpeq_epi8 (bytes, _mm_set1_epi8 ('"')), _mm_cmpeq_epi8 (bytes, _mm_set1_epi8 ('\\'))));
	return uint32_t (_mm_movemask_epi8 (special));
}
#endif

} // namespace

char* Writer::putEscaped (char* out, Units text)
{
	const uchar* p = text.units;
	const uchar* end = p + text.count;
	char* const limit = buffer + kBufferSize;
	for (;;)
	{
		if (out >= limit && (out = step (out)) == nullptr)
			return nullptr;
		[[maybe_unused]] uint32_t special = 1;
#ifdef __SSE2__
		// Units narrowed to bytes with saturation (0xFF above 0xFF, 0 from
		// 0x8000 on), so every unit beyond ASCII shows as special. All the
		// bytes are stored; only those before the first special one count.
		const ptrdiff_t left = end - p;
		if (left >= 16)
		{
			__m128i bytes = _mm_packus_epi16 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (p)),
			                                  _mm_loadu_si128 (reinterpret_cast<const __m128i*> (p + 8)));
			_mm_storeu_si128 (reinterpret_cast<__m128i*> (out), bytes);
			special = specialMask (bytes);
			if (special == 0)
			{
				p += 16;
				out += 16;
				continue;
			}
		}
		else if (left >= 8)
		{
			__m128i units = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (p));
			__m128i bytes = _mm_packus_epi16 (units, units);
			_mm_storel_epi64 (reinterpret_cast<__m128i*> (out), bytes);
			special = specialMask (bytes) & 0xFF;
			if (special == 0)
			{
				p += 8;
				out += 8;
				continue;
			}
		}
		else if (left >= 4)
		{
			__m128i units = _mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p));
			__m128i bytes = _mm_packus_epi16 (units, units);
			const int32_t four = _mm_cvtsi128_si32 (bytes);
			std::memcpy (out, &four, 4);
			special = specialMask (bytes) & 0xF;
			if (special == 0)
			{
				p += 4;
				out += 4;
				continue;
			}
		}
		const int plain = __builtin_ctz (special);
		p += plain;
		out += plain;
#endif
		if (p == end)
			return out;
		uint32_t c = *p++;
		if (c < 0x80)
		{
			if (c == 0)
				return out;
			if (kEscapes.letter[c] != 0)
				out += escapeAscii (c, out);
			else
				*out++ = char (c);
		}
		else if (c < 0x800)
		{
			out[0] = char (0xC0 | (c >> 6));
			out[1] = char (0x80 | (c & 0x3F));
			out += 2;
		}
		else
		{
			if ((c & 0xF800) == 0xD800)
			{
				if (c < 0xDC00 && p < end && (*p & 0xFC00) == 0xDC00)
				{
					uint32_t code = 0x10000 + ((c - 0xD800) << 10) + (*p++ - 0xDC00u);
					out[0] = char (0xF0 | (code >> 18));
					out[1] = char (0x80 | ((code >> 12) & 0x3F));
					out[2] = char (0x80 | ((code >> 6) & 0x3F));
					out[3] = char (0x80 | (code & 0x3F));
					out += 4;
					continue;
				}
				c = 0xFFFD; // an unpaired half has no UTF-8 form
			}
			out[0] = char (0xE0 | (c >> 12));
			out[1] = char (0x80 | ((c >> 6) & 0x3F));
			out[2] = char (0x80 | (c & 0x3F));
			out += 3;
		}
	}
}

char* Writer::putEscaped (char* out, const char* text)
{
	const auto* p = reinterpret_cast<const uint8_t*> (text);
	const uint8_t* end = p + std::strlen (text);
	char* const limit = buffer + kBufferSize;
	for (;;)
	{
		if (out >= limit && (out = step (out)) == nullptr)
			return nullptr;
		[[maybe_unused]] uint32_t special = 1;
#ifdef __SSE2__
		// All the bytes are stored; only those before the first special one count.
		const ptrdiff_t left = end - p;
		if (left >= 16)
		{
			__m128i bytes = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (p));
			_mm_storeu_si128 (reinterpret_cast<__m128i*> (out), bytes);
			special = specialMask (bytes);
			if (special == 0)
			{
				p += 16;
				out += 16;
				continue;
			}
		}
		else if (left >= 8)
		{
			__m128i bytes = _mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p));
			_mm_storel_epi64 (reinterpret_cast<__m128i*> (out), bytes);
			special = specialMask (bytes) & 0xFF;
			if (special == 0)
			{
				p += 8;
				out += 8;
				continue;
			}
		}
		const int plain = __builtin_ctz (special);
		p += plain;
		out += plain;
#endif
		if (p == end)
			return out;
		uint8_t c = *p;
		if (c < 0x80)
		{
			if (kEscapes.letter[c] != 0)
				out += escapeAscii (c, out);
			else
				*out++ = char (c);
			p++;
			continue;
		}
		// Whole UTF-8 sequences go out as they are; an ill-formed one is
		// written as U+FFFD, so the text always reads back.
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
}

char* Writer::putBytes (char* out, const char* text, int32_t length)
{
	for (;;)
	{
		int32_t n = length < 32 ? length : 32;
		std::memcpy (out, text, size_t (n));
		out += n;
		text += n;
		length -= n;
		if (length == 0)
			return out;
		if ((out = step (out)) == nullptr)
			return nullptr;
	}
}

namespace {

inline bool isEmptyName (const char* name)
{
	return name == nullptr || name[0] == 0;
}

inline bool isEmptyName (const Writer::Units& name)
{
	return name.count == 0 || name.units[0] == 0;
}

} // namespace

template<class Name>
char* Writer::putPrefix (const Name& name)
{
	char* out = cursor ();
	if (out == nullptr)
		return nullptr;
	if (!first)
	{
		*out++ = ',';
		if (!compact)
			*out++ = '\n';
	}
	first = false;
	if (!compact && (out = putTabs (step (out), level)) == nullptr)
		return nullptr;
	if (!inObject && isEmptyName (name))
		return out;
	*out++ = '"';
	if (!isEmptyName (name) && (out = putEscaped (out, name)) == nullptr)
		return nullptr;
	std::memcpy (out, "\": ", 3);
	return step (out + 3);
}

template<class Name>
bool Writer::start (const Name& name, char bracket, uint8_t kind)
{
	char* out = putPrefix (name);
	if (out && (inObject || !isEmptyName (name)) && !compact)
	{
		// The bracket goes on a line of its own below the key.
		*out++ = '\n';
		out = putTabs (step (out), level);
	}
	if (out)
	{
		*out++ = bracket;
		if (!compact)
			*out++ = '\n';
		out = step (out);
	}
	level++;
	first = true;
	containers.add (kind);
	inObject = kind == 1;
	if (out == nullptr)
		return false;
	settle (out);
	return true;
}

bool Writer::finish (char bracket)
{
	level--;
	if (containers.count () > 0)
		containers.removeAt (containers.count () - 1);
	inObject = containers.count () > 0 && containers[containers.count () - 1] == 1;
	first = false;
	char* out = cursor ();
	if (out == nullptr)
		return false;
	if (!compact)
	{
		*out++ = '\n';
		if ((out = putTabs (step (out), level)) == nullptr)
			return false;
	}
	*out++ = bracket;
	if ((out = step (out)) == nullptr)
		return false;
	settle (out);
	return true;
}

template<class Name>
bool Writer::putValue (const Name& name, const char* text, int32_t length)
{
	char* out = putPrefix (name);
	if (out == nullptr || (out = step (putBytes (out, text, length))) == nullptr)
		return false;
	settle (out);
	return true;
}

template<class Name>
bool Writer::putInt (const Name& name, int64_t value)
{
	char text[24];
	auto result = std::to_chars (text, text + sizeof (text), value);
	return putValue (name, text, int32_t (result.ptr - text));
}

template<class Name>
bool Writer::putFloat (const Name& name, double value)
{
	char text[kMaxNumberText];
	int32_t length = formatFloat (value, text);
	return putValue (name, text, length);
}

template<class Name, class Text>
bool Writer::putString (const Name& name, const Text& text)
{
	char* out = putPrefix (name);
	if (out == nullptr)
		return false;
	*out++ = '"';
	if ((out = putEscaped (out, text)) == nullptr)
		return false;
	*out++ = '"';
	if ((out = step (out)) == nullptr)
		return false;
	settle (out);
	return true;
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

bool Writer::setInt (const char* name, int64_t value, int32_t)
{
	return putInt (name, value);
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
	return putFloat (name, value);
}

bool Writer::setBool (const char* name, bool value, int32_t)
{
	return value ? putValue (name, "true", 4) : putValue (name, "false", 5);
}

bool Writer::setString (const char* name, const char* text, int32_t)
{
	return putString (name, text ? text : "");
}

bool Writer::setNull (const char* name, int32_t)
{
	return putValue (name, "null", 4);
}

bool Writer::startObject (Units name)
{
	return start (name, '{', 1);
}
bool Writer::startArray (Units name)
{
	return start (name, '[', 0);
}
bool Writer::endObject ()
{
	return finish ('}');
}
bool Writer::endArray ()
{
	return finish (']');
}
bool Writer::setInt (Units name, int64_t value, int32_t)
{
	return putInt (name, value);
}
bool Writer::setFloat (Units name, double value, int32_t)
{
	return putFloat (name, value);
}
bool Writer::setNull (Units name, int32_t)
{
	return putValue (name, "null", 4);
}
bool Writer::setString (Units name, Units text)
{
	return putString (name, text);
}
bool Writer::setString (Units name, const char* text)
{
	return putString (name, text ? text : "");
}
bool Writer::setString (const char* name, Units text)
{
	return putString (name, text);
}

} // namespace Json
} // namespace Text
} // namespace Core
