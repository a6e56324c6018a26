/*
 * Tests the formatters obtained by name, the adapters and composing formatters built on others,
 * and the portable date text. A formatter prints a Variant into a String and scans a text back;
 * where a scan fails, the checks expect the Variant to keep its old value. Names such as
 * "int/Min/Max" lead to unit formatters, which a process-wide registry keeps and adapters share,
 * while each adapter has its own range. Because registered names stay, the test that fills the
 * registry runs in a child process.
 */
#include "storage/FormatterFactory.h"

#include "core/boxes/Boxed.h"
#include "storage/DateTime.h"
#include "storage/SystemFormatters.h"
#include "storage/UnitFormatterAdapter.h"
#include "storage/ValueCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Each call makes a new formatter owned by the returned pointer. An unknown name gives null, so
// tests check the pointer before relying on it.
AutoPtr<IFormatter> make (const char* name)
{
	return AutoPtr<IFormatter> (FormatterFactory::createFormatter (name));
}

std::string ascii (const String& text)
{
	char buffer[512];
	buffer[0] = 0;
	text.toASCII (buffer, sizeof (buffer));
	return buffer;
}

// The starting text shows what a formatter does with its target: replaced text loses "untouched",
// appended text follows it, and a refusal leaves it alone.
std::string print (IFormatter& formatter, const Variant& value, bool* ok = nullptr)
{
	String text ("untouched");
	bool printed = formatter.print (text, value);
	if (ok)
		*ok = printed;
	return ascii (text);
}

} // namespace

TEST (FormatterFactory, NamesAreFoundExactlyElseNull)
{
	EXPECT_EQ (FormatterFactory::createFormatter (CString ()), nullptr);
	EXPECT_EQ (FormatterFactory::createFormatter (""), nullptr);
	// Lookup is case-sensitive, so this does not find "System.Percent".
	EXPECT_EQ (FormatterFactory::createFormatter ("system.percent"), nullptr);
	EXPECT_EQ (FormatterFactory::createFormatter ("nope"), nullptr);
	for (const char* name : {"System.Duration", "System.ByteSize", "System.BytesPerSecond", "System.Percent",
	                         "System.DateTime", "System.PortableDateTime", "System.TimeAgo", "System.PlusOne"})
	{
		AutoPtr<IFormatter> formatter (make (name));
		ASSERT_TRUE (formatter) << name;
		EXPECT_STREQ (formatter->getName (), name);
		// Of the names listed, only Percent expects values scaled to 0..1.
		EXPECT_EQ (formatter->isNormalized (), std::string (name) == "System.Percent") << name;
	}
}

TEST (FormatterFactory, PercentRoundsHalfAwayFromZeroAndReadsCommas)
{
	AutoPtr<IFormatter> percent (make ("System.Percent"));
	ASSERT_TRUE (percent);
	EXPECT_EQ (print (*percent, Variant (0.995)), "100%");
	// -0.005 is -0.5 percent, a half, and goes away from zero to -1. In the same way 99.5 becomes
	// 100, while 0.4 becomes 0.
	EXPECT_EQ (print (*percent, Variant (-0.005)), "-1%");
	EXPECT_EQ (print (*percent, Variant (0.5)), "50%");
	EXPECT_EQ (print (*percent, Variant (0.004)), "0%");
	EXPECT_EQ (print (*percent, Variant (-0.125)), "-13%");
	EXPECT_EQ (print (*percent, Variant (int64_t (1))), "100%");
	EXPECT_EQ (print (*percent, Variant (std::nan (""))), "0%");
	// A number too large for the integer output stops at 2147483647 instead of overflowing; NaN
	// above counts as 0.
	EXPECT_EQ (print (*percent, Variant (1e300)), "2147483647%");
	// The percent sign may be missing, and a comma works as the decimal point. The number is
	// divided by 100, so both texts give 0.5.
	for (const char* text : {"50", "50,0"})
	{
		Variant value;
		ASSERT_TRUE (percent->scan (value, text)) << text;
		EXPECT_DOUBLE_EQ (value.asFloat (), 0.5) << text;
	}
	Variant kept (int64_t (7));
	EXPECT_FALSE (percent->scan (kept, "half"));
	EXPECT_EQ (kept.asInt (), 7);
}

TEST (FormatterFactory, ByteSizeReadsTheFirstUnitFoundAndItsOwnPrint)
{
	AutoPtr<IFormatter> bytes (make ("System.ByteSize"));
	ASSERT_TRUE (bytes);
	// Units are powers of 1024, so 1.5 KB is 1536. They are case-sensitive: "kb" is not recognised
	// and leaves 1 byte. With two units, KB is used, giving 3 * 1024 = 3072. 4 GB is 2 to the
	// power 32, beyond a 32-bit integer.
	struct
	{
		const char* text;
		double value;
	} cases[] = {{"1.5 KB", 1536}, {"2MB", 2097152}, {"1 kb", 1}, {"3 KB or GB", 3072}, {"4 GB", 4294967296.}};
	for (auto& c : cases)
	{
		Variant value;
		ASSERT_TRUE (bytes->scan (value, c.text)) << c.text;
		EXPECT_DOUBLE_EQ (value.asFloat (), c.value) << c.text;
	}
	Variant untouched (int64_t (5));
	// A unit without a number is a failure, not zero bytes.
	EXPECT_FALSE (bytes->scan (untouched, "KB"));
	EXPECT_EQ (untouched.asInt (), 5);

	String printed;
	ASSERT_TRUE (bytes->print (printed, Variant (1536.)));
	Variant back;
	ASSERT_TRUE (bytes->scan (back, printed)) << ascii (printed);
	EXPECT_DOUBLE_EQ (back.asFloat (), 1536.);
}

TEST (FormatterFactory, PlusOneShiftsIntegersAndReadsAnyText)
{
	AutoPtr<IFormatter> plusOne (make ("System.PlusOne"));
	ASSERT_TRUE (plusOne);
	EXPECT_EQ (print (*plusOne, Variant (int64_t (0))), "1");
	// The fraction is cut before one is added: 2.9 becomes 2, then 3.
	EXPECT_EQ (print (*plusOne, Variant (2.9)), "3");
	EXPECT_EQ (print (*plusOne, Variant (std::nan (""))), "1");
	// The value is first limited to 2147483647, and the addition then happens in a wider type, so
	// it does not wrap to a negative number.
	EXPECT_EQ (print (*plusOne, Variant (1e300)), "2147483648");
	Variant value;
	ASSERT_TRUE (plusOne->scan (value, "5"));
	EXPECT_TRUE (value.isInt ());
	EXPECT_EQ (value.getInt (), 4);
	// Unreadable text counts as 0 and gives -1 with a true result, so callers cannot detect bad
	// input from this formatter.
	ASSERT_TRUE (plusOne->scan (value, "x"));
	EXPECT_EQ (value.getInt (), -1);
}

TEST (FormatterFactory, FormattersWithoutTextNeverPrintOrRead)
{
	for (const char* name : {"System.BytesPerSecond", "System.DateTime", "System.PortableDateTime", "System.TimeAgo"})
	{
		AutoPtr<IFormatter> formatter (make (name));
		Variant value (int64_t (3));
		EXPECT_FALSE (formatter->scan (value, "1")) << name;
		EXPECT_EQ (value.asInt (), 3);
	}
	for (const char* name : {"System.PortableDateTime", "System.TimeAgo"})
	{
		bool printed = true;
		// These two refuse to print and must leave the target text as it was, unlike DateTime,
		// which empties it for a value it cannot show.
		EXPECT_EQ (print (*make (name), Variant (1.), &printed), "untouched") << name;
		EXPECT_FALSE (printed) << name;
	}
}

TEST (FormatterFactory, DateTimePrintsDateTimeObjectsOnly)
{
	AutoPtr<IFormatter> formatter (make ("System.DateTime"));
	AutoPtr<Boxed::DateTime> box (new Boxed::DateTime (DateTime {2020, 5, 19, 8, 7, 6, 5}));
	bool ok = false;
	EXPECT_EQ (print (*formatter, Variant (box->asUnknown ()), &ok), "2020-05-19 08:07:06");
	EXPECT_TRUE (ok);
	// A value that is no date still prints successfully, as an empty text. The return value
	// therefore does not tell whether a date was given.
	EXPECT_EQ (print (*formatter, Variant (1.), &ok), "");
	EXPECT_TRUE (ok);
	AutoPtr<Boxed::String> other (new Boxed::String (String ("x")));
	EXPECT_EQ (print (*formatter, Variant (other->asUnknown ())), "");
}

TEST (FormatterFactory, DurationUsesTheLocale)
{
	AutoPtr<IFormatter> duration (make ("System.Duration"));
	// 3723 seconds are 1 * 3600 + 2 * 60 + 3.
	EXPECT_EQ (print (*duration, Variant (3723.)), "1:02:03");
	Variant value;
	ASSERT_TRUE (duration->scan (value, "1:02:03"));
	EXPECT_DOUBLE_EQ (value.asFloat (), 3723.);
	EXPECT_FALSE (duration->scan (value, "soon"));
}

TEST (FormatterFactory, UnitNamesGiveAdaptersSharingOneUnitFormatter)
{
	AutoPtr<IFormatter> a (make ("int/Min/Max"));
	AutoPtr<IFormatter> b (make ("int/Min/Max"));
	ASSERT_TRUE (a && b);
	EXPECT_NE (a.get (), b.get ());
	auto& adapterA = static_cast<UnitFormatterAdapter&> (*a);
	auto& adapterB = static_cast<UnitFormatterAdapter&> (*b);
	// The adapters are separate objects, but both must refer to the one unit formatter registered
	// under the name.
	EXPECT_EQ (&adapterA.getUnitFormatter (), &adapterB.getUnitFormatter ());
	EXPECT_STREQ (a->getName (), "int/Min/Max");
	EXPECT_FALSE (a->isNormalized ());

	// 0..1 until setRange: the labels apply up to 0.01 and from 0.99.
	EXPECT_EQ (print (*a, Variant (0.01)), "Min");
	// Between the labels the integer formatter cuts the fraction, so 0.5 prints as 0.
	EXPECT_EQ (print (*a, Variant (0.5)), "0");
	EXPECT_EQ (print (*a, Variant (0.99)), "Max");
	void* range = nullptr;
	ASSERT_EQ (a->queryInterface (IFormatterRange::kIID, &range), kResultOk);
	static_cast<IFormatterRange*> (range)->setRange (Variant (int64_t (0)), Variant (100.));
	static_cast<IFormatterRange*> (range)->release ();
	// The labels' margin does not grow with the range: one percent of 0..100 would be 1 and turn
	// 0.5 into "Min", but it still prints as a number.
	EXPECT_EQ (print (*a, Variant (0.5)), "0");
	EXPECT_EQ (print (*a, Variant (50.)), "50");
	EXPECT_EQ (print (*a, Variant (100.)), "Max");
	EXPECT_EQ (print (*b, Variant (0.5)), "0"); // its own range

	Variant value (int64_t (9));
	// Scanning gives a float even for an integer unit, so code reading the result must not expect
	// an integer Variant.
	ASSERT_TRUE (a->scan (value, "42"));
	EXPECT_TRUE (value.isFloat ());
	EXPECT_EQ (value.getFloat (), 42.);
	value = Variant (int64_t (9));
	// Labels are for printing only; "Max" cannot be read back as the upper end.
	EXPECT_FALSE (a->scan (value, "Max"));
	EXPECT_EQ (value.asInt (), 9);

	// With both adapters released, the registry must still have the unit formatter, which shows
	// that it does not depend on them.
	a = nullptr;
	b = nullptr;
	EXPECT_NE (UnitFormatterRegistry::createFormatter ("int/Min/Max"), nullptr);
}

// 5000 names are meant to exceed the registry's cap: the first must be found twice as the same
// object, the last must be missing. The child reports through its exit code and the text on
// stderr, since failures counted there are not visible in the parent.
TEST (FormatterFactory, UnitNamesFromDevicesAreKeptUpToACapAndMadeForTheCallerPastIt)
{
	// In a child process: the names it registers stay for the process's life.
	EXPECT_EXIT (
		{
			int failures = 0;
			const int count = 5000;
			auto nameOf = [] (int i) { return "float/Off" + std::to_string (i) + "/~"; };
			for (int i = 0; i < count; i++)
			{
				// The name string is a temporary that ends with this statement. The formatter
				// needs its own copy for the getName comparison below to hold.
				AutoPtr<IFormatter> formatter (make (nameOf (i).c_str ()));
				// At 0 the label from the name appears, and halfway the number with two decimals.
				// This holds for formatters past the cap as well.
				if (!formatter || print (*formatter, Variant (0.)) != "Off" + std::to_string (i) ||
			        print (*formatter, Variant (0.5)) != "0.50" || formatter->getName () != nameOf (i))
					failures++;
			}
			// The first names are kept and found again; the last ones were made
			// for their callers only.
			UnitFormatter* first = UnitFormatterRegistry::createFormatter (nameOf (0).c_str ());
			if (first == nullptr || first != UnitFormatterRegistry::createFormatter (nameOf (0).c_str ()))
				failures++;
			if (UnitFormatterRegistry::createFormatter (nameOf (count - 1).c_str ()) != nullptr)
				failures++;
			if (UnitFormatterRegistry::createFormatter ("float") != &UnitFormatterRegistry::getFloatFormatter ())
				failures++;
			std::fprintf (stderr, "failures %d\n", failures);
			std::exit (failures == 0 ? 0 : 1);
		},
		testing::ExitedWithCode (0), "failures 0");
}

TEST (FormatterFactory, IntAndFloatAdapters)
{
	AutoPtr<IFormatter> ints (FormatterFactory::createIntAdapter ());
	AutoPtr<IFormatter> floats (FormatterFactory::createFloatAdapter ());
	// The fraction is cut toward zero, so -2.7 gives -2, not -3.
	EXPECT_EQ (print (*ints, Variant (-2.7)), "-2");
	EXPECT_EQ (print (*floats, Variant (int64_t (1))), "1.00");
	// The value passes through a 32-bit float. Near 1e12 such floats are 65536 apart, and the
	// nearest one is 999999995904.
	EXPECT_EQ (print (*floats, Variant (1e12)), "999999995904.00");
	// Beyond the f32 range a number narrows to an infinity, never by an undefined conversion.
	EXPECT_EQ (print (*floats, Variant (-1e300)), "-inf");
	// The integer adapter limits a huge value to the largest 32-bit integer, where the float
	// adapter gives an infinity.
	EXPECT_EQ (print (*ints, Variant (1e300)), "2147483647");
	EXPECT_EQ (print (*floats, Variant (String ("3").getObject (), true)), "0.00"); // not a number: 0
}

TEST (FormatterFactory, ComposingFormatters)
{
	AutoPtr<IFormatter> floats (FormatterFactory::createFloatAdapter ());
	// The curve maps 0..1 onto 0..10 before the inner formatter prints: 0.25 becomes 2.5. Scanning
	// runs the other way, from 5 to 0.5.
	AutoPtr<CurveFormatter> curve (new CurveFormatter (floats, new LinearCurve (0.f, 10.f), true));
	EXPECT_TRUE (curve->isNormalized ());
	EXPECT_EQ (print (*curve, Variant (0.25)), "2.50");
	Variant value;
	ASSERT_TRUE (curve->scan (value, "5"));
	EXPECT_DOUBLE_EQ (value.asFloat (), 0.5);
	EXPECT_FALSE (curve->scan (value, "x"));

	// Printing computes 1.5 * 2 + 1 = 4, and scanning undoes it with (5 - 1) / 2 = 2.
	AutoPtr<ScaleFormatter> scale (new ScaleFormatter (2., 1.));
	EXPECT_EQ (print (*scale, Variant (1.5)), "untouched4.00"); // appended, two decimals
	ASSERT_TRUE (scale->scan (value, "5"));
	EXPECT_DOUBLE_EQ (value.asFloat (), 2.);
	// A factor of 0 cannot be inverted, so scanning yields 0 and succeeds rather than dividing by
	// zero.
	AutoPtr<ScaleFormatter> zero (new ScaleFormatter (0., 1., floats));
	ASSERT_TRUE (zero->scan (value, "5"));
	EXPECT_EQ (value.asFloat (), 0.);

	// Maps 0..1 onto -1..1: 0.75 * 2 - 1 = 0.5. Reading 3 would give (3 + 1) / 2 = 2, which is
	// limited to 1.
	AutoPtr<BipolarFormatter> bipolar (new BipolarFormatter (floats));
	EXPECT_EQ (print (*bipolar, Variant (0.75)), "0.50");
	ASSERT_TRUE (bipolar->scan (value, "3"));
	EXPECT_EQ (value.asFloat (), 1.);

	AutoPtr<StringListFormatter> list (new StringListFormatter);
	list->add ("Off");
	list->add ("On");
	// The value is an index into the entries in the order added. With two entries, 2 is out of
	// range and refused. Scanning ignores case, so "on" finds index 1.
	EXPECT_EQ (print (*list, Variant (int64_t (1))), "On");
	EXPECT_EQ (print (*list, Variant (int64_t (-1))), "");
	bool ok = true;
	print (*list, Variant (int64_t (2)), &ok);
	EXPECT_FALSE (ok);
	ASSERT_TRUE (list->scan (value, "on"));
	EXPECT_EQ (value.asInt (), 1);
	EXPECT_FALSE (list->scan (value, "maybe"));

	AutoPtr<OffsetFormatter> offset (new OffsetFormatter (10));
	EXPECT_EQ (print (*offset, Variant (int64_t (5))), "15");
}

TEST (DateTime, PortableTextRoundTripsAndMissingFieldsAreZero)
{
	DateTime value {2020, 5, 19, 8, 7, 6, 5};
	String text;
	formatDateTime (text, value);
	EXPECT_EQ (ascii (text), "2020/05/19 08:07:06.005");
	// Filled with ones so that any field the scan fails to set would show up in the comparison.
	DateTime back {1, 1, 1, 1, 1, 1, 1};
	EXPECT_TRUE (scanDateTime (back, text));
	EXPECT_EQ (back, value);
	// A date without a time is accepted, and the time fields are reset to zero, not kept from the
	// previous scan.
	EXPECT_TRUE (scanDateTime (back, "2021/12/24"));
	EXPECT_EQ (back, (DateTime {2021, 12, 24, 0, 0, 0, 0}));
	// Even text without numbers returns true and clears each field, so the result alone cannot
	// tell callers that the text was no date.
	EXPECT_TRUE (scanDateTime (back, "garbage"));
	EXPECT_EQ (back, (DateTime {}));
	// A year with too many digits stops at INT32_MAX instead of overflowing.
	EXPECT_TRUE (scanDateTime (back, "99999999999/1/1"));
	EXPECT_EQ (back.year, INT32_MAX);
}
