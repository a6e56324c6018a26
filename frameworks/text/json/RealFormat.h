#pragma once
// The text of a real as the JSON writer gives it, without going through the
// general-purpose formatting of the standard library for the common values.

#include <cstdint>

namespace Core {
namespace Text {
namespace Json {

/** Writes the real as printf's "%.1f" when it is a whole number, else as
    "%.50g" (the exact binary value rounded half to even to 50 significant
    digits, trailing zeros removed), both in the C locale; "null" when it is
    not finite. Answers the length; never writes more than 400 bytes. */
int32_t formatReal (double value, char* text);

} // namespace Json
} // namespace Text
} // namespace Core
