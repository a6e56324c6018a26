// Numbered placeholders: appendFormat and scanFormat of the string object.

#include "text/strings/StringExports.h"
#include "strings/StringObject.h"

#include "core/values/String.h"
#include "core/values/Variant.h"

#include "support/AsciiText.h"

#include <gtest/gtest.h>

#include <string>

using TestSupport::ascii;

// Drives the string object in both directions from tables: values expanded into text, then text
// scanned back into values. Expansion appends to an object that already holds "<", so a refused
// format shows whether the earlier text survived. Scanning goes through String and answers how
// many values it stored, and each stored value is checked by type before its content is read.
TEST (StringFormat, AppendFormatTable)
{
	// Both strings are declared before the table and so outlive it, which keeps the object
	// pointers in its variants valid.
	String seven ("7");
	String abc ("abc");
	struct Case
	{
		const char* format;
		std::vector<Variant> arguments;
		tresult result;
		const char* expected; // appended to "<"
	};
	// Indexes count from 1. A result of 1 leaves the bare "<": even the text before the fault is
	// not appended, as "ends in %" shows. The number after the colon is a minimum width for
	// integers, sign included (-2.7 is cut to -2 and padded to "-02"), and the decimals for
	// floats. 1.005 gives "1.00" because the nearest double lies just below it. An argument of the
	// wrong type is no failure: "%s" of 5 adds nothing, "%int" of "abc" adds 0.
	const Case cases[] = {
		{"File %(1) of %(2)", {Variant (3), Variant (seven.getObject (), true)}, kResultOk, "<File 3 of 7"},
		{"File %(1) of %(2)", {Variant (3)}, 1, "<"},
		{"100%%", {}, kResultOk, "<100%"},
		{"ends in %", {Variant (1)}, 1, "<"},
		{"%x(1:4)", {Variant (255)}, kResultOk, "<00FF"},
		{"%hex(1)", {Variant (-1)}, kResultOk, "<FFFFFFFFFFFFFFFF"},
		{"%f(1:1)", {Variant (2)}, kResultOk, "<2.0"},
		{"%float(1:2)", {Variant (1.005)}, kResultOk, "<1.00"},
		{"%(1)", {Variant ()}, kResultOk, "<"},
		{"%(1)", {Variant (0.5)}, kResultOk, "<0.5"},
		{"%(1:2)", {Variant (0.125)}, kResultOk, "<0.13"},
		{"%i(1:3)", {Variant (-2.7)}, kResultOk, "<-02"},
		{"%int(1)", {Variant (abc.getObject (), true)}, kResultOk, "<0"},
		{"%s(1)", {Variant (5)}, kResultOk, "<"},
		{"[%string(1)]", {Variant (abc.getObject (), false)}, kResultOk, "<[abc]"},
		{"%(2)%(1)", {Variant (1), Variant (2)}, kResultOk, "<21"},
		{"%(0)", {Variant (1)}, 1, "<"},
		{"%(3)", {Variant (1), Variant (2)}, 1, "<"},
		{"%(1", {Variant (1)}, 1, "<"},
		{"%i", {Variant (1)}, 1, "<"},
		{"%unknown(1)", {Variant (4)}, kResultOk, "<4"},
		{"%(1:)", {Variant (1.5)}, kResultOk, "<1.5"},
		{"%(1 ignored)", {Variant (9)}, kResultOk, "<9"},
		{"\u00E9%(1)", {Variant (1)}, kResultOk, "<?1"},
		{"", {}, kResultOk, "<"},
	};
	for (const Case& c : cases)
	{
		StringObject* text = StringObject::create ();
		text->appendASCII ("<");
		String format (TextEncoding::kUTF8, c.format);
		EXPECT_EQ (text->appendFormat (format.getObject (), c.arguments.data (), int32_t (c.arguments.size ())),
		           c.result)
			<< c.format;
		EXPECT_EQ (ascii (String (static_cast<IString*> (text))), c.expected) << c.format;
		text->release ();
	}
	StringObject* text = StringObject::create ();
	EXPECT_EQ (text->appendFormat (nullptr, nullptr, 0), kInvalidArgument);
	text->release ();
}

TEST (StringFormat, LongFormatsAreExpandedWhole)
{
	std::string format (1000, 'x');
	format += "%(1)";
	format += std::string (300, 'y');
	String s;
	s.appendFormat (String (format.c_str ()), Variant (42));
	// 1000 x, the two digits of 42 and 300 y make 1302, so the 4 sits at index 1000 and the last y
	// at 1301.
	EXPECT_EQ (s.length (), 1302);
	EXPECT_EQ (s.charAt (1000), '4');
	EXPECT_EQ (s.charAt (1301), 'y');
}

TEST (StringFormat, ScanFormatTable)
{
	// The type decides which of the other fields is compared; the rest are filler.
	struct Expected
	{
		int type;
		int64_t intValue;
		double floatValue;
		const char* text;
	};
	struct Case
	{
		const char* text;
		const char* format;
		int32_t count;
		int32_t expected;
		std::vector<Expected> values;
	};
	// Scanning stops at the first mismatch but keeps what it has: "10-20" stores 10, then "."
	// meets "-", so the answer is 1. A width of 0 still stores an empty string and counts.
	const Case cases[] = {
		{"10.20.30",
	     "%i(1).%i(2).%i(3)",
	     3,
	     3,
	     {{Variant::kInt, 10, 0, nullptr}, {Variant::kInt, 20, 0, nullptr}, {Variant::kInt, 30, 0, nullptr}}},
		{"10-20", "%i(1).%i(2).%i(3)", 3, 1, {{Variant::kInt, 10, 0, nullptr}}},
		{"1.5.58513",
	     "%i(1).%i(2).%i(3)",
	     3,
	     3,
	     {{Variant::kInt, 1, 0, nullptr}, {Variant::kInt, 5, 0, nullptr}, {Variant::kInt, 58513, 0, nullptr}}},
		{"abc def", "%s(1)", 1, 1, {{Variant::kString, 0, 0, "abc"}}},
		{"abc def", "%s(1:2)", 1, 1, {{Variant::kString, 0, 0, "ab"}}},
		{"abc def", "%s(1:0)", 1, 1, {{Variant::kString, 0, 0, ""}}},
		{"abc def", "%s(1) %s(2)", 2, 2, {{Variant::kString, 0, 0, "abc"}, {Variant::kString, 0, 0, "def"}}},
		{"ff-x", "%x(1)-x", 1, 1, {{Variant::kInt, 255, 0, nullptr}}},
		{"-2.5e1;", "%f(1);", 1, 1, {{Variant::kFloat, 0, -25., nullptr}}},
		{"+12", "%(1)", 1, 1, {{Variant::kInt, 12, 0, nullptr}}},
		{"-x", "%i(1)", 1, 1, {{Variant::kInt, 0, 0, nullptr}}}, // a lone sign reads as 0
		{"x", "%i(1)", 1, 0, {}},
		{"5", "%i(2)", 1, 0, {}},
		{"5", "%i(0)", 1, 0, {}},
		{"a5", "b%i(1)", 1, 0, {}},
		{"a", "a%i(1)", 1, 0, {}}, // text used up
		{"7", "%i(1", 1, 0, {}},
	};
	for (const Case& c : cases)
	{
		String text (c.text);
		// No row expects -99, so an integer slot the scan never wrote fails by its value, though
		// its type already matches.
		std::vector<Variant> arguments (size_t (c.count) + 1, Variant (int64_t (-99)));
		EXPECT_EQ (text.scanFormat (String (c.format), arguments.data (), c.count), c.expected)
			<< c.text << " / " << c.format;
		for (size_t i = 0; i < c.values.size (); i++)
		{
			const Expected& e = c.values[i];
			const Variant& v = arguments[i];
			ASSERT_EQ (v.getType (), e.type) << c.text << " / " << c.format << " #" << i;
			if (e.type == Variant::kInt)
				EXPECT_EQ (v.getInt (), e.intValue) << c.text << " #" << i;
			else if (e.type == Variant::kFloat)
				EXPECT_EQ (v.getFloat (), e.floatValue) << c.text << " #" << i;
			else
			{
				EXPECT_EQ (v.getTypeWord (), 0x13);
				EXPECT_EQ (ascii (String (v.getStringObject ())), e.text) << c.text << " #" << i;
			}
		}
	}
	String empty;
	Variant argument;
	EXPECT_EQ (empty.scanFormat (String ("%i(1)"), &argument, 1), 0);
}

// A tab ends "%s" as the space does in the table above.
TEST (StringFormat, ScanStopsStringsAtAnyWhiteSpace)
{
	String text ("ab\tcd");
	Variant argument;
	EXPECT_EQ (text.scanFormat (String ("%s(1)"), &argument, 1), 1);
	EXPECT_EQ (ascii (String (argument.getStringObject ())), "ab");
}
