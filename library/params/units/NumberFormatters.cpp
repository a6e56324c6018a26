/*
 * Turns unit values into display text and back for frequency, equalizer quality, gain, ratio, pan
 * and counts. A toString reads context.value, builds the text and passes it to copyOut. A
 * fromString parses context.text and returns false when no number can be read, otherwise it leaves
 * the converted number in context.value. Where the text uses another scale than the stored value,
 * both directions must keep matching factors.
 */
#include "params/UnitFormatters.h"

#include "core/portable/Truncate.h"
#include "storage/NumberText.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

int32_t limitDigits (int32_t n)
{
	return n < 0 ? 0 : (n > 9 ? 9 : n);
}

// Only 0, 1 and 2 decimals have a name. Other counts give null here, though limitDigits still
// accepts up to 9 for the output.
const char* gainName (int32_t decimals, bool withUnit)
{
	switch (decimals)
	{
	case 2:
		return withUnit ? "gain" : "gain.value";
	case 1:
		return withUnit ? "gain.1" : "gain.1.value";
	case 0:
		return withUnit ? "gain.0" : "gain.0.value";
	default:
		return nullptr;
	}
}

} // namespace

// Frequency -------------------------------------------------------------------

FrequencyFormatter::FrequencyFormatter (bool wholeNumbers)
: UnitFormatter (wholeNumbers ? "freq.0" : "freq"),
  wholeNumbers (wholeNumbers)
{}

// The unit is chosen from the unrounded value: 1234 is shown as 1.23 kHz, 440 with one decimal and
// 50 with two, unless wholeNumbers drops the decimals.
void FrequencyFormatter::toString (UnitFormatContext& context) const
{
	float v = context.value;
	NumberText text;
	// Whole kilohertz start where they no longer round down to '1 kHz', so
	// that 1499 Hz is not shown as 1 kHz.
	if (v >= (wholeNumbers ? 1500.f : 1000.f))
		text.appendFixed (double (v * 0.001f), wholeNumbers ? 0 : 2).append (" kHz");
	else if (v >= 100.f)
		text.appendFixed (double (v), wholeNumbers ? 0 : 1).append (" Hz");
	else
		text.appendFixed (double (v), wholeNumbers ? 0 : 2).append (" Hz");
	copyOut (context, text.get ());
}

bool FrequencyFormatter::fromString (UnitFormatContext& context) const
{
	float read = 0.f;
	if (!FloatFormatter::scan (read, context.text))
		return false;
	// Only a lower-case 'k' means kilo.
	if (std::strchr (context.text, 'k'))
		read *= 1000.f;
	// Stored in hertz: "2.5k" has become 2500 by now, while "2.5K" stays 2.5.
	context.value = read;
	return true;
}

// Quality ---------------------------------------------------------------------

void EqQualityFormatter::toString (UnitFormatContext& context) const
{
	NumberText text;
	// The text shows twice the stored value, so 0.7 appears as 1.40, and fromString halves it
	// again.
	text.appendFixed (double (context.value * 2.f), 2);
	copyOut (context, text.get ());
}

bool EqQualityFormatter::fromString (UnitFormatContext& context) const
{
	float read = 0.f;
	if (!FloatFormatter::scan (read, context.text))
		return false;
	context.value = read * 0.5f;
	return true;
}

// Gain in dB ------------------------------------------------------------------

GainFormatter::GainFormatter (int32_t decimals, bool withUnit)
: UnitFormatter (gainName (decimals, withUnit)),
  decimals (limitDigits (decimals)),
  withUnit (withUnit)
{}

void GainFormatter::toString (UnitFormatContext& context) const
{
	NumberText text;
	text.appendFixed (double (context.value), decimals);
	if (withUnit)
		text.append (" dB");
	copyOut (context, text.get ());
}

bool GainFormatter::fromString (UnitFormatContext& context) const
{
	return FloatFormatter::scan (context.value, context.text);
}

// Linear gain shown in dB -----------------------------------------------------

GainDbFormatter::GainDbFormatter (bool withUnit)
: UnitFormatter (withUnit ? "gain.db" : "gain.db.value"),
  withUnit (withUnit)
{}

void GainDbFormatter::toString (UnitFormatContext& context) const
{
	float v = context.value;
	// This catches zero and negative values before the logarithm. The limit lies just above the
	// 6.309573e-8 that fromString stores for inputs below -144 dB, so such a value is shown as -oo
	// again.
	if (v < 6.3168400e-8f)
	{
		copyOut (context, withUnit ? "-oo dB" : "-oo");
		return;
	}
	// One decimal, halves away from zero.
	float dB = 20.f * std::log10 (v);
	float tenths = dB * 10.f;
	// Truncating after adding a half with the sign of dB rounds to tenths: 0.5 is about -6.02 dB,
	// giving -60.7, then -60 and finally -6.0.
	int32_t steps = Core::saturateToInt32 (dB >= 0.f ? tenths + 0.5f : tenths - 0.5f);
	float rounded = float (steps) * 0.1f;
	// Values within about 0.05 dB of zero come out as zero steps and get this fixed text.
	if (rounded == 0.f)
	{
		copyOut (context, "0 dB"); // the unit even without the unit flag
		return;
	}
	NumberText text;
	text.append (rounded > 0.f ? "+" : "").appendFixed (double (rounded), 1);
	if (withUnit)
		text.append (" dB");
	copyOut (context, text.get ());
}

bool GainDbFormatter::fromString (UnitFormatContext& context) const
{
	float dB = 0.f;
	if (!FloatFormatter::scan (dB, context.text))
		return false;
	// The factor 0.05 is the division by 20: -6 gives about 0.501.
	context.value = dB < -144.f ? 6.309573e-8f : std::pow (10.f, dB * 0.05f);
	return true;
}

// Ratio -----------------------------------------------------------------------

void RatioFormatter::toString (UnitFormatContext& context) const
{
	// Without a range max is 1, below the 50 that "inf" needs, so "inf" is then neither shown nor
	// accepted as the maximum.
	float max = context.range ? context.range[1] : 1.f;
	// With a maximum of 100 the value 100 is shown as inf:1; with a maximum of 20 the top value
	// stays a number.
	if (context.value >= 50.f && context.value == max)
	{
		copyOut (context, "inf:1");
		return;
	}
	NumberText text;
	text.appendFixed (double (context.value), 1, 2).append (":1");
	copyOut (context, text.get ());
}

bool RatioFormatter::fromString (UnitFormatContext& context) const
{
	float max = context.range ? context.range[1] : 1.f;
	if (context.text && std::strstr (context.text, "inf") && max >= 50.f)
	{
		context.value = max;
		return true;
	}
	float read = 0.f;
	if (!FloatFormatter::scan (read, context.text))
		return false;
	context.value = read;
	return true;
}

// Pan -------------------------------------------------------------------------

PanFormatter::PanFormatter (int32_t mode)
: UnitFormatter (mode == 0 ? "pan" : (mode == 1 ? "pan.100" : nullptr)),
  mode (mode)
{}

void PanFormatter::toString (UnitFormatContext& context) const
{
	float v = context.value;
	if (mode != 0 && (v <= 0.f || v >= 1.f))
	{
		copyOut (context, v <= 0.f ? "< L >" : "< R >");
		return;
	}
	// The number is the distance from the centre: 0.25 gives L 25 in mode 0 and L 50 in mode 1,
	// where the scale is doubled.
	float distance = v < 0.5f ? 0.5f - v : v - 0.5f;
	float scale = mode == 1 ? 200.f : 100.f;
	int32_t steps = Core::saturateToInt32 (distance * scale + 0.5f);
	if (steps == 0)
	{
		copyOut (context, "< C >");
		return;
	}
	NumberText text;
	text.append (v >= 0.5f ? "R " : "L ").appendInteger (steps);
	copyOut (context, text.get ());
}

// Count -----------------------------------------------------------------------

CountFormatter::CountFormatter (const char* name, int32_t digits)
: UnitFormatter (name),
  digits (limitDigits (digits))
{}

void CountFormatter::toString (UnitFormatContext& context) const
{
	NumberText text;
	text.appendInteger (Core::saturateToInt32 (context.value), digits);
	copyOut (context, text.get ());
}

bool CountFormatter::fromString (UnitFormatContext& context) const
{
	// "%lld" as scanf reads it; strtoll saturates where scanf would be undefined.
	const char* text = context.text ? context.text : "";
	char* end = nullptr;
	long long read = std::strtoll (text, &end, 10);
	// No digits were read, which includes a null text, as it is replaced by an empty one. Text
	// after the number is ignored, so "12 x" gives 12.
	if (end == text)
		return false;
	// A float holds every whole number exactly only up to 16777216, so larger counts may be
	// rounded.
	context.value = static_cast<float> (read);
	return true;
}
