#pragma once
// SHA-256 (FIPS 180-4) of a block: how the simulated speaker records a Wi-Fi
// password it received, so that tests can check it without it being kept.

#include <cstddef>
#include <cstdint>
#include <string>

namespace SimSpeaker {

/** The digest as 64 lower-case hexadecimal digits. */
std::string sha256Hex (const uint8_t* data, size_t length);

inline std::string sha256Hex (const std::string& text)
{
	return sha256Hex (reinterpret_cast<const uint8_t*> (text.data ()), text.size ());
}

} // namespace SimSpeaker
