#include "storage/SystemFormatters.h"

#include "core/values/Variant.h"
#include "core/portable/Truncate.h"
#include "platform/system/LocaleManager.h"
#include "storage/DateTime.h"
#include "storage/FormatterFactory.h"
#include "storage/ValueCurve.h"

#include <cstdio>

namespace {

// Every locale print fills a temporary text first and then assigns it.
template<class Print>
bool printWithLocale (String& text, Print print)
{
	ILocale* locale = GetLocaleManager ()->getCurrentLocale ();
	String temporary;
	if (locale)
		print (*locale, temporary);
	// Without a locale the text becomes empty, and the caller still reports success.
	text = temporary;
	return true;
}

// The registered names, in their registration order.
FormatterFactoryOf<DurationFormatter> durationFactory ("System.Duration");
FormatterFactoryOf<ByteSizeFormatter> byteSizeFactory ("System.ByteSize");
FormatterFactoryOf<BytesPerSecondFormatter> bytesPerSecondFactory ("System.BytesPerSecond");
FormatterFactoryOf<PercentFormatter> percentFactory ("System.Percent");
FormatterFactoryOf<DateTimeFormatter> dateTimeFactory ("System.DateTime");
// Registered without text: nothing prints or reads a portable date-time or
// a time span before now through them.
FormatterFactoryOf<SilentFormatter> portableDateTimeFactory ("System.PortableDateTime");
FormatterFactoryOf<SilentFormatter> timeAgoFactory ("System.TimeAgo");
FormatterFactoryOf<OffsetFormatter> plusOneFactory ("System.PlusOne");

} // namespace

bool PercentFormatter::print (String& text, const Variant& value) const
{
	return printPercent (text, value);
}

bool PercentFormatter::scan (Variant& value, const String& text) const
{
	return scanPercent (value, text);
}

bool PercentFormatter::printPercent (String& text, const Variant& value)
{
	double x = numberOf (value) * 100.;
	// Adding half a unit away from zero makes the truncation that follows round to the nearest
	// whole percent: 0.256 gives 25.6, then 26.1, and prints "26%"; -0.256 prints "-26%".
	x += x >= 0. ? 0.5 : -0.5;
	char buffer[32];
	std::snprintf (buffer, sizeof (buffer), "%d%%", Core::saturateToInt32 (x));
	text = String (buffer);
	return true;
}

bool PercentFormatter::scanPercent (Variant& value, const String& text)
{
	double number = 0.;
	if (!text.getFloatValue (number))
		return false;
	// Takes the number as percent, so 50 gives 0.5. There is no limit to 0..1; 250 gives 2.5.
	value = Variant (number * 0.01);
	return true;
}

bool DurationFormatter::print (String& text, const Variant& value) const
{
	double seconds = numberOf (value);
	return printWithLocale (text,
	                        [&] (ILocale& locale, String& out) { locale.printDuration (out, printFlag, seconds); });
}

bool DurationFormatter::scan (Variant& value, const String& text) const
{
	ILocale* locale = GetLocaleManager ()->getCurrentLocale ();
	double seconds = 0.;
	// Unlike printing, scanning fails when there is no locale. The value is set only on success.
	if (locale == nullptr || locale->scanDuration (seconds, text, format, 1) != kResultOk)
		return false;
	value = Variant (seconds);
	return true;
}

bool ByteSizeFormatter::print (String& text, const Variant& value) const
{
	double bytes = numberOf (value);
	return printWithLocale (text, [&] (ILocale& locale, String& out) { locale.printByteSize (out, bytes, 0); });
}

bool ByteSizeFormatter::scan (Variant& value, const String& text) const
{
	double number = 0.;
	if (!text.getFloatValue (number))
		return false;
	// The first unit found in this order counts, case-sensitively.
	if (text.index ("KB") >= 0)
		number *= 1024.;
	else if (text.index ("MB") >= 0)
		number *= 1048576.;
	else if (text.index ("GB") >= 0)
		number *= 1073741824.;
	// Units are powers of 1024: with 1.5 read and "MB" in the text the value is 1.5 * 1048576 =
	// 1572864. A number with none of the three units is taken as bytes.
	value = Variant (number);
	return true;
}

bool BytesPerSecondFormatter::print (String& text, const Variant& value) const
{
	double rate = numberOf (value);
	return printWithLocale (text, [&] (ILocale& locale, String& out) { locale.printBytesPerSecond (out, rate, 0); });
}

void formatDateTimeText (String& text, const DateTime& value, int32_t flags)
{
	ILocale* locale = GetLocaleManager ()->getCurrentLocale ();
	String result;
	// Bit 1 of the flags asks for the date and bit 2 for the time, so 3 gives both. Bit 4 is
	// handed to printDate() and has no effect without bit 1.
	if (locale && (flags & 1))
		locale->printDate (result, value.year, value.month, value.day, (flags & 4) != 0);
	if (locale && (flags & 2))
	{
		String time;
		locale->printTime (time, value.hour, value.minute, value.second, value.ms, false);
		// The blank is put in only after a date, so a time alone does not start with one.
		if (!result.isEmpty ())
			result.appendASCII (" ");
		result.append (time);
	}
	text = result;
}

bool DateTimeFormatter::print (String& text, const Variant& value) const
{
	IDateTime* dateTime = nullptr;
	IUnknown* object = value.getObject ();
	if (object == nullptr ||
	    object->queryInterface (IDateTime::kIID, reinterpret_cast<void**> (&dateTime)) != kResultOk ||
	    dateTime == nullptr)
	{
		// A value that holds no date-time object prints as empty text and counts as success.
		text.empty ();
		return true;
	}
	// These fields are what gets printed if getDateTime() leaves them untouched.
	DateTime fields {1900, 1, 1, 0, 0, 0, 0};
	dateTime->getDateTime (fields);
	// A successful queryInterface() hands over a reference, which is given back once the fields
	// are copied.
	dateTime->release ();
	formatDateTimeText (text, fields, 3);
	return true;
}

bool OffsetFormatter::print (String& text, const Variant& value) const
{
	// The value is limited to 32 bits but the sum is made in 64, so 2147483647 with an offset of 1
	// shows 2147483648 instead of overflowing. scan() subtracts the same offset: 4 shows as 5, and
	// 5 reads as 4.
	int64_t shown = int64_t (Core::saturateToInt32 (integerOf (value))) + offset;
	text.empty ();
	text.appendIntValue (shown);
	return true;
}

bool OffsetFormatter::scan (Variant& value, const String& text) const
{
	// Any text reads: one that is no number counts as 0.
	Variant read;
	read.fromString (text);
	value = Variant (int64_t (Core::saturateToInt32 (integerOf (read))) - offset);
	return true;
}

CurveFormatter::CurveFormatter (IFormatter* inner, ValueCurve* curve, bool ownsCurve)
: inner (AutoPtr<IFormatter>::shared (inner)),
  curve (curve),
  ownsCurve (ownsCurve)
{}

CurveFormatter::~CurveFormatter ()
{
	// A curve that is not owned belongs to someone else and has to outlive this formatter.
	if (ownsCurve)
		delete curve;
}

bool CurveFormatter::print (String& text, const Variant& value) const
{
	if (!inner || curve == nullptr)
		return false;
	// The value is the normalized position; the inner formatter sees only the plain value the
	// curve makes of it. scan() goes the opposite way with toNormalized().
	float plain = curve->toPlain (Core::narrowToFloat (numberOf (value)));
	return inner->print (text, Variant (double (plain)));
}

bool CurveFormatter::scan (Variant& value, const String& text) const
{
	if (!inner || curve == nullptr)
		return false;
	Variant plain;
	if (!inner->scan (plain, text))
		return false;
	value = Variant (double (curve->toNormalized (Core::narrowToFloat (numberOf (plain)))));
	return true;
}

ScaleFormatter::ScaleFormatter (double factor, double offset, IFormatter* inner)
: factor (factor),
  offset (offset),
  inner (AutoPtr<IFormatter>::shared (inner))
{}

bool ScaleFormatter::print (String& text, const Variant& value) const
{
	// With factor 100 and offset -50 a value of 0.75 is shown as 25, and scan() turns 25 back into
	// (25 + 50) / 100 = 0.75.
	double scaled = numberOf (value) * factor + offset;
	if (inner)
		return inner->print (text, Variant (scaled));
	text.appendFloatValue (scaled, 2);
	return true;
}

bool ScaleFormatter::scan (Variant& value, const String& text) const
{
	double number = 0.;
	if (inner)
	{
		Variant read;
		if (!inner->scan (read, text))
			return false;
		number = numberOf (read);
	}
	else if (!text.getFloatValue (number))
		return false;
	// A factor of 0 maps every value to the offset and has no inverse, so scanning gives 0 instead
	// of dividing by zero.
	value = Variant (factor != 0. ? (number - offset) / factor : 0.);
	return true;
}

BipolarFormatter::BipolarFormatter (IFormatter* inner)
: inner (AutoPtr<IFormatter>::shared (inner))
{}

bool BipolarFormatter::print (String& text, const Variant& value) const
{
	// Maps 0..1 to -1..1: 0 becomes -1, 0.5 becomes 0 and 0.75 becomes 0.5.
	return inner && inner->print (text, Variant (2. * numberOf (value) - 1.));
}

bool BipolarFormatter::scan (Variant& value, const String& text) const
{
	Variant read;
	if (!inner || !inner->scan (read, text))
		return false;
	double v = numberOf (read) * 0.5 + 0.5;
	// Text beyond -1..1 is accepted but limited: 3 would give 2 and is stored as 1.
	value = Variant (v < 0. ? 0. : (v > 1. ? 1. : v));
	return true;
}

bool StringListFormatter::print (String& text, const Variant& value) const
{
	int64_t index = integerOf (value);
	// An index past the end fails and leaves the text alone, while a negative one succeeds with
	// empty text. integerOf() truncates, so 1.9 picks entry 1.
	if (index >= count ())
		return false;
	if (index < 0)
		text.empty ();
	else
		text = strings[size_t (index)];
	return true;
}

bool StringListFormatter::scan (Variant& value, const String& text) const
{
	// The first match counts, so a text that occurs twice in the list always reads as the lower
	// index.
	for (int32_t i = 0; i < count (); i++)
		if (strings[size_t (i)].compare (text, false) == 0)
		{
			value = Variant (int64_t (i));
			return true;
		}
	return false;
}
