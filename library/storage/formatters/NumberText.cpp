#include "storage/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr int32_t kMostDecimals = 9;
// The longest fixed text of a double: a sign, 309 digits, a point and the decimals.
constexpr int32_t kLongestFixed = 1 + 309 + 1 + kMostDecimals;
// The longest integer text: a sign and 20 digits.
constexpr int32_t kLongestInteger = 21;

constexpr uint64_t kPowersOfTen[kMostDecimals + 1] = {1,      10,      100,      1000,      10000,
                                                      100000, 1000000, 10000000, 100000000, 1000000000};

/** The fixed text of a value that an f32 holds exactly, the values every unit
    formatter prints, in whole numbers: such a value times 10^decimals needs at
    most 24 + 21 significant bits (10^9 = 5^9 * 2^9, 5^9 < 2^21), so the
    product is exact in a double, and rounding it to a whole number, half to
    even, rounds the exact value as printf does. Answers the length, or 0 when
    the value is not such a number (then to_chars prints it). */
int32_t printFloatFixed (char* out, double value, int32_t decimals)
{
	double magnitude = std::fabs (value);
	// Not an f32 (NaN included), or too large for 64-bit whole numbers.
	if (double (float (value)) != value || !(magnitude < 1e18))
		return 0;
	double scaled = magnitude * double (kPowersOfTen[decimals]);
	if (!(scaled < 1.8e19))
		return 0;
	double whole = std::floor (scaled);
	double fraction = scaled - whole; // exact
	auto n = static_cast<uint64_t> (whole);
	if (fraction > 0.5 || (fraction == 0.5 && (n & 1)))
		n++;
	char* end = out;
	if (std::signbit (value))
		*end++ = '-'; // "-0.00" too, as printf writes
	end = std::to_chars (end, out + kLongestFixed, n / kPowersOfTen[decimals]).ptr;
	if (decimals > 0)
	{
		*end++ = '.';
		uint64_t part = n % kPowersOfTen[decimals];
		for (int32_t i = decimals - 1; i >= 0; i--)
		{
			end[i] = char ('0' + part % 10);
			part /= 10;
		}
		end += decimals;
	}
	return int32_t (end - out);
}

} // namespace

NumberText& NumberText::appendFixed (double value, int32_t decimals, int32_t width)
{
	decimals = std::clamp (decimals, 0, kMostDecimals);
	char digits[kLongestFixed];
	int32_t count = printFloatFixed (digits, value, decimals);
	if (count == 0)
	{
		auto result = std::to_chars (digits, digits + sizeof (digits), value, std::chars_format::fixed, decimals);
		// Cannot fail at this size; an empty text would be the safe answer if it did.
		count = result.ec == std::errc () ? int32_t (result.ptr - digits) : 0;
	}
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
