/*
 * Walks a format once from left to right and passes each plain unit and placeholder to the handler
 * as it is met. Parts already passed on are not taken back when a later part is malformed, so a
 * handler that needs all or nothing must collect them itself. Scans inside a placeholder stop at
 * the zero unit and not at count, hence the need for a terminated format.
 */
#include "strings/FormatParser.h"

namespace Core {
namespace Text {

namespace {

bool isDigit (uchar unit)
{
	return unit >= '0' && unit <= '9';
}

/** Reads a run of decimal digits at position; saturates instead of overflowing. */
int32_t readNumber (const uchar* format, int32_t& position)
{
	int64_t value = 0;
	while (isDigit (format[position]))
	{
		// Past the limit, digits are no longer added but are still stepped over, so position ends
		// behind the whole number.
		if (value < 0x7FFFFFFF)
			value = value * 10 + (format[position] - '0');
		position++;
	}
	return value > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t (value);
}

int32_t typeOf (const char* name)
{
	struct Name
	{
		const char* text;
		int32_t type;
	};
	static const Name kNames[] = {{"string", FormatSpec::kString}, {"s", FormatSpec::kString},
	                              {"int", FormatSpec::kInt},       {"i", FormatSpec::kInt},
	                              {"hex", FormatSpec::kHex},       {"x", FormatSpec::kHex},
	                              {"float", FormatSpec::kFloat},   {"f", FormatSpec::kFloat}};
	for (const Name& entry : kNames)
	{
		const char* a = entry.text;
		const char* b = name;
		while (*a && *a == *b)
			a++, b++;
		if (*a == 0 && *b == 0)
			return entry.type;
	}
	return FormatSpec::kDefault;
}

} // namespace

namespace FormatParser {

bool parse (const uchar* format, int32_t count, FormatHandler& handler)
{
	if (format == nullptr)
		return false;
	int32_t i = 0;
	while (i < count)
	{
		uchar unit = format[i];
		if (unit != '%')
		{
			if (!handler.literal (unit))
				return false;
			i++;
			continue;
		}
		if (format[i + 1] == '%')
		{
			if (!handler.literal ('%'))
				return false;
			i += 2;
			continue;
		}

		// Type word up to "(": longer words than any known one only need to
		// stay unknown, so the kept part is short.
		char name[8];
		int32_t nameLength = 0;
		int32_t j = i + 1;
		while (format[j] != '(')
		{
			if (format[j] == 0)
				return false;
			// Seven characters fit; an eighth turns the first into '?', which matches no known
			// name, so the type becomes kDefault.
			if (nameLength < int32_t (sizeof (name)) - 1)
				name[nameLength++] = format[j] < 255 ? char (format[j]) : '?';
			else
				nameLength = sizeof (name) - 1, name[0] = '?';
			j++;
		}
		name[nameLength] = 0;
		j++;

		FormatSpec spec;
		spec.type = typeOf (name);
		// "%int(2:3)" gives index 1 and digits 3. A missing number reads as 0 and gives index -1,
		// which the handler has to reject.
		spec.index = readNumber (format, j) - 1;
		if (format[j] == ':')
		{
			j++;
			if (isDigit (format[j]))
				spec.digits = readNumber (format, j);
		}
		while (format[j] != ')')
		{
			if (format[j] == 0)
				return false;
			j++;
		}
		if (!handler.placeholder (spec))
			return false;
		i = j + 1;
	}
	return true;
}

} // namespace FormatParser

} // namespace Text
} // namespace Core
