#include "json/JsonWriter.h"
#include "json/RealFormat.h"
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

/** The output of every ASCII character: itself, or its escape (two bytes,
    or six in the \u00XX form), as eight bytes to store at once and a length. */
struct AsciiForms
{
	char text[128][8];
	uint8_t length[128];
};

constexpr AsciiForms kAsciiForms = [] {
	const char hex[] = "0123456789abcdef";
	AsciiForms forms {};
	for (int c = 0; c < 128; c++)
	{
		char letter = 0;
		switch (c)
		{
		case '\b':
			letter = 'b';
			break;
		case '\t':
			letter = 't';
			break;
		case '\n':
			letter = 'n';
			break;
		case '\f':
			letter = 'f';
			break;
		case '\r':
			letter = 'r';
			break;
		case '"':
		case '\\':
			letter = char (c);
			break;
		default:
			break;
		}
		char* text = forms.text[c];
		if (letter != 0)
		{
			text[0] = '\\';
			text[1] = letter;
			forms.length[c] = 2;
		}
		else if (c < 0x20)
		{
			const char escape[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
			for (int i = 0; i < 6; i++)
				text[i] = escape[i];
			forms.length[c] = 6;
		}
		else
		{
			text[0] = char (c);
			forms.length[c] = 1;
		}
	}
	return forms;
}();

/** Writes an ASCII character as JSON text needs it; answers the byte after. */
inline char* putAscii (char* out, uint32_t c)
{
	std::memcpy (out, kAsciiForms.text[c], 8);
	return out + kAsciiForms.length[c];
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

namespace {

/** Writes a unit that is not a surrogate as JSON text needs it; answers
    the byte after. Eight bytes are stored. */
inline char* putUnit (char* out, uint32_t c)
{
	if (c < 0x80)
		return putAscii (out, c);
	// Two bytes or three, chosen without a branch; a third byte is always
	// stored and counted only for the wide ones.
	const bool wide = c >= 0x800;
	out[0] = char (wide ? 0xE0 | (c >> 12) : 0xC0 | (c >> 6));
	out[1] = char (0x80 | ((wide ? c >> 6 : c) & 0x3F));
	out[2] = char (0x80 | (c & 0x3F));
	return out + 2 + int (wide);
}

inline char* putPair (char* out, uint32_t high, uint32_t low)
{
	uint32_t code = 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
	out[0] = char (0xF0 | (code >> 18));
	out[1] = char (0x80 | ((code >> 12) & 0x3F));
	out[2] = char (0x80 | ((code >> 6) & 0x3F));
	out[3] = char (0x80 | (code & 0x3F));
	return out + 4;
}

inline char* putReplacement (char* out)
{
	std::memcpy (out, "\xEF\xBF\xBD", 3);
	return out + 3;
}

inline bool isSurrogate (uint32_t c)
{
	return (c & 0xF800) == 0xD800;
}

inline bool isLowSurrogate (uint32_t c)
{
	return (c & 0xFC00) == 0xDC00;
}

/** Writes a unit that may be a surrogate: a pair with the unit after it
    when that is its low half, else U+FFFD. more tells whether a unit
    follows p. Answers the byte after and moves p past what it took. */
inline char* putAnyUnit (char* out, const uchar*& p, bool more)
{
	const uint32_t c = *p++;
	if (!isSurrogate (c))
		return putUnit (out, c);
	if (c < 0xDC00 && more && isLowSurrogate (*p))
		return putPair (out, c, *p++);
	return putReplacement (out);
}

#ifdef __SSE2__
/** Writes units from to N of the N at w (8, 16 or 32); more tells whether
    units follow the window in the text. next gets where the following
    window starts: N, or N + 1 when a pair took the unit after the window;
    -1 when a zero unit ended the text. At most 6 bytes a unit and N more
    are stored. */
template<int32_t N>
inline char* putWindow (char* out, const uchar* w, int32_t from, bool more, int32_t& next)
{
	// Narrowed with saturation (0xFF above 0xFF, 0 from 0x8000 on), so that
	// every unit beyond ASCII shows as special.
	const auto* vectors = reinterpret_cast<const __m128i*> (w);
	alignas (16) char narrow[N < 16 ? 16 : 2 * N];
	uint64_t special;
	if constexpr (N == 8)
	{
		const __m128i units = _mm_loadu_si128 (vectors);
		const __m128i bytes = _mm_packus_epi16 (units, units);
		_mm_store_si128 (reinterpret_cast<__m128i*> (narrow), bytes);
		special = specialMask (bytes) & 0xFF;
	}
	else
	{
		const __m128i low = _mm_packus_epi16 (_mm_loadu_si128 (vectors), _mm_loadu_si128 (vectors + 1));
		_mm_store_si128 (reinterpret_cast<__m128i*> (narrow), low);
		special = specialMask (low);
		if constexpr (N == 32)
		{
			const __m128i high = _mm_packus_epi16 (_mm_loadu_si128 (vectors + 2), _mm_loadu_si128 (vectors + 3));
			_mm_store_si128 (reinterpret_cast<__m128i*> (narrow + 16), high);
			special |= uint64_t (specialMask (high)) << 16;
		}
	}
	special &= ~((uint64_t (1) << from) - 1);
	int32_t start = from;
	next = N;
	// The plain runs between special units are copied N bytes at a time;
	// each special unit is written after its run.
	while (special != 0)
	{
		const int32_t k = __builtin_ctzll (special);
		special &= special - 1;
		std::memcpy (out, narrow + start, N);
		out += k - start;
		start = k + 1;
		const uint32_t c = w[k];
		if (isSurrogate (c) || c == 0) [[unlikely]]
		{
			if (c == 0)
			{
				next = -1;
				return out;
			}
			const bool last = k == N - 1;
			const bool paired = c < 0xDC00 && (!last || more) && isLowSurrogate (w[k + 1]);
			if (!paired)
				out = putReplacement (out);
			else
			{
				out = putPair (out, c, w[k + 1]);
				special &= ~(uint64_t (2) << k);
				start = k + 2;
				if (last)
				{
					// The low half was the first unit after the window.
					start = N;
					next = N + 1;
				}
			}
			continue;
		}
		// ASCII from the table, else two bytes or three; chosen without a
		// branch, since both kinds come mixed in ordinary text.
		const uint32_t ascii = c & 0x7F;
		uint64_t form;
		std::memcpy (&form, kAsciiForms.text[ascii], 8);
		const uint64_t wide = c >= 0x800;
		const uint64_t two = (0xC0 | (c >> 6)) | uint64_t (0x80 | (c & 0x3F)) << 8;
		const uint64_t three =
			(0xE0 | (c >> 12)) | uint64_t (0x80 | ((c >> 6) & 0x3F)) << 8 | uint64_t (0x80 | (c & 0x3F)) << 16;
		const uint64_t wideMask = 0 - wide;
		const uint64_t asciiMask = 0 - uint64_t (c < 0x80);
		form = (form & asciiMask) | (((three & wideMask) | (two & ~wideMask)) & ~asciiMask);
		const uint64_t length = (kAsciiForms.length[ascii] & asciiMask) | ((2 + wide) & ~asciiMask);
		std::memcpy (out, &form, 8);
		out += length;
	}
	if (start < N)
		std::memcpy (out, narrow + start, N);
	return out + (N - start);
}

#endif

} // namespace

/** Writes the units from p to end, at least N of them, in windows of N,
    the last one ending with the text. */
#ifdef __SSE2__
template<int32_t N>
char* Writer::putWindows (char* out, const uchar* p, const uchar* end)
{
	int32_t next = 0;
	for (;;)
	{
		if (end - p > N)
		{
			out = putWindow<N> (out, p, 0, true, next);
			if (next < 0)
				return out;
			p += next;
		}
		else
		{
			// The last window skips the units already written.
			return p == end ? out : putWindow<N> (out, end - N, int32_t (p - (end - N)), false, next);
		}
		if ((out = step (out)) == nullptr)
			return nullptr;
	}
}
#endif

char* Writer::putEscaped (char* out, Units text, bool)
{
	const uchar* p = text.units;
	const uchar* const end = p + text.count;
	if ((out = step (out)) == nullptr)
		return nullptr;
#ifdef __SSE2__
	// Texts of at least eight units go in windows as long as the text
	// allows; shorter ones (most names) one unit at a time.
	if (text.count >= 32)
		return putWindows<32> (out, p, end);
	if (text.count >= 16)
		return putWindows<16> (out, p, end);
	if (text.count >= 8)
		return putWindows<8> (out, p, end);
	while (p < end)
	{
		const uint32_t c = *p;
		if (c < 0x80)
		{
			if (c == 0)
				break;
			out = putAscii (out, c);
			p++;
		}
		else
			out = putAnyUnit (out, p, p + 1 < end);
	}
	return out;
#else
	while (p < end && *p != 0)
	{
		out = putAnyUnit (out, p, p + 1 < end);
		if ((out = step (out)) == nullptr)
			return nullptr;
	}
	return out;
#endif
}

char* Writer::putEscaped (char* out, const char* text, bool name)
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
			out = putAscii (out, c);
			p++;
			continue;
		}
		// C0 80 is how a name read with an escaped U+0000 carries it.
		if (name && c == 0xC0 && end - p >= 2 && p[1] == 0x80)
		{
			out = putAscii (out, 0);
			p += 2;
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
	if (!isEmptyName (name) && (out = putEscaped (out, name, true)) == nullptr)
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
	char* out = putPrefix (name);
	if (out == nullptr)
		return false;
	out = std::to_chars (out, out + 24, value).ptr;
	if ((out = step (out)) == nullptr)
		return false;
	settle (out);
	return true;
}

template<class Name>
bool Writer::putFloat (const Name& name, double value)
{
	// Formatted straight into the buffer, whose spare room takes the longest text.
	static_assert (kSpare >= kMaxNumberText + kStep);
	char* out = putPrefix (name);
	if (out == nullptr)
		return false;
	out += formatFloat (value, out);
	if ((out = step (out)) == nullptr)
		return false;
	settle (out);
	return true;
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
	return formatReal (value, text);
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
bool Writer::setString (Units name, Units text, int32_t)
{
	return putString (name, text);
}
bool Writer::setString (const char* name, Units text, int32_t)
{
	return putString (name, text);
}

} // namespace Json
} // namespace Text
} // namespace Core
