#pragma once
// The table behind replaceSpecialCharacters: typographic quotes and accents,
// and accented Latin-1 letters, each with its plain ASCII stand-in.

#include "text/strings/IString.h"

namespace Core {
namespace Text {

namespace SpecialCharacters {

/** The ASCII replacement of a unit (one character, two for the German
    umlauts and sharp s), or null when the table doesn't list it. */
const char* lookup (uchar unit);

} // namespace SpecialCharacters

} // namespace Text
} // namespace Core
