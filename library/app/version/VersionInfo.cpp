#include "app/VersionInfo.h"

#include "core/values/Variant.h"

#include <cmath>

namespace {

/** A scanned value as a part: an integer as it is (modulo 2^32), a real
    truncated toward zero, anything else 0. */
uint32_t toPart (const Variant& value)
{
	if (value.isInt ())
		return uint32_t (uint64_t (value.getInt ()));
	if (value.isFloat ())
	{
		double whole = std::trunc (value.getFloat ());
		// Out of range (or NaN) has no part to give.
		if (!(whole > -4294967296. && whole < 4294967296.))
			return 0;
		return uint32_t (uint64_t (int64_t (whole)));
	}
	return 0;
}

} // namespace

String VersionInfo::toString (int32_t form) const
{
	const uint32_t parts[] = {major, minor, revision, build};
	int32_t count = form == 1 ? 3 : form == 2 ? 2 : 4;
	String text;
	for (int32_t i = 0; i < count; i++)
	{
		if (i > 0)
			text.appendASCII (".");
		text.appendIntValue (int64_t (parts[i]));
	}
	return text;
}

VersionInfo VersionInfo::fromString (const String& text)
{
	Variant values[4];
	text.scanFormat (String ("%(1).%(2).%(3).%(4)"), values, 4);
	VersionInfo version;
	version.major = toPart (values[0]);
	version.minor = toPart (values[1]);
	version.revision = toPart (values[2]);
	version.build = toPart (values[3]);
	return version;
}

bool VersionInfo::isWithin (const VersionInfo& low, const VersionInfo& high) const
{
	return low.compare (*this) >= 0 && compare (high) >= 0;
}

int32_t VersionInfo::compare (const VersionInfo& other) const
{
	const uint32_t mine[] = {major, minor, revision, build};
	const uint32_t theirs[] = {other.major, other.minor, other.revision, other.build};
	for (int i = 0; i < 4; i++)
		if (mine[i] != theirs[i])
		{
			// Parts use all 32 bits: a difference beyond int32 keeps its sign.
			int64_t difference = int64_t (theirs[i]) - int64_t (mine[i]);
			if (difference > INT32_MAX)
				return INT32_MAX;
			if (difference < INT32_MIN)
				return INT32_MIN;
			return int32_t (difference);
		}
	return 0;
}
