#pragma once
// The UTF-16 units of a String, counted and converted the way drawing needs
// them: a surrogate pair is one character, a surrogate without its partner is
// one character too and becomes U+FFFD in UTF-8, so any text converts.

#include "core/values/String.h"

#include <cstddef>
#include <string>
#include <vector>

namespace TextUnits {

/** Every unit of the text, embedded zeros included. */
std::u16string read (const String& text);

/** Offsets of the characters' starts and the text's end: 0, ..., size. */
std::vector<size_t> boundaries (const std::u16string& units);

/** UTF-8 of the units [begin, end), zero units left out (drawing stops at
    them), then suffix. */
std::string toUtf8 (const std::u16string& units, size_t begin, size_t end, const char* suffix = "");

} // namespace TextUnits
