#include "json/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstring>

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

bool Writer::putEscaped (const char* text)
{
	bool ok = true;
	const char* run = text;
	for (const char* p = text;; p++)
	{
		unsigned char c = static_cast<unsigned char> (*p);
		if (c != 0 && c >= 0x20 && c != '"' && c != '\\')
			continue;
		ok = put (run, int32_t (p - run)) && ok;
		if (c == 0)
			break;
		char escape[8] = {'\\', 0};
		int32_t length = 2;
		switch (c)
		{
		case '\b':
			escape[1] = 'b';
			break;
		case '\t':
			escape[1] = 't';
			break;
		case '\n':
			escape[1] = 'n';
			break;
		case '\f':
			escape[1] = 'f';
			break;
		case '\r':
			escape[1] = 'r';
			break;
		case '"':
			escape[1] = '"';
			break;
		case '\\':
			escape[1] = '\\';
			break;
		default:
		{
			static const char kHex[] = "0123456789abcdef";
			std::memcpy (escape + 1, "u00", 3);
			escape[4] = kHex[c >> 4];
			escape[5] = kHex[c & 15];
			length = 6;
			break;
		}
		}
		ok = put (escape, length) && ok;
		run = p + 1;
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
