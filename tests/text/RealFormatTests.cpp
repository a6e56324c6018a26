// formatReal must give byte for byte the text of the standard library's
// to_chars forms it stands in for: fixed with one decimal for whole numbers,
// general with 50 significant digits otherwise, "null" when not finite.
// Each generator below aims at one part of the work (the exact digits, the
// rounding and its ties, the choice between fixed and exponent form, the
// library fallback) and runs many values from a fixed seed.

#include "json/RealFormat.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using Core::Text::Json::formatReal;

namespace {

constexpr int32_t kMaxText = 400;

std::string libraryText (double value)
{
	if (!std::isfinite (value))
		return "null";
	char text[kMaxText];
	std::to_chars_result result = value == std::floor (value)
	                                  ? std::to_chars (text, text + kMaxText, value, std::chars_format::fixed, 1)
	                                  : std::to_chars (text, text + kMaxText, value, std::chars_format::general, 50);
	return std::string (text, result.ptr);
}

std::string formattedText (double value)
{
	// Bytes beyond the answered length may be scratch; the text must fit the 400.
	char text[kMaxText + 1];
	std::memset (text, 0x7f, sizeof (text));
	int32_t length = formatReal (value, text);
	EXPECT_EQ (text[kMaxText], 0x7f) << "wrote beyond 400 bytes for " << libraryText (value);
	return std::string (text, size_t (length));
}

/** Compares every value and reports the first few that differ. */
void expectLibraryText (const std::vector<double>& values)
{
	int32_t differences = 0;
	for (double value : values)
	{
		std::string expected = libraryText (value);
		std::string actual = formattedText (value);
		if (actual != expected && ++differences <= 10)
			ADD_FAILURE () << std::hexfloat << value << ": " << actual << " instead of " << expected;
	}
	EXPECT_EQ (differences, 0);
}

/** The value and its neighbours, count steps each way. */
void addNeighbours (std::vector<double>& values, double value, int32_t count)
{
	double below = value;
	double above = value;
	values.push_back (value);
	for (int32_t i = 0; i < count; i++)
	{
		below = std::nextafter (below, -std::numeric_limits<double>::infinity ());
		above = std::nextafter (above, std::numeric_limits<double>::infinity ());
		values.push_back (below);
		values.push_back (above);
	}
}

} // namespace

TEST (RealFormat, KnownValues)
{
	struct
	{
		double value;
		const char* text;
	} const cases[] = {
		{0.0, "0.0"},
		{-0.0, "-0.0"},
		{1.0, "1.0"},
		{-42.0, "-42.0"},
		{9007199254740993.0, "9007199254740992.0"},
		{9223372036854774784.0, "9223372036854774784.0"}, // the largest whole number below 2^63
		{9223372036854775808.0, "9223372036854775808.0"}, // 2^63, beyond 64-bit signed
		{0.5, "0.5"},
		{0.1, "0.1000000000000000055511151231257827021181583404541"},
		{-12.34, "-12.339999999999999857891452847979962825775146484375"},
		{1428571.4285714286, "1428571.4285714286379516124725341796875"},
		{1.0 / 3, "0.33333333333333331482961625624739099293947219848633"},
		{0.0001, "0.00010000000000000000479217360238592959831294137984514"},
		{1e-5, "1.0000000000000000818030539140313095458623138256371e-05"},
		{std::ldexp (1.0, -60), "8.67361737988403547205962240695953369140625e-19"},
		{std::numeric_limits<double>::infinity (), "null"},
		{-std::numeric_limits<double>::infinity (), "null"},
		{std::numeric_limits<double>::quiet_NaN (), "null"},
	};
	for (const auto& c : cases)
		EXPECT_EQ (formattedText (c.value), c.text) << std::hexfloat << c.value;
}

TEST (RealFormat, MatchesTheLibraryOnRandomBitPatterns)
{
	std::mt19937_64 random (1);
	std::vector<double> values;
	// Any pattern: mostly very large or very small, subnormals included.
	for (int32_t i = 0; i < 100000; i++)
		values.push_back (std::bit_cast<double> (random ()));
	// Exponents around the fast paths: whole numbers up to 2^64, fractions
	// down to 2^-160 (beyond the table of powers of five, on purpose).
	for (int32_t i = 0; i < 400000; i++)
	{
		uint64_t biasedExponent = 1023 - 160 + random () % (160 + 66);
		uint64_t bits = (random () & 0x800fffffffffffffull) | biasedExponent << 52;
		values.push_back (std::bit_cast<double> (bits));
	}
	// Mantissas with few bits set: short exact expansions, many trailing zeros.
	for (int32_t i = 0; i < 100000; i++)
	{
		uint64_t mantissa = random () & random () & random () & 0x000fffffffffffffull;
		values.push_back (std::ldexp (double (mantissa | 1ull << 52), int32_t (random () % 240) - 200));
	}
	for (double special : {0.0, -0.0, std::numeric_limits<double>::denorm_min (), std::numeric_limits<double>::min (),
	                       std::numeric_limits<double>::max (), std::numeric_limits<double>::infinity (),
	                       std::numeric_limits<double>::quiet_NaN ()})
	{
		values.push_back (special);
		values.push_back (-special);
	}
	expectLibraryText (values);
}

TEST (RealFormat, MatchesTheLibraryOnDecimalsOfManyMagnitudes)
{
	// The reals settings hold: whole numbers divided by 7, 100 or 3, scaled.
	std::mt19937_64 random (2);
	std::vector<double> values;
	for (int32_t i = 0; i < 250000; i++)
	{
		double whole = double (int64_t (random () % 4000000000ull) - 2000000000);
		double scale = std::pow (10.0, double (int32_t (random () % 50) - 25));
		values.push_back (whole / 7 * scale);
		values.push_back (whole / 100 * scale);
		values.push_back (whole / 3 * scale);
		values.push_back (std::round (whole / 7 * 1e4) / 1e4);
	}
	expectLibraryText (values);
}

TEST (RealFormat, MatchesTheLibraryAroundPowersOfTwoAndFormBoundaries)
{
	std::vector<double> values;
	for (int32_t exponent = -1074; exponent <= 1023; exponent++)
	{
		addNeighbours (values, std::ldexp (1.0, exponent), 3);
		addNeighbours (values, -std::ldexp (1.0, exponent), 1);
	}
	// Where the form changes (fixed from 1e-4, exponent below; every real of
	// 2^52 and more is whole), where the digits of the whole part grow, and
	// where whole numbers leave 64-bit integers.
	for (double boundary : {1e-4, 1e-5, 1e-3, 0.1, 1.0, 10.0, 1e15, 1e16, 1e50, 4503599627370496.0, 9007199254740992.0,
	                        9223372036854775808.0, 18446744073709551616.0, 1e8, 1e16, 1e17})
	{
		addNeighbours (values, boundary, 200);
		addNeighbours (values, -boundary, 20);
	}
	expectLibraryText (values);
}

TEST (RealFormat, RoundsTiesAtTheFiftiethDigitToEven)
{
	// m / 2^k with m odd has exactly the digits of m * 5^k, the last a 5;
	// with 51 of them, rounding to 50 is an exact tie. Picks m for each k
	// from 49 (the smallest with 51 digits below 2^53) to 72.
	std::mt19937_64 random (3);
	std::vector<double> values;
	int32_t ties = 0;
	for (int32_t k = 49; k <= 72; k++)
	{
		double lowest = std::ceil (1e50 / std::pow (5.0, k) * (1 + 1e-12));
		double highest = std::floor (1e51 / std::pow (5.0, k) * (1 - 1e-12));
		highest = std::min (highest, 9007199254740991.0);
		if (lowest > highest)
			continue;
		for (int32_t i = 0; i < 4000; i++)
		{
			uint64_t m = uint64_t (lowest) + random () % (uint64_t (highest - lowest) + 1);
			m |= 1;
			if (double (m) > highest)
				m -= 2;
			double value = std::ldexp (double (m), -k);
			if (random () % 2)
				value = -value;
			// A tie when the exact expansion has 51 significant digits.
			char text[kMaxText];
			std::to_chars_result exact =
				std::to_chars (text, text + kMaxText, std::abs (value), std::chars_format::scientific, 60);
			std::string digits (text, exact.ptr);
			size_t last = digits.find_last_not_of ('0', digits.find ('e') - 1);
			ties += last == 51; // "d." then 50 more digits
			addNeighbours (values, value, 1);
		}
	}
	EXPECT_GT (ties, 50000);
	expectLibraryText (values);
}
