#pragma once
// The base-16, base-32 and base-64 codings (RFC 4648, standard alphabets).
// A block is the smallest whole number of bytes whose bits the symbol width
// divides; the alphabet text starts with the pad character.

#include <cstdint>

namespace Core {
namespace Text {

struct BaseNCoding
{
	BaseNCoding (int32_t bitsPerSymbol, int32_t bytesPerBlock, int32_t symbolsPerBlock, const char* alphabet,
	             bool ignoresCase);

	int32_t bitsPerSymbol;
	int32_t bytesPerBlock;
	int32_t symbolsPerBlock;
	const char* alphabet; ///< pad character, then the symbols
	bool ignoresCase;     ///< the decoder reads lower-case letters as upper-case
	uint8_t values[256];  ///< the value of each character, 0 outside the alphabet

	static constexpr int32_t kMaxBytesPerBlock = 5;
	static constexpr int32_t kMaxSymbolsPerBlock = 8;

	char padCharacter () const { return alphabet[0]; }
	char symbol (uint32_t value) const { return alphabet[value + 1]; }
	/** The value of a symbol character; 0 for a character outside the alphabet. */
	uint32_t valueOf (char c) const { return values[static_cast<uint8_t> (c)]; }

	static const BaseNCoding kBase16;
	static const BaseNCoding kBase32;
	static const BaseNCoding kBase64;
};

} // namespace Text
} // namespace Core
