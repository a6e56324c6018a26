#pragma once
// A four-part version number and its text form "%(1).%(2).%(3).%(4)".

#include "core/values/String.h"

#include <cstdint>

struct VersionInfo
{
	uint32_t major = 0;
	uint32_t minor = 0;
	uint32_t revision = 0;
	uint32_t build = 0;

	/** Form 1: "major.minor.revision"; form 2: "major.minor"; any other: all four parts. */
	String toString (int32_t form = 0) const;
	/** Reads "%(1).%(2).%(3).%(4)" from the start of the text; a part that is
	    missing or not a number is 0. */
	static VersionInfo fromString (const String& text);

	/** low <= this <= high, part by part from major to build. */
	bool isWithin (const VersionInfo& low, const VersionInfo& high) const;
	/** other minus this at the first part in which they differ (held to the
	    int32 range, the sign kept); 0 when all four are equal. */
	int32_t compare (const VersionInfo& other) const;
};
