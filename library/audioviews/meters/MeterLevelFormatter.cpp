/*
 * Prints a level as text, with a minus and an infinity sign for anything at or below the floor.
 */
#include "audioviews/meters/MeterLevelFormatter.h"

#include "core/portable/Truncate.h"
#include "core/values/String.h"
#include "text/strings/TextEncodings.h"

#include <cstdio>

namespace {

/** Enough for the 39 digits of the largest float and any sensible decimals. */
constexpr int32_t kMaxDecimals = 20;

} // namespace

bool MeterLevelFormatter::print (String& text, const Variant& value) const
{
	float level = Core::narrowToFloat (numberOf (value));
	// Written as a negation so that NaN is caught too.
	if (!(level > floor))
	{
		text = String (TextEncoding::kUTF8, "-\xE2\x88\x9E");
		return true;
	}
	int32_t places = decimals;
	// With automatic decimals, -9.5 prints as -9.50, -10 as -10.0 and -100 as -100.
	if (places < 0)
		places = level > -10.f ? 2 : (level > -100.f ? 1 : 0);
	if (places > kMaxDecimals)
		places = kMaxDecimals;
	char buffer[80];
	std::snprintf (buffer, sizeof (buffer), "%.*f", int (places), double (level));
	text = String (buffer);
	return true;
}
