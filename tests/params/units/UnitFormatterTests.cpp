/*
 * Checks what the unit formatters print and read back by running tables of values and texts
 * through formatters fetched by name. The helpers print and read fill a UnitFormatContext, call
 * toString or fromString and hand back the result, so a row needs a name, an input, an optional
 * range and the expected outcome. The same tables run again under a German locale and warm up the
 * allocation test. Further tests cover cut texts, the append functions, digit limits, extreme
 * floats, tempo rounding and factory adapters. Named formatters are used by reference and not
 * freed here; a conversion's input and result travel in the context.
 */
#include "params/AppendFormat.h"
#include "params/UnitFormatters.h"

#include "support/AllocationCounter.h"

#include "core/values/String.h"
#include "core/values/Variant.h"
#include "storage/FormatterFactory.h"
#include "storage/UnitFormatterAdapter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string>
#include <vector>

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN ();
const float kInf = std::numeric_limits<float>::infinity ();

// A name added here goes through the lookup, allocation, cutting and extreme value loops. Rows in
// kPrints and kReads have to be added separately.
constexpr const char* kNames[] = {
	"onoff", "yesno",   "lowhigh", "fahrenheit",   "celsius",      "ch_name",    "freq",      "freq.0",        "eqq",
	"gain",  "gain.0",  "gain.1",  "gain.0.value", "gain.1.value", "gain.value", "gain.db",   "gain.db.value", "time",
	"ms",    "ms.fine", "ratio",   "pan",          "pan.100",      "bpm",        "bpm.value", "count"};

// ADD_FAILURE does not stop the test, so an unknown name still needs an object to refer to: the
// caller gets the static fallback, and the remaining rows of a table run on.
const UnitFormatter& find (const char* name)
{
	UnitFormatter* formatter = UnitFormatterRegistry::createFormatter (name);
	if (formatter == nullptr)
		ADD_FAILURE () << "no formatter named " << name;
	// Control passes this line on successful lookups too, so the first call of find builds the
	// fallback. The allocation test therefore calls find before it starts counting.
	static IntUnitFormatter none ("none");
	return formatter ? *formatter : none;
}

// Ranges are a minimum and a maximum. The ratio rows need several, because the value at the top
// prints as "inf:1" for 1..100 and 1..50 but as a number for 1..20 and 0..1.
const float kRange1To100[] = {1.f, 100.f};
const float kRange1To20[] = {1.f, 20.f};
const float kRange1To50[] = {1.f, 50.f};
const float kRange0To1[] = {0.f, 1.f};

struct PrintCase
{
	const char* name;
	float value;
	// Two floats, minimum then maximum, or null when the context is to carry no range.
	const float* range;
	const char* expected;
};

const PrintCase kPrints[] = {
	{"onoff", 0, nullptr, "Off"},
	{"onoff", 0.5f, nullptr, "On"},
	{"onoff", -1, nullptr, "On"},
	{"onoff", kNaN, nullptr, "Off"},
	{"yesno", 1, nullptr, "Yes"},
	{"lowhigh", 0, nullptr, "Low"},
	{"freq", 63, nullptr, "63.00 Hz"},
	{"freq", 99.999f, nullptr, "100.00 Hz"},
	{"freq", 250, nullptr, "250.0 Hz"},
	{"freq", 999.99f, nullptr, "1000.0 Hz"},
	{"freq", 1000, nullptr, "1.00 kHz"},
	{"freq", 1500, nullptr, "1.50 kHz"},
	{"freq.0", 63, nullptr, "63 Hz"},
	{"freq.0", 250, nullptr, "250 Hz"},
	{"freq.0", 1000, nullptr, "1000 Hz"},
	{"freq.0", 1499, nullptr, "1499 Hz"},
	{"freq.0", 1500, nullptr, "2 kHz"},
	{"freq.0", 20000, nullptr, "20 kHz"},
	{"eqq", 0.7071f, nullptr, "1.41"},
	{"gain", -3, nullptr, "-3.00 dB"},
	{"gain.0", -3, nullptr, "-3 dB"},
	{"gain.1", -3, nullptr, "-3.0 dB"},
	{"gain.value", -3, nullptr, "-3.00"},
	{"gain.0.value", -3, nullptr, "-3"},
	{"gain.1.value", -3, nullptr, "-3.0"},
	{"gain.db", 2.f, nullptr, "+6.0 dB"},
	{"gain.db", 0.5f, nullptr, "-6.0 dB"},
	{"gain.db", 1.f, nullptr, "0 dB"},
	{"gain.db", 0.9999f, nullptr, "0 dB"},
	{"gain.db", 1.0116f, nullptr, "+0.1 dB"},
	{"gain.db", 0, nullptr, "-oo dB"},
	{"gain.db", -1, nullptr, "-oo dB"},
	{"gain.db", kNaN, nullptr, "0 dB"},
	{"gain.db.value", 1.f, nullptr, "0 dB"},
	{"gain.db.value", 0.5f, nullptr, "-6.0"},
	{"gain.db.value", 0, nullptr, "-oo"},
	{"time", 0.00999f, nullptr, "9.99 ms"},
	{"time", 0.01f, nullptr, "10.0 ms"},
	{"time", 0.1f, nullptr, "100 ms"},
	{"time", 1.f, nullptr, "1.00 s"},
	{"time", 0.5f, nullptr, "500 ms"},
	{"time", 2.5f, nullptr, "2.50 s"},
	{"ms", 1.f, nullptr, "1.0 ms"},
	{"ms", 0.99f, nullptr, "0.9 ms"},
	{"ms", 0.57f, nullptr, "0.5 ms"},
	{"ms", 0, nullptr, "0.0 ms"},
	{"ms", kNaN, nullptr, "0.0 ms"},
	{"ms", -0.5f, nullptr, "-0.5 ms"},
	{"ms", -0.57f, nullptr, "-0.5 ms"},
	{"ms", -0.04f, nullptr, "0.0 ms"},
	{"ms", -1.f, nullptr, "-1.0 ms"},
	{"ms", -3.5f, nullptr, "-3.5 ms"},
	{"ms.fine", 9.5f, nullptr, "9.500 ms"},
	{"ms.fine", 10, nullptr, "10.00 ms"},
	{"ratio", 100, kRange1To100, "inf:1"},
	{"ratio", 99.5f, kRange1To100, "99.5:1"},
	{"ratio", 20, kRange1To20, "20.0:1"},
	{"ratio", 50, kRange1To50, "inf:1"},
	{"ratio", 4, kRange1To20, "4.0:1"},
	{"ratio", 1, kRange0To1, "1.0:1"},
	{"ratio", 100, nullptr, "100.0:1"}, // no range: 0..1
	{"pan", 0.5f, nullptr, "< C >"},
	{"pan", 0.504f, nullptr, "< C >"},
	{"pan", 0.51f, nullptr, "R 1"},
	{"pan", 0, nullptr, "L 50"},
	{"pan", 1, nullptr, "R 50"},
	{"pan", kNaN, nullptr, "< C >"},
	{"pan.100", 0, nullptr, "< L >"},
	{"pan.100", 0.01f, nullptr, "L 98"},
	{"pan.100", 0.75f, nullptr, "R 50"},
	{"pan.100", 1, nullptr, "< R >"},
	{"bpm", 120, nullptr, "120.00 BPM"},
	{"bpm", 98.5f, nullptr, "98.50 BPM"},
	{"bpm", 98.125f, nullptr, "98.125 BPM"},
	{"bpm", 98.1234f, nullptr, "98.1234 BPM"},
	{"bpm", 0, nullptr, "0.00 BPM"},
	{"bpm.value", 98.5f, nullptr, "98.50"},
	{"count", 7, nullptr, "0007"},
	{"count", 12345, nullptr, "12345"},
	{"count", -3, nullptr, "-003"},
	{"count", kNaN, nullptr, "0000"},
	{"celsius", 25, nullptr, "25 C"},
	{"fahrenheit", 72.9f, nullptr, "72 F"},
	{"ch_name", 0, nullptr, "Off"},
	{"ch_name", 3.7f, nullptr, "Ch 3"},
	{"ch_name", kNaN, nullptr, "Off"},
	{"ch_name", 1e20f, nullptr, "Ch 2147483647"},
	{"ch_name", -kInf, nullptr, "Ch -2147483648"},
};

// The buffer is twice the 128 bytes that the extreme value test allows a text, so a longer one
// shows up there instead of being cut here.
std::string print (const UnitFormatter& formatter, float value, const float* range)
{
	char text[256];
	// Filled with 'x', the buffer has no terminator of its own: the returned text ends where
	// toString put one.
	std::memset (text, 'x', sizeof (text));
	UnitFormatContext context;
	context.text = text;
	context.size = sizeof (text);
	context.value = value;
	context.range = range;
	formatter.toString (context);
	return text;
}

/** kPass: reads the expected value; kZero / kKept: fails, leaving 0 or the value before. */
enum Outcome
{
	kPass,
	kZero,
	kKept
};

struct ReadCase
{
	const char* name;
	// Null is a case of its own: it reaches the formatter as a null text, not as an empty one.
	const char* text;
	const float* range;
	Outcome outcome;
	// Compared just for kPass; the 0 in the other rows is not read.
	float expected;
};

// Rows pin how units and failures are told apart. Units match by case: "1,5 kHz" gives 1500, while
// "1,5 KHz" gives 1.5. A bare "250" for time counts as milliseconds and gives 0.25. The eqq
// reading is halved, 1.41 to 0.705, the reverse of its printing. For gain.db, -150 is raised to
// -144 dB, and 10^(-144/20) is 6.309573e-8. "inf:1" reads as the range maximum.
const ReadCase kReads[] = {
	{"onoff", "on", nullptr, kPass, 1},
	{"onoff", "ON", nullptr, kPass, 1},
	{"onoff", "1", nullptr, kPass, 1},
	{"onoff", "off", nullptr, kPass, 0},
	{"onoff", "0", nullptr, kPass, 0},
	{"onoff", "2", nullptr, kKept, 0},
	{"onoff", "", nullptr, kKept, 0},
	{"onoff", nullptr, nullptr, kKept, 0},
	{"yesno", "YES", nullptr, kPass, 1},
	{"freq", "1,5 kHz", nullptr, kPass, 1500},
	{"freq", "1,5 KHz", nullptr, kPass, 1.5f},
	{"freq", "kHz", nullptr, kKept, 0},
	{"eqq", "1.41", nullptr, kPass, 0.705f},
	{"eqq", "Q", nullptr, kKept, 0},
	{"gain", "-3.0 dB", nullptr, kPass, -3},
	{"gain", "loud", nullptr, kZero, 0},
	{"gain.1.value", "", nullptr, kZero, 0},
	{"gain.db", "-150", nullptr, kPass, 6.309573e-8f},
	{"gain.db", "0", nullptr, kPass, 1},
	{"gain.db", "6,0", nullptr, kPass, 1.9952623f},
	{"gain.db", "-oo", nullptr, kKept, 0},
	{"time", "2 s", nullptr, kPass, 2},
	{"time", "250", nullptr, kPass, 0.25f},
	{"time", "250 ms", nullptr, kPass, 0.25f},
	{"time", "s", nullptr, kKept, 0},
	{"ms", "12,5", nullptr, kPass, 12.5f},
	{"ms", "ms", nullptr, kZero, 0},
	{"ms.fine", nullptr, nullptr, kZero, 0},
	{"ratio", "inf:1", kRange1To100, kPass, 100},
	{"ratio", "4:1", kRange1To20, kPass, 4},
	{"ratio", ":1", kRange1To20, kKept, 0},
	{"pan", "< C >", nullptr, kKept, 0},
	{"pan", "0.5", nullptr, kKept, 0},
	{"pan.100", "L 50", nullptr, kKept, 0},
	{"ch_name", "Ch 3", nullptr, kKept, 0},
	{"ch_name", "3", nullptr, kKept, 0},
	{"bpm", "98,5 BPM", nullptr, kPass, 98.5f},
	{"bpm.value", "BPM", nullptr, kZero, 0},
	{"count", "0042", nullptr, kPass, 42},
	{"count", "four", nullptr, kKept, 0},
	{"celsius", "25 C", nullptr, kPass, 25},
	{"celsius", "C", nullptr, kKept, 0},
};

// The value a context holds before a read. A kKept row must give it back unchanged, and a kZero
// row must replace it with 0, so the two kinds of failure can be told apart.
constexpr float kBefore = 42.f;

struct ReadResult
{
	bool ok;
	float value;
};

// Returns the flag together with the context's value, because a failed read is judged by what it
// left behind as well as by its result.
ReadResult read (const UnitFormatter& formatter, const char* text, const float* range)
{
	char copy[64] = {};
	// The copy exists because the context takes writable text. One byte less than the size is
	// copied, so the zeroed last byte stays as terminator.
	if (text)
		std::strncpy (copy, text, sizeof (copy) - 1);
	UnitFormatContext context;
	context.text = text ? copy : nullptr;
	// With -1 the context gives no length, so the end of the input is marked by its terminator
	// alone.
	context.size = -1;
	context.value = kBefore;
	context.range = range;
	bool ok = formatter.fromString (context);
	return {ok, context.value};
}

// Kept apart from its test so that the German locale test can run the identical rows; a number
// text that followed the locale would then differ by its decimal separator.
void checkPrintTable ()
{
	for (const PrintCase& c : kPrints)
		EXPECT_EQ (print (find (c.name), c.value, c.range), c.expected) << c.name << " of " << c.value;
}

void checkReadTable ()
{
	for (const ReadCase& c : kReads)
	{
		ReadResult r = read (find (c.name), c.text, c.range);
		SCOPED_TRACE (testing::Message () << c.name << " reading '" << (c.text ? c.text : "(null)") << "'");
		EXPECT_EQ (r.ok, c.outcome == kPass);
		// The tolerance is relative plus a small absolute part. For 1500 it is about 0.015; for
		// 6.309573e-8 it is about 1.6e-12, so the smallest gain is still really compared, and an
		// expected 0 may be off by 1e-12.
		if (c.outcome == kPass)
			EXPECT_NEAR (r.value, c.expected, std::fabs (c.expected) * 1e-5f + 1e-12f);
		else
			EXPECT_EQ (r.value, c.outcome == kZero ? 0.f : kBefore);
	}
}

/** Switches this thread to a German locale, where printf writes "0,5". */
class GermanLocale
{
public:
	// newlocale returns 0 when the system lacks the locale. The thread then stays as it was, and
	// isActive tells the test to skip.
	GermanLocale ()
	: german (newlocale (LC_ALL_MASK, "de_DE.UTF-8", locale_t (0)))
	{
		if (german)
			previous = uselocale (german);
	}
	~GermanLocale ()
	{
		if (german)
		{
			// The order matters: a locale must not be freed while the thread still uses it, so the
			// previous one is put back first.
			uselocale (previous);
			freelocale (german);
		}
	}
	bool isActive () const { return german != locale_t (0); }

private:
	locale_t german;
	// Set when the switch succeeds and read by the destructor under the same condition, so the
	// initial 0 is not passed to uselocale.
	locale_t previous = locale_t (0);
};

} // namespace

TEST (UnitFormatters, TheTwentySixNamesResolveToThemselves)
{
	for (const char* name : kNames)
	{
		UnitFormatter* formatter = UnitFormatterRegistry::createFormatter (name);
		ASSERT_NE (formatter, nullptr) << name;
		EXPECT_STREQ (formatter->getName (), name);
	}
	// The accessor and the registry must hand out the same object, not two equal ones; the
	// addresses are compared for that.
	EXPECT_EQ (&MillisecondsFormatter::getInstance (false), UnitFormatterRegistry::createFormatter ("ms"));
	EXPECT_EQ (&MillisecondsFormatter::getInstance (true), UnitFormatterRegistry::createFormatter ("ms.fine"));
	linkUnitFormatters ();
}

TEST (UnitFormatters, PrintTheEdgeTable)
{
	checkPrintTable ();
}

TEST (UnitFormatters, ReadTheEdgeTableAndLeaveZeroOrTheValueOnFailure)
{
	checkReadTable ();
}

TEST (UnitFormatters, TextsAreTheSameUnderAGermanLocale)
{
	// Lives to the end of the test, so a failed assertion or a skip that returns early also
	// restores the thread's locale.
	GermanLocale german;
	if (!german.isActive ())
		GTEST_SKIP () << "the de_DE.UTF-8 locale is not installed (scripts/setup.sh makes it)";
	char probe[16];
	// Proves that printf in this thread really writes a comma. Without it the tables could pass
	// under an unchanged locale and show nothing.
	std::snprintf (probe, sizeof (probe), "%.1f", 0.5);
	ASSERT_STREQ (probe, "0,5") << "the locale did not take effect";
	checkPrintTable ();
	checkReadTable ();

	// The formatters of the storage layer too: "int", "float", percent and the number reader.
	EXPECT_EQ (print (find ("float"), 1.5f, nullptr), "1.50");
	// These names are outside kNames but resolve through the same registry, so find works for them
	// as well.
	EXPECT_EQ (print (find ("percent.1"), 0.125f, nullptr), "12.5 %");
	float value = 0;
	// A reader tied to the German locale would stop at the dot and give 2; 2.25 shows that the dot
	// is taken as decimal separator.
	EXPECT_TRUE (FloatFormatter::scan (value, "2.25"));
	EXPECT_EQ (value, 2.25f);
}

TEST (UnitFormatters, NoConversionAllocates)
{
	if (!AllocationCounter::isAvailable ())
		GTEST_SKIP () << "a sanitizer owns malloc in this build";
	auto runAll = [] {
		for (const PrintCase& c : kPrints)
			print (find (c.name), c.value, c.range);
		for (const ReadCase& c : kReads)
			read (find (c.name), c.text, c.range);
	};
	// find() and print() are outside the formatters: they run once before, so
	// that everything they make on first use exists.
	runAll ();
	// Looked up before the counter starts, so the counted block holds conversions and appends but
	// no registry lookups.
	const UnitFormatter* formatters[std::size (kNames)];
	for (size_t i = 0; i < std::size (kNames); i++)
		formatters[i] = &find (kNames[i]);
	char text[128];
	// A writable array, since the context takes a char pointer. Minus sign, decimal comma and unit
	// make the number readers go past a plain integer; formatters that cannot read it run their
	// failing path.
	char input[] = "-12,5 kHz";
	int64_t allocations = 0;
	{
		AllocationCounter::Scope counter;
		for (const UnitFormatter* formatter : formatters)
			for (float value : {0.f, -3.f, 0.5f, 1500.f, kNaN, kInf, 3.4e38f, 1e-40f})
			{
				UnitFormatContext context;
				context.text = text;
				context.size = sizeof (text);
				context.value = value;
				// One range serves the whole list; it gives ratio a proper minimum and maximum to
				// work with.
				context.range = kRange1To100;
				formatter->toString (context);
				context.text = input;
				context.size = -1;
				formatter->fromString (context);
			}
		// Both appends go to the same array: "x 1.500" first, then "7" directly behind it.
		char destination[128] = "";
		appendFormat (destination, "%s %.3f", "x", 1.5);
		appendFormat32 (destination, "%d", 7);
		// Read while the scope is still open and checked after it closes, so whatever the test
		// framework allocates for the expectation is not counted.
		allocations = counter.count ();
	}
	EXPECT_EQ (allocations, 0);

	// The counter does see allocations: a block kept where the optimizer
	// cannot drop it (an unused string's block it may leave out).
	AllocationCounter::Scope counter;
	void* volatile block = std::malloc (1000);
	// Guards the zero above: a counter that did not count would report 0 there as well.
	EXPECT_GT (counter.count (), 0);
	std::free (block);
}

TEST (UnitFormatters, TextsAreCutToTheSizeGivenAndNothingIsWrittenPastIt)
{
	const UnitFormatter& gainDb = find ("gain.db");
	char text[8];
	std::memset (text, 'x', sizeof (text));
	UnitFormatContext context;
	context.text = text;
	// The size counts the terminator: of "+6.0 dB" three characters fit, and the fourth byte ends
	// the text.
	context.size = 4;
	context.value = 2.f;
	gainDb.toString (context);
	EXPECT_STREQ (text, "+6.");
	EXPECT_EQ (text[4], 'x');
	// Room for the terminator alone. The '6' left by the call before must survive in the next
	// byte.
	context.size = 1;
	gainDb.toString (context);
	EXPECT_EQ (text[0], 0);
	EXPECT_EQ (text[1], '6');
	// With size 0 even the terminator has no room, so the first byte must stay as it was.
	context.size = 0;
	text[0] = 'x';
	gainDb.toString (context);
	EXPECT_EQ (text[0], 'x');
	context.text = nullptr;
	context.size = 100;
	gainDb.toString (context); // writes nothing, and does not crash

	// Every formatter, every small size: a prefix of the whole text, terminated
	// inside the size, and nothing after it.
	for (const char* name : kNames)
		for (float value : {-3.f, 0.25f, 1234.5f, kNaN})
		{
			// The uncut text is the reference, printed into a buffer large enough not to shorten
			// it.
			std::string whole = print (find (name), value, kRange1To100);
			for (int32_t size = 1; size <= 16; size++)
			{
				// Eight bytes more than the largest size tried, so there are always guard bytes
				// behind the permitted part.
				char buffer[24];
				std::memset (buffer, 'x', sizeof (buffer));
				UnitFormatContext c;
				c.text = buffer;
				c.size = size;
				c.value = value;
				c.range = kRange1To100;
				find (name).toString (c);
				SCOPED_TRACE (testing::Message () << name << " of " << value << " in " << size);
				// substr stops at the end of a shorter text, so sizes beyond the whole length
				// expect the complete text.
				EXPECT_EQ (std::string (buffer), whole.substr (0, size_t (size - 1)));
				for (size_t i = size_t (size); i < sizeof (buffer); i++)
					EXPECT_EQ (buffer[i], 'x');
			}
		}
}

TEST (UnitFormatters, AppendsKeepAtMost127Or31Characters)
{
	// One byte more than the 128 that appendFormat may fill; the last one is the guard checked
	// below.
	char text[129];
	std::memset (text, 'y', sizeof (text));
	std::memset (text, 'a', 120);
	text[120] = 0;
	// The piece is 13 characters, "bbbbbbbbbb-12", and 120 are taken: seven fit before the limit
	// of 127, so the number is lost entirely.
	appendFormat (text, "%s-%d", "bbbbbbbbbb", 12);
	EXPECT_EQ (std::strlen (text), 127u);
	EXPECT_STREQ (text + 120, "bbbbbbb");
	EXPECT_EQ (text[128], 'y');

	std::string full (text);
	appendFormat (text, "%s", "more"); // full: nothing changes
	EXPECT_EQ (full, text);
	char empty[128] = "kept";
	appendFormat (empty, "%s", ""); // empty result: nothing changes
	EXPECT_STREQ (empty, "kept");
	appendFormat (empty, " %.2f", 0.125);
	EXPECT_STREQ (empty, "kept 0.12"); // printf rounds half to even
	// A null destination is accepted and returned as it is.
	EXPECT_EQ (appendFormat (nullptr, "%d", 1), nullptr);

	char text32[33];
	std::memset (text32, 'y', sizeof (text32));
	text32[0] = 0;
	// Same rule at the smaller limit: of 40 characters 31 are kept, the terminator takes byte 31
	// and the guard is byte 32.
	appendFormat32 (text32, "%s", std::string (40, 'c').c_str ());
	EXPECT_EQ (std::strlen (text32), 31u);
	EXPECT_EQ (text32[32], 'y');
	appendFormat32 (text32, "%d", 5);
	EXPECT_EQ (std::strlen (text32), 31u);

	// Results longer than the temporary text are cut there first.
	char big[128] = "";
	// The format yields 4999 blanks and the digit; what remains after cutting is 127 blanks.
	appendFormat (big, "%5000d", 1);
	EXPECT_EQ (std::strlen (big), 127u);
}

TEST (UnitFormatters, ComposedFormatsStayValidForAnyDecimalsOrDigits)
{
	const struct
	{
		int32_t decimals;
		bool unit;
		// Null where the combination of decimals and unit has no name, as for three decimals.
		const char* name;
		const char* printed;
	} gains[] = {
		{2, true, "gain", "-3.00 dB"},        {0, false, "gain.0.value", "-3"}, {3, true, nullptr, "-3.000 dB"},
		{12, false, nullptr, "-3.000000000"}, {-1, true, nullptr, "-3 dB"},     {INT32_MIN, false, nullptr, "-3"},
	};
	for (const auto& g : gains)
	{
		// Decimals are limited to 0..9: 12 prints nine of them, while -1 and INT32_MIN print none.
		// The limit also keeps the composed format short.
		GainFormatter formatter (g.decimals, g.unit);
		if (g.name)
			EXPECT_STREQ (formatter.getName (), g.name);
		else
			EXPECT_EQ (formatter.getName (), nullptr) << g.decimals;
		EXPECT_EQ (print (formatter, -3.f, nullptr), g.printed) << g.decimals;
	}
	// Digits are limited in the same way: 40 becomes nine places, and 0 or a negative count pads
	// nothing.
	EXPECT_EQ (print (CountFormatter ("wide", 40), 7.f, nullptr), "000000007");
	EXPECT_EQ (print (CountFormatter ("none", 0), 7.f, nullptr), "7");
	EXPECT_EQ (print (CountFormatter ("negative", -5), 7.f, nullptr), "7");
	EXPECT_STREQ (PanFormatter (0).getName (), "pan");
	EXPECT_STREQ (PanFormatter (1).getName (), "pan.100");
	EXPECT_STREQ (FrequencyFormatter (true).getName (), "freq.0");
	EXPECT_STREQ (GainDbFormatter (false).getName (), "gain.db.value");
	EXPECT_STREQ (BpmFormatter (false).getName (), "bpm.value");
}

TEST (UnitFormatters, ExtremeValuesPrintWithinTheText)
{
	for (const char* name : kNames)
		for (float value : {kNaN, -kNaN, kInf, -kInf, 3.4e38f, -3.4e38f, 1e-45f, -1e-45f})
		{
			std::string text = print (find (name), value, kRange1To100);
			EXPECT_LT (text.size (), 128u) << name << " of " << value;
			EXPECT_FALSE (text.empty ()) << name << " of " << value;
		}
	// 20 * log10(3.4e38) is about 770.6, so the largest gains still print as an ordinary number.
	EXPECT_EQ (print (find ("gain.db"), 3.4e38f, nullptr), "+770.6 dB");
	// The float is far beyond int32; it has to be limited before the conversion, which would
	// otherwise be undefined.
	EXPECT_EQ (print (find ("count"), 3.4e38f, nullptr), "2147483647");
	EXPECT_EQ (print (find ("bpm"), kInf, nullptr), "inf BPM");
	EXPECT_EQ (print (find ("bpm"), -98.125f, nullptr), "-98.1251 BPM"); // negative tempos round down
}

TEST (UnitFormatters, TempoTextsMatchFourDecimalsOfTheRoundedValue)
{
	// The tempo's digits come from whole ten-thousandths; they must be the
	// ones "%.4lf" prints for the rounded value, trailing zeros cut to two.
	auto reference = [] (float v) {
		// The product is formed in float on purpose, because its rounding decides which
		// ten-thousandth is shown; a double product could land on a neighbour.
		float w = 10000.f * v;
		// Halves are added before floor for positive values and subtracted for negative ones,
		// which moves whole negative steps down by one: -98.125 gives w = -981250,
		// floor(-981250.5) = -981251, shown as -98.1251.
		double shown = v >= 0.f ? std::floor (double (w) + 0.5) * 0.0001 : std::floor (double (w) - 0.5) * 0.0001;
		char text[128];
		std::snprintf (text, sizeof (text), "%.4lf", shown);
		size_t length = std::strlen (text);
		// At most two zeros go, so two decimals remain: "120.0000" becomes "120.00", "98.1250"
		// becomes "98.125".
		for (int i = 0; i < 2 && text[length - 1] == '0'; i++)
			text[--length] = 0;
		return std::string (text) + " BPM";
	};
	uint32_t seed = 12345;
	auto next = [&seed] {
		// Unsigned arithmetic wraps at 2^32 by definition, and the fixed seed makes the sequence
		// the same from run to run.
		seed = seed * 1664525u + 1013904223u;
		return seed;
	};
	std::vector<float> values = {0.f,      -0.f,       0.00005f, 0.00004f, -0.00001f, 1e-40f, 99.99995f, 120.f,
	                             -98.125f, 9.99999e9f, 1e10f,    3e10f,    -3e10f,    1e20f,  3.4e38f};
	for (int i = 0; i < 2000; i++)
	{
		float magnitude = std::pow (10.f, float (next () % 1300) / 100.f - 3.f); // 0.001 .. 1e10
		// The last factor runs from 0 to 1 with both ends included, so zeros of either sign and
		// values far below the magnitude occur too.
		values.push_back ((next () & 1 ? 1.f : -1.f) * magnitude * float (next () % 1000) / 999.f);
	}
	const UnitFormatter& bpm = find ("bpm");
	for (float v : values)
		EXPECT_EQ (print (bpm, v, nullptr), reference (v)) << v;
}

// Follows one name with range texts through factory, adapter and shared formatter, in both
// directions.
TEST (UnitFormatters, DeviceNamesWithRangeTextsGoThroughTheFactory)
{
	AutoPtr<IFormatter> first (FormatterFactory::createFormatter ("gain.1/-inf/~"));
	AutoPtr<IFormatter> second (FormatterFactory::createFormatter ("gain.1/-inf/~"));
	ASSERT_TRUE (first && second);
	auto& a = static_cast<UnitFormatterAdapter&> (*first);
	auto& b = static_cast<UnitFormatterAdapter&> (*second);
	EXPECT_EQ (&a.getUnitFormatter (), &b.getUnitFormatter ());
	// The ends arrive as different Variant types, a float and an integer, and both must be
	// understood. The text at the bottom depends on this call, since -80 prints "-inf" only as the
	// minimum.
	a.setRange (Variant (-80.), Variant (int64_t (10)));

	auto text = [] (IFormatter& formatter, double value) {
		String out;
		EXPECT_TRUE (formatter.print (out, Variant (value)));
		// Zeroed so that the text is terminated whatever toASCII writes within the size.
		char buffer[64] = {};
		out.toASCII (buffer, sizeof (buffer));
		return std::string (buffer);
	};
	EXPECT_EQ (text (*first, -80.), "-inf");
	EXPECT_EQ (text (*first, -3.), "-3.0 dB");
	EXPECT_EQ (text (*first, 10.), "10.0 dB"); // "~": no text at the top
	Variant value;
	// The decimal comma has to survive the way through String and adapter to the number reader.
	ASSERT_TRUE (first->scan (value, String ("-12,5")));
	EXPECT_DOUBLE_EQ (value.asFloat (), -12.5);

	AutoPtr<IFormatter> onOff (FormatterFactory::createFormatter ("onoff"));
	ASSERT_TRUE (onOff);
	EXPECT_EQ (text (*onOff, 1.), "On");
	EXPECT_FALSE (onOff->scan (value, String ("maybe")));
}
