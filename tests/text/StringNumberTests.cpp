// Number readers and writers of the string object, and ParseVariantString.

#include "text/strings/StringExports.h"
#include "strings/StringObject.h"

#include "core/values/String.h"
#include "core/values/Variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Converts numbers to text and back from tables. Writers append to a fresh object that is read
// back as ASCII; readers get prepared text and must overwrite a variable preset to 99, with 0 as
// the answer for success and 1 for no number. This struct gives each case its own string object
// and releases it at scope end. The last test classifies whole texts as integer, float or string
// through String and Variant.
struct Text
{
	// Holds the reference that create gives. A Text must not be copied, as both copies would
	// release the same object.
	StringObject* object;
	explicit Text (const char* ascii = "")
	: object (StringObject::create ())
	{
		object->appendASCII (ascii);
	}
	~Text () { object->release (); }
	StringObject* operator->() const { return object; }
	std::string ascii () const
	{
		// Large enough for the longest text read here, the 302 characters of -1e300.
		char buffer[1024];
		object->toCString (TextEncoding::kASCII, buffer, sizeof (buffer));
		return buffer;
	}
};

} // namespace

TEST (StringNumbers, IntegerAndHexWriters)
{
	struct Case
	{
		bool hex;
		int64_t value;
		int32_t digits;
		const char* expected;
	};
	// The digits are a minimum width that includes the sign, so -7 in 3 gives "-07", and 12345 in
	// 2 is not cut. INT64_MIN has no positive counterpart in 64 bits, so negating it first would
	// overflow. Negative hex shows all 64 bits.
	const Case cases[] = {
		{false, 42, 5, "00042"},
		{false, -7, -1, "-7"},
		{false, 7, 3, "007"},
		{false, -7, 3, "-07"},
		{false, 12345, 2, "12345"},
		{false, INT64_MIN, -1, "-9223372036854775808"},
		{false, 0, 0, "0"},
		{true, 255, 4, "00FF"},
		{true, -1, -1, "FFFFFFFFFFFFFFFF"},
		{true, 0xABCDEF, -1, "ABCDEF"},
		{true, 0, 1, "0"},
	};
	for (const Case& c : cases)
	{
		Text text;
		tresult result = c.hex ? text->appendHexValue (c.value, c.digits) : text->appendIntValue (c.value, c.digits);
		EXPECT_EQ (result, kResultOk);
		EXPECT_EQ (text.ascii (), c.expected);
	}
}

TEST (StringNumbers, FloatWriterRoundsHalfAwayFromZero)
{
	struct Case
	{
		double value;
		int32_t decimals;
		const char* expected;
	};
	// 0.125, 2.5 and -3.25 are exact in binary and so true ties; rounding to even would give 0.12,
	// 2 and -3.2. 21474.83648 with 5 decimals scales to 2147483648, which is 2^31. At 2^52 + 1
	// doubles are 1 apart, so adding 0.5 before cutting would itself round up to the even
	// 4503599627370498.
	const Case cases[] = {
		{2.345, 2, "2.35"},
		{-2.345, 2, "-2.35"},
		{1.0, 0, "1"},
		{0.125, 2, "0.13"},
		{-1.5, 0, "-2"},
		{2.5, 0, "3"},
		{-3.25, 1, "-3.3"},
		{2., 1, "2.0"},
		{-0.001, 2, "0.00"}, // no negative zero
		{0.1, -1, "0.1000000000000000055511151231257827021181583404541"},
		// Beyond 2^31 after scaling, where a 32-bit cut used to go wrong.
		{100000., 5, "100000.00000"},
		{21474.83648, 5, "21474.83648"},
		{3e9, 0, "3000000000"},
		{-3e9, 2, "-3000000000.00"},
		{123456789012.345, 2, "123456789012.35"},
		{1e15 + 0.5, 0, "1000000000000001"},
		{4503599627370497., 0, "4503599627370497"}, // 2^52 + 1 stays odd
		{1e20, 2, "100000000000000000000.00"},
		{1e22, 1, "10000000000000000000000.0"},
	};
	for (const Case& c : cases)
	{
		Text text;
		EXPECT_EQ (text->appendFloatValue (c.value, c.decimals), kResultOk);
		EXPECT_EQ (text.ascii (), c.expected) << c.value << " " << c.decimals;
	}
	// The largest doubles print every digit in fixed point.
	Text huge;
	huge->appendFloatValue (-1e300, 0);
	// A minus sign and 301 digits. The 52 in the next check belongs to the double nearest to
	// 1e300, so padding with zeros would fail.
	EXPECT_EQ (huge.ascii ().size (), 302u);
	EXPECT_EQ (huge.ascii ().substr (0, 20), "-1000000000000000052");
	Text nan;
	nan->appendFloatValue (std::nan (""), 2);
	EXPECT_NE (nan.ascii ().find ("nan"), std::string::npos);
}

TEST (StringNumbers, Readers)
{
	struct IntCase
	{
		const char* text;
		int32_t result;
		int64_t value;
	};
	// Leading spaces are skipped but a tab is not, a plus sign is refused, and a minus must touch
	// its digits. Text after the number is ignored. On failure the value becomes 0.
	const IntCase intCases[] = {
		{"12abc", 0, 12}, {"  -42", 0, -42}, {"+5", 1, 0},  {"abc", 1, 0}, {"", 1, 0},
		{"-", 1, 0},      {"\t7", 1, 0},     {"007", 0, 7}, {"- 3", 1, 0}, {"9223372036854775807", 0, INT64_MAX},
	};
	for (const IntCase& c : intCases)
	{
		Text text (c.text);
		int64_t value = 99;
		EXPECT_EQ (text->getIntValue (value), c.result) << c.text;
		EXPECT_EQ (value, c.value) << c.text;
	}

	struct FloatCase
	{
		const char* text;
		int32_t result;
		double value;
	};
	// A comma also serves as the decimal point.
	const FloatCase floatCases[] = {{"3,5", 0, 3.5}, {" 1e3x", 0, 1000.}, {"-.5", 0, -0.5}, {"x1", 1, 0.}, {"", 1, 0.}};
	for (const FloatCase& c : floatCases)
	{
		Text text (c.text);
		double value = 99.;
		EXPECT_EQ (text->getFloatValue (value), c.result) << c.text;
		EXPECT_EQ (value, c.value) << c.text;
	}

	struct HexCase
	{
		const char* text;
		int32_t result;
		int64_t value;
	};
	const HexCase hexCases[] = {{"ff", 0, 255}, {"0x1F", 0, 31}, {"-1", 0, -1}, {"zz", 1, 0}};
	for (const HexCase& c : hexCases)
	{
		Text text (c.text);
		int64_t value = 99;
		EXPECT_EQ (text->getHexValue (value), c.result) << c.text;
		EXPECT_EQ (value, c.value) << c.text;
	}
}

TEST (StringNumbers, ReadersSeeOnlyTheFirst255Characters)
{
	// 255 ones are about 1.11e254, whose logarithm is 254.05; reading all 300 would give 299.05.
	std::string digits (300, '1');
	Text text (digits.c_str ());
	double value = 0.;
	ASSERT_EQ (text->getFloatValue (value), 0);
	EXPECT_NEAR (std::log10 (value), 254.05, 0.01);
	// Non-ASCII characters read as "?".
	StringObject* accented = StringObject::create ();
	accented->appendChars (u"4\u00E9", -1);
	int64_t number = 0;
	EXPECT_EQ (accented->getIntValue (number), 0);
	EXPECT_EQ (number, 4);
	accented->release ();
}

TEST (ParseVariantString, GivesTheMostSpecificValue)
{
	struct Case
	{
		const char* text;
		int type;
		int64_t intValue;
		double floatValue;
	};
	// Stricter than the readers above: "1,5" and "abc" stay strings, as does a second point. Up to
	// two signs pass if the first character is not a plus, and then only the leading number
	// counts: "1+2-3" gives 1.
	const Case cases[] = {
		{"42", Variant::kInt, 42, 0.},      {"-1.5e3", Variant::kFloat, 0, -1500.},
		{"1.2.3", Variant::kString, 0, 0.}, {"+5", Variant::kString, 0, 0.},
		{"1,5", Variant::kString, 0, 0.},   {"abc", Variant::kString, 0, 0.},
		{"1-2", Variant::kInt, 1, 0.},      {"+-1", Variant::kString, 0, 0.},
		{"1+2-3", Variant::kInt, 1, 0.},    {"1+2-3+4", Variant::kString, 0, 0.}, // three signs
		{"e", Variant::kString, 0, 0.},     {".", Variant::kString, 0, 0.},
		{"", Variant::kString, 0, 0.},      {"5.", Variant::kFloat, 0, 5.},
	};
	for (const Case& c : cases)
	{
		// Declared before value and so destroyed after it, as a string result points at this
		// text's object.
		String text (c.text);
		Variant value (7);
		EXPECT_EQ (ParseVariantString (value, text), kResultOk);
		ASSERT_EQ (value.getType (), c.type) << c.text;
		if (c.type == Variant::kInt)
			EXPECT_EQ (value.getInt (), c.intValue) << c.text;
		else if (c.type == Variant::kFloat)
			EXPECT_EQ (value.getFloat (), c.floatValue) << c.text;
		else
		{
			// The string result refers to the text without a reference of its own.
			EXPECT_EQ (value.getStringObject (), text.getObject ()) << c.text;
			EXPECT_FALSE (value.isShared ()) << c.text;
		}
	}
}
