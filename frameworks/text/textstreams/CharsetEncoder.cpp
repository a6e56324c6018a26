/*
 * Turns 32-bit code points into the bytes of one encoding. createEncoder picks the class, and
 * transform takes four input bytes at a time, calls encodeChar and counts a code point as consumed
 * only once its bytes are written. Utf8Encoder puts a short path for ASCII in front of that loop
 * and hands it the rest one by one. Leftover input of fewer than four bytes stays unconsumed.
 */
#include "textstreams/CharsetEncoder.h"
#include "textstreams/CharsetEncoders.h"
#include "text/strings/TextEncodings.h"

#include <cstring>
#include <new>

namespace Core {
namespace Text {

tresult CharsetEncoder::transform (const TransformBlock& block, int32_t& consumed, int32_t& produced)
{
	consumed = 0;
	produced = 0;
	while (block.inputLength - consumed >= 4)
	{
		uint32_t codePoint = 0;
		std::memcpy (&codePoint, block.input + consumed, 4);
		uint8_t* out = block.output + produced;
		const int32_t space = block.outputLength - produced;
		int32_t written = encodeChar (codePoint, out, space);
		// The replacement goes to the same place, as nothing was written there. The ASCII and
		// Latin-1 encoders never get here, because they write a question mark themselves.
		if (written == kUnencodable)
			written = encodeChar (0xFFFD, out, space);
		// consumed and produced still describe the code points finished so far, so the caller can
		// continue from there with new output space.
		if (written <= 0)
			return kResultFailed;
		consumed += 4;
		produced += written;
	}
	return kResultOk;
}

CharsetEncoder* createEncoder (uint32_t encoding)
{
	switch (encoding)
	{
	case TextEncoding::kLatin1:
		return new (std::nothrow) Latin1Encoder;
	case TextEncoding::kUTF8:
		return new (std::nothrow) Utf8Encoder;
	case TextEncoding::kUTF16LE:
		return new (std::nothrow) Utf16Encoder (false);
	case TextEncoding::kUTF16BE:
		return new (std::nothrow) Utf16Encoder (true);
	default:
		return new (std::nothrow) AsciiEncoder;
	}
}

// Encoders -------------------------------------------------------------------

int32_t AsciiEncoder::encodeChar (uint32_t codePoint, uint8_t* bytes, int32_t space)
{
	if (space < 1)
		return 0;
	bytes[0] = codePoint < 0x80 ? uint8_t (codePoint) : uint8_t ('?');
	return 1;
}

int32_t Latin1Encoder::encodeChar (uint32_t codePoint, uint8_t* bytes, int32_t space)
{
	if (space < 1)
		return 0;
	bytes[0] = codePoint < 0x100 ? uint8_t (codePoint) : uint8_t ('?');
	return 1;
}

int32_t Utf8Encoder::encodeChar (uint32_t c, uint8_t* bytes, int32_t space)
{
	// Six bytes carry 31 bits at most. Surrogate values are not refused; they become three bytes
	// like their neighbours.
	if (c >= 0x80000000u)
		return kUnencodable;
	if (c < 0x80)
	{
		if (space < 1)
			return 0;
		bytes[0] = uint8_t (c);
		return 1;
	}
	int32_t length = c < 0x800 ? 2 : c < 0x10000 ? 3 : c < 0x200000 ? 4 : c < 0x4000000 ? 5 : 6;
	if (space < length)
		return 0;
	static constexpr uint8_t kLead[7] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
	// Fills from the last byte back until the bits left in c fit into the lead byte: U+20AC gives
	// AC, then 82, then E0 | 2 = E2.
	for (int32_t i = length - 1; i > 0; i--)
	{
		bytes[i] = uint8_t (0x80 | (c & 0x3F));
		c >>= 6;
	}
	bytes[0] = uint8_t (kLead[length] | c);
	return length;
}

tresult Utf8Encoder::transform (const TransformBlock& block, int32_t& consumed, int32_t& produced)
{
	consumed = 0;
	produced = 0;
	while (block.inputLength - consumed >= 4)
	{
		uint32_t codePoint;
		std::memcpy (&codePoint, block.input + consumed, 4);
		// When the output is full, ASCII goes to the base as well, which then reports the failure.
		if (codePoint < 0x80 && produced < block.outputLength)
		{
			block.output[produced++] = uint8_t (codePoint);
			consumed += 4;
			continue;
		}
		int32_t c = 0, p = 0;
		TransformBlock rest = block;
		rest.input += consumed;
		// One code point only, so that ASCII after it takes the short path again.
		rest.inputLength = 4;
		rest.output += produced;
		rest.outputLength -= produced;
		tresult result = CharsetEncoder::transform (rest, c, p);
		consumed += c;
		produced += p;
		if (result != kResultOk)
			return result;
	}
	return kResultOk;
}

int32_t Utf16Encoder::encodeChar (uint32_t c, uint8_t* bytes, int32_t space)
{
	if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
		return kUnencodable;
	auto put = [this] (uint8_t* at, uint32_t unit) {
		at[bigEndian ? 0 : 1] = uint8_t (unit >> 8);
		at[bigEndian ? 1 : 0] = uint8_t (unit);
	};
	if (c < 0x10000)
	{
		if (space < 2)
			return 0;
		put (bytes, c);
		return 2;
	}
	if (space < 4)
		return 0;
	// U+1F600 leaves 0xF600; its upper bits 0x3D give D83D and its low ten bits 0x200 give DE00.
	c -= 0x10000;
	put (bytes, 0xD800 + (c >> 10));
	put (bytes + 2, 0xDC00 + (c & 0x3FF));
	return 4;
}

} // namespace Text
} // namespace Core
