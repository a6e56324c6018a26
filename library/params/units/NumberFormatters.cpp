#include "params/UnitFormatters.h"

#include "params/AppendFormat.h"

#include "core/portable/Truncate.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kTextSize = 128;

int32_t limitDigits (int32_t n)
{
	return n < 0 ? 0 : (n > 9 ? 9 : n);
}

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

void FrequencyFormatter::toString (UnitFormatContext& context) const
{
	float v = context.value;
	char buffer[kTextSize];
	buffer[0] = 0;
	// Whole kilohertz start where they no longer round down to '1 kHz', so
	// that 1499 Hz is not shown as 1 kHz.
	if (v >= (wholeNumbers ? 1500.f : 1000.f))
		appendFormat (buffer, wholeNumbers ? "%.0f kHz" : "%.02f kHz", double (v * 0.001f));
	else if (v >= 100.f)
		appendFormat (buffer, wholeNumbers ? "%.0f Hz" : "%.01f Hz", double (v));
	else
		appendFormat (buffer, wholeNumbers ? "%.0f Hz" : "%.02f Hz", double (v));
	copyOut (context, buffer);
}

bool FrequencyFormatter::fromString (UnitFormatContext& context) const
{
	float read = 0.f;
	if (!FloatFormatter::scan (read, context.text))
		return false;
	// Only a lower-case 'k' means kilo.
	if (std::strchr (context.text, 'k'))
		read *= 1000.f;
	context.value = read;
	return true;
}

// Quality ---------------------------------------------------------------------

void EqQualityFormatter::toString (UnitFormatContext& context) const
{
	char buffer[kTextSize];
	buffer[0] = 0;
	appendFormat (buffer, "%.02f", double (context.value * 2.f));
	copyOut (context, buffer);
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
: UnitFormatter (gainName (decimals, withUnit))
{
	// Decimals outside 0..9 would compose an invalid printf format.
	format[0] = 0;
	appendFormat32 (format, "%%.0%df", limitDigits (decimals));
	if (withUnit)
		appendFormat32 (format, " dB");
}

void GainFormatter::toString (UnitFormatContext& context) const
{
	char buffer[kTextSize];
	buffer[0] = 0;
	appendFormat (buffer, format, double (context.value));
	copyOut (context, buffer);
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
	if (v < 6.3168400e-8f)
	{
		copyOut (context, withUnit ? "-oo dB" : "-oo");
		return;
	}
	// One decimal, halves away from zero.
	float dB = 20.f * std::log10 (v);
	float tenths = dB * 10.f;
	int32_t steps = Core::saturateToInt32 (dB >= 0.f ? tenths + 0.5f : tenths - 0.5f);
	float rounded = float (steps) * 0.1f;
	if (rounded == 0.f)
	{
		copyOut (context, "0 dB"); // the unit even without the unit flag
		return;
	}
	char buffer[kTextSize];
	buffer[0] = 0;
	if (withUnit)
		appendFormat (buffer, rounded > 0.f ? "+%.1f dB" : "%.1f dB", double (rounded));
	else
		appendFormat (buffer, rounded > 0.f ? "+%.1f" : "%.1f", double (rounded));
	copyOut (context, buffer);
}

bool GainDbFormatter::fromString (UnitFormatContext& context) const
{
	float dB = 0.f;
	if (!FloatFormatter::scan (dB, context.text))
		return false;
	context.value = dB < -144.f ? 6.309573e-8f : std::pow (10.f, dB * 0.05f);
	return true;
}

// Ratio -----------------------------------------------------------------------

void RatioFormatter::toString (UnitFormatContext& context) const
{
	float max = context.range ? context.range[1] : 1.f;
	char buffer[kTextSize];
	buffer[0] = 0;
	if (context.value >= 50.f && context.value == max)
		appendFormat (buffer, "%s:1", "inf");
	else
		appendFormat (buffer, "%2.1f:1", double (context.value));
	copyOut (context, buffer);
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
	float distance = v < 0.5f ? 0.5f - v : v - 0.5f;
	float scale = mode == 1 ? 200.f : 100.f;
	int32_t steps = Core::saturateToInt32 (distance * scale + 0.5f);
	if (steps == 0)
	{
		copyOut (context, "< C >");
		return;
	}
	char buffer[kTextSize];
	buffer[0] = 0;
	appendFormat (buffer, v >= 0.5f ? "R %d" : "L %d", steps);
	copyOut (context, buffer);
}

// Count -----------------------------------------------------------------------

CountFormatter::CountFormatter (const char* name, int32_t digits)
: UnitFormatter (name)
{
	// Digits outside 0..9 would compose an invalid printf format.
	format[0] = 0;
	appendFormat32 (format, "%%0%dd", limitDigits (digits));
}

void CountFormatter::toString (UnitFormatContext& context) const
{
	char buffer[32];
	buffer[0] = 0;
	appendFormat32 (buffer, format, Core::saturateToInt32 (context.value));
	copyOut (context, buffer);
}

bool CountFormatter::fromString (UnitFormatContext& context) const
{
	// "%lld" as scanf reads it; strtoll saturates where scanf would be undefined.
	const char* text = context.text ? context.text : "";
	char* end = nullptr;
	long long read = std::strtoll (text, &end, 10);
	if (end == text)
		return false;
	context.value = static_cast<float> (read);
	return true;
}
