/*
 * Tests where Variant and text meet: printing each kind, reading a number or string from text, and
 * converting or comparing string variants. Printing goes to both String and MutableCString and
 * must agree, also under a locale with a decimal comma. Reference counts show that a variant made
 * from text holds that text object itself and gives it back on clear.
 */
#include "core/values/CString.h"
#include "core/values/String.h"
#include "core/values/Variant.h"

#include "support/AsciiText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <locale.h>

using TestSupport::ascii;

namespace {

/** The reference count of a text object, read by a retain and release pair. */
int32_t countOf (IString* text)
{
	// The pair leaves the count unchanged, and release returns what remains, which is the count
	// before the call.
	text->retain ();
	return text->release ();
}

Variant stringVariant (const String& s)
{
	// Passing true makes the variant hold the text, so it stays valid after a temporary String
	// passed in here is gone.
	return Variant (s.getObject (), true);
}

} // namespace

TEST (VariantStrings, TextForms)
{
	struct Case
	{
		Variant value;
		const char* expected;
	};
	// The kind decides the output, so even a null object pointer prints as "[OBJECT]".
	IUnknown* object = nullptr;
	const Case cases[] = {
		{Variant (int64_t (-42)), "-42"},
		{Variant (0.5), "0.5"},
		{Variant (0.1), "0.1000000000000000055511151231257827021181583404541"},
		{stringVariant (String ("text")), "text"},
		{Variant (object), "[OBJECT]"},
		{Variant (), ""},
	};
	for (const Case& c : cases)
	{
		// The old content proves that the result replaces the target instead of being appended. A
		// void variant leaves it empty.
		String out ("old");
		EXPECT_TRUE (c.value.toString (out));
		EXPECT_EQ (ascii (out), c.expected);
		MutableCString cOut ("old");
		EXPECT_TRUE (c.value.toCString (cOut));
		EXPECT_STREQ (cOut.str (), c.expected);
	}
}

TEST (VariantStrings, NumbersAreWrittenAsInTheCLocaleUnderAnyLocale)
{
	// Under a German locale printf writes "0,5"; both text forms stay "0.5".
	locale_t german = newlocale (LC_ALL_MASK, "de_DE.UTF-8", nullptr);
	if (german == nullptr)
		GTEST_SKIP () << "the de_DE.UTF-8 locale is not installed (scripts/setup.sh makes it)";
	// Changes the locale of this thread alone. It must be put back before the locale object is
	// freed, so the loop below uses EXPECT, which does not leave the test early.
	locale_t previous = uselocale (german);
	char printed[16];
	// A control value: "0,5" proves the locale is in force. Without it the cases could pass while
	// testing nothing.
	std::snprintf (printed, sizeof (printed), "%.1f", 0.5);
	// The 1e300 case shows 50 significant digits, while trailing zeros are dropped, as "0.5"
	// shows.
	const struct
	{
		Variant value;
		const char* expected;
	} cases[] = {
		{Variant (0.5), "0.5"},
		{Variant (-1234567.25), "-1234567.25"},
		{Variant (1e300), "1.0000000000000000525047602552044202487044685811082e+300"},
		{Variant (int64_t (-1234567)), "-1234567"},
	};
	for (const auto& c : cases)
	{
		MutableCString cOut;
		c.value.toCString (cOut);
		String out;
		c.value.toString (out);
		EXPECT_STREQ (cOut.str (), c.expected);
		EXPECT_EQ (ascii (out), c.expected);
	}
	uselocale (previous);
	freelocale (german);
	EXPECT_STREQ (printed, "0,5") << "the locale did not take effect";
}

TEST (VariantStrings, FromStringHoldsAStringResult)
{
	Variant v;
	// The text chooses the kind: a whole number gives an integer, a decimal or exponent form a
	// double, anything else stays a string.
	v.fromString (String ("42"));
	EXPECT_TRUE (v.isInt ());
	EXPECT_EQ (v.getInt (), 42);
	v.fromString (String ("-1.5e3"));
	EXPECT_TRUE (v.isFloat ());
	EXPECT_EQ (v.getFloat (), -1500.);

	String text ("abc");
	int32_t before = countOf (text.getObject ());
	v.fromString (text);
	EXPECT_TRUE (v.isString ());
	EXPECT_TRUE (v.isShared ());
	// One more reference on the same object means the variant holds the text itself, not a copy.
	EXPECT_EQ (countOf (text.getObject ()), before + 1);
	v.clear ();
	EXPECT_EQ (countOf (text.getObject ()), before);
	v.clear (); // a second clear releases nothing
	EXPECT_EQ (countOf (text.getObject ()), before);

	// An empty text still gives a string variant, not a void one.
	v.fromString (String ());
	EXPECT_TRUE (v.isString ());
	EXPECT_TRUE (v.isShared ());
}

TEST (VariantStrings, ConversionsThroughText)
{
	// The argument is a fallback for a void variant or a text without a number; -2.7 is a number,
	// so 7 plays no part there.
	EXPECT_EQ (stringVariant (String ("42")).asInt (7), 42);
	EXPECT_EQ (stringVariant (String ("letters")).asInt (7), 7);
	EXPECT_EQ (Variant ().asInt (7), 7);
	EXPECT_EQ (Variant (-2.7).asInt (7), -2);
	EXPECT_EQ (stringVariant (String ("2,5")).asFloat (1.), 2.5);
	EXPECT_EQ (stringVariant (String ("x")).asFloat (1.), 1.);

	struct BoolCase
	{
		Variant value;
		bool expected;
	};
	// A text is true when it is exactly "1" or "true" in any letter case. "2" is false as a text
	// although the integer 2 is true, and an extra blank or letter also gives false.
	const BoolCase cases[] = {
		{stringVariant (String ("TRUE")), true},
		{stringVariant (String ("1")), true},
		{stringVariant (String (" true")), false},
		{stringVariant (String ("yes")), false},
		{stringVariant (String ("2")), false},
		{stringVariant (String ("truee")), false},
		{Variant (0.9), false},
		{Variant (-1.5), true},
	};
	for (const BoolCase& c : cases)
		EXPECT_EQ (c.value.asBool (), c.expected);
}

TEST (VariantStrings, ComparisonsOfTheStringKind)
{
	Variant a = stringVariant (String ("abc"));
	Variant b = stringVariant (String ("abc"));
	Variant upper = stringVariant (String ("ABC"));
	EXPECT_TRUE (a == b);
	EXPECT_FALSE (a == upper);
	EXPECT_TRUE (a > upper);
	Variant nonEmpty = stringVariant (String ("x"));
	EXPECT_TRUE (nonEmpty > Variant ());
	EXPECT_TRUE (Variant () < nonEmpty);
	// Equal values, one held and one borrowed.
	String text ("abc");
	// The borrowing variant takes no reference, so text has to outlive it, as it does here.
	EXPECT_TRUE (Variant (text.getObject (), false) == a);
}
