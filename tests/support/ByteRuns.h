#pragma once
// Byte runs for tests that build wire data by hand.

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace TestSupport {

/** The parts one after the other. */
inline std::vector<uint8_t> concat (std::initializer_list<std::vector<uint8_t>> parts)
{
	std::vector<uint8_t> all;
	for (const std::vector<uint8_t>& part : parts)
		all.insert (all.end (), part.begin (), part.end ());
	return all;
}

} // namespace TestSupport
