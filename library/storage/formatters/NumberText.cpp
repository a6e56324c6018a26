#include "storage/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

constexpr int32_t kMostDecimals = 9;
// The longest fixed text of a double: a sign, 309 digits, a point and the decimals.
constexpr int32_t kLongestFixed = 1 + 309 + 1 + kMostDecimals;
// The longest integer text: a sign and 20 digits.
constexpr int32_t kLongestInteger = 21;

} // namespace

NumberText& NumberText::appendFixed (double value, int32_t decimals, int32_t width)
{
	char digits[kLongestFixed];
	auto result = std::to_chars (digits, digits + sizeof (digits), value, std::chars_format::fixed,
	                             std::clamp (decimals, 0, kMostDecimals));
	// Cannot fail at this size; an empty text would be the safe answer if it did.
	int32_t count = result.ec == std::errc () ? int32_t (result.ptr - digits) : 0;
	appendPadded (digits, count, ' ', false, width);
	return *this;
}

NumberText& NumberText::appendInteger (int64_t value, int32_t digits)
{
	char text[kLongestInteger];
	auto result = std::to_chars (text, text + sizeof (text), value);
	appendPadded (text, int32_t (result.ptr - text), '0', true, digits);
	return *this;
}

NumberText& NumberText::appendUnsigned (uint64_t value, int32_t digits)
{
	char text[kLongestInteger];
	auto result = std::to_chars (text, text + sizeof (text), value);
	appendPadded (text, int32_t (result.ptr - text), '0', true, digits);
	return *this;
}

NumberText& NumberText::append (const char* literal)
{
	if (literal == nullptr)
		return *this;
	while (length < kCapacity - 1 && *literal)
		text[length++] = *literal++;
	text[length] = 0;
	return *this;
}

void NumberText::cut (int32_t newLength)
{
	if (newLength >= 0 && newLength < length)
	{
		length = newLength;
		text[length] = 0;
	}
}

void NumberText::appendPadded (const char* digits, int32_t count, char pad, bool afterSign, int32_t width)
{
	int32_t room = kCapacity - 1 - length;
	int32_t padding = width - count; // what does not fit is cut below, as printf's text would be
	if (padding > 0)
	{
		// printf puts the zeros of "%0Nd" between the sign and the digits, blanks before both.
		if (afterSign && count > 0 && digits[0] == '-' && room > 0)
		{
			text[length++] = '-';
			room--;
			digits++;
			count--;
		}
		int32_t n = std::min (padding, room);
		std::memset (text + length, pad, size_t (n));
		length += n;
		room -= n;
	}
	int32_t n = std::min (count, room);
	std::memcpy (text + length, digits, size_t (n));
	length += n;
	text[length] = 0;
}
