/*
 * Tests the media value formatters, which turn a Variant into display text with print and read
 * text back with scan. The table tests go through the helpers create, print and scan below, which
 * look a formatter up by name, run one call and reduce the result to a plain string that a table
 * row can hold. Other tests print a value and scan that text again, make values from MIDI numbers,
 * check the MIDI name tables in both directions and feed in extreme numbers and malformed texts.
 * Translation is tested in a child process, and random values are compared with rules written in
 * Python and run as a separate program.
 */
#include "audioviews/media/MediaFormatters.h"

#include "audioviews/media/MidiTables.h"

#include "storage/FormatterFactory.h"
#include "storage/files/TestFolder.h"

#include "core/values/String.h"
#include "core/values/TranslationTable.h"
#include "core/values/Variant.h"
#include "support/AsciiText.h"
#include "text/translation/TranslationExports.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using TestSupport::ascii;

namespace {

// Gives an empty pointer for a name that is not registered, so callers test the result before they
// use it.
AutoPtr<IFormatter> create (const char* name)
{
	return AutoPtr<IFormatter> (FormatterFactory::createFormatter (name));
}

std::string print (const char* name, const Variant& value)
{
	AutoPtr<IFormatter> formatter = create (name);
	// A missing formatter becomes a text that matches no table row, so the row fails with its name
	// and the remaining rows still run.
	if (!formatter)
		return "<no formatter>";
	// The text starts with a marker so that a print that returns true without writing anything
	// shows up as "unchanged", not as an empty text. Some rows do expect an empty text, such as
	// Media.Number for 0.
	String text ("unchanged");
	EXPECT_TRUE (formatter->print (text, value)) << name;
	return ascii (text);
}

/** The scanned value as text ("i:60", "d:0.25"), or "false" when refused. */
std::string scan (const char* name, const char* text)
{
	// The prefix in the result records the type as well as the number: "i:2" and "d:2" are
	// different answers, so a formatter that changes from integer to float fails its row.
	AutoPtr<IFormatter> formatter = create (name);
	if (!formatter)
		return "<no formatter>";
	Variant value;
	// A refusal returns "false", while a scan that reports success but leaves neither an integer
	// nor a float in the value ends as "void" below. The two failures stay distinct.
	if (!formatter->scan (value, String (text)))
		return "false";
	// 64 characters are enough: an int64_t takes at most 20 with its sign, and %.10g keeps ten
	// significant digits. Those ten digits are why "+6.0206 dB" is expected as 2.00000002:
	// 10^(6.0206/20) lies just above 2.
	char buffer[64];
	if (value.isInt ())
		std::snprintf (buffer, sizeof (buffer), "i:%lld", static_cast<long long> (value.getInt ()));
	else if (value.isFloat ())
		std::snprintf (buffer, sizeof (buffer), "d:%.10g", value.getFloat ());
	else
		std::snprintf (buffer, sizeof (buffer), "void");
	return buffer;
}

} // namespace

TEST (MediaFormatters, AllNamesAreRegisteredUnderTheirOwnName)
{
	for (const char* name : MediaFormat::kNames)
	{
		// The formatter must report exactly the name it was created with. The check for null is an
		// ASSERT because the lines after it call through the pointer.
		AutoPtr<IFormatter> formatter = create (name);
		ASSERT_TRUE (formatter) << name;
		EXPECT_STREQ (formatter->getName (), name);
		EXPECT_FALSE (formatter->isNormalized ()) << name;
	}
	EXPECT_FALSE (create ("Media.Nothing"));
	// Lookup is case-sensitive: "Media.DB" is a known name, "media.db" is not.
	EXPECT_FALSE (create ("media.db"));
}

TEST (MediaFormatters, PrintTable)
{
	struct Case
	{
		const char* name;
		Variant value;
		const char* text;
	};
	// Some rows need their arithmetic. Tempo takes seconds per beat, so 0.5 prints 60 / 0.5 = 120
	// BPM. Pan runs from right at 0 to left at 1, so 0.25 is halfway from centre to right, "R50".
	// Length 1.3 is bar 1 plus 0.3 * 4 = 1.2 beats, hence "1.01.20". Note 70 is 5 * 12 + 10, and
	// octave 5 - 2 gives "A# 3". At 0.5 * 127 = 63.5 the formatters differ: MusicMIDIVelocity
	// prints 63 and MidiValue 64, so they cannot share one rounding step.
	const Case cases[] = {
		{"Media.HexValue", Variant (int64_t (255)), "#FF"},
		{"Media.HexValue", Variant (4096.9), "#1000"},
		{"Media.SampleRate", Variant (44100.), "44.1 kHz"},
		{"Media.SampleRate", Variant (int64_t (22050)), "22.05 kHz"},
		{"Media.SampleRate", Variant (11025.), "11.025 kHz"},
		{"Media.SampleRate", Variant (47999.6), "48.0 kHz"},
		{"Media.Seconds", Variant (0.), "0 s"},
		{"Media.Seconds", Variant (0.0005), "0.50 ms"},
		{"Media.Seconds", Variant (0.05), "50.0 ms"},
		{"Media.Seconds", Variant (0.25), "250 ms"},
		{"Media.Seconds", Variant (2.5), "2.500 s"},
		{"Media.Seconds", Variant (12.5), "12.50 s"},
		{"Media.Seconds", Variant (250.), "250.0 s"},
		{"Media.Seconds", Variant (-1.), "-1000.000000 ms"},
		{"Media.Milliseconds", Variant (0.0125), "13 ms"},
		{"Media.Latency", Variant (0.0125), "12.5 ms"},
		{"Media.Latency", Variant (100.0009), "100000 ms"},
		{"Media.BPM", Variant (120.), "120.00 BPM"},
		{"Media.BPM", Variant (97.125), "97.125 BPM"},
		{"Media.BPM", Variant (97.12), "97.12 BPM"},
		{"Media.BPM", Variant (99.99999), "100.00 BPM"},
		{"Media.BPMValue", Variant (97.125), "97.125"},
		{"Media.Tempo", Variant (0.5), "120.00 BPM"},
		{"Media.Tempo", Variant (0.), "0.00 BPM"},
		{"Media.TempoValue", Variant (0.5), "120.00"},
		{"Media.BitDepth", Variant (int64_t (24)), "24 bit"},
		{"Media.Channels", Variant (int64_t (1)), "Mono"},
		{"Media.Channels", Variant (2.), "Stereo"},
		{"Media.Channels", Variant (int64_t (6)), "6ch"},
		{"Media.Gain", Variant (1.), "0dB"},
		{"Media.GainDB", Variant (1.), "0dB"},
		{"Media.Gain", Variant (0.), "-oo"},
		{"Media.GainDB", Variant (0.), "-oo dB"},
		{"Media.Gain", Variant (2.), "+6.0"},
		{"Media.GainDB", Variant (0.5), "-6.0 dB"},
		{"Media.Gain", Variant (1.0001), "0dB"},
		{"Media.DB", Variant (-144.5), "-oo dB"},
		{"Media.DB", Variant (-144.), "-144.0 dB"},
		{"Media.DB", Variant (3.25), "+3.2 dB"},
		{"Media.DB", Variant (0.), "0.0 dB"},
		{"Media.LUFS", Variant (-23.), "-23.0 LUFS"},
		{"Media.LUFS", Variant (-200.), "-oo LUFS"},
		{"Media.Ratio", Variant (4.), "4.0 : 1"},
		{"Media.Ratio", Variant (0.25), "1 : 4.0"},
		{"Media.Ratio", Variant (1.), "1 : 1"},
		{"Media.Ratio", Variant (0.), "1 : oo"},
		{"Media.Ratio", Variant (-2.), "1 : oo"},
		{"Media.StereoPan", Variant (0.25), "R50"},
		{"Media.StereoPan", Variant (0.75), "L50"},
		{"Media.StereoPan", Variant (0.5), "<C>"},
		{"Media.StereoPan", Variant (0.), "<R>"},
		{"Media.StereoPan", Variant (1.), "<L>"},
		{"Media.Number", Variant (int64_t (7)), "7"},
		{"Media.Number", Variant (int64_t (0)), ""},
		{"Media.MusicNote", Variant (int64_t (60)), "C 3"},
		{"Media.MusicNote", Variant (int64_t (70)), "A# 3"},
		{"Media.MusicNote", Variant (int64_t (-1)), " - "},
		{"Media.MusicPad", Variant (int64_t (4)), "Pad 5"},
		{"Media.MusicKey", Variant (int64_t (61)), "C#"},
		{"Media.MusicVelocity", Variant (0.505), "51%"},
		{"Media.MusicMIDIVelocity", Variant (0.5), "63"},
		{"Media.MusicLength", Variant (2.75), "2.03.00"},
		{"Media.MusicLength", Variant (-0.5), "-0.02.00"},
		{"Media.MusicLength", Variant (1.3), "1.01.20"},
		{"Media.MidiValue", Variant (1.), "127"},
		{"Media.MidiValue", Variant (0.5), "64"},
		{"Media.MidiVolume", Variant (int64_t (128)), "Off"},
		{"Media.MidiVolume", Variant (int64_t (100)), "100"},
		{"Media.MidiPan", Variant (int64_t (0)), "C"},
		{"Media.MidiPan", Variant (int64_t (-12)), "-12"},
		{"Media.MidiChannel", Variant (int64_t (-1)), "Off"},
		{"Media.MidiChannel", Variant (int64_t (0)), "CH 1"},
		{"Media.MidiStatus", Variant (int64_t (0x93)), "NoteOn"},
		{"Media.MidiStatus", Variant (int64_t (0xF8)), "Clock"},
		{"Media.MidiStatus", Variant (int64_t (0xF4)), "#F4"},
		{"Media.MidiStatus", Variant (int64_t (0x05)), "#05"},
		{"Media.MidiControllerName", Variant (int64_t (7)), "Volume"},
		{"Media.MidiControllerName", Variant (int64_t (130)), "Program Change"},
		{"Media.MidiControllerName", Variant (int64_t (3)), "Control 3"},
		{"Media.MidiControllerNumber", Variant (int64_t (64)), "CC 64"},
		{"Media.MidiControllerNumber", Variant (int64_t (128)), ""},
		{"Media.ControllerClass", Variant (int64_t (12)), "Control/12"},
		{"Media.ControllerValue", Variant (0.5), "50.00"},
		{"Media.PitchBendValue", Variant (0.75), "+50.00"},
		{"Media.PitchBendValue", Variant (0.25), "-50.00"},
		{"Media.PitchBendValue", Variant (0.5), "0.00"},
		{"Media.PitchCents.Semitones", Variant (1450.), "1 oct 2.50 st"},
		{"Media.PitchCents.Semitones", Variant (-1450.), "-1 oct 2.50 st"},
		{"Media.PitchCents.Semitones", Variant (-0.5), "0.00 st"},
		{"Media.PitchCents.Semitones", Variant (250.), "2.50 st"},
		{"Media.PitchCents", Variant (int64_t (25)), "25 ct"},
		{"Media.PitchCents", Variant (25.), "25.00 ct"},
	};
	for (const Case& c : cases)
		EXPECT_EQ (print (c.name, c.value), c.text) << c.name;

	// The free function follows the same rules as Media.DB. Using one String for both calls also
	// shows that the old content is replaced, not appended to.
	String decibels;
	formatDecibels (decibels, -6.);
	EXPECT_EQ (ascii (decibels), "-6.0 dB");
	formatDecibels (decibels, -150.);
	EXPECT_EQ (ascii (decibels), "-oo dB");
}

TEST (MediaFormatters, ScanTable)
{
	struct Case
	{
		const char* name;
		const char* text;
		const char* value;
	};
	// Unreadable text is not handled alike: Seconds, LUFS and MusicMIDIVelocity answer 0 for a
	// word, while BPM, Number and Ratio refuse it. A leading minus covers the whole text, so "-1
	// oct 2.50 st" is -(1200 + 250) = -1450, and "-0.02.00" is -0.5 although its bar number is
	// zero. Notes without an octave land in octave 0, which starts at 24: "e" is 24 + 4 = 28.
	// PitchBendValue maps -100..100 to 0..1, so "+50" gives 0.75, and "-300" is held at 0.
	const Case cases[] = {
		{"Media.HexValue", "#ff", "i:255"},
		{"Media.HexValue", "42", "i:42"},
		{"Media.HexValue", "zz", "false"},
		{"Media.SampleRate", "48k", "d:48000"},
		{"Media.SampleRate", "44100", "d:44100"},
		{"Media.SampleRate", "kHz", "false"},
		{"Media.Seconds", "20 ms", "d:0.02"},
		{"Media.Seconds", "1,5", "d:1.5"},
		{"Media.Seconds", "none", "d:0"},
		{"Media.Milliseconds", "250", "d:0.25"},
		{"Media.Latency", "12 ms", "false"},
		{"Media.BPM", "97.125 BPM", "d:97.125"},
		{"Media.BPM", "fast", "false"},
		{"Media.Tempo", "120", "d:0.5"},
		{"Media.TempoValue", "0", "false"},
		{"Media.TempoValue", "0.0", "false"},
		{"Media.BitDepth", "24", "false"},
		{"Media.Channels", "Mono", "i:1"},
		{"Media.Channels", "Stereo", "i:2"},
		{"Media.Channels", "6", "i:6"},
		{"Media.Gain", "0", "d:1"},
		{"Media.Gain", "-200", "d:0"},
		{"Media.GainDB", "+6.0206 dB", "d:2.00000002"},
		{"Media.Gain", "-oo", "false"},
		{"Media.DB", "-3.5 dB", "d:-3.5"},
		{"Media.LUFS", "loud", "d:0"},
		{"Media.Ratio", "1:4", "d:0.25"},
		{"Media.Ratio", "4.0 : 1", "d:4"},
		{"Media.Ratio", "3", "d:1"},
		{"Media.Ratio", "1:0", "d:inf"},
		{"Media.Ratio", "soft", "false"},
		{"Media.StereoPan", "R50", "d:0.25"},
		{"Media.StereoPan", "l50", "d:0.75"},
		{"Media.StereoPan", "<C>", "d:0.5"},
		{"Media.StereoPan", "<R>", "d:0"},
		{"Media.StereoPan", "<L>", "d:1"},
		{"Media.StereoPan", "R500", "d:0"},
		{"Media.StereoPan", "", "false"},
		{"Media.Number", "12", "i:12"},
		{"Media.Number", "x", "false"},
		{"Media.MusicNote", "c3", "i:60"},
		{"Media.MusicNote", "C 3", "i:60"},
		{"Media.MusicNote", "F#2", "i:54"},
		{"Media.MusicNote", "Bb3", "i:70"},
		{"Media.MusicNote", "b3", "i:71"},
		{"Media.MusicNote", "h", "i:35"},
		{"Media.MusicNote", "e", "i:28"},
		{"Media.MusicNote", "-", "i:-1"},
		{"Media.MusicNote", "100", "i:100"},
		{"Media.MusicNote", "128", "false"},
		{"Media.MusicNote", "", "false"},
		{"Media.MusicKey", "a", "i:33"},
		{"Media.MusicPad", "Pad 5", "i:4"},
		{"Media.MusicPad", "129", "false"},
		{"Media.MusicPad", "0", "false"},
		{"Media.MusicVelocity", "50", "d:0.5"},
		{"Media.MusicMIDIVelocity", "127", "d:1"},
		{"Media.MusicMIDIVelocity", "none", "d:0"},
		{"Media.MusicLength", "2.03.00", "d:2.75"},
		{"Media.MusicLength", "-0.02.00", "d:-0.5"},
		{"Media.MusicLength", "-1.02.00", "d:-1.5"},
		{"Media.MusicLength", "3", "d:3"},
		{"Media.MusicLength", "", "false"},
		{"Media.MusicLength", "bar", "false"},
		{"Media.MidiValue", "200", "d:1"},
		{"Media.MidiValue", "-5", "d:0"},
		{"Media.MidiValue", "x", "false"},
		{"Media.MidiVolume", "Off", "false"},
		{"Media.MidiPan", "C", "false"},
		{"Media.MidiChannel", "3", "i:2"},
		{"Media.MidiChannel", "0", "i:-1"},
		{"Media.MidiChannel", "Off", "false"},
		{"Media.MidiStatus", "noteon", "i:144"},
		{"Media.MidiStatus", "#F4", "i:244"},
		{"Media.MidiControllerName", "sustain pedal onoff", "i:64"},
		{"Media.MidiControllerName", "#10", "i:16"},
		{"Media.MidiControllerNumber", "CC 1", "false"},
		{"Media.ControllerClass", "Control/12", "i:12"},
		{"Media.ControllerClass", "control/12", "false"},
		{"Media.ControllerValue", "150", "d:1"},
		{"Media.PitchBendValue", "+50", "d:0.75"},
		{"Media.PitchBendValue", "-300", "d:0"},
		{"Media.PitchCents.Semitones", "1 oct 2.50 st", "d:1450"},
		{"Media.PitchCents.Semitones", "-1 oct 2.50 st", "d:-1450"},
		{"Media.PitchCents.Semitones", "-2.50 st", "d:-250"},
		{"Media.PitchCents.Semitones", "  3.07 ST ", "d:307"},
		{"Media.PitchCents.Semitones", "nothing", "d:0"},
		{"Media.PitchCents", "12.5 ct", "d:12.5"},
		{"Media.PitchCents", "ct", "false"},
	};
	// The message quotes the input text, because the same formatter name appears in many rows.
	for (const Case& c : cases)
		EXPECT_EQ (scan (c.name, c.text), c.value) << c.name << " \"" << c.text << "\"";
}

TEST (MediaFormatters, PrintedTextsReadBack)
{
	struct Case
	{
		const char* name;
		Variant value;
	};
	// The values are chosen to survive what printing drops. MusicKey prints no octave and its text
	// reads back in octave 0, so 35 returns but 47 would not. MidiStatus names leave out the
	// channel, so 0xB0 returns but 0xB3 would come back as 0xB0. MusicLength keeps hundredths of a
	// beat: 7.2525 is bar 7 plus 0.2525 * 4 = 1.01 beats, which fits exactly.
	const Case cases[] = {
		{"Media.StereoPan", Variant (0.25)},
		{"Media.StereoPan", Variant (0.9)},
		{"Media.PitchCents.Semitones", Variant (1450.)},
		{"Media.PitchCents.Semitones", Variant (-1450.)},
		{"Media.PitchCents.Semitones", Variant (-37.)},
		{"Media.MusicLength", Variant (-1.5)},
		{"Media.MusicLength", Variant (7.2525)},
		{"Media.MusicNote", Variant (int64_t (0))},
		{"Media.MusicNote", Variant (int64_t (127))},
		{"Media.MusicKey", Variant (int64_t (35))},
		{"Media.MusicPad", Variant (int64_t (15))},
		{"Media.Ratio", Variant (0.25)},
		{"Media.Ratio", Variant (8.)},
		{"Media.SampleRate", Variant (96000.)},
		{"Media.HexValue", Variant (int64_t (0xBEEF))},
		{"Media.MidiStatus", Variant (int64_t (0xB0))},
		{"Media.MidiControllerName", Variant (int64_t (74))},
		{"Media.Channels", Variant (int64_t (2))},
	};
	for (const Case& c : cases)
	{
		AutoPtr<IFormatter> formatter = create (c.name);
		String text;
		formatter->print (text, c.value);
		Variant back;
		// Stops the test on a refusal, since there would be no scanned value to compare.
		ASSERT_TRUE (formatter->scan (back, text)) << c.name << " " << ascii (text);
		// Integers must return exactly. Floats get a tolerance of 1e-9 for the scaling done on the
		// way out and back, which is far finer than the digits printed.
		if (c.value.isInt ())
			EXPECT_EQ (back.asInt (), c.value.getInt ()) << c.name << " " << ascii (text);
		else
			EXPECT_NEAR (back.asFloat (), c.value.getFloat (), 1e-9) << c.name << " " << ascii (text);
	}
}

TEST (MediaFormatters, NoteAndVelocityFormattersMakeValuesFromMidiNumbers)
{
	struct Case
	{
		const char* name;
		Variant expected;
	};
	// The same MIDI number 100 becomes an integer note for the two note formatters, an unscaled
	// float for MusicVelocity and a fraction of 127 for MusicMIDIVelocity. The last expected value
	// is written as a product with 1. / 127. because it is compared with ==, and 100. / 127. may
	// differ in its last bit.
	const Case cases[] = {{"Media.MusicNote", Variant (int64_t (100))},
	                      {"Media.MusicKey", Variant (int64_t (100))},
	                      {"Media.MusicVelocity", Variant (100.)},
	                      {"Media.MusicMIDIVelocity", Variant (100. * (1. / 127.))}};
	for (const Case& c : cases)
	{
		AutoPtr<IFormatter> formatter = create (c.name);
		AutoPtr<IMusicValueMaker> maker = queryAs<IMusicValueMaker> (formatter);
		ASSERT_TRUE (maker) << c.name;
		Variant value;
		maker->makeValue (value, 100);
		// The type is compared on its own so that an integer 100 in place of a float 100 is caught
		// whatever == makes of mixed types.
		EXPECT_EQ (value.getType (), c.expected.getType ()) << c.name;
		EXPECT_TRUE (value == c.expected) << c.name;
	}
	// Having a note or MIDI meaning is not enough: the pad formatter does not offer the interface
	// either.
	EXPECT_FALSE (queryAs<IMusicValueMaker> (create ("Media.MusicPad")));
	EXPECT_FALSE (queryAs<IMusicValueMaker> (create ("Media.DB")));
}

TEST (MediaFormatters, MidiTablesAreFullAndReadBothWays)
{
	// Each entry is looked up by name and by number, so both must be unique within the table. If
	// two entries shared a name, the search could return only one number for it and the other
	// entry would fail.
	for (const MidiTables::Entry& entry : MidiTables::kStatusNames)
	{
		// A null name would mean a table slot that was never filled in. The check comes first
		// because the name is then passed to the search and to a string comparison.
		ASSERT_NE (entry.name, nullptr);
		int32_t status = -1;
		EXPECT_TRUE (MidiTables::findStatus (status, entry.name));
		EXPECT_EQ (status, entry.number);
		EXPECT_STREQ (MidiTables::statusName (entry.number), entry.name);
	}
	for (const MidiTables::Entry& entry : MidiTables::kControllerNames)
	{
		ASSERT_NE (entry.name, nullptr);
		int32_t controller = -1;
		EXPECT_TRUE (MidiTables::findController (controller, entry.name));
		EXPECT_EQ (controller, entry.number);
		EXPECT_STREQ (MidiTables::controllerName (entry.number), entry.name);
	}
	// Channel messages are named by their high four bits, so 0x9F gives the name of 0x90. Numbers
	// without a name give null, which the formatters turn into texts such as "Control 3".
	EXPECT_STREQ (MidiTables::statusName (0x9F), "NoteOn");
	EXPECT_EQ (MidiTables::statusName (0xF5), nullptr);
	EXPECT_EQ (MidiTables::controllerName (3), nullptr);
	// A failed search must leave the output argument alone. "Volume " also shows that a trailing
	// space is not trimmed, and a null name is refused without a crash.
	int32_t unchanged = 5;
	EXPECT_FALSE (MidiTables::findController (unchanged, "Volume "));
	EXPECT_FALSE (MidiTables::findStatus (unchanged, nullptr));
	EXPECT_EQ (unchanged, 5);
}

// In a fresh process, as a text is translated once and then kept.
TEST (MediaFormattersDeathTest, TextsAreTranslatedInTheMediaScope)
{
	// In this style the child runs the test program again from its start instead of continuing a
	// fork of the parent, so no text that earlier tests translated and kept is carried over.
	GTEST_FLAG_SET (death_test_style, "threadsafe");
	// Only the exit code reaches the parent, so the comparisons are joined into one flag that
	// becomes 0 or 1. "Stereo" is also added under the scope "Other" with a different translation,
	// which must not be picked. "Pad %(1)" is translated as a pattern before the number goes in,
	// giving "Feld 1", and "Mono" has no entry and so stays as it is.
	EXPECT_EXIT (
		{
			AutoPtr<ITranslationTable> table (CreateTranslationTable ());
			table->addString (CString ("Other"), CString ("Stereo"), String ("Zweiter"));
			table->addString (CString ("Media"), CString ("Stereo"), String ("Zwei"));
			table->addString (CString ("Media"), CString ("Pad %(1)"), String ("Feld %(1)"));
			table->addString (CString ("Media"), CString ("Off"), String ("Aus"));
			TranslationTable::setGlobal (table);
			bool translated = print ("Media.Channels", Variant (int64_t (2))) == "Zwei" &&
		                      print ("Media.MusicPad", Variant (int64_t (0))) == "Feld 1" &&
		                      print ("Media.MidiVolume", Variant (int64_t (128))) == "Aus" &&
		                      print ("Media.Channels", Variant (int64_t (1))) == "Mono";
			TranslationTable::clearGlobal ();
			std::exit (translated ? 0 : 1);
		},
		::testing::ExitedWithCode (0), "");
}

// Every print answers a text for values no control should send, and no text
// shows a negative zero; every scan takes any text.
TEST (MediaFormatters, OddValuesAndTextsAreHandled)
{
	const double nan = std::numeric_limits<double>::quiet_NaN ();
	const double inf = std::numeric_limits<double>::infinity ();
	// Beyond NaN and the infinities, the list holds 4e38, which is too large for a float, 9.3e18
	// and its negative, which lie just outside the int64_t range of about 9.22e18, the smallest
	// positive double and an empty Variant. They reach conversions that ordinary values never
	// stress.
	const Variant values[] = {Variant (nan),       Variant (-nan),      Variant (inf),    Variant (-inf),
	                          Variant (1e300),     Variant (-1e300),    Variant (4e38),   Variant (-0.),
	                          Variant (INT64_MAX), Variant (INT64_MIN), Variant (5e-324), Variant (9.3e18),
	                          Variant (-9.3e18),   Variant ()};
	std::string longText (5000, '9');
	// The texts combine lone signs and separators, numbers too large for a double or for any
	// integer type, a placeholder pattern, multi-byte characters and digit runs thousands of
	// characters long.
	const std::string texts[] = {"",
	                             " ",
	                             "-",
	                             "#",
	                             "#-",
	                             ":",
	                             "::",
	                             "<",
	                             "nan",
	                             "-inf",
	                             "1e999",
	                             "-1e999:1e-999",
	                             "99999999999999999999999",
	                             "c99999999999999999999",
	                             "b-99999999999999999999",
	                             "o",
	                             "1 o",
	                             "-9999999999999999999 oct 99999999999999999999.9999999999999999999",
	                             "%i(1)",
	                             "Control/",
	                             "\xC3\xA4\xE2\x82\xAC",
	                             longText,
	                             "-" + longText + "." + longText};
	for (const char* name : MediaFormat::kNames)
	{
		// One instance takes all the values and then all the texts, so anything left behind by one
		// call would reach the next.
		AutoPtr<IFormatter> formatter = create (name);
		for (const Variant& value : values)
		{
			String text;
			EXPECT_TRUE (formatter->print (text, value)) << name;
		}
		String zero;
		formatter->print (zero, Variant (-0.));
		// The search looks for "-0" anywhere in the text, so "-0.00 BPM" fails just as "-0" does.
		EXPECT_EQ (ascii (zero).find ("-0"), std::string::npos) << name << ": " << ascii (zero);
		for (const std::string& text : texts)
		{
			Variant value;
			// The result is ignored on purpose: whether such a text is accepted differs between
			// formatters, and the requirement here is that the call returns.
			formatter->scan (value, String (TextEncoding::kUTF8, text.c_str ()));
		}
	}
}

// Random values of four formatters against the rules written out separately
// in Python (standard library only).
TEST (MediaFormatters, RandomValuesPrintAsThePythonModel)
{
	const char* const names[] = {"Media.Seconds", "Media.DB", "Media.Gain", "Media.BPM"};
	// The fixed seed makes a failing value appear again on the next run. The engine's sequence is
	// set by the C++ standard but the distribution's is not, so another standard library may test
	// other values.
	std::mt19937_64 random (20261217);
	// Drawing the exponent instead of the value spreads the magnitudes evenly from 1e-8 to 1e5, so
	// the small ranges in which Seconds changes its unit get values too.
	std::uniform_real_distribution<double> exponent (-8., 5.);
	// These fixed values sit on or beside the limits of the rules: 0.00001 and 0.0000099 for the
	// smallest Seconds format, -144 and -144.1 for "-oo dB", and 6.31e-8 and 6.32e-8 on either
	// side of the gain that prints as "-oo".
	std::vector<double> values = {0.,     0.00001, 0.0000099, 0.01,    0.1,    1.,     10.,  100.,    -144.,
	                              -144.1, 1.25,    -0.05,     0.00005, 97.125, 0.0625, 120., 6.31e-8, 6.32e-8};
	for (int i = 0; i < 300; i++)
	{
		double value = std::pow (10., exponent (random));
		if (random () % 4 == 0)
			value = -value;
		// About one value in five is moved to a multiple of 1/80 = 0.0125, where exact halves
		// occur: 1.25 lies midway between 1.2 and 1.3. Small values become zero here, and small
		// negative ones a negative zero.
		if (random () % 5 == 0)
			value = std::round (value * 80.) / 80.; // ties of the rounding rules
		values.push_back (value);
	}

	TestSupport::TestFolder folder;
	std::string input;
	std::vector<std::string> expected;
	for (const char* name : names)
		for (double value : values)
		{
			char line[128];
			// %a writes the double in hexadecimal without loss, so the model computes with the
			// very same value. A decimal text could be rounded and move a tie to one side.
			std::snprintf (line, sizeof (line), "%s %a\n", name, value);
			input += line;
			expected.push_back (print (name, Variant (value)));
		}
	TestSupport::writeFile (folder / "values.txt", input);
	// The model formats Seconds and DB with plain % formatting, where the exact tie 1.25 goes to
	// the even digit, "+1.2 dB". Gain and BPM first round half away from zero through Decimal.
	// Gain also passes through single precision, and its "-oo" test precedes log10, which fails
	// for zero and negatives. BPM prints four decimals and strips at most two zeros: 97.1250
	// becomes 97.125, 120.0000 becomes 120.00. Adding 0.0 to the input turns a negative zero into
	// zero.
	TestSupport::writeFile (folder / "model.py", R"PY(
import math, struct, sys
from decimal import Decimal, ROUND_HALF_UP

def half_away(x):
    if math.isinf(x) or math.isnan(x):
        return x
    return float(Decimal(x).quantize(Decimal(1), rounding=ROUND_HALF_UP))

def f32(x):
    if x > 3.4028234663852886e38:
        return math.inf
    if x < -3.4028234663852886e38:
        return -math.inf
    return struct.unpack('f', struct.pack('f', x))[0]

def seconds(v):
    if v == 0:
        return '0 s'
    ms = v * 1000
    if v < 0.00001: return '%f ms' % ms
    if v < 0.01: return '%1.2f ms' % ms
    if v < 0.1: return '%2.1f ms' % ms
    if v < 1: return '%3.0f ms' % ms
    if v < 10: return '%1.3f s' % v
    if v < 100: return '%2.2f s' % v
    return '%.1f s' % v

def db(v):
    if v < -144: return '-oo dB'
    if v > 0: return '+%.1f dB' % v
    return '%.1f dB' % v

def gain(v):
    f = f32(v)
    if f < f32(6.31684e-8): return '-oo'
    d = f32(20 * math.log10(f))
    r = half_away(d * 10) / 10
    if r == 0: return '0dB'
    if r > 0: return '+%.1f' % r
    return '%.1f' % r

def bpm(v):
    r = half_away(v * 10000) / 10000
    if not math.isfinite(r): r = v
    s = '%.4f' % (r + 0.0)
    for _ in range(2):
        if s.endswith('0'): s = s[:-1]
    return s + ' BPM'

rules = {'Media.Seconds': seconds, 'Media.DB': db, 'Media.Gain': gain, 'Media.BPM': bpm}
for line in open(sys.argv[1]):
    name, value = line.split()
    print(rules[name](float.fromhex(value) + 0.0))
)PY");
	int status = 0;
	// The -I switch keeps Python's environment variables and the user's own packages out of the
	// run, and quoting keeps a path with spaces as one argument.
	std::string output =
		TestSupport::runCommand ("/usr/bin/python3 -I " + TestSupport::shellQuote (folder / "model.py") + " " +
	                                 TestSupport::shellQuote (folder / "values.txt"),
	                             &status);
	// Without a clean exit the output may be an error text, so the test stops and shows it instead
	// of comparing lines.
	ASSERT_EQ (status, 0) << output;
	std::istringstream lines (output);
	std::string line;
	size_t index = 0;
	// Lines arrive in the order they were written, all values for one name before the next name.
	// With 18 fixed and 300 random values, index 320 is names[320 / 318] = "Media.DB" with
	// values[320 % 318] = 0.0000099.
	for (; std::getline (lines, line) && index < expected.size (); index++)
		EXPECT_EQ (expected[index], line) << names[index / values.size ()] << " " << values[index % values.size ()];
	// Catches a model that printed too few lines, since the loop would then end early without any
	// mismatch.
	EXPECT_EQ (index, expected.size ());
}
