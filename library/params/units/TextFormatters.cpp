/*
 * Turns switch states and channel numbers into display text, and switch text back into values.
 * Both directions work on one context: toString reads its value and hands the text to copyOut,
 * while fromString reads its text and sets the value, or answers false.
 */
#include "params/UnitFormatters.h"

#include "core/portable/AsciiCase.h"
#include "core/portable/Truncate.h"
#include "storage/NumberText.h"
#include "storage/UnitFormatter.h"

#include <cmath>
#include <cstring>

void BooleanTextFormatter::toString (UnitFormatContext& context) const
{
	// NaN compares unequal to 0, so without the second test it would show as on.
	bool on = context.value != 0.f && !std::isnan (context.value);
	copyOut (context, on ? trueText : falseText);
}

bool BooleanTextFormatter::fromString (UnitFormatContext& context) const
{
	const char* text = context.text ? context.text : "";
	// Case does not matter for the two words. Text that matches nothing leaves the context's value
	// as it was.
	if (Core::equalsIgnoringAsciiCase (text, trueText) || std::strcmp (text, "1") == 0)
		context.value = 1.f;
	else if (Core::equalsIgnoringAsciiCase (text, falseText) || std::strcmp (text, "0") == 0)
		context.value = 0.f;
	else
		return false;
	return true;
}

void ChannelNameFormatter::toString (UnitFormatContext& context) const
{
	if (context.value == 0.f || std::isnan (context.value))
	{
		copyOut (context, "Off");
		return;
	}
	NumberText text;
	// The fraction is cut off: 2.9 gives "Ch 2" and 0.5 gives "Ch 0", since "Off" needs exactly 0
	// or NaN.
	text.append ("Ch ").appendInteger (Core::saturateToInt32 (context.value));
	copyOut (context, text.get ());
}

// Does nothing when called, but a reference to it makes the linker take this object file, and the
// initializer below, from a static library.
void linkUnitFormatters () {}

namespace {

// The first group, entered while the program loads. The formatters are made
// on first use, so the order against other initializers does not matter.
const bool registerUnitFormatters = [] {
	static BooleanTextFormatter onOff ("onoff", "On", "Off");
	static BooleanTextFormatter yesNo ("yesno", "Yes", "No");
	static BooleanTextFormatter lowHigh ("lowhigh", "High", "Low");
	static IntUnitFormatter fahrenheit ("fahrenheit", "F");
	static IntUnitFormatter celsius ("celsius", "C");
	static ChannelNameFormatter channelName ("ch_name");
	UnitFormatter* const order[] = {&onOff, &yesNo, &lowHigh, &fahrenheit, &celsius, &channelName};
	for (UnitFormatter* formatter : order)
		UnitFormatterRegistry::add (formatter);
	return true;
}();

} // namespace
