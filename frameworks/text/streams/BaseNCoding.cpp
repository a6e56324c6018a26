/*
 * Defines the three codings and builds for each the table that turns a character back into its
 * value. Base-16 and base-32 also enter the lower-case letters, so that a and A both give 10 in
 * base-16; in base-64 they are different symbols.
 */
#include "streams/BaseNCoding.h"

namespace Core {
namespace Text {

const BaseNCoding BaseNCoding::kBase16 {4, 1, 2, "=0123456789ABCDEF", true};
const BaseNCoding BaseNCoding::kBase32 {5, 5, 8, "=ABCDEFGHIJKLMNOPQRSTUVWXYZ234567", true};
const BaseNCoding BaseNCoding::kBase64 {6, 3, 4, "=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/",
                                        false};

BaseNCoding::BaseNCoding (int32_t bits, int32_t bytes, int32_t symbols, const char* text, bool caseless)
: bitsPerSymbol (bits),
  bytesPerBlock (bytes),
  symbolsPerBlock (symbols),
  alphabet (text),
  ignoresCase (caseless),
  values {}
{
	for (uint32_t value = 0; value < (1u << bits); value++)
	{
		// The symbols begin at index 1, behind the pad character.
		auto c = static_cast<uint8_t> (alphabet[value + 1]);
		values[c] = uint8_t (value);
		if (ignoresCase && c >= 'A' && c <= 'Z')
			values[c - 'A' + 'a'] = uint8_t (value);
	}
}

} // namespace Text
} // namespace Core
