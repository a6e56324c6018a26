#pragma once
// Comparing 8-bit texts with the letters A-Z taken as a-z, whatever the
// process locale: names, keys and identities, never user text.

namespace Core {

inline char toAsciiLower (char c)
{
	return c >= 'A' && c <= 'Z' ? char (c + ('a' - 'A')) : c;
}

/** Like strcmp, with ASCII letters compared without their case. */
inline int compareIgnoringAsciiCase (const char* a, const char* b)
{
	for (;; a++, b++)
	{
		unsigned char x = static_cast<unsigned char> (toAsciiLower (*a));
		unsigned char y = static_cast<unsigned char> (toAsciiLower (*b));
		if (x != y || x == 0)
			return int (x) - int (y);
	}
}

inline bool equalsIgnoringAsciiCase (const char* a, const char* b)
{
	return compareIgnoringAsciiCase (a, b) == 0;
}

} // namespace Core
