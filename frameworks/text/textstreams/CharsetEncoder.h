#pragma once
// Base of the character encoders: a data transformer from 32-bit code points
// in machine order to the bytes of one text encoding. Each encoder adds the
// encoding of one character.

#include "textstreams/CharsetTransformer.h"

namespace Core {
namespace Text {

class CharsetEncoder: public CharsetTransformer
{
public:
	static constexpr int32_t kUnencodable = -1;

	/** Encodes one code point into at most space bytes: the number written,
	    0 when the space is too small, kUnencodable when the encoding cannot
	    carry it. */
	virtual int32_t encodeChar (uint32_t codePoint, uint8_t* bytes, int32_t space) = 0;

	/** Encodes every whole code point of the input; one that cannot be
	    encoded becomes U+FFFD. 0x80004005 when the output space runs out. */
	tresult transform (const TransformBlock& block, int32_t& consumed, int32_t& produced) override;
};

/** Creates the encoder of an encoding ('Lat1', 'UTF8', 'U16L', 'U16B';
    ASCII for 'ASCI' and every other code). */
CharsetEncoder* createEncoder (uint32_t encoding);

} // namespace Text
} // namespace Core
