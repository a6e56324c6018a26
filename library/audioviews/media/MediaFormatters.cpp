/*
 * Turns numbers into display text, and typed text back into numbers, for the formatters registered
 * under the "Media." names. While the program loads, the translated texts are bound first, then
 * one static factory object per name is constructed. A print takes its value through plainNumber
 * or integerOf and builds the text mostly with printed; a scan goes the other way and returns
 * false where it refuses a text. The formatter classes have no fields, so a call leaves nothing
 * behind for the next. Decibel texts, note names and note scanning can also be had without a
 * formatter, through the functions at the end.
 */
#include "audioviews/media/MediaFormatters.h"

#include "audioviews/media/MidiTables.h"

#include "core/portable/Truncate.h"
#include "core/values/String.h"
#include "core/values/TranslationTable.h"
#include "core/values/Variant.h"
#include "storage/FormatterFactory.h"
#include "storage/SystemFormatters.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The four translatable texts, bound to the scope "Media" while the program
// loads: the scope is opened, the texts are declared, the scope is closed.
TranslationScope mediaScope ("Media");
const LocalString monoText ("Mono");
const LocalString stereoText ("Stereo");
const LocalString offText ("Off");
const LocalString padText ("Pad %(1)");
// The comma expression gives end () a value, so that the call can run as an initialiser. Objects
// of one source file are initialised in the order they are written, which puts it after the four
// texts.
const bool mediaScopeEnded = (TranslationScope::end (), true);

// Reading values and texts ----------------------------------------------------

/** The value as a number; -0 counts as 0, so that no text shows "-0". */
double plainNumber (const Variant& value)
{
	// Adding +0 turns -0 into +0 and leaves other numbers as they are.
	return Formatter::numberOf (value) + 0.;
}

/** Rounded half away from zero, saturating; NaN gives 0. */
int64_t roundedOf (double value)
{
	return Core::truncateToInt64 (std::round (value));
}

/** A printf text; the buffer holds the longest double in "%f". */
String printed (const char* format, ...)
{
	char buffer[512];
	va_list arguments;
	va_start (arguments, format);
	// vsnprintf cuts a text that is too long and still ends it with a zero; a negative length
	// reports a failed format, which becomes an empty text.
	int length = std::vsnprintf (buffer, sizeof (buffer), format, arguments);
	va_end (arguments);
	return String (length < 0 ? "" : buffer);
}

/** The text as ASCII in a fixed buffer (the first 255 characters; "?" for others). */
struct AsciiText
{
	char chars[256];
	explicit AsciiText (const String& text)
	{
		// The buffer is a valid empty text even before the conversion writes to it.
		chars[0] = 0;
		text.toASCII (chars, sizeof (chars));
	}
};

/** A decimal integer at p ("%d" / "%lld": blanks, a sign, digits), saturating;
    false without digits. end receives the position after it. */
bool readInteger (const char* p, int64_t& value, const char** end = nullptr)
{
	// strtoll leaves stop at the start when it finds no digits, and clamps to the ends of the
	// 64-bit range on overflow. value and end are set only on success.
	char* stop = nullptr;
	long long read = std::strtoll (p, &stop, 10);
	if (stop == p)
		return false;
	value = read;
	if (end)
		*end = stop;
	return true;
}

/** "#" and hexadecimal digits, else a decimal integer (the "Media.HexValue" reading). */
bool scanHexOrDecimal (Variant& value, const String& text)
{
	int64_t number = 0;
	// Only a leading "#" selects hexadecimal, so "#10" is 16 and "10" is 10.
	bool read = text.charAt (0) == '#' ? text.subString (1).getHexValue (number) : text.getIntValue (number);
	if (!read)
		return false;
	value = Variant (number);
	return true;
}

// NaN fails both comparisons and is returned unchanged.
double limited (double value, double low, double high)
{
	return value < low ? low : (value > high ? high : value);
}

// The formatters, in the order of their registration ---------------------------

class HexValueFormatter: public Formatter
{
public:
	bool print (String& text, const Variant& value) const override
	{
		// The cast shows a negative number in two's complement: -1 becomes "#FFFFFFFFFFFFFFFF".
		text = printed ("#%llX", static_cast<unsigned long long> (integerOf (value)));
		return true;
	}
	bool scan (Variant& value, const String& text) const override { return scanHexOrDecimal (value, text); }
};

class SampleRateFormatter: public Formatter
{
public:
	bool print (String& text, const Variant& value) const override
	{
		// The rate is rounded to whole hertz first, so three decimals of kHz can show it in full.
		// The added 0 removes the sign that rounding leaves on a small negative rate.
		double rate = std::round (plainNumber (value)) + 0.;
		int decimals = 1;
		// Uses as few decimals as the rate needs, but at least one: 44100 is "44.1 kHz", 22050 is
		// "22.05 kHz" and 11025 is "11.025 kHz". fmod of an infinite rate is NaN, hence the check
		// for a finite one.
		if (std::isfinite (rate) && std::fmod (rate, 100.) != 0.)
			decimals = std::fmod (rate, 10.) == 0. ? 2 : 3;
		text = printed ("%.*f kHz", decimals, rate / 1000.);
		return true;
	}
	bool scan (Variant& value, const String& text) const override
	{
		double number = 0.;
		if (!text.getFloatValue (number))
			return false;
		// The "k" of "kHz" or of a bare "44.1k" marks thousands; without it the number is taken as
		// hertz.
		if (text.index ("k") >= 0)
			number *= 1000.;
		value = Variant (number);
		return true;
	}
};

class SecondsFormatter: public Formatter
{
public:
	// The unit and the number of decimals follow the size of the value: 0.0042 is "4.20 ms", 0.25
	// is "250 ms" and 12.5 is "12.50 s".
	bool print (String& text, const Variant& value) const override
	{
		double seconds = plainNumber (value);
		double ms = seconds * 1000.;
		// Without its own case 0 would fall into the first millisecond branch and read "0.000000
		// ms".
		if (seconds == 0.)
			text = String ("0 s");
		else if (seconds < 0.00001)
			text = printed ("%f ms", ms);
		else if (seconds < 0.01)
			text = printed ("%1.2f ms", ms);
		else if (seconds < 0.1)
			text = printed ("%2.1f ms", ms);
		else if (seconds < 1.)
			text = printed ("%3.0f ms", ms);
		else if (seconds < 10.)
			text = printed ("%1.3f s", seconds);
		else if (seconds < 100.)
			text = printed ("%2.2f s", seconds);
		else
			text = printed ("%.1f s", seconds);
		return true;
	}
	bool scan (Variant& value, const String& text) const override
	{
		double number = 0.;
		text.getFloatValue (number);
		// A number counts as seconds unless "ms" follows somewhere: "250 ms" gives 0.25, "2 s" and
		// "2" give 2.
		if (text.index ("ms") >= 0)
			number *= 0.001;
		value = Variant (number);
		return true;
	}
};

class MillisecondsFormatter: public Formatter
{
public:
	bool print (String& text, const Variant& value) const override
	{
		// Whole milliseconds, rounded: 0.0126 s is "13 ms".
		text = printed ("%lld ms", static_cast<long long> (roundedOf (plainNumber (value) * 1000.)));
		return true;
	}
	bool scan (Variant& value, const String& text) const override
	{
		double number = 0.;
		text.getFloatValue (number);
		// The number is read as milliseconds whatever unit the text names, unlike in
		// SecondsFormatter.
		value = Variant (number * 0.001);
		return true;
	}
};

class LatencyFormatter: public Formatter
{
public:
	bool print (String& text, const Variant& value) const override
	{
		double seconds = plainNumber (value);
		// From 100 seconds on the tenths are dropped and the value is cut, not rounded, to whole
		// milliseconds.
		if (seconds >= 100.)
			text = printed ("%lld ms", static_cast<long long> (Core::truncateToInt64 (seconds * 1000.)));
		else
			text = printed ("%.1f ms", seconds * 1000.);
		return true;
	}
};

/** Beats per minute rounded to four decimals, with at most two trailing
    zeros dropped: 120 is "120.00", 97.125 is "97.125". */
String bpmText (double bpm, bool withUnit)
{
	// A very large bpm overflows to infinity when multiplied by 10000, which the next check
	// catches.
	double rounded = std::round (bpm * 10000.) / 10000.;
	if (!std::isfinite (rounded))
		rounded = bpm; // too large for the four decimals to matter
	char buffer[512];
	// The 8 bytes held back leave room for " BPM" and its closing zero.
	int length = std::snprintf (buffer, sizeof (buffer) - 8, "%.4lf", rounded + 0.);
	if (length < 0)
		length = 0;
	// snprintf returns the length the whole text would have had, which can exceed what was
	// written. The limit is the 503 characters that fit into the reduced size.
	if (length > int (sizeof (buffer)) - 9)
		length = int (sizeof (buffer)) - 9;
	// Stops at the first digit that is not 0, so at least two decimals remain: "120.0000" becomes
	// "120.00" and "97.1250" becomes "97.125".
	for (int dropped = 0; dropped < 2 && length > 0 && buffer[length - 1] == '0'; dropped++)
		length--;
	buffer[length] = 0;
	if (withUnit)
		std::strcat (buffer, " BPM");
	return String (buffer);
}

// The flag chooses only whether print adds " BPM"; scan reads the same texts in both variants.
template<bool withUnit>
class BpmFormatter: public Formatter
{
public:
	bool print (String& text, const Variant& value) const override
	{
		text = bpmText (plainNumber (value), withUnit);
		return true;
	}
	bool scan (Variant& value, const String& text) const override
	{
		double number = 0.;
		if (!text.getFloatValue (number))
			return false;
		value = Variant (number);
		return true;
	}
};

/** Seconds per beat shown as beats per minute. */
template<bool withUnit>
class TempoFormatter: public Formatter
{
public:
	bool print (String& text, const Variant& value) const override
	{
		double seconds = plainNumber (value);
		// Half a second per beat is 60 / 0.5 = 120 BPM. A length of 0 is shown as a tempo of 0
		// instead of being divided by.
		text = bpmText (seconds == 0. ? 0. : 60. / seconds, withUnit);
		return true;
	}
	bool scan (Variant& value, const String& text) const override
	{
		double number = 0.;
		if (!text.getFloatValue (number))
			return false;
		// The value is narrowed before the test for 0, so the test sees the same number that the
		// division uses.
		float beats = Core::narrowToFloat (number);
		// A tempo of 0 has no length of a beat: such a text is refused.
		if (beats == 0.f)
			return false;
		// The inverse of print: "120" gives 60 / 120 = 0.5 seconds per beat.
		value = Variant (60. / double (beats));
		return true;
	}
};

class BitDepthFormatter: public Formatter
{
public:
	bool print (String& text, const Variant& value) const override
	{
		text = printed ("%lld bit", static_cast<long long> (integerOf (value)));
		return true;
	}
};

// One and two channels have translated names, other counts are numbers such as "6ch".
class ChannelsFormatter: public Formatter
{
public:
	bool print (String& text, const Variant& value) const override
	{
		int64_t channels = integerOf (value);
		if (channels == 1)
			text = monoText.getText ();
		else if (channels == 2)
			text = stereoText.getText ();
		else
			text = printed ("%lldch", static_cast<long long> (channels));
		return true;
	}
	bool scan (Variant& value, const String& text) const override
	{
		int64_t channels = 0;
		// The names must match in full and in the language now in use, as they are compared with
		// the translated texts; anything else has to read as an integer.
		if (text == monoText.getText ())
			channels = 1;
		else if (text == stereoText.getText ())
			channels = 2;
		else if (!text.getIntValue (channels))
			return false;
		value = Variant (channels);
		return true;
	}
};

/** A linear factor in dB at single precision, to one decimal; "-oo" below
    -144 dB. A factor of 1 is "0dB" with or without the unit. */
template<bool withUnit>
class GainFormatter: public Formatter
{
public:
	bool print (String& text, const Variant& value) const override
	{
		float factor = Core::narrowToFloat (plainNumber (value));
		const char* unit = withUnit ? " dB" : "";
		// This early return also keeps 0 and negative factors away from the logarithm.
		if (factor < 6.31684e-8f)
		{
			text = printed ("-oo%s", unit);
			return true;
		}
		float decibels = Core::narrowToFloat (20. * std::log10 (double (factor)));
		// Rounding comes before the sign is chosen, so the sign fits the digits shown: a factor of
		// 1.001 is about 0.009 dB and gives "0dB", not "+0.0 dB". A factor of 2 gives "+6.0 dB".
		double rounded = std::round (double (decibels) * 10.) / 10.;
		if (rounded == 0.)
			text = String ("0dB");
		else if (rounded > 0.)
			text = printed ("+%.1f%s", rounded, unit);
		else
			text = printed ("%.1f%s", rounded, unit);
		return true;
	}
	bool scan (Variant& value, const String& text) const override
	{
		double decibels = 0.;
		if (!text.getFloatValue (decibels))
			return false;
		// Matches the floor of print: levels below -144 dB become the factor 0. A level of -20
		// gives 10 to the power of -1, or 0.1.
		value = Variant (decibels >= -144. ? std::pow (10., decibels / 20.) : 0.);
		return true;
	}
};

// The unit is a type so that it can be a template argument: LevelFormatter compiles once for each
// unit and needs no field for the text.
struct DecibelUnit
{
	static constexpr const char* kText = "dB";
};
struct LufsUnit
{
	static constexpr const char* kText = "LUFS";
};

void formatLevel (String& text, double level, const char* unit)
{
	// Repeated here because formatDecibels passes its number on without plainNumber.
	level += 0.;
	if (level < -144.)
		text = printed ("-oo %s", unit);
	else if (level > 0.)
		text = printed ("+%.1f %s", level, unit);
	else
		text = printed ("%.1f %s", level, unit);
}

// The unit only affects the printed text; scan takes the number and does not look at what follows
// it.
template<class Unit>
class LevelFormatter: public Formatter
{
public:
	bool print (String& text, const Variant& value) const override
	{
		formatLevel (text, plainNumber (value), Unit::kText);
		return true;
	}
	bool scan (Variant& value, const String& text) const override
	{
		double level = 0.;
		text.getFloatValue (level);
		value = Variant (level);
		return true;
	}
};

class RatioFormatter: public Formatter
{
public:
	bool print (String& text, const Variant& value) const override
	{
		// One side of the text stays 1: 0.25 is "1 : 4.0" and 2.5 is "2.5 : 1". Adding 0.5 before
		// trunc rounds the other side to tenths; for 0.25 that is trunc (40.5) * 0.1.
		double ratio = plainNumber (value);
		// Nothing compresses by a ratio of 0 or below: shown as unlimited.
		if (ratio <= 0.)
			text = String ("1 : oo");
		else if (ratio < 1.)
			text = printed ("1 : %2.1f", std::trunc (10. / ratio + 0.5) * 0.1);
		else if (ratio > 1.)
			text = printed ("%2.1f : 1", std::trunc (10. * ratio + 0.5) * 0.1);
		else
			text = String ("1 : 1");
		return true;
	}
	bool scan (Variant& value, const String& text) const override
	{
		double a = 0.;
		double b = 0.;
		int32_t colon = text.index (":");
		// Each side of the colon is read by itself, so "1 : 4" gives 1 / 4 = 0.25.
		if (colon >= 0)
		{
			text.subString (0, colon).getFloatValue (a);
			text.subString (colon + 1).getFloatValue (b);
		}
		else
		{
			text.getFloatValue (a);
			b = a;
		}
		double ratio = a / b;
		// 0 : 0 (or a text without numbers) is no ratio at all.
		if (std::isnan (ratio))
			return false;
		value = Variant (ratio);
		return true;
	}
};

// The scale runs from right to left: 0 is fully right, 0.5 the centre and 1 fully left. Positions
// between are shown as percentages of the way from the centre to that side.
class StereoPanFormatter: public Formatter
{
public:
	bool print (String& text, const Variant& value) const override
	{
		// Both sides add 0.5 before cutting, which rounds to whole percent: 0.25 gives 100.5 - 50
		// = 50.5 and "R50", 0.75 gives 150 - 99.5 = 50.5 and "L50".
		double pan = plainNumber (value);
		if (pan < 0.5)
		{
			if (pan <= 0.)
				text = String ("<R>");
			else
				text = printed ("R%lld", static_cast<long long> (Core::truncateToInt64 (100.5 - 200. * pan)));
		}
		else if (pan > 0.5)
		{
			if (pan >= 1.)
				text = String ("<L>");
			else
				text = printed ("L%lld", static_cast<long long> (Core::truncateToInt64 (200. * pan - 99.5)));
		}
		else
			text = String ("<C>");
		return true;
	}
	bool scan (Variant& value, const String& text) const override
	{
		String upper (text);
		upper.toUppercase ();
		// A "C" anywhere means the centre, so "<C>", "c" and "center" all give 0.5.
		if (upper.index ("C") >= 0)
		{
			value = Variant (0.5);
			return true;
		}
		AsciiText ascii (upper);
		const char* p = std::strchr (ascii.chars, '<');
		// Steps over the bracket that print puts around the end positions and the centre, so the
		// side letter comes next with or without it.
		p = p ? p + 1 : ascii.chars;
		char letter = *p;
		if (letter == 0)
			return false;
		int64_t number = 0;
		double pan;
		// A letter without a number means the full pan: "<R>" gives 0 and "<L>" gives 1, the
		// values print shows that way.
		if (readInteger (p + 1, number))
		{
			// The position is computed for the left side and mirrored for R: "R50" gives 0.5 +
			// 0.25 = 0.75 and then 0.25. Limiting it first keeps numbers above 100 at the end
			// position.
			pan = limited (0.5 + double (number) * 0.005, 0., 1.);
			if (letter == 'R')
				pan = 1. - pan;
		}
		else
			pan = letter == 'R' ? 0. : 1.;
		value = Variant (pan);
		return true;
	}
};

class NumberFormatter: public Formatter
{
public:
	bool print (String& text, const Variant& value) const override
	{
		int64_t number = integerOf (value);
		// Numbers below 1 are shown as an empty text, which empty () sets.
		if (number >= 1)
			text = printed ("%lld", static_cast<long long> (number));
		else
			text.empty ();
		return true;
	}
	bool scan (Variant& value, const String& text) const override
	{
		int64_t number = 0;
		if (!text.getIntValue (number))
			return false;
		value = Variant (number);
		return true;
	}
};

/** The note formatters' second interface: note numbers stay integers. */
class NoteValueFormatter: public Formatter,
						  public IMusicValueMaker
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Formatter, IMusicValueMaker> (this, iid, object);
	}
	// Both bases declare reference counting; the macro hands it to Formatter, so the object has
	// one count whichever interface holds it.
	DELEGATE_REFCOUNT (Formatter)

	void makeValue (Variant& value, int32_t raw) const override { value = Variant (int64_t (raw)); }
	bool scan (Variant& value, const String& text) const override
	{
		// The signs that print gives to notes, such as "C 3" or " - ", are read here for both
		// derived formatters.
		int64_t note = 0;
		if (!MediaFormat::scanNote (note, text))
			return false;
		value = Variant (note);
		return true;
	}
};

class MusicNoteFormatter: public NoteValueFormatter
{
public:
	bool print (String& text, const Variant& value) const override
	{
		// Octaves are counted from -2, so note 0 is "C -2" and note 60 is "C 3". The negative case
		// is taken out first, as dividing a negative number rounds toward 0 and would give a wrong
		// octave.
		int64_t note = integerOf (value);
		if (note < 0)
			text = String (" - ");
		else
			text = printed ("%s %lld", MediaFormat::noteName (note), static_cast<long long> (note / 12 - 2));
		return true;
	}
};

// Shows the note name without its octave. Reading "C" back therefore yields the C of octave 0,
// which is note 24.
class MusicKeyFormatter: public NoteValueFormatter
{
public:
	bool print (String& text, const Variant& value) const override
	{
		int64_t note = integerOf (value);
		text = String (note < 0 ? " - " : MediaFormat::noteName (note));
		return true;
	}
};

class MusicPadFormatter: public Formatter
{
public:
	bool print (String& text, const Variant& value) const override
	{
		// Pads are counted from 1 in the text and from 0 in the value. The largest integer is left
		// as it is, as adding 1 would overflow.
		int64_t note = integerOf (value);
		// appendFormat adds to what is there, so text is cleared first.
		text.empty ();
		text.appendFormat (padText.getText (), Variant (note < INT64_MAX ? note + 1 : note));
		return true;
	}
	bool scan (Variant& value, const String& text) const override
	{
		// The first number anywhere in the text ("Pad 5" reads 5).
		AsciiText ascii (text);
		const char* p = ascii.chars;
		while (*p && !(*p >= '0' && *p <= '9'))
			p++;
		// Takes a minus directly before the digits along, so that "Pad -5" is read as -5 and
		// refused instead of being taken for pad 5. The first comparison keeps p[-1] inside the
		// buffer.
		if (p > ascii.chars && p[-1] == '-')
			p--;
		int64_t pad = 0;
		// The accepted pads 1 to 128 give the values 0 to 127.
		if (!readInteger (p, pad) || pad < 1 || pad > 128)
			return false;
		value = Variant (pad - 1);
		return true;
	}
};

// Shown and read as a percentage. makeValue passes the raw number on as a floating value without
// scaling it, in contrast to MusicMidiVelocityFormatter.
class MusicVelocityFormatter: public Formatter,
							  public IMusicValueMaker
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Formatter, IMusicValueMaker> (this, iid, object);
	}
	DELEGATE_REFCOUNT (Formatter)

	void makeValue (Variant& value, int32_t raw) const override { value = Variant (double (raw)); }
	bool print (String& text, const Variant& value) const override
	{
		return PercentFormatter::printPercent (text, value);
	}
	bool scan (Variant& value, const String& text) const override
	{
		return PercentFormatter::scanPercent (value, text);
	}
};

// The value is a share of 127, which the text multiplies out. makeValue and scan both divide by
// 127, so a raw 127 stands for the full value 1.
class MusicMidiVelocityFormatter: public Formatter,
								  public IMusicValueMaker
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Formatter, IMusicValueMaker> (this, iid, object);
	}
	DELEGATE_REFCOUNT (Formatter)

	void makeValue (Variant& value, int32_t raw) const override { value = Variant (double (raw) * (1. / 127.)); }
	bool print (String& text, const Variant& value) const override
	{
		text = printed ("%lld", static_cast<long long> (Core::truncateToInt64 (plainNumber (value) * 127.)));
		return true;
	}
	bool scan (Variant& value, const String& text) const override
	{
		int64_t number = 0;
		text.getIntValue (number);
		value = Variant (double (number) * (1. / 127.));
		return true;
	}
};

/** Bars of four quarters with hundredths: 2.75 is "2.03.00". */
class MusicLengthFormatter: public Formatter
{
public:
	bool print (String& text, const Variant& value) const override
	{
		double length = plainNumber (value);
		double magnitude = std::fabs (length);
		double whole = std::trunc (magnitude);
		// The fraction of a bar times 4 gives the quarter, counted from 0. For 2.8125 that is
		// 3.25, cut to 3.
		int64_t quarter = Core::truncateToInt64 ((magnitude - whole) * 4.);
		// A bar has 400 hundredths. For 2.8125 the total is 1125; the remainder 325 less the 300
		// of three quarters leaves 25, so the text is "2.03.25".
		int64_t hundredths = Core::truncateToInt64 (magnitude * 400.) % 400 - 100 * quarter;
		// Rounding of magnitude * 400 can step over a quarter's edge.
		hundredths = hundredths < 0 ? 0 : (hundredths > 99 ? 99 : hundredths);
		text = printed ("%s%lld.%02lld.%02lld", length < 0. ? "-" : "",
		                static_cast<long long> (Core::truncateToInt64 (whole)), static_cast<long long> (quarter),
		                static_cast<long long> (hundredths));
		return true;
	}
	bool scan (Variant& value, const String& text) const override
	{
		if (text.isEmpty ())
			return false;
		Variant parts[3];
		int32_t read = text.scanFormat (String ("%i(1).%i(2).%i(3)"), parts, 3);
		// One part that could be read is enough for a length.
		if (read < 1)
			return false;
		// The sign of the text applies to the whole length, whether or not
		// the bar number was read with it.
		double length = std::fabs (double (parts[0].getInt ())) + double (parts[1].getInt ()) * 0.25 +
		                double (parts[2].getInt ()) * 0.0025;
		// The sign is taken from the text because a bar number of 0 cannot carry it: "-0.02.00"
		// has to give -0.5.
		if (text.charAt (0) == '-')
			length = -length;
		value = Variant (length);
		return true;
	}
};

class MidiValueFormatter: public Formatter
{
public:
	bool print (String& text, const Variant& value) const override
	{
		// Adding 0.5 rounds to the nearest step: 0.5 gives 63.5 + 0.5 = 64 and 1 gives 127.5, cut
		// to 127. The mask keeps the low seven bits, the width of a MIDI data value.
		int64_t midi = Core::truncateToInt64 (plainNumber (value) * 127. + 0.5) & 0x7F;
		text = printed ("%lld", static_cast<long long> (midi));
		return true;
	}
	bool scan (Variant& value, const String& text) const override
	{
		int64_t number = 0;
		if (!text.getIntValue (number))
			return false;
		// Numbers outside 0 to 127 are moved to the nearer end before scaling, so the result stays
		// within 0 and 1.
		value = Variant (double (number < 0 ? 0 : (number > 127 ? 127 : number)) * (1. / 127.));
		return true;
	}
};

class MidiVolumeFormatter: public Formatter
{
public:
	bool print (String& text, const Variant& value) const override
	{
		int64_t volume = integerOf (value);
		// 128 lies one above the highest seven-bit value and serves as the mark for "Off".
		if (volume == 128)
			text = offText.getText ();
		else
			text = printed ("%lld", static_cast<long long> (volume));
		return true;
	}
};

class MidiPanFormatter: public Formatter
{
public:
	bool print (String& text, const Variant& value) const override
	{
		int64_t pan = integerOf (value);
		// The centre is 0 on this scale; other positions are plain signed numbers.
		text = pan == 0 ? String ("C") : printed ("%lld", static_cast<long long> (pan));
		return true;
	}
};

class MidiChannelFormatter: public Formatter
{
public:
	bool print (String& text, const Variant& value) const override
	{
		int64_t channel = integerOf (value);
		// Channels are counted from 0 in the value and from 1 in the text: 9 is "CH 10". A
		// negative value means no channel, and the largest integer is not raised, to avoid an
		// overflow.
		if (channel < 0)
			text = offText.getText ();
		else
			text = printed ("CH %lld", static_cast<long long> (channel < INT64_MAX ? channel + 1 : channel));
		return true;
	}
	bool scan (Variant& value, const String& text) const override
	{
		Variant read;
		if (text.scanFormat (String ("%(1)"), &read, 1) < 1)
			return false;
		// Something read that is not an integer counts as channel 0, which the next test turns
		// into -1, the value shown as off.
		int64_t channel = read.isInt () ? read.getInt () : 0;
		if (text.charAt (0) != 'o' && channel >= 1)
			value = Variant (channel - 1);
		else
			value = Variant (int64_t (-1));
		return true;
	}
};

class MidiStatusFormatter: public Formatter
{
public:
	bool print (String& text, const Variant& value) const override
	{
		int64_t status = integerOf (value);
		// A status without a name is shown in hexadecimal with at least two digits, a form that
		// scan reads back through its "#" branch.
		if (const char* name = MidiTables::statusName (status))
			text = String (name);
		else
			text = printed ("#%02llX", static_cast<unsigned long long> (status));
		return true;
	}
	bool scan (Variant& value, const String& text) const override
	{
		int32_t status = 0;
		// Names are tried first; only a text that matches none of them is read as a number.
		if (MidiTables::findStatus (status, AsciiText (text).chars))
		{
			value = Variant (int64_t (status));
			return true;
		}
		return scanHexOrDecimal (value, text);
	}
};

class MidiControllerNameFormatter: public Formatter
{
public:
	bool print (String& text, const Variant& value) const override
	{
		int64_t controller = integerOf (value);
		// Controllers without a name in the table are shown by number: "Control 20".
		if (const char* name = MidiTables::controllerName (controller))
			text = String (name);
		else
			text = printed ("Control %lld", static_cast<long long> (controller));
		return true;
	}
	bool scan (Variant& value, const String& text) const override
	{
		int32_t controller = 0;
		if (MidiTables::findController (controller, AsciiText (text).chars))
		{
			value = Variant (int64_t (controller));
			return true;
		}
		// Reached for texts that are no known name: "#" and hexadecimal digits, or a decimal
		// number.
		return scanHexOrDecimal (value, text);
	}
};

class MidiControllerNumberFormatter: public Formatter
{
public:
	bool print (String& text, const Variant& value) const override
	{
		int64_t controller = integerOf (value);
		// Numbers above 127 are no MIDI controllers and are shown as an empty text.
		if (controller > 127)
			text.empty ();
		else
			text = printed ("CC %lld", static_cast<long long> (controller));
		return true;
	}
};

class ControllerClassFormatter: public Formatter
{
public:
	bool print (String& text, const Variant& value) const override
	{
		text = printed ("Control/%lld", static_cast<long long> (integerOf (value)));
		return true;
	}
	bool scan (Variant& value, const String& text) const override
	{
		int64_t number = 0;
		// The prefix has to stand at the very start, and 8 is its length, so "Control/7" leaves
		// "7" to be read.
		if (text.index (String ("Control/")) != 0 || !text.subString (8).getIntValue (number))
			return false;
		value = Variant (number);
		return true;
	}
};

class ControllerValueFormatter: public Formatter
{
public:
	bool print (String& text, const Variant& value) const override
	{
		// A value from 0 to 1 is shown on a scale from 0 to 100 without a percent sign: 0.5 is
		// "50.00".
		text = printed ("%.2f", plainNumber (value) * 100. + 0.);
		return true;
	}
	bool scan (Variant& value, const String& text) const override
	{
		double number = 0.;
		if (!text.getFloatValue (number))
			return false;
		// The limits hold typed numbers to the value range: "150" gives 1 and "-5" gives 0.
		value = Variant (limited (number * 0.01, 0., 1.));
		return true;
	}
};

class PitchBendValueFormatter: public Formatter
{
public:
	bool print (String& text, const Variant& value) const override
	{
		// Maps 0 to 1 onto -100 to 100 with the rest position 0.5 at 0: 0.75 gives 150 - 100 and
		// "+50.00". The added 0 clears a negative zero.
		double bend = 200. * plainNumber (value) - 100. + 0.;
		text = printed (bend > 0. ? "+%.2f" : "%.2f", bend);
		return true;
	}
	bool scan (Variant& value, const String& text) const override
	{
		double number = 0.;
		if (!text.getFloatValue (number))
			return false;
		// Undoes the mapping of print: "50" gives 0.25 + 0.5 = 0.75.
		value = Variant (limited (number * 0.005 + 0.5, 0., 1.));
		return true;
	}
};

/** Cents as octaves, semitones and cents: 1450 is "1 oct 2.50 st". */
class PitchSemitonesFormatter: public Formatter
{
public:
	bool print (String& text, const Variant& value) const override
	{
		double cents = plainNumber (value);
		// h counts hundredths of a cent and c whole cents, both without the sign. For 1450 cents h
		// is 145000 and c is 1450.
		int64_t h = roundedOf (std::fabs (cents) * 100.);
		int64_t c = h / 100;
		String result;
		// Below one whole cent the digits read "0.00", so the minus is left out.
		if (cents < 0. && h >= 100)
			result.appendASCII ("-");
		// 120000 hundredths of a cent make an octave. For 1450 cents this writes "1 oct " and
		// leaves 250 cents for the semitones.
		if (h >= 120000)
			result.append (printed ("%lld oct ", static_cast<long long> (h / 120000)));
		// The 250 cents left split into 2 semitones and 50 cents, written "2.50 st". The part
		// after the point is padded to two digits, so 5 cents read ".05".
		result.append (
			printed ("%lld.%02lld st", static_cast<long long> ((c % 1200) / 100), static_cast<long long> (c % 100)));
		text = result;
		return true;
	}
	bool scan (Variant& value, const String& text) const override
	{
		String trimmed (text);
		trimmed.trimWhitespace ();
		trimmed.toLowercase ();
		AsciiText ascii (trimmed);
		const char* p = ascii.chars;
		// A leading "-" signs the whole value, octaves, semitones and cents.
		bool negative = *p == '-';
		double octaves = 0.;
		// An "o" after the first character marks an octave part in front of it. The check for an
		// empty text keeps the search from starting behind the closing zero.
		if (const char* o = *p ? std::strchr (p + 1, 'o') : nullptr)
		{
			int64_t count = 0;
			// The size alone is taken, as the sign is kept in negative and applied once at the
			// end.
			if (readInteger (p, count))
				octaves = std::fabs (double (count));
			p = o;
			// Skips the rest of the octave word up to the first digit of the semitones; without
			// one, the reading below fails and they stay 0.
			while (*p && !(*p >= '0' && *p <= '9'))
				p++;
		}
		double semitones = 0.;
		double rest = 0.;
		int64_t number = 0;
		const char* end = nullptr;
		if (readInteger (p, number, &end))
		{
			semitones = std::fabs (double (number));
			// The digits after the point are a whole number of cents, not a decimal fraction:
			// "2.05" adds 5 to the 200 cents of the semitones.
			if (*end == '.' && readInteger (end + 1, number))
				rest = double (number);
		}
		// For "1 oct 2.50 st" this is 1200 + 200 + 50 = 1450, the value that print made the text
		// from.
		double total = octaves * 1200. + semitones * 100. + rest;
		value = Variant (negative ? -total : total);
		return true;
	}
};

class PitchCentsFormatter: public Formatter
{
public:
	bool print (String& text, const Variant& value) const override
	{
		// Integer values are shown without decimals and others with two, so 50 is "50 ct" and 12.5
		// is "12.50 ct".
		if (value.isInt ())
			text = printed ("%lld ct", static_cast<long long> (value.getInt ()));
		else
			text = printed ("%.2f ct", plainNumber (value));
		return true;
	}
	bool scan (Variant& value, const String& text) const override
	{
		double number = 0.;
		if (!text.getFloatValue (number))
			return false;
		// The result is a floating value even for a whole number, so printing it again shows two
		// decimals.
		value = Variant (number);
		return true;
	}
};

// Registration, in this order --------------------------------------------------

FormatterFactoryOf<HexValueFormatter> hexValueFactory ("Media.HexValue");
// Each object here ties a name to a formatter class in its constructor, so the order of the lines
// is the order of registration. A name is what a caller asks for; changing one breaks its users.
FormatterFactoryOf<SampleRateFormatter> sampleRateFactory ("Media.SampleRate");
FormatterFactoryOf<SecondsFormatter> secondsFactory ("Media.Seconds");
FormatterFactoryOf<MillisecondsFormatter> millisecondsFactory ("Media.Milliseconds");
FormatterFactoryOf<LatencyFormatter> latencyFactory ("Media.Latency");
FormatterFactoryOf<BpmFormatter<true>> bpmFactory ("Media.BPM");
FormatterFactoryOf<BpmFormatter<false>> bpmValueFactory ("Media.BPMValue");
FormatterFactoryOf<TempoFormatter<true>> tempoFactory ("Media.Tempo");
FormatterFactoryOf<TempoFormatter<false>> tempoValueFactory ("Media.TempoValue");
FormatterFactoryOf<BitDepthFormatter> bitDepthFactory ("Media.BitDepth");
FormatterFactoryOf<ChannelsFormatter> channelsFactory ("Media.Channels");
FormatterFactoryOf<GainFormatter<false>> gainFactory ("Media.Gain");
FormatterFactoryOf<GainFormatter<true>> gainDbFactory ("Media.GainDB");
FormatterFactoryOf<LevelFormatter<DecibelUnit>> dbFactory ("Media.DB");
FormatterFactoryOf<LevelFormatter<LufsUnit>> lufsFactory ("Media.LUFS");
FormatterFactoryOf<RatioFormatter> ratioFactory ("Media.Ratio");
FormatterFactoryOf<StereoPanFormatter> stereoPanFactory ("Media.StereoPan");
FormatterFactoryOf<NumberFormatter> numberFactory ("Media.Number");
FormatterFactoryOf<MusicNoteFormatter> musicNoteFactory ("Media.MusicNote");
FormatterFactoryOf<MusicPadFormatter> musicPadFactory ("Media.MusicPad");
FormatterFactoryOf<MusicKeyFormatter> musicKeyFactory ("Media.MusicKey");
FormatterFactoryOf<MusicVelocityFormatter> musicVelocityFactory ("Media.MusicVelocity");
FormatterFactoryOf<MusicMidiVelocityFormatter> musicMidiVelocityFactory ("Media.MusicMIDIVelocity");
FormatterFactoryOf<MusicLengthFormatter> musicLengthFactory ("Media.MusicLength");
FormatterFactoryOf<MidiValueFormatter> midiValueFactory ("Media.MidiValue");
FormatterFactoryOf<MidiVolumeFormatter> midiVolumeFactory ("Media.MidiVolume");
FormatterFactoryOf<MidiPanFormatter> midiPanFactory ("Media.MidiPan");
FormatterFactoryOf<MidiChannelFormatter> midiChannelFactory ("Media.MidiChannel");
FormatterFactoryOf<MidiStatusFormatter> midiStatusFactory ("Media.MidiStatus");
FormatterFactoryOf<MidiControllerNameFormatter> midiControllerNameFactory ("Media.MidiControllerName");
FormatterFactoryOf<MidiControllerNumberFormatter> midiControllerNumberFactory ("Media.MidiControllerNumber");
FormatterFactoryOf<ControllerClassFormatter> controllerClassFactory ("Media.ControllerClass");
FormatterFactoryOf<ControllerValueFormatter> controllerValueFactory ("Media.ControllerValue");
FormatterFactoryOf<PitchBendValueFormatter> pitchBendValueFactory ("Media.PitchBendValue");
FormatterFactoryOf<PitchSemitonesFormatter> pitchSemitonesFactory ("Media.PitchCents.Semitones");
FormatterFactoryOf<PitchCentsFormatter> pitchCentsFactory ("Media.PitchCents");

} // namespace

// Gives callers the text of "Media.DB" without the need for a formatter or a Variant.
void formatDecibels (String& text, double decibels)
{
	formatLevel (text, decibels, DecibelUnit::kText);
}

namespace MediaFormat {

// The registered names in the order of the factories above. A formatter that is added or renamed
// there has to be changed here too, together with the array size.
const char* const kNames[36] = {"Media.HexValue",
                                "Media.SampleRate",
                                "Media.Seconds",
                                "Media.Milliseconds",
                                "Media.Latency",
                                "Media.BPM",
                                "Media.BPMValue",
                                "Media.Tempo",
                                "Media.TempoValue",
                                "Media.BitDepth",
                                "Media.Channels",
                                "Media.Gain",
                                "Media.GainDB",
                                "Media.DB",
                                "Media.LUFS",
                                "Media.Ratio",
                                "Media.StereoPan",
                                "Media.Number",
                                "Media.MusicNote",
                                "Media.MusicPad",
                                "Media.MusicKey",
                                "Media.MusicVelocity",
                                "Media.MusicMIDIVelocity",
                                "Media.MusicLength",
                                "Media.MidiValue",
                                "Media.MidiVolume",
                                "Media.MidiPan",
                                "Media.MidiChannel",
                                "Media.MidiStatus",
                                "Media.MidiControllerName",
                                "Media.MidiControllerNumber",
                                "Media.ControllerClass",
                                "Media.ControllerValue",
                                "Media.PitchBendValue",
                                "Media.PitchCents.Semitones",
                                "Media.PitchCents"};

// Names are given with sharps only; flats occur just in reading.
const char* noteName (int64_t note)
{
	static const char* const names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
	// The remainder of a negative number is negative in C++, so 12 is added: -1 becomes 11, "B".
	int64_t index = note % 12;
	return names[index < 0 ? index + 12 : index];
}

bool scanNote (int64_t& note, const String& text)
{
	if (text.isEmpty ())
		return false;
	String trimmed (text);
	trimmed.trimWhitespace ();
	trimmed.toLowercase ();
	AsciiText ascii (trimmed);
	const char* p = ascii.chars;
	// Covers the " - " that print writes for a negative note, once the blanks are trimmed.
	// Whatever follows the minus is ignored, so negative note numbers cannot be typed.
	if (*p == '-')
	{
		note = -1;
		return true;
	}
	static const char letters[] = "cdefgabh";
	// The semitone of each letter above the C. "b" and "h" both stand for 11, as the German name
	// of that note is H.
	static const int64_t classes[] = {0, 2, 4, 5, 7, 9, 11, 11};
	// strchr would also find the closing zero of letters, so an empty text is kept away from it.
	const char* letter = *p ? std::strchr (letters, *p) : nullptr;
	if (letter == nullptr)
	{
		int64_t number = 0;
		// Without a note letter the text has to be a plain note number within the MIDI range.
		if (!trimmed.getIntValue (number) || number < 0 || number > 127)
			return false;
		note = number;
		return true;
	}
	int64_t pitch = classes[letter - letters];
	const char* octaveText = p + 1;
	// The octave starts behind the accidental, or right behind the letter when there is none. The
	// search begins after the letter so that a leading "b" is not taken for a flat: "bb" is 11 - 1
	// = 10.
	if (const char* sharp = std::strchr (p + 1, '#'))
	{
		pitch++;
		octaveText = sharp + 1;
	}
	else if (const char* flat = std::strchr (p + 1, 'b'))
	{
		pitch--;
		octaveText = flat + 1;
	}
	// Stays 0 when no octave follows, so "c" alone is note 24.
	int64_t octave = 0;
	readInteger (octaveText, octave);
	// Saturating, as a text of many digits may ask for any octave.
	constexpr int64_t kLimit = INT64_MAX / 12 - 3;
	// The limit leaves 36 free below the largest integer: 24 for the octave offset and 12 for the
	// highest pitch, a raised "b". The sum below therefore cannot overflow.
	octave = octave > kLimit ? kLimit : (octave < -kLimit ? -kLimit : octave);
	// The offset of 24 puts octave -2 at note 0, as in print: "f#3" gives 6 + 36 + 24 = 66, which
	// is shown as "F# 3".
	note = pitch + octave * 12 + 24;
	return true;
}

} // namespace MediaFormat
