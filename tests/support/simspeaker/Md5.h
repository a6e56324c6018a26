#pragma once
// MD5 (RFC 1321) of a block, as the checksum file of a firmware set holds it.

#include <cstdint>
#include <string>

namespace SimSpeaker {

/** The digest as 32 lower-case hexadecimal digits. */
std::string md5Hex (const uint8_t* data, size_t length);

} // namespace SimSpeaker
