#pragma once
// The character decoders of the text encodings.

#include "textstreams/CharsetDecoder.h"

namespace Core {
namespace Text {

/** One byte per character, the byte's value: 'ASCI', 'Lat1' and every code
    without a decoder of its own. */
class SingleByteDecoder final: public CharsetDecoder
{
public:
	int32_t decodeChar (const uint8_t* bytes, int32_t count, uint32_t& codePoint) override;
};

/** UTF-8 up to six-byte sequences; overlong forms are invalid, encoded
    surrogates are taken as they are. */
class Utf8Decoder final: public CharsetDecoder
{
public:
	int32_t decodeChar (const uint8_t* bytes, int32_t count, uint32_t& codePoint) override;
};

/** UTF-16 in the byte order fixed at construction; surrogate pairs give one
    code point, a lone low surrogate is invalid. */
class Utf16Decoder final: public CharsetDecoder
{
public:
	explicit Utf16Decoder (bool bigEndian)
	: bigEndian (bigEndian)
	{}
	int32_t decodeChar (const uint8_t* bytes, int32_t count, uint32_t& codePoint) override;

private:
	bool bigEndian;
};

} // namespace Text
} // namespace Core
