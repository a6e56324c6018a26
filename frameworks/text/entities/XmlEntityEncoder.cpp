#include "entities/XmlEntityEncoder.h"
#include "entities/CharacterEntities.h"
#include "textstreams/StringUnits.h"
#include "textstreams/UnitBuffer.h"

#include <cstdio>
#include <cstdlib>

namespace Core {
namespace Text {

const char* XmlEntityEncoder::entityFor (uchar unit, char (&buffer)[16]) const
{
	const char* entity = CharacterEntities::entityFor (unit);
	if (entity == nullptr || names == kAllNames || entity[1] == '#')
		return entity;
	const bool known = names == kXmlNames ? unit == '"' || unit == '&' || unit == '\'' || unit == '<' || unit == '>'
	                                      : unit != '\'' && unit != 0x2764;
	if (known)
		return entity;
	std::snprintf (buffer, sizeof (buffer), "&#%d;", int (unit));
	return buffer;
}

namespace {

constexpr uchar kReplacement = 0xFFFD;

bool isHighSurrogate (uchar unit)
{
	return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate (uchar unit)
{
	return unit >= 0xDC00 && unit <= 0xDFFF;
}

/** Units that XML 1.0 cannot carry, not even as references: controls other
    than tab, line feed and carriage return, U+FFFE and U+FFFF, and halves of
    surrogate pairs that stand alone. */
bool isUnwritable (const uchar* units, int32_t count, int32_t i)
{
	const uchar unit = units[i];
	if (unit < 0x20)
		return unit != '\t' && unit != '\n' && unit != '\r';
	if (unit == 0xFFFE || unit == 0xFFFF)
		return true;
	if (isHighSurrogate (unit))
		return i + 1 >= count || !isLowSurrogate (units[i + 1]);
	if (isLowSurrogate (unit))
		return i == 0 || !isHighSurrogate (units[i - 1]);
	return false;
}

} // namespace

String XmlEntityEncoder::encodeText (const String& text)
{
	StringUnits chars (text);
	const uchar* units = chars.data ();
	const int32_t count = chars.size ();
	// Most texts need no change: they are handed back as they are.
	bool unchanged = true;
	for (int32_t i = 0; i < count && unchanged; i++)
	{
		const uchar unit = units[i];
		if (unit < 0x20 || unit == '"' || unit == '&' || unit == '\'' || unit == '<' || unit == '>' ||
		    (unit >= 0xA0 && CharacterEntities::entityFor (unit)) || (unit >= 0xD800 && isUnwritable (units, count, i)))
			unchanged = false;
	}
	if (unchanged)
		return text;
	String result;
	UnitBuffer out (result);
	char buffer[16];
	for (int32_t i = 0; i < count; i++)
	{
		// A character the document cannot hold becomes U+FFFD, so that what
		// is written always reads back and a value keeps its length.
		if (isUnwritable (units, count, i))
			out.put (kReplacement);
		else if (const char* entity = entityFor (units[i], buffer))
			out.put (entity);
		else
			out.put (units[i]);
	}
	out.flush ();
	return result;
}

MutableCString XmlEntityEncoder::encodeASCII (const String& text)
{
	MutableCString result;
	char buffer[512];
	int32_t fill = 0;
	auto put = [&] (const char* bytes, int32_t count) {
		if (fill + count > int32_t (sizeof (buffer)))
		{
			result.append (buffer, fill);
			fill = 0;
		}
		for (int32_t i = 0; i < count; i++)
			buffer[fill++] = bytes[i];
	};
	char numeric[16];
	for (uchar unit : StringUnits (text))
	{
		if (const char* entity = entityFor (unit, numeric))
			put (entity, int32_t (std::strlen (entity)));
		else if (unit < 0x20 || unit > 0x7E)
		{
			char reference[16];
			put (reference, std::snprintf (reference, sizeof (reference), "&#%d;", int (unit)));
		}
		else
		{
			char c = char (unit);
			put (&c, 1);
		}
	}
	if (fill > 0)
		result.append (buffer, fill);
	return result;
}

namespace {

/** The value of a decimal reference as "%d" reads it: blanks, a sign, digits. */
bool readDecimal (const char* text, int32_t& value)
{
	char* end = nullptr;
	long long number = std::strtoll (text, &end, 10);
	if (end == text)
		return false;
	value = int32_t (number);
	return true;
}

} // namespace

String XmlEntityEncoder::decodeText (const String& text)
{
	String result;
	StringUnits chars (text);
	const uchar* units = chars.data ();
	const int32_t length = chars.size ();
	UnitBuffer out (result);
	for (int32_t i = 0; i < length; i++)
	{
		if (units[i] != '&')
		{
			out.put (units[i]);
			continue;
		}
		// The name runs to the next ";" or to the end of the text; only its
		// first bytes matter, since no known name or number is longer.
		char name[256];
		int32_t fill = 0;
		for (i++; i < length && units[i] != ';'; i++)
			if (fill < int32_t (sizeof (name)) - 1)
				name[fill++] = units[i] > 0xFF ? '?' : char (units[i]);
		name[fill] = 0;
		if (name[0] == '#')
		{
			int32_t value = 0;
			if (name[1] != 'x' && name[1] != 'X' && readDecimal (name + 1, value))
				out.put (uchar (value & 0xFFFF));
		}
		else if (uchar character = CharacterEntities::characterFor (name))
			out.put (character);
	}
	out.flush ();
	return result;
}

} // namespace Text
} // namespace Core
