#pragma once
// Conversion between UTF-16 units and the byte encodings of the string
// object. ASCII, Latin-1, UTF-8 and UTF-16 are converted directly; the
// Windows, DOS, Mac and Shift-JIS code pages use mapping tables that are
// read from the C library's iconv the first time each is needed.

#include "text/strings/IString.h"

#include <cstdint>
#include <vector>

namespace Core {
namespace Text {

namespace TextEncodingConverter {

/** True for the encodings that convert to and from 8-bit text ('ASCI',
    'Lat1', 'ANSI', 'C437', 'MacR', 'SJIS', 'UTF8', 'Syst'). */
bool isByteEncoding (uint32_t encoding);

/** Appends the characters of length bytes to out. Strict: false (out
    unchanged) at the first byte sequence that is not valid in the encoding;
    otherwise such sequences become U+FFFD. Unknown codes read as Mac OS Roman. */
bool decode (uint32_t encoding, const uint8_t* bytes, int32_t length, bool strict, std::vector<uchar>& out);

/** Writes the characters of units into buffer, at most capacity bytes,
    stopping before the first character that does not fit whole. Lossy:
    characters the encoding lacks (and lone surrogates) become "?"; otherwise
    such a character makes the result -1. Returns the number of bytes written.
    Unknown codes write Mac OS Roman. consumed, when given, receives the
    number of units converted. */
int32_t encode (uint32_t encoding, const uchar* units, int32_t count, uint8_t* buffer, int32_t capacity, bool lossy,
                int32_t* consumed = nullptr);

} // namespace TextEncodingConverter

} // namespace Text
} // namespace Core
