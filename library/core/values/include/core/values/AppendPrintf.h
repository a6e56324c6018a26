#pragma once
// printf-style text appended to an 8-bit text, for code that builds names
// and messages piece by piece.

#include "core/values/CString.h"

/** printf into a buffer of 4095 bytes (at most 4094 characters), then
    appended to the target; the target is handed back. */
MutableCString& appendPrintf (MutableCString& target, const char* format, ...) __attribute__ ((format (printf, 2, 3)));
