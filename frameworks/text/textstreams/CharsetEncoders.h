#pragma once
// The character encoders of the text encodings.

#include "textstreams/CharsetEncoder.h"

namespace Core {
namespace Text {

/** Characters below 128 as one byte, all others as "?": 'ASCI' and every
    code without an encoder of its own. */
class AsciiEncoder final: public CharsetEncoder
{
public:
	int32_t encodeChar (uint32_t codePoint, uint8_t* bytes, int32_t space) override;
};

/** Characters below 256 as one byte, all others as "?". */
class Latin1Encoder final: public CharsetEncoder
{
public:
	int32_t encodeChar (uint32_t codePoint, uint8_t* bytes, int32_t space) override;
};

/** UTF-8 of up to six bytes; values with the top bit set cannot be encoded. */
class Utf8Encoder final: public CharsetEncoder
{
public:
	int32_t encodeChar (uint32_t codePoint, uint8_t* bytes, int32_t space) override;
	/** As the base, with ASCII taken without a call per character. */
	tresult transform (const TransformBlock& block, int32_t& consumed, int32_t& produced) override;
};

/** UTF-16 in the byte order fixed at construction; surrogate values and
    values above U+10FFFF cannot be encoded. */
class Utf16Encoder final: public CharsetEncoder
{
public:
	explicit Utf16Encoder (bool bigEndian)
	: bigEndian (bigEndian)
	{}
	int32_t encodeChar (uint32_t codePoint, uint8_t* bytes, int32_t space) override;

private:
	bool bigEndian;
};

} // namespace Text
} // namespace Core
