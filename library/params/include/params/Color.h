#pragma once
// Colours as text, through the graphics helper of the GUI layer. A colour is
// 32 bits holding the bytes red, green, blue and alpha in memory order, so
// that opaque black is 0xFF000000.

#include <cstdint>

class String;

namespace Color {

/** Format flag: the text carries the alpha byte ("#RRGGBBAA"). */
constexpr int32_t kWithAlpha = 1;

/** Replaces text with the colour's text, written by the graphics helper
    into a buffer of 255 bytes. */
void toString (uint32_t colour, String& text, int32_t flags);
/** True, and the colour set, when the text (cut to the 255-byte buffer with
    its terminating zero) is a colour; otherwise the colour is kept. */
bool fromString (uint32_t& colour, const String& text);

} // namespace Color
