#pragma once
// The text of a String as a std::string, for comparing in tests.

#include "core/values/String.h"

#include <string>

namespace TestSupport {

/** The String's ASCII form (up to 511 characters). */
inline std::string ascii (const String& s)
{
	char buffer[512];
	s.toASCII (buffer, sizeof (buffer));
	return buffer;
}

} // namespace TestSupport
