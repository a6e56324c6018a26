/*
 * Holds what the formatters share: reading a number out of a variant, where anything but an
 * integer or a float counts as 0, and writing and reading a date-time in one fixed layout that
 * does not depend on the locale.
 */
#include "storage/Formatter.h"

#include "core/portable/Truncate.h"
#include "core/values/String.h"
#include "core/values/Variant.h"
#include "storage/DateTime.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

tresult Formatter::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<RefCounted, IFormatter> (this, iid, object);
}

double Formatter::numberOf (const Variant& value)
{
	if (value.isInt ())
		return static_cast<double> (value.getInt ());
	if (value.isFloat ())
		return value.getFloat ();
	return 0.;
}

int64_t Formatter::integerOf (const Variant& value)
{
	if (value.isInt ())
		return value.getInt ();
	if (value.isFloat ())
		return Core::truncateToInt64 (value.getFloat ());
	return 0;
}

void formatDateTime (String& text, const DateTime& value)
{
	// Large enough for any field values: seven numbers of up to 11 characters, six separators and
	// the end make 84 bytes.
	char buffer[96];
	std::snprintf (buffer, sizeof (buffer), "%04d/%02d/%02d %02d:%02d:%02d.%03d", value.year, value.month, value.day,
	               value.hour, value.minute, value.second, value.ms);
	text = String (buffer);
}

bool scanDateTime (DateTime& value, const String& text)
{
	char buffer[256];
	buffer[0] = 0;
	// The buffer was made an empty string first, so it can be parsed even if nothing is written to
	// it.
	text.toASCII (buffer, sizeof (buffer));
	value = DateTime {0, 0, 0, 0, 0, 0, 0};
	// scanf's "%d" is undefined for numbers beyond int; the fields are read
	// with the same format through strtol, which saturates, by hand.
	const char* p = buffer;
	int32_t* fields[] = {&value.year, &value.month, &value.day, &value.hour, &value.minute, &value.second, &value.ms};
	const char separators[] = {'/', '/', ' ', ':', ':', '.', 0};
	// Reading stops at the first field or separator that does not fit, and the remaining fields
	// keep their 0. "2024/3/5 14:30" fills year to minute, then finds the end instead of ":" and
	// leaves second and ms at 0.
	for (int i = 0; i < 7; i++)
	{
		char* end = nullptr;
		long read = std::strtol (p, &end, 10);
		if (end == p)
			break;
		*fields[i] = read > INT32_MAX ? INT32_MAX : (read < INT32_MIN ? INT32_MIN : int32_t (read));
		p = end;
		if (i == 6)
			break;
		// A blank in the format matches any run of white space, also none.
		if (separators[i] == ' ')
		{
			while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
				p++;
			continue;
		}
		if (*p != separators[i])
			break;
		p++;
	}
	// The result does not tell whether anything was read: text without a leading number gives all
	// zeros.
	return true;
}
