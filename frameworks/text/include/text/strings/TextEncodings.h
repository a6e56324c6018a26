#pragma once
// Text encoding codes: four-character codes with the first letter in the
// most significant byte, as passed to every byte conversion of the strings.

#include <cstdint>

constexpr uint32_t makeFourCC (char a, char b, char c, char d)
{
	return (uint32_t (uint8_t (a)) << 24) | (uint32_t (uint8_t (b)) << 16) | (uint32_t (uint8_t (c)) << 8) |
	       uint32_t (uint8_t (d));
}

namespace TextEncoding {

constexpr uint32_t kASCII = makeFourCC ('A', 'S', 'C', 'I');    ///< US-ASCII
constexpr uint32_t kLatin1 = makeFourCC ('L', 'a', 't', '1');   ///< ISO 8859-1
constexpr uint32_t kANSI = makeFourCC ('A', 'N', 'S', 'I');     ///< Windows code page 1252
constexpr uint32_t kDOS437 = makeFourCC ('C', '4', '3', '7');   ///< DOS code page 437
constexpr uint32_t kMacRoman = makeFourCC ('M', 'a', 'c', 'R'); ///< Mac OS Roman
constexpr uint32_t kShiftJIS = makeFourCC ('S', 'J', 'I', 'S'); ///< Shift-JIS as Windows code page 932
constexpr uint32_t kUTF8 = makeFourCC ('U', 'T', 'F', '8');
constexpr uint32_t kSystem = makeFourCC ('S', 'y', 's', 't'); ///< the platform's 8-bit encoding: Mac OS Roman
constexpr uint32_t kUTF16LE = makeFourCC ('U', '1', '6', 'L');
constexpr uint32_t kUTF16BE = makeFourCC ('U', '1', '6', 'B');

} // namespace TextEncoding
