#include "params/UnitFormatters.h"

#include "core/portable/Truncate.h"
#include "storage/NumberText.h"

#include <cmath>
#include <cstring>

// Time in seconds ---------------------------------------------------------------

void TimeFormatter::toString (UnitFormatContext& context) const
{
	float v = context.value;
	NumberText text;
	if (v < 0.01f)
		text.appendFixed (double (v * 1000.f), 2, 1).append (" ms");
	else if (v < 0.1f)
		text.appendFixed (double (v * 1000.f), 1, 2).append (" ms");
	else if (v < 1.f)
		text.appendFixed (double (v * 1000.f), 0, 3).append (" ms");
	else
		text.appendFixed (double (v), 2, 1).append (" s");
	copyOut (context, text.get ());
}

bool TimeFormatter::fromString (UnitFormatContext& context) const
{
	float read = 0.f;
	if (!FloatFormatter::scan (read, context.text))
		return false;
	// "ms" first; any other 's' means seconds; a bare number is milliseconds.
	bool seconds = std::strstr (context.text, "ms") == nullptr && std::strchr (context.text, 's') != nullptr;
	context.value = seconds ? read : read * 0.001f;
	return true;
}

// Milliseconds ------------------------------------------------------------------

void MillisecondsFormatter::toString (UnitFormatContext& context) const
{
	float v = context.value;
	NumberText text;
	if (fine)
		text.appendFixed (double (v), v >= 10.f ? 2 : 3);
	else if (v >= 1.f || v <= -1.f)
		text.appendFixed (double (v), 1);
	else
	{
		// Tenths cut toward zero, the sign in front: -0.57 gives "-0.5".
		int32_t tenths = Core::saturateToInt32 (v * 10.f);
		text.append (tenths < 0 ? "-0." : "0.").appendInteger (tenths < 0 ? -tenths : tenths);
	}
	text.append (" ms");
	copyOut (context, text.get ());
}

bool MillisecondsFormatter::fromString (UnitFormatContext& context) const
{
	return FloatFormatter::scan (context.value, context.text);
}

// Tempo -------------------------------------------------------------------------

BpmFormatter::BpmFormatter (bool withUnit)
: UnitFormatter (withUnit ? "bpm" : "bpm.value"),
  withUnit (withUnit)
{}

void BpmFormatter::toString (UnitFormatContext& context) const
{
	// Four decimals, rounded up from the half (down for negative tempos).
	float v = context.value;
	float w = 10000.f * v;
	double steps = v >= 0.f ? std::floor (double (w) + 0.5) : std::floor (double (w) - 0.5);
	NumberText text;
	if (std::fabs (steps) < 1e14)
	{
		// Whole ten-thousandths: "%.4lf" of steps * 0.0001 gives these digits
		// (its error stays far below half a step here), and integers print
		// faster than floating point.
		auto n = static_cast<long long> (steps);
		unsigned long long magnitude = n < 0 ? 0ull - static_cast<unsigned long long> (n) : n;
		text.append (n < 0 ? "-" : "").appendUnsigned (magnitude / 10000).append (".");
		text.appendUnsigned (magnitude % 10000, 4);
	}
	else
		text.appendFixed (steps * 0.0001, 4);
	// At most two trailing zeros go, so that two decimals remain.
	int32_t length = text.getLength ();
	for (int i = 0; i < 2 && length > 0 && text.get ()[length - 1] == '0'; i++)
		length--;
	text.cut (length);
	if (withUnit)
		text.append (" BPM");
	copyOut (context, text.get ());
}

bool BpmFormatter::fromString (UnitFormatContext& context) const
{
	return FloatFormatter::scan (context.value, context.text);
}

// Registration ------------------------------------------------------------------

namespace {

struct SecondGroup
{
	FrequencyFormatter freq {false};
	FrequencyFormatter freq0 {true};
	EqQualityFormatter eqq {"eqq"};
	GainFormatter gain {2, true};
	GainFormatter gain0 {0, true};
	GainFormatter gain1 {1, true};
	GainFormatter gain0Value {0, false};
	GainFormatter gain1Value {1, false};
	GainFormatter gainValue {2, false};
	GainDbFormatter gainDb {true};
	GainDbFormatter gainDbValue {false};
	TimeFormatter time {"time"};
	MillisecondsFormatter ms {"ms", false};
	MillisecondsFormatter msFine {"ms.fine", true};
	RatioFormatter ratio {"ratio"};
	PanFormatter pan {0};
	PanFormatter pan100 {1};
	BpmFormatter bpm {true};
	BpmFormatter bpmValue {false};
	CountFormatter count {"count", 4};
};

// Made on first use, so that the order against other initializers does not matter.
SecondGroup& secondGroup ()
{
	static SecondGroup group;
	return group;
}

// The second group, entered while the program loads, in this order.
const bool registerUnitFormatters = [] {
	SecondGroup& g = secondGroup ();
	UnitFormatter* const order[] = {&g.freq,        &g.freq0,      &g.eqq,        &g.gain,      &g.gain0,
	                                &g.gain1,       &g.gain0Value, &g.gain1Value, &g.gainValue, &g.gainDb,
	                                &g.gainDbValue, &g.time,       &g.ms,         &g.msFine,    &g.ratio,
	                                &g.pan,         &g.pan100,     &g.bpm,        &g.bpmValue,  &g.count};
	for (UnitFormatter* formatter : order)
		UnitFormatterRegistry::add (formatter);
	return true;
}();

} // namespace

const MillisecondsFormatter& MillisecondsFormatter::getInstance (bool fine)
{
	return fine ? secondGroup ().msFine : secondGroup ().ms;
}
