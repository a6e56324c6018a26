// The number texts the unit formatters print must be the bytes printf writes
// in the C locale: each shape of format they use ("%.2f", "%2.1f", "%3.0f",
// "%04d", ...) is compared with snprintf over a large table of values.

#include "support/AllocationCounter.h"

#include "storage/NumberText.h"
#include "platform/system/NumericLocaleScope.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

/** What snprintf writes in the C locale, cut to 127 characters as the text is. */
template<typename... Arguments>
std::string printfText (const char* format, Arguments... arguments)
{
	char text[2048];
	NumericLocaleScope cLocale;
	std::snprintf (text, sizeof (text), format, arguments...);
	return std::string (text).substr (0, NumberText::kCapacity - 1);
}

std::vector<double> fixedValues ()
{
	const double inf = std::numeric_limits<double>::infinity ();
	const double nan = std::numeric_limits<double>::quiet_NaN ();
	// Halfway cases in binary (0.125, 2.5: printf rounds them to even), decimal
	// near-halves that are not exactly halves (9.995, 99.995, 999.95), signed
	// zeros, denormals, the float and double ends, NaN and infinities.
	std::vector<double> values = {0.,
	                              -0.,
	                              0.5,
	                              1.5,
	                              2.5,
	                              -2.5,
	                              0.125,
	                              0.375,
	                              -0.125,
	                              0.0625,
	                              1e-7,
	                              9.995,
	                              99.995,
	                              999.95,
	                              -9.995,
	                              0.05,
	                              0.15,
	                              0.25,
	                              0.45,
	                              9.5,
	                              10.5,
	                              99.5,
	                              999.5,
	                              1e-10,
	                              5e-10,
	                              4.9999999999e-10,
	                              double (9.995f),
	                              double (99.995f),
	                              double (0.7071f * 2.f),
	                              double (FLT_MAX),
	                              -double (FLT_MAX),
	                              double (FLT_MIN),
	                              double (FLT_TRUE_MIN),
	                              -double (FLT_TRUE_MIN),
	                              DBL_MIN,
	                              DBL_TRUE_MIN,
	                              DBL_MAX,
	                              -DBL_MAX,
	                              1e300,
	                              4503599627370495.5,
	                              9007199254740993.,
	                              1e14 - 0.5,
	                              inf,
	                              -inf,
	                              nan,
	                              -nan};
	std::mt19937 random (2026);
	// Any float bit pattern: every magnitude, denormals and both signs.
	for (int i = 0; i < 3000; i++)
	{
		float f = std::bit_cast<float> (uint32_t (random ()));
		if (std::isfinite (f))
			values.push_back (double (f));
	}
	// Floats of the magnitudes shown on screen, as multiples of common steps.
	std::uniform_real_distribution<float> exponent (-6.f, 7.f);
	for (int i = 0; i < 3000; i++)
	{
		float f = std::pow (10.f, exponent (random)) * (random () & 1 ? 1.f : -1.f);
		values.push_back (double (f));
		values.push_back (std::round (double (f) * 1000.) / 1000. + 0.0005); // near a half of the last digit
		values.push_back (double (f * 0.001f));
	}
	// Doubles of every exponent, fewer: the longest texts are slow for snprintf too.
	for (int i = 0; i < 500; i++)
	{
		double d = std::bit_cast<double> ((uint64_t (random ()) << 32) | random ());
		if (std::isfinite (d))
			values.push_back (d);
	}
	return values;
}

} // namespace

TEST (NumberText, FixedTextsAreTheBytesPrintfWritesInTheCLocale)
{
	const std::vector<double> values = fixedValues ();
	// The widths printf pads to: none, the formatters' "%1.2f", "%2.1f",
	// "%3.0f", and wider ones that pad every value.
	const int widths[] = {0, 1, 2, 3, 8, 14};
	int mismatches = 0;
	for (double value : values)
		for (int decimals = 0; decimals <= 9; decimals++)
			for (int width : widths)
			{
				NumberText text;
				text.appendFixed (value, decimals, width);
				std::string expected = printfText ("%*.*f", width, decimals, value);
				if (text.get () != expected && ++mismatches <= 20)
					ADD_FAILURE () << "%" << width << "." << decimals << "f of " << std::hexfloat << value << ": '"
								   << text.get () << "', printf '" << expected << "'";
			}
	EXPECT_EQ (mismatches, 0) << "of " << values.size () * 10 * std::size (widths);
}

TEST (NumberText, IntegerTextsAreTheBytesPrintfWritesWithZeroPadding)
{
	std::vector<int64_t> values = {0,         1,         -1,        7,         -3,         9,          10,
	                               -10,       12345,     -12345,    INT32_MAX, INT32_MIN,  INT64_MAX,  INT64_MIN,
	                               999999999, 100000000, -99999999, 1000000,   -100000000, 1234567890, -1234567890};
	std::mt19937_64 random (29);
	for (int i = 0; i < 2000; i++)
		values.push_back (int64_t (random ()) >> (random () % 64));
	for (int64_t value : values)
		for (int digits = 0; digits <= 24; digits++)
		{
			SCOPED_TRACE (testing::Message () << value << " in " << digits << " digits");
			NumberText signedText;
			signedText.appendInteger (value, digits);
			EXPECT_EQ (signedText.get (), printfText ("%0*" PRId64, digits, value));
			NumberText unsignedText;
			unsignedText.appendUnsigned (uint64_t (value), digits);
			EXPECT_EQ (unsignedText.get (), printfText ("%0*" PRIu64, digits, uint64_t (value)));
		}
}

TEST (NumberText, PiecesAppendUpTo127CharactersAndTheRestIsCut)
{
	NumberText text;
	text.append ("L ").appendInteger (-3, 4).append (nullptr).append (" ").appendFixed (2.5, 0, 3).append ("|");
	EXPECT_STREQ (text.get (), "L -003   2|");
	EXPECT_EQ (text.getLength (), 11);
	text.cut (6);
	EXPECT_STREQ (text.get (), "L -003");
	text.cut (100); // longer: unchanged
	text.cut (-1);
	EXPECT_STREQ (text.get (), "L -003");

	// Filling up: every kind of piece stops at 127 characters, mid-number or
	// mid-padding, and the text stays terminated.
	NumberText full;
	for (int i = 0; i < 12; i++)
		full.appendFixed (-1234.5, 3, 11);
	EXPECT_EQ (full.getLength (), 127);
	std::string expected;
	for (int i = 0; i < 12; i++)
		expected += "  -1234.500";
	EXPECT_EQ (std::string (full.get ()), expected.substr (0, 127));
	full.append ("more").appendInteger (5, 3).appendFixed (1.0, 2, 9).appendUnsigned (5);
	EXPECT_EQ (std::string (full.get ()), expected.substr (0, 127));

	NumberText zeros;
	zeros.append (std::string (120, 'a').c_str ()).appendInteger (-42, 20);
	EXPECT_EQ (std::string (zeros.get ()), std::string (120, 'a') + "-000000");
	NumberText blanks;
	blanks.append (std::string (125, 'a').c_str ()).appendFixed (1.0, 1, 20);
	EXPECT_EQ (std::string (blanks.get ()), std::string (125, 'a') + "  ");

	// Decimals are kept within 0..9; a negative width pads nothing, and a
	// width past the end fills the text with padding as printf's cut text is.
	NumberText clamped;
	clamped.appendFixed (1.0, 12).append ("|").appendFixed (1.0, -4, -7).append ("|");
	EXPECT_STREQ (clamped.get (), "1.000000000|1|");
	NumberText wide;
	wide.appendInteger (-1, 1000);
	EXPECT_EQ (std::string (wide.get ()), printfText ("%0*d", 1000, -1));
	EXPECT_EQ (std::string (wide.get ()), "-" + std::string (126, '0'));
}

TEST (NumberText, PrintingAllocatesNothing)
{
	if (!AllocationCounter::isAvailable ())
		GTEST_SKIP () << "a sanitizer owns malloc in this build";
	AllocationCounter::Scope counter;
	NumberText text;
	text.appendFixed (DBL_MAX, 9, 14).appendFixed (-0.125, 2).appendInteger (INT64_MIN, 30).appendUnsigned (7, 4);
	EXPECT_EQ (counter.count (), 0);
	EXPECT_EQ (text.getLength (), 127);
}
