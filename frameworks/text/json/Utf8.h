#pragma once
// UTF-8 helpers of the JSON and UBJSON readers.

#include <cstdint>

namespace Core {
namespace Text {
namespace Json {
namespace Utf8 {

/** True when the bytes are well-formed UTF-8: no stray continuation bytes,
    no overlong forms, no encoded surrogates, nothing above U+10FFFF. */
bool isValid (const char* text, int32_t length);

/** Writes the code point's UTF-8 form (1 to 4 bytes) and answers its length. */
int32_t encode (uint32_t codePoint, char bytes[4]);

} // namespace Utf8
} // namespace Json
} // namespace Text
} // namespace Core
