#include "json/JsonReader.h"
#include "json/Utf8.h"
#include "strings/Utf8Text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Core {
namespace Text {
namespace Json {

namespace {

// More significant digits than any double needs to be rounded correctly;
// later digits only count as "something non-zero follows".
constexpr int32_t kMaxSignificantDigits = 800;
// Beyond this any decimal exponent overflows or underflows a double.
constexpr int64_t kExponentLimit = 1000000;

int32_t hexValue (char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}

bool isDigit (char c)
{
	return c >= '0' && c <= '9';
}

constexpr uint32_t kReplacementCharacter = 0xFFFD;

/** What each one-letter escape stands for; 0 for a letter that is none. */
constexpr std::array<char, 256> kEscapes = [] {
	std::array<char, 256> table {};
	for (char same : {'"', '\'', '/', '\\'})
		table[uint8_t (same)] = same;
	table['b'] = '\b';
	table['f'] = '\f';
	table['n'] = '\n';
	table['r'] = '\r';
	table['t'] = '\t';
	return table;
}();

/** Writes the code point's UTF-8 form at out; answers the end. */
char* putCodePoint (char* out, uint32_t codePoint)
{
	return out + Utf8::encode (codePoint, out);
}

/** Writes the code point's UTF-16 form (one unit or a surrogate pair) at out; answers the end. */
uchar* putCodePoint (uchar* out, uint32_t codePoint)
{
	if (codePoint < 0x10000)
	{
		*out = uchar (codePoint);
		return out + 1;
	}
	codePoint -= 0x10000;
	out[0] = uchar (0xD800 + (codePoint >> 10));
	out[1] = uchar (0xDC00 + (codePoint & 0x3FF));
	return out + 2;
}

/** The units handler's room for a text, written as the string rule writes
    a StringBuffer: units at getTail, counted with commit; more room is asked
    of the handler when the room given is short. */
class UnitRoom
{
public:
	explicit UnitRoom (TextUnitsHandler& handler)
	: handler (handler)
	{}

	bool reserveRoom (int32_t count)
	{
		if (room - length >= count)
			return true;
		if (failed)
			return false;
		text = handler.reserveText (length, count);
		if (text == nullptr)
		{
			failed = true;
			room = length;
			return false;
		}
		room = length + count;
		return true;
	}
	int32_t getRoom () const { return room - length; }
	uchar* getTail () { return text + length; }
	void commit (int32_t count) { length += count; }
	void append (uchar c)
	{
		if (reserveRoom (1))
			text[length++] = c;
	}
	void append (const uchar* units, int32_t count)
	{
		if (count > 0 && reserveRoom (count))
		{
			std::memcpy (text + length, units, size_t (count) * sizeof (uchar));
			length += count;
		}
	}
	int32_t getLength () const { return length; }
	bool isValid () const { return !failed; }

private:
	TextUnitsHandler& handler;
	uchar* text = nullptr;
	int32_t length = 0;
	int32_t room = 0; ///< the units that fit in the room given
	bool failed = false;
};

void appendCodePoint (StringBuffer& buffer, uint32_t codePoint)
{
	char bytes[4];
	buffer.append (bytes, int32_t (putCodePoint (bytes, codePoint) - bytes));
}

void appendCodePoint (UnitRoom& buffer, uint32_t codePoint)
{
	uchar units[2];
	buffer.append (units, int32_t (putCodePoint (units, codePoint) - units));
}

/** Appends a well-formed UTF-8 sequence, as it stands or as UTF-16. */
void appendSequence (StringBuffer& buffer, const char* bytes, int32_t length)
{
	buffer.append (bytes, length);
}

void appendSequence (UnitRoom& buffer, const char* bytes, int32_t length)
{
	uchar units[4];
	buffer.append (units, Utf8Text::decode (reinterpret_cast<const uint8_t*> (bytes), length, units));
}

/** Appends ASCII characters. */
void appendAscii (StringBuffer& buffer, const char* text, int32_t count)
{
	buffer.append (text, count);
}

void appendAscii (UnitRoom& buffer, const char* text, int32_t count)
{
	for (int32_t i = 0; i < count; i++)
		buffer.append (uchar (uint8_t (text[i])));
}

/** Takes the unit of a \uXXXX escape, with a high surrogate that waits for
    its low half in pendingHigh: puts the pair's code point, the unit's, or
    U+FFFD for each half without its partner (a dropped high half first). */
template<typename Put>
inline void takeEscapedUnit (uint32_t unit, uint32_t& pendingHigh, Put put)
{
	if (pendingHigh)
	{
		if (unit >= 0xDC00 && unit <= 0xDFFF)
		{
			put (0x10000 + ((pendingHigh - 0xD800) << 10) + (unit - 0xDC00));
			pendingHigh = 0;
			return;
		}
		put (kReplacementCharacter);
		pendingHigh = 0;
	}
	if (unit >= 0xD800 && unit <= 0xDBFF)
		pendingHigh = unit;
	else if (unit >= 0xDC00 && unit <= 0xDFFF)
		put (kReplacementCharacter);
	else
		put (unit);
}

/** The value of four hex digits at p, or -1. */
int32_t hexUnit (const char* p)
{
	int32_t a = hexValue (p[0]), b = hexValue (p[1]), c = hexValue (p[2]), d = hexValue (p[3]);
	if ((a | b | c | d) < 0)
		return -1;
	return (a << 12) | (b << 8) | (c << 4) | d;
}

} // namespace

template<typename Unit>
Unit* Reader::scanText (const char*& source, const char* stop, const char* limit, Unit* out, uint32_t& pending)
{
	// Each step starts before stop and writes at most 16 units; the text
	// never has more units than the bytes it was read from (a pending high
	// surrogate was read as six bytes and written as none), so the caller's
	// room of stop - source + kScanMargin units suffices. A zero stands at
	// limit, and 16 bytes behind it may be loaded.
	// (Locals, as the bytes written might otherwise alias them.)
	const char* p = source;
	uint32_t pendingHigh = pending;
	while (p < stop)
	{
		if (pendingHigh && *p != '\\')
		{
			out = putCodePoint (out, kReplacementCharacter);
			pendingHigh = 0;
		}
#ifdef __SSE2__
		// A run of plain ASCII first, copied 16 bytes at a time while none is
		// special; only those before the first special one count. The step
		// then goes on with that special byte.
		for (;;)
		{
			__m128i bytes = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (p));
			if constexpr (sizeof (Unit) == 1)
				_mm_storeu_si128 (reinterpret_cast<__m128i*> (out), bytes);
			else
			{
				_mm_storeu_si128 (reinterpret_cast<__m128i*> (out), _mm_unpacklo_epi8 (bytes, _mm_setzero_si128 ()));
				_mm_storeu_si128 (reinterpret_cast<__m128i*> (out + 8),
				                  _mm_unpackhi_epi8 (bytes, _mm_setzero_si128 ()));
			}
			__m128i special = _mm_or_si128 (_mm_or_si128 (_mm_cmpeq_epi8 (bytes, _mm_set1_epi8 ('"')),
			                                              _mm_cmpeq_epi8 (bytes, _mm_set1_epi8 ('\\'))),
			                                _mm_cmpeq_epi8 (bytes, _mm_setzero_si128 ()));
			unsigned mask = unsigned (_mm_movemask_epi8 (special)) | unsigned (_mm_movemask_epi8 (bytes));
			if (mask != 0)
			{
				const int32_t n = __builtin_ctz (mask);
				p += n;
				out += n;
				break;
			}
			p += 16;
			out += 16;
			if (p >= stop)
				break;
		}
		if (p >= stop)
			break;
#endif
		const uint8_t c = uint8_t (*p);
		if (c == '\\')
		{
			if (limit - p < 2)
				break;
			const char letter = p[1];
			if (letter == 'u')
			{
				if (limit - p < 6)
					break;
				const int32_t unit = hexUnit (p + 2);
				if (unit < 0)
					break; // not an escape of a code point: the full rule's
				p += 6;
				takeEscapedUnit (uint32_t (unit), pendingHigh,
				                 [&] (uint32_t codePoint) { out = putCodePoint (out, codePoint); });
				continue;
			}
			if (pendingHigh)
			{
				out = putCodePoint (out, kReplacementCharacter);
				pendingHigh = 0;
			}
			const char decoded = kEscapes[uint8_t (letter)];
			if (decoded == 0)
				break; // any other letter: the full rule's
			*out++ = decoded;
			p += 2;
			continue;
		}
		if (c >= 0x80)
		{
			// The two- and three-byte forms that need no range check beyond
			// the continuation bits first; the zero at limit ends any
			// sequence there.
			const auto* u = reinterpret_cast<const uint8_t*> (p);
			const uint32_t low1 = u[1] ^ 0x80u; // a continuation's six bits, or 0x40 and above
			if (c >= 0xC2 && c <= 0xDF && low1 < 0x40)
			{
				if constexpr (sizeof (Unit) == 1)
				{
					out[0] = p[0];
					out[1] = p[1];
					out += 2;
				}
				else
					*out++ = Unit (((c & 0x1Fu) << 6) | low1);
				p += 2;
				continue;
			}
			const uint32_t low2 = u[2] ^ 0x80u;
			if (c >= 0xE1 && c <= 0xEF && c != 0xED && (low1 | low2) < 0x40)
			{
				if constexpr (sizeof (Unit) == 1)
				{
					out[0] = p[0];
					out[1] = p[1];
					out[2] = p[2];
					out += 3;
				}
				else
					*out++ = Unit (((c & 0x0Fu) << 12) | (low1 << 6) | low2);
				p += 3;
				continue;
			}
			const int32_t n = Utf8Text::sequenceLength (u, reinterpret_cast<const uint8_t*> (limit));
			if (n == 0)
				break;
			if constexpr (sizeof (Unit) == 1)
			{
				std::memcpy (out, p, 4); // those behind the sequence are overwritten later
				out += n;
			}
			else
				out += Utf8Text::decode (u, n, out);
			p += n;
			continue;
		}
#ifdef __SSE2__
		break; // the closing quote or a zero
#else
		if (c == '"' || c == 0)
			break;
		// A run of plain ASCII.
		do
			*out++ = Unit (uint8_t (*p++));
		while (p < stop && *p != '"' && *p != '\\' && *p != 0 && uint8_t (*p) < 0x80);
#endif
	}
	source = p;
	pending = pendingHigh;
	return out;
}

Reader::Reader (IO::StreamAdapter& adapter, AttributeHandler& handler, ErrorSink* errorSink,
                TextUnitsHandler* unitsHandler)
: input (adapter),
  handler (handler),
  errorSink (errorSink),
  unitsHandler (unitsHandler)
{
	names.append ('\0'); // offset 0: the empty name
}

void Reader::report (const char* message)
{
	if (!tentative && errorSink)
		errorSink->report (input.getPosition (), message);
}

void Reader::abort (const char* message)
{
	tentative = false;
	report (message);
	aborted = true;
}

bool Reader::enter ()
{
	if (depth >= kMaxDepth)
	{
		abort ("Nesting too deep.");
		return false;
	}
	depth++;
	return true;
}

bool Reader::parse ()
{
	take ();
	Outcome outcome = parseObject (0);
	if (outcome == kAbsent)
		outcome = parseArray (0);
	if (outcome == kAbsent)
	{
		report ("Object or array expected. Btw, UTF-8 BOM is unsupported.");
		return false;
	}
	return outcome == kRead && !aborted;
}

Reader::Outcome Reader::parseObject (int32_t nameOffset)
{
	skipWhitespace ();
	if (current () != '{')
		return kAbsent;
	if (!enter ())
		return kFailed;
	take ();
	handler.startObject (nameAt (nameOffset), 0);

	const int32_t keyOffset = names.getLength ();
	bool afterComma = false;
	for (;;)
	{
		tentative = true;
		Outcome key = parseString (names);
		tentative = false;
		if (key == kFailed || aborted)
			return kFailed;
		if (key == kAbsent)
		{
			if (afterComma)
			{
				report ("Expected \" after \",\".");
				return kFailed;
			}
			break;
		}
		skipWhitespace ();
		if (current () != ':')
		{
			report ("\":\" expected for key.");
			return kFailed;
		}
		take ();
		// An escaped U+0000 keeps the key whole, so that it never falls
		// together with the key cut short at its zero.
		names.keepZeros (keyOffset);
		names.append ('\0'); // the key's zero stays on the stack while its value is read
		if (!names.isValid ())
		{
			abort ("Out of memory.");
			return kFailed;
		}
		if (parseValue (keyOffset) != kRead)
			return kFailed;
		names.truncate (keyOffset);

		skipWhitespace ();
		if (current () != ',')
			break;
		take ();
		afterComma = true;
	}

	tentative = false;
	handler.endObject (nameAt (nameOffset), 0);
	leave ();
	skipWhitespace ();
	if (current () != '}')
		return kFailed;
	take ();
	return kRead;
}

Reader::Outcome Reader::parseArray (int32_t nameOffset)
{
	skipWhitespace ();
	if (current () != '[')
		return kAbsent;
	if (!enter ())
		return kFailed;
	take ();
	handler.startArray (nameAt (nameOffset), 0);
	tentative = true;

	Outcome element = parseValue (0);
	if (element == kFailed || aborted)
	{
		tentative = false;
		return kFailed;
	}
	if (element == kRead)
	{
		for (;;)
		{
			skipWhitespace ();
			if (current () != ',')
				break;
			take ();
			if (parseValue (0) != kRead || aborted)
			{
				tentative = false;
				report ("Expected value after \",\".");
				return kFailed;
			}
		}
	}

	tentative = false;
	handler.endArray (nameAt (nameOffset), 0);
	leave ();
	skipWhitespace ();
	if (current () != ']')
		return kFailed;
	take ();
	return kRead;
}

Reader::Outcome Reader::parseValue (int32_t nameOffset)
{
	skipWhitespace ();
	const int64_t start = input.getPosition ();
	Outcome outcome;
	switch (current ())
	{
	case '{':
		outcome = parseObject (nameOffset);
		break;
	case '[':
		outcome = parseArray (nameOffset);
		break;
	case '"':
		if (unitsHandler)
		{
			UnitRoom room (*unitsHandler);
			outcome = parseString (room);
			if (outcome == kRead)
				unitsHandler->setText (nameAt (nameOffset), room.getLength ());
			break;
		}
		text.reset ();
		outcome = parseString (text);
		if (outcome == kRead)
		{
			text.terminate ();
			handler.setString (nameAt (nameOffset), text.getText (), 0);
		}
		break;
	case 't':
	case 'f':
	case 'n':
		outcome = parseLiteral (nameOffset);
		break;
	default:
		outcome = parseNumber (nameOffset);
		break;
	}
	// A value that failed without taking a character did not start here:
	// that is how an empty array shows. One that started and failed fails
	// the document.
	if (outcome == kFailed && input.getPosition () == start && !aborted)
		return kAbsent;
	return outcome;
}

Reader::Outcome Reader::parseLiteral (int32_t nameOffset)
{
	const char* literal = current () == 't' ? "true" : current () == 'f' ? "false" : "null";
	for (const char* p = literal; *p; p++)
	{
		if (current () != *p)
			return kFailed;
		take ();
	}
	if (literal[0] == 'n')
		handler.setNull (nameAt (nameOffset), 0);
	else
		handler.setBool (nameAt (nameOffset), literal[0] == 't', 0);
	return kRead;
}

template<typename Buffer>
Reader::Outcome Reader::parseString (Buffer& buffer)
{
	skipWhitespace ();
	if (current () != '"')
	{
		report ("'\"' expected when reading string.");
		return kAbsent;
	}
	take ();
	uint32_t pendingHigh = 0; // a high surrogate waiting for its low half
	auto flushPending = [&] () {
		if (pendingHigh)
			appendCodePoint (buffer, kReplacementCharacter);
		pendingHigh = 0;
	};

	for (;;)
	{
		// What lies in the block is read there: plain bytes, whole UTF-8
		// sequences and whole escapes. The rest (a byte or escape split by
		// the block end, ill-formed UTF-8, rare escapes) is taken below.
		if (!buffer.reserveRoom (kScanRoom))
		{
			abort ("Out of memory.");
			return kFailed;
		}
		const char* start = input.getCursor ();
		const char* limit = input.getLimit ();
		const int32_t room = buffer.getRoom () - kScanMargin;
		const char* stop = limit - start > room ? start + room : limit;
		const char* p = start;
		auto* out = buffer.getTail ();
		buffer.commit (int32_t (scanText (p, stop, limit, out, pendingHigh) - out));
		if (p != start)
		{
			input.advanceTo (p);
			if (p >= limit)
				continue;
		}
		char c = current ();
		if (c == 0)
		{
			report ("Unexpected end of string.");
			return kFailed;
		}
		if (c == '"')
		{
			take ();
			break;
		}
		if (c != '\\')
		{
			// A sequence that the scan did not take: split by the end of a
			// block, or ill-formed. (A plain byte is one the scan left for
			// want of room.)
			if (uint8_t (c) >= 0x80)
			{
				flushPending ();
				takeSequence (buffer);
			}
			continue;
		}

		take ();
		char letter = current ();
		take ();
		if (letter == 'u')
		{
			char digits[4];
			int32_t count = 0;
			uint32_t unit = 0;
			while (count < 4 && hexValue (current ()) >= 0)
			{
				unit = unit * 16 + uint32_t (hexValue (current ()));
				digits[count++] = current ();
				take ();
			}
			if (count < 4)
			{
				// Not an escape of a code point: as with any unknown
				// escape letter, the backslash and the letter vanish.
				flushPending ();
				appendAscii (buffer, digits, count);
				continue;
			}
			takeEscapedUnit (unit, pendingHigh, [&] (uint32_t codePoint) { appendCodePoint (buffer, codePoint); });
			continue;
		}

		flushPending ();
		if (const char decoded = kEscapes[uint8_t (letter)])
			buffer.append (decoded); // an unknown escape appends nothing
	}
	flushPending ();

	if (!buffer.isValid ())
	{
		abort ("Out of memory.");
		return kFailed;
	}
	return kRead;
}

template<typename Buffer>
void Reader::takeSequence (Buffer& buffer)
{
	// The current byte is 0x80 or above. Its sequence is taken byte by byte;
	// where it breaks off, one U+FFFD stands for what was taken of it and the
	// byte that broke it is read again as the start of what follows.
	const uint8_t lead = uint8_t (current ());
	int32_t count = 0;
	uint8_t low = 0x80, high = 0xBF; // range of the second byte
	if (lead >= 0xC2 && lead <= 0xDF)
		count = 2;
	else if (lead >= 0xE0 && lead <= 0xEF)
	{
		count = 3;
		low = lead == 0xE0 ? 0xA0 : 0x80;
		high = lead == 0xED ? 0x9F : 0xBF;
	}
	else if (lead >= 0xF0 && lead <= 0xF4)
	{
		count = 4;
		low = lead == 0xF0 ? 0x90 : 0x80;
		high = lead == 0xF4 ? 0x8F : 0xBF;
	}
	char bytes[4] = {char (lead)};
	int32_t taken = 1;
	take ();
	while (taken < count)
	{
		const uint8_t c = uint8_t (current ());
		if (c < low || c > high)
			break;
		bytes[taken++] = char (c);
		low = 0x80;
		high = 0xBF;
		take ();
	}
	if (count > 0 && taken == count)
		appendSequence (buffer, bytes, count);
	else
		appendCodePoint (buffer, kReplacementCharacter);
}

bool Reader::parseNumberInBlock (int32_t nameOffset)
{
	// The common number lies whole in the input block: it is read there, its
	// digits accumulated into an integer while they fit (at most 19
	// significant ones), else a float is converted from its text. Anything
	// else (and every error) is left to the full rule.
	// The zero at the block end stops every loop below.
	const char* start = input.getCursor ();
	const char* end = input.getLimit ();
	const char* p = start;
	const bool negative = *p == '-';
	if (negative)
		p++;
	if (!isDigit (*p))
		return false;

	uint64_t mantissa = 0;
	while (*p == '0')
		p++;
	const char* first = p;
	while (isDigit (*p))
		mantissa = mantissa * 10 + uint64_t (*p++ - '0');
	int32_t digits = int32_t (p - first); // significant digits in mantissa
	int32_t scale = 0;                    // the value is mantissa × 10^(scale + exponent)
	bool isFloat = false, hasFraction = false, hasExponent = false;
	if (*p == '.')
	{
		isFloat = hasFraction = true;
		const char* fraction = ++p;
		if (digits == 0)
			while (*p == '0')
				p++;
		first = p;
		while (isDigit (*p))
			mantissa = mantissa * 10 + uint64_t (*p++ - '0');
		digits += int32_t (p - first);
		scale = -int32_t (p - fraction);
	}
	// More digits than an integer holds: only a float can still be read here,
	// straight from its text.
	const bool longMantissa = digits > 19;
	int32_t exponent = 0;
	if (*p == 'e' || *p == 'E')
	{
		isFloat = hasExponent = true;
		p++;
		if (p == end || isWhitespace (*p))
			return false; // whitespace after the letter: the full rule's form
		bool negativeExponent = false;
		if (*p == '-' || *p == '+')
			negativeExponent = *p++ == '-';
		for (const char* exponentStart = p; isDigit (*p); p++)
			if (p - exponentStart >= 6)
				return false;
			else
				exponent = exponent * 10 + (*p - '0');
		if (negativeExponent)
			exponent = -exponent;
	}
	if (p == end)
		return false; // the number may go on in the next block
	if (!hasExponent && isWhitespace (*p))
	{
		// Whitespace may stand before a decimal point or an exponent: that
		// form is the full rule's.
		const char* q = p;
		while (isWhitespace (*q))
			q++;
		if (q == end || *q == 'e' || *q == 'E' || (*q == '.' && !hasFraction))
			return false;
	}

	const char* name = nameAt (nameOffset);
	if (!isFloat)
	{
		if (longMantissa || mantissa > uint64_t (INT64_MAX))
			return false;
		handler.setInt (name, negative ? -int64_t (mantissa) : int64_t (mantissa), 0);
	}
	else
	{
		static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
		                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
		const int32_t power = scale + exponent;
		double value;
		if (mantissa == 0 && !longMantissa)
			value = 0.;
		else if (!longMantissa && mantissa <= (uint64_t (1) << 53) && power >= -22 && power <= 22)
		{
			// Both factors are exact doubles: one rounding, the correct one.
			value = double (mantissa);
			value = power < 0 ? value / kPowers[-power] : value * kPowers[power];
		}
		else
		{
			const char* digitsStart = negative ? start + 1 : start;
			auto result = std::from_chars (digitsStart, p, value);
			if (result.ec != std::errc ())
				return false;
		}
		handler.setFloat (name, negative ? -value : value, 0);
	}
	input.advanceTo (p);
	return true;
}

Reader::Outcome Reader::parseNumber (int32_t nameOffset)
{
	if (parseNumberInBlock (nameOffset))
		return kRead;
	bool negative = false;
	if (current () == '-')
	{
		negative = true;
		take ();
	}
	if (!isDigit (current ()))
	{
		report ("Digit 0..9 expected when reading number.");
		return kFailed;
	}

	// The significant digits (without leading zeros) go into the number
	// buffer, at most kMaxSignificantDigits of them; the value is
	// digits × 10^scale.
	number.reset ();
	int64_t scale = 0;
	bool droppedNonZero = false;
	uint64_t magnitude = 0;
	bool integerOverflow = false;
	auto addDigit = [&] (char c, bool fraction) {
		if (number.getLength () == 0 && c == '0')
		{
			if (fraction)
				scale--;
			return;
		}
		if (number.getLength () < kMaxSignificantDigits)
		{
			number.append (c);
			if (fraction)
				scale--;
		}
		else
		{
			if (!fraction)
				scale++;
			if (c != '0')
				droppedNonZero = true;
		}
	};

	while (isDigit (current ()))
	{
		uint64_t digit = uint64_t (current () - '0');
		if (magnitude > (UINT64_MAX - digit) / 10)
			integerOverflow = true;
		else
			magnitude = magnitude * 10 + digit;
		addDigit (current (), false);
		take ();
	}

	bool isFloat = false;
	skipWhitespace ();
	if (current () == '.')
	{
		isFloat = true;
		take ();
		while (isDigit (current ()))
		{
			addDigit (current (), true);
			take ();
		}
	}

	skipWhitespace ();
	int64_t exponent = 0;
	if (current () == 'e' || current () == 'E')
	{
		isFloat = true;
		take ();
		skipWhitespace ();
		bool negativeExponent = false;
		if (current () == '-' || current () == '+')
		{
			negativeExponent = current () == '-';
			take ();
		}
		while (isDigit (current ()))
		{
			if (exponent < kExponentLimit)
				exponent = exponent * 10 + (current () - '0');
			take ();
		}
		if (negativeExponent)
			exponent = -exponent;
	}

	const char* name = nameAt (nameOffset);
	if (!isFloat)
	{
		// Integers that a signed 64-bit value holds stay integers; larger
		// ones are delivered as the nearest double.
		if (!integerOverflow && magnitude <= uint64_t (INT64_MAX))
		{
			handler.setInt (name, negative ? -int64_t (magnitude) : int64_t (magnitude), 0);
			return kRead;
		}
		if (!integerOverflow && negative && magnitude == uint64_t (INT64_MAX) + 1)
		{
			handler.setInt (name, INT64_MIN, 0);
			return kRead;
		}
	}

	double value = 0.;
	if (number.getLength () > 0)
	{
		if (droppedNonZero)
		{
			number.append ('1');
			scale--;
		}
		const int32_t digitCount = number.getLength ();
		int64_t total = scale + exponent;
		if (total > kExponentLimit)
			total = kExponentLimit;
		else if (total < -kExponentLimit)
			total = -kExponentLimit;
		char exponentText[24];
		exponentText[0] = 'e';
		auto written = std::to_chars (exponentText + 1, exponentText + sizeof (exponentText), total);
		number.append (exponentText, int32_t (written.ptr - exponentText));
		if (!number.isValid ())
		{
			abort ("Out of memory.");
			return kFailed;
		}
		const char* first = number.getText ();
		auto result = std::from_chars (first, first + number.getLength (), value);
		if (result.ec == std::errc::result_out_of_range)
		{
			// The decimal magnitude tells overflow from underflow.
			int64_t magnitudeExponent = total + digitCount;
			value = magnitudeExponent > 0 ? std::numeric_limits<double>::infinity () : 0.;
		}
	}
	handler.setFloat (name, negative ? -value : value, 0);
	return kRead;
}

} // namespace Json
} // namespace Text
} // namespace Core
