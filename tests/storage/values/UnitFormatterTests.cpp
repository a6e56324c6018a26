/*
 * Runs formatters that turn a float into text and back, looked up by name in a registry. Two
 * helpers, print and scan, fill in the context structure for one conversion and return its result,
 * so that most tests are plain lists of inputs and outcomes. A name such as "int/Off/Max" builds
 * on a base formatter and adds labels for the ends of a range. The registry keeps the formatters
 * it returns and hands out the same object again, so callers must not delete them.
 */
#include "storage/UnitFormatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

std::string print (const char* name, float value, const float* range = nullptr)
{
	UnitFormatter* formatter = UnitFormatterRegistry::createFormatter (name);
	if (formatter == nullptr)
		return "<none>";
	char buffer[256];
	// Filling the buffer with a visible letter means the text ends properly just when the
	// formatter writes its own terminator.
	std::memset (buffer, 'x', sizeof (buffer));
	UnitFormatContext context;
	context.text = buffer;
	context.size = sizeof (buffer);
	context.value = value;
	context.range = range;
	formatter->toString (context);
	return buffer;
}

bool scan (const char* name, const char* text, float& value)
{
	UnitFormatter* formatter = UnitFormatterRegistry::createFormatter (name);
	if (formatter == nullptr)
		return false;
	UnitFormatContext context;
	// The context has one text pointer for both directions, hence the cast. The tests pass string
	// literals, so fromString must not write through it.
	context.text = const_cast<char*> (text);
	context.value = -99.f;
	bool read = formatter->fromString (context);
	// The value is handed back even when reading failed. It starts at -99, so a result that was
	// never set is easy to recognize.
	value = context.value;
	return read;
}

} // namespace

TEST (UnitFormatter, BuiltInsPrintByTheirRules)
{
	// Integers are cut toward zero, so -2.7 gives -2 and 3.99 gives 3. The large percent row
	// follows from saturation: 2147483648 / 10 is 214748364.8, and as floats of that size lie 16
	// apart, the nearest one is 214748368.
	struct Case
	{
		const char* name;
		float value;
		const char* text;
	} cases[] = {
		{"int", -2.7f, "-2"},
		{"int", 3.99f, "3"},
		{"float", 1.f, "1.00"},
		{"percent", 0.5f, "50 %"},
		{"percent", 0.125f, "12 %"}, // the exact half 12.5 goes to the even 12
		{"percent", -0.005f, "-0 %"},
		{"percent.1", 0.1234f, "12.3 %"},
		{"percent.1", 0.0005f, "0.1 %"},
		{"percent.2", 0.5f, "50.00 %"},
		// Beyond the 32-bit range and NaN the integer steps saturate (NaN gives 0).
		{"int", 1e12f, "2147483647"},
		{"int", -1e12f, "-2147483648"},
		{"int", std::nanf (""), "0"},
		{"percent", std::nanf (""), "0 %"},
		{"percent", 1e12f, "214748368 %"},
		{"float", std::nanf (""), "nan"},
	};
	for (const Case& c : cases)
		EXPECT_EQ (print (c.name, c.value), c.text) << c.name << " " << c.value;
}

TEST (UnitFormatter, BuiltInsReadLeadingNumbers)
{
	float value = 0;
	EXPECT_TRUE (scan ("int", "12abc", value));
	EXPECT_EQ (value, 12.f);
	EXPECT_FALSE (scan ("int", "abc", value));
	EXPECT_TRUE (scan ("int", "99999999999999999999999", value)); // saturates as strtoll does
	// A comma is taken as the decimal separator, so "1,5" reads as 1.5.
	EXPECT_TRUE (scan ("float", "1,5", value));
	EXPECT_FLOAT_EQ (value, 1.5f);
	EXPECT_FALSE (scan ("float", "", value));
	// Reading reverses the scaling of the output: the leading 50 is divided by 100 and the rest of
	// the text is ignored.
	EXPECT_TRUE (scan ("percent", "50 %", value));
	EXPECT_FLOAT_EQ (value, 0.5f);
	EXPECT_FALSE (scan ("int", nullptr, value));
	float parsed = 7.f;
	EXPECT_FALSE (FloatFormatter::scan (parsed, "x"));
	EXPECT_EQ (parsed, 0.f); // set to 0 before the read
	// A text beyond 127 characters is read from its first 127.
	std::string longText = std::string (126, ' ') + "12";
	// The 126 spaces and the "1" make up the first 127 characters. The "2" is cut off, so the
	// result is 1 and not 12.
	EXPECT_TRUE (FloatFormatter::scan (parsed, longText.c_str ()));
	EXPECT_EQ (parsed, 1.f);
}

TEST (UnitFormatter, CompositeNamesLabelTheEndsOfTheRange)
{
	const float range[2] = {0.f, 10.f};
	// A value need not hit the end exactly: 0.005 away from the minimum still shows the label,
	// while 0.02 away prints the number.
	EXPECT_EQ (print ("int/Off", 0.005f, range), "Off");
	EXPECT_EQ (print ("int/Off", 0.02f, range), "0");
	EXPECT_EQ (print ("int/Off", 0.005f), "0"); // no range, no label
	// An empty part between two slashes is passed over, so "Off" still labels the minimum.
	EXPECT_EQ (print ("float//Off", 0.f, range), "Off");
	// A "~" in place of a label leaves that end unlabelled, and the base formatter prints the
	// number. This is how a name can label the maximum alone, as "int/~/Max" does.
	EXPECT_EQ (print ("float/~", 0.f, range), "0.00");
	EXPECT_EQ (print ("float/~/~", 10.f, range), "10.00");
	EXPECT_EQ (print ("int/~/Max", 9.995f, range), "Max");
	EXPECT_EQ (print ("int/~/Max", 0.f, range), "0");
	EXPECT_EQ (print ("percent/Off/Max", 10.f, range), "Max");
	EXPECT_EQ (print ("percent/Off/Max", 0.f, range), "Off");
	// Without a known base formatter there is nothing to build on, so the lookup gives null
	// whatever the labels are.
	EXPECT_EQ (print ("nosuch/Off", 0.f, range), "<none>");
	EXPECT_EQ (print ("/Off", 0.f, range), "<none>");
	// Labels are kept to 31 characters.
	std::string label (40, 'L');
	EXPECT_EQ (print (("int/" + label).c_str (), 0.f, range), std::string (31, 'L'));
	// The base formatter reads; labels are not parsed.
	float value = 0;
	EXPECT_TRUE (scan ("int/Off", "4", value));
	EXPECT_EQ (value, 4.f);
	EXPECT_FALSE (scan ("int/Off", "Off", value));
}

TEST (UnitFormatter, CompositeNameIsMadeOnceEvenWhenLong)
{
	// The name is 6 + 60 + 1 + 60 = 127 characters long. Labels are shortened for display, but the
	// whole name must be kept, or the second lookup would not find the first object.
	std::string name = "float/" + std::string (60, 'a') + "/" + std::string (60, 'b');
	UnitFormatter* first = UnitFormatterRegistry::createFormatter (name.c_str ());
	ASSERT_NE (first, nullptr);
	EXPECT_EQ (UnitFormatterRegistry::createFormatter (name.c_str ()), first);
	EXPECT_STREQ (first->getName (), name.c_str ());
	EXPECT_EQ (UnitFormatterRegistry::createFormatter ("int/Short"),
	           UnitFormatterRegistry::createFormatter ("int/Short"));
	EXPECT_EQ (UnitFormatterRegistry::createFormatter (""), nullptr);
	EXPECT_EQ (UnitFormatterRegistry::createFormatter (nullptr), nullptr);
	// Names are matched with their case, so "Int" is not "int".
	EXPECT_EQ (UnitFormatterRegistry::createFormatter ("Int"), nullptr);
}

TEST (UnitFormatter, OutputIsCutToTheBuffer)
{
	UnitFormatter* formatter = UnitFormatterRegistry::createFormatter ("float");
	char buffer[4] = {'x', 'x', 'x', 'x'};
	UnitFormatContext context;
	context.text = buffer;
	// One byte has room for the terminator alone, and the byte after it must stay as it was.
	context.size = 1;
	context.value = 1234.f;
	formatter->toString (context);
	EXPECT_EQ (buffer[0], 0);
	EXPECT_EQ (buffer[1], 'x');
	// Two characters and the terminator fit, so the output is cut to "12".
	context.size = 3;
	formatter->toString (context);
	EXPECT_STREQ (buffer, "12");
	context.size = 0; // nothing written
	buffer[0] = 'y';
	formatter->toString (context);
	EXPECT_EQ (buffer[0], 'y');
	context.text = nullptr;
	context.size = 4;
	formatter->toString (context); // no text, no write
}

TEST (UnitFormatter, StringListReadsChoicesAndIndexes)
{
	static const char* const kChoices[] = {"Low", nullptr, "High"};
	StringListUnitFormatter formatter ("test.choices", kChoices, 3);
	char buffer[32];
	UnitFormatContext context;
	context.text = buffer;
	context.size = sizeof (buffer);
	struct
	{
		float value;
		const char* text;
	} prints[] = {{0.f, "Low"}, {1.f, ""},     {1.6f, "High"}, {-0.4f, "Low"},
	              {3.f, ""},    {-1.f, "Low"}, {-1.6f, ""},    {std::nanf (""), "Low"}};
	// The results agree with adding 0.5 and cutting toward zero. So 1.6 becomes 2, "High", and -1
	// becomes -0.5 and then 0, "Low", while -1.6 becomes -1, which is no choice and prints
	// nothing. Index 1 is a null entry and prints as empty too, and NaN counts as 0.
	for (auto& p : prints)
	{
		context.value = p.value;
		formatter.toString (context);
		EXPECT_STREQ (buffer, p.text) << p.value;
	}
	// Reading goes by the terminator of the text, so even a negative size does not matter.
	context.size = -1;
	// Choices are matched without regard to case, and the result is the index, here 2.
	context.text = const_cast<char*> ("high");
	ASSERT_TRUE (formatter.fromString (context));
	EXPECT_EQ (context.value, 2.f);
	// Text that matches no choice is tried as an index. 1 is in range and accepted although its
	// entry is null, while 3 is past the last index, 2.
	context.text = const_cast<char*> ("1");
	ASSERT_TRUE (formatter.fromString (context));
	EXPECT_EQ (context.value, 1.f);
	context.text = const_cast<char*> ("3");
	EXPECT_FALSE (formatter.fromString (context));
	context.text = const_cast<char*> ("medium");
	EXPECT_FALSE (formatter.fromString (context));
}

TEST (UnitFormatter, ReorderMovesNamedFormattersToTheFront)
{
	// Static because the registry keeps the pointers after the test has ended.
	static IntUnitFormatter first ("test.reorder");
	static FloatUnitFormatter second ("test.reorder");
	UnitFormatterRegistry::add (&first);
	UnitFormatterRegistry::add (&second);
	EXPECT_EQ (UnitFormatterRegistry::createFormatter ("test.reorder"), &first);
	// The list has no count, so the null at the end is what stops reorder.
	const char* const names[] = {"float", "int", nullptr};
	UnitFormatterRegistry::reorder (names);
	// "float" now stands first and is still found; the first of equal names still wins.
	EXPECT_EQ (UnitFormatterRegistry::createFormatter ("float"), &UnitFormatterRegistry::getFloatFormatter ());
	EXPECT_EQ (UnitFormatterRegistry::createFormatter ("int"), &UnitFormatterRegistry::getIntFormatter ());
	EXPECT_EQ (UnitFormatterRegistry::createFormatter ("test.reorder"), &first);
	// An index without a percent formatter of its own falls back to the one at 0.
	EXPECT_EQ (&UnitFormatterRegistry::getPercentFormatter (7), &UnitFormatterRegistry::getPercentFormatter (0));
}
