/*
 * Turns a String into UTF-16 units, finds where its characters start and converts ranges of units
 * to UTF-8. Text measuring calls read first, takes character offsets from boundaries and passes
 * such an offset as the end for toUtf8, which keeps pairs whole. The functions hold no state.
 */
#include "graphics/TextUnits.h"

namespace TextUnits {

namespace {

bool isHigh (char16_t unit)
{
	return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLow (char16_t unit)
{
	return unit >= 0xDC00 && unit <= 0xDFFF;
}

void appendUtf8 (std::string& out, char32_t c)
{
	if (c < 0x80)
		out += char (c);
	else if (c < 0x800)
	{
		// The lead byte holds the top bits and each following byte six more: U+20AC becomes E2 82
		// AC.
		out += char (0xC0 | (c >> 6));
		out += char (0x80 | (c & 0x3F));
	}
	else if (c < 0x10000)
	{
		out += char (0xE0 | (c >> 12));
		out += char (0x80 | ((c >> 6) & 0x3F));
		out += char (0x80 | (c & 0x3F));
	}
	else
	{
		out += char (0xF0 | (c >> 18));
		out += char (0x80 | ((c >> 12) & 0x3F));
		out += char (0x80 | ((c >> 6) & 0x3F));
		out += char (0x80 | (c & 0x3F));
	}
}

} // namespace

std::u16string read (const String& text)
{
	int32_t length = text.length ();
	if (length <= 0)
		return {};
	// One unit more than the length leaves room for a terminator, which the resize below cuts off
	// again.
	std::u16string units (size_t (length) + 1, u'\0');
	if (!text.toUTF16 (units.data (), length + 1))
		return {};
	units.resize (size_t (length));
	return units;
}

std::vector<size_t> boundaries (const std::u16string& units)
{
	std::vector<size_t> result;
	result.reserve (units.size () + 1);
	for (size_t i = 0; i < units.size (); i++)
	{
		// A pair yields only the offset of its first unit: "A" followed by a pair gives 0, 1, 3.
		// An empty text gives just 0.
		result.push_back (i);
		if (isHigh (units[i]) && i + 1 < units.size () && isLow (units[i + 1]))
			i++;
	}
	result.push_back (units.size ());
	return result;
}

std::string toUtf8 (const std::u16string& units, size_t begin, size_t end, const char* suffix)
{
	std::string out;
	if (end > units.size ())
		end = units.size ();
	out.reserve (end > begin ? end - begin : 0);
	for (size_t i = begin; i < end; i++)
	{
		char16_t unit = units[i];
		if (unit == 0)
			continue;
		// The partner must lie before end, so a range that cuts a pair yields U+FFFD for the half
		// it contains.
		if (isHigh (unit) && i + 1 < end && isLow (units[i + 1]))
		{
			// Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
			// U+1F600.
			appendUtf8 (out, 0x10000 + ((char32_t (unit) - 0xD800) << 10) + (char32_t (units[i + 1]) - 0xDC00));
			i++;
		}
		else if (isHigh (unit) || isLow (unit))
			appendUtf8 (out, 0xFFFD);
		else
			appendUtf8 (out, unit);
	}
	out += suffix ? suffix : "";
	return out;
}

} // namespace TextUnits
