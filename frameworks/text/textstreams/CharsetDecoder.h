#pragma once
// Base of the character decoders: a data transformer from the bytes of one
// text encoding to 32-bit code points in machine order. Each decoder adds
// the decoding of one character.

#include "textstreams/CharsetTransformer.h"

namespace Core {
namespace Text {

class CharsetDecoder: public CharsetTransformer
{
public:
	static constexpr int32_t kInvalid = -1;

	/** Decodes one character from count bytes: the number of bytes used, 0
	    when more bytes are needed, kInvalid for a byte sequence that is no
	    character. */
	virtual int32_t decodeChar (const uint8_t* bytes, int32_t count, uint32_t& codePoint) = 0;

	/** Decodes while four bytes of output remain, up to the first character
	    that needs more input or is invalid; always 0. */
	tresult transform (const TransformBlock& block, int32_t& consumed, int32_t& produced) override;
};

/** Creates the decoder of an encoding ('UTF8', 'U16L', 'U16B'; single bytes for every other code). */
CharsetDecoder* createDecoder (uint32_t encoding);

} // namespace Text
} // namespace Core
