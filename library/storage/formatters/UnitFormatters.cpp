/*
 * Prints float values as text with a unit, a percent sign or a label, and reads such text back,
 * all on plain char buffers. toString() takes the value from the context and writes through
 * copyOut(), which cuts the text to the caller's buffer; a range label formatter without a fitting
 * label passes the context on to its base. fromString() reads the context's text and stores the
 * result in its value.
 */
#include "storage/UnitFormatter.h"
#include "core/portable/AsciiCase.h"
#include "storage/NumberText.h"
#include "platform/system/NumericLocaleScope.h"

#include "core/portable/Truncate.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kPrintSize = 128;
constexpr int32_t kParseCopy = 127;

// "%lld" as scanf reads it: leading blanks, a sign, decimal digits; trailing
// characters are ignored. strtoll saturates where scanf's overflow would be undefined.
bool readInteger (long long& out, const char* text)
{
	if (text == nullptr)
		return false;
	char* end = nullptr;
	errno = 0;
	long long value = std::strtoll (text, &end, 10);
	if (end == text)
		return false;
	out = value;
	return true;
}

void copyCut (char* target, const char* source, int32_t size)
{
	// Leaves room for the closing zero, which is written in any case, so size must be at least 1
	// and source must not be null.
	int32_t n = 0;
	while (n < size - 1 && source[n])
	{
		target[n] = source[n];
		n++;
	}
	target[n] = 0;
}

} // namespace

void UnitFormatter::copyOut (UnitFormatContext& context, const char* text)
{
	if (context.text == nullptr || context.size < 1)
		return;
	copyCut (context.text, text ? text : "", context.size);
}

void IntUnitFormatter::toString (UnitFormatContext& context) const
{
	// "%d %s" into 128 bytes.
	NumberText text;
	// A float argument selects the double overload, which truncates toward zero: -1.9 prints as
	// "-1".
	text.appendInteger (Core::saturateToInt32 (context.value));
	if (unit)
		text.append (" ").append (unit);
	copyOut (context, text.get ());
}

bool IntUnitFormatter::fromString (UnitFormatContext& context) const
{
	long long value = 0;
	if (!readInteger (value, context.text ? context.text : ""))
		return false;
	// Large integers are rounded to the nearest float. On failure the value in the context stays
	// as it was.
	context.value = static_cast<float> (value);
	return true;
}

void FloatUnitFormatter::toString (UnitFormatContext& context) const
{
	char buffer[kPrintSize];
	// printf takes its decimal sign from the C locale, so this scope has to be open before the
	// number is printed.
	NumericLocaleScope cLocale;
	if (unit)
		std::snprintf (buffer, sizeof (buffer), "%.2f %s", double (context.value), unit);
	else
		std::snprintf (buffer, sizeof (buffer), "%.2f", double (context.value));
	copyOut (context, buffer);
}

bool FloatUnitFormatter::fromString (UnitFormatContext& context) const
{
	// The value is handed over directly, so text that is no number also resets it to 0.
	return FloatFormatter::scan (context.value, context.text);
}

bool FloatFormatter::scan (float& value, const char* text)
{
	char copy[kParseCopy + 1];
	// Works on a copy because commas are replaced, which must not show in the caller's text. A
	// comma is thus a decimal sign and never groups digits: "1,5" reads as 1.5 and "1,234" as
	// 1.234. Only the first 127 characters count.
	copyCut (copy, text ? text : "", sizeof (copy));
	for (char* c = copy; *c; c++)
		if (*c == ',')
			*c = '.';
	value = 0.f;
	char* end = nullptr;
	NumericLocaleScope cLocale;
	float read = std::strtof (copy, &end);
	// Only text that does not start with a number fails; what follows the number is ignored, so
	// "3.5 dB" reads as 3.5.
	if (end == copy)
		return false;
	value = read;
	return true;
}

PercentUnitFormatter::PercentUnitFormatter (const char* name, int32_t decimals)
: UnitFormatter (name)
{
	std::strcpy (format, "%.0f %%");
	// Index 2 is the "0" in the format, and one character can hold only one digit: 2 makes "%.2f
	// %%", and anything outside 1 to 9 prints no decimals.
	if (decimals >= 1 && decimals <= 9)
		format[2] = static_cast<char> ('0' + decimals);
}

void PercentUnitFormatter::toString (UnitFormatContext& context) const
{
	// Rounded to tenths of a percent first, half away from zero.
	float x = context.value * 1000.f;
	x = context.value >= 0.f ? x + 0.5f : x - 0.5f;
	float shown = static_cast<float> (Core::saturateToInt32 (x)) * 0.1f;
	char buffer[kPrintSize];
	NumericLocaleScope cLocale;
	std::snprintf (buffer, sizeof (buffer), format, double (shown));
	copyOut (context, buffer);
}

bool PercentUnitFormatter::fromString (UnitFormatContext& context) const
{
	// Scanned into a local, so a failed read leaves the value in the context alone.
	float read = 0.f;
	if (!FloatFormatter::scan (read, context.text))
		return false;
	context.value = read * 0.01f;
	return true;
}

void StringListUnitFormatter::toString (UnitFormatContext& context) const
{
	// Rounds to the nearest index: 1.6 becomes 2.1 and picks entry 2. Outside the list, or at a
	// null entry, the text is empty.
	int32_t index = Core::saturateToInt32 (double (context.value) + 0.5);
	const char* text = "";
	if (index >= 0 && index < count && strings[index])
		text = strings[index];
	copyOut (context, text);
}

bool StringListUnitFormatter::fromString (UnitFormatContext& context) const
{
	const char* text = context.text ? context.text : "";
	// Labels are tried before numbers. In a list of "1", "2" and "4" the text "2" gives index 1,
	// the place of that label, while "0" matches no label and is taken as an index.
	for (int32_t i = 0; i < count; i++)
		if (strings[i] && Core::equalsIgnoringAsciiCase (strings[i], text))
		{
			context.value = static_cast<float> (i);
			return true;
		}
	long long index = 0;
	if (!readInteger (index, text) || index < 0 || index >= count)
		return false;
	context.value = static_cast<float> (index);
	return true;
}

RangeLabelFormatter::RangeLabelFormatter (const char* name, const UnitFormatter& base, const char* minText,
                                          const char* maxText)
: UnitFormatter (nullptr),
  fullName (nullptr),
  base (base)
{
	size_t length = std::strlen (name);
	// The formatter keeps its own copy of the name, so the caller's string may go away. The base
	// is only referred to and has to outlive this object.
	fullName = new char[length + 1];
	std::memcpy (fullName, name, length + 1);
	this->name = fullName;
	copyCut (minLabel, minText ? minText : "", kLabelSize);
	copyCut (maxLabel, maxText ? maxText : "", kLabelSize);
}

RangeLabelFormatter::~RangeLabelFormatter ()
{
	delete[] fullName;
}

void RangeLabelFormatter::toString (UnitFormatContext& context) const
{
	// A label covers its end of the range with a margin of 0.01 and everything beyond: with a
	// range of 0 to 1, the value 0.995 already shows the maximum label. The minimum is tested
	// first and wins where both fit. Without a range, or with an empty label, the base prints the
	// number.
	if (context.range && minLabel[0] && context.range[0] + 0.01f >= context.value)
		copyOut (context, minLabel);
	else if (context.range && maxLabel[0] && context.range[1] - 0.01f <= context.value)
		copyOut (context, maxLabel);
	else
		base.toString (context);
}
