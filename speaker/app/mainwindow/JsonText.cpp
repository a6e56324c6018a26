/*
 * Builds small pieces of JSON text, namely quoted strings, coordinate arrays and control kind
 * names, for callers to join into larger descriptions.
 */
#include "mainwindow/JsonText.h"

#include "core/values/CString.h"
#include "platform/gui/StandardControl.h"

#include <cstdio>
#include <iterator>

namespace JsonText {

std::string quoted (const String& text)
{
	MutableCString utf8 (text, TextEncoding::kUTF8);
	std::string out = "\"";
	for (const char* c = utf8.str () ? utf8.str () : ""; *c; c++)
	{
		// Unsigned, because the bytes of multi-byte UTF-8 characters lie above 0x7F: as negative
		// char values they would pass the test below 0x20 and be escaped one by one.
		unsigned char byte = static_cast<unsigned char> (*c);
		if (byte == '"' || byte == '\\')
			out += '\\', out += char (byte);
		else if (byte < 0x20)
		{
			char escaped[8];
			std::snprintf (escaped, sizeof escaped, "\\u%04x", byte);
			out += escaped;
		}
		else
			out += char (byte);
	}
	return out + '"';
}

std::string rectText (const Rect& rect)
{
	return "[" + std::to_string (rect.left) + ", " + std::to_string (rect.top) + ", " + std::to_string (rect.right) +
	       ", " + std::to_string (rect.bottom) + "]";
}

std::string pointText (int32_t x, int32_t y)
{
	return "[" + std::to_string (x) + ", " + std::to_string (y) + "]";
}

const char* controlKind (int32_t kind)
{
	static constexpr const char* kKinds[] = {"check", "slider", "combo", "entry", "button", "list", "label"};
	static_assert (std::size (kKinds) == StandardControlState::kLabel + 1);
	return kind >= 0 && kind < int32_t (std::size (kKinds)) ? kKinds[kind] : "";
}

} // namespace JsonText
