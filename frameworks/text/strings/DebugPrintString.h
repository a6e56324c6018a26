#pragma once
// Prints a String through the platform debug output.

class String;

namespace Core {
namespace Platform {

/** Converts the text to UTF-8 and prints it; an empty text prints nothing. */
void debugPrintString (const String& text);

} // namespace Platform
} // namespace Core
