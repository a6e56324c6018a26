#pragma once
// Bounded printf-style appends to fixed texts, as the unit formatters build
// their texts: nothing is allocated and nothing is written past the text.
// Numbers are written as in the C locale.

#include <cstdint>

/** Appends the formatted text to a 128-byte text: at most 127 characters are
    kept in all, always terminated. An empty result, a destination already
    holding 127 characters, or a null destination or format changes nothing.
    Answers the destination. */
char* appendFormat (char* destination, const char* format, ...) __attribute__ ((format (printf, 2, 3)));

/** The same for a 32-byte text: at most 31 characters. */
char* appendFormat32 (char* destination, const char* format, ...) __attribute__ ((format (printf, 2, 3)));
