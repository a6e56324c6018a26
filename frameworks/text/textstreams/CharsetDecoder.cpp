/*
 * Turns encoded bytes into 32-bit code points. createDecoder picks the class for an encoding, and
 * the shared transform loop calls its decodeChar until input or output runs out or a character is
 * incomplete or malformed. No partial character is kept between calls, so the caller has to offer
 * the bytes beyond consumed again, followed by more input.
 */
#include "textstreams/CharsetDecoder.h"
#include "textstreams/CharsetDecoders.h"
#include "text/strings/TextEncodings.h"

#include <cstring>
#include <new>

namespace Core {
namespace Text {

tresult CharsetDecoder::transform (const TransformBlock& block, int32_t& consumed, int32_t& produced)
{
	consumed = 0;
	produced = 0;
	while (block.outputLength - produced >= 4 && consumed < block.inputLength)
	{
		uint32_t codePoint = 0;
		int32_t used = decodeChar (block.input + consumed, block.inputLength - consumed, codePoint);
		// Both 0 and kInvalid stop here with kResultOk; a caller that must tell them apart has to
		// call decodeChar on the remaining bytes.
		if (used <= 0)
			break;
		std::memcpy (block.output + produced, &codePoint, 4);
		consumed += used;
		produced += 4;
	}
	return kResultOk;
}

CharsetDecoder* createDecoder (uint32_t encoding)
{
	switch (encoding)
	{
	case TextEncoding::kUTF8:
		return new (std::nothrow) Utf8Decoder;
	case TextEncoding::kUTF16LE:
		return new (std::nothrow) Utf16Decoder (false);
	case TextEncoding::kUTF16BE:
		return new (std::nothrow) Utf16Decoder (true);
	default:
		return new (std::nothrow) SingleByteDecoder;
	}
}

// Decoders -------------------------------------------------------------------

int32_t SingleByteDecoder::decodeChar (const uint8_t* bytes, int32_t count, uint32_t& codePoint)
{
	if (count < 1)
		return 0;
	codePoint = bytes[0];
	return 1;
}

int32_t Utf8Decoder::decodeChar (const uint8_t* bytes, int32_t count, uint32_t& codePoint)
{
	if (count < 1)
		return 0;
	const uint8_t a = bytes[0];
	if (a < 0x80)
	{
		codePoint = a;
		return 1;
	}
	// 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only begin overlong forms, and 0xFE
	// and 0xFF begin no sequence.
	if (a < 0xC2 || a > 0xFD)
		return kInvalid;

	// Length, the bits of the first byte, and the least second byte after the
	// smallest lead byte of each length (which rules out overlong forms).
	int32_t length = 0;
	uint32_t value = 0;
	uint8_t leastSecond = 0x80;
	if (a < 0xE0)
		length = 2, value = a & 0x1Fu;
	else if (a < 0xF0)
		length = 3, value = a & 0x0Fu, leastSecond = a == 0xE0 ? 0xA0 : 0x80;
	else if (a <= 0xF7)
		length = 4, value = a & 0x07u, leastSecond = a == 0xF0 ? 0x90 : 0x80;
	else if (a <= 0xFB)
		length = 5, value = a & 0x03u, leastSecond = a == 0xF8 ? 0x88 : 0x80;
	else
		length = 6, value = a & 0x01u, leastSecond = a == 0xFC ? 0x84 : 0x80;
	// Length is checked before content: E2 41 alone asks for more bytes and turns invalid only
	// once a third byte is there.
	if (count < length)
		return 0;
	if (bytes[1] < leastSecond)
		return kInvalid;
	for (int32_t i = 1; i < length; i++)
	{
		if (bytes[i] < 0x80 || bytes[i] > 0xBF)
			return kInvalid;
		// Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
		value = (value << 6) | (bytes[i] & 0x3Fu);
	}
	codePoint = value;
	return length;
}

int32_t Utf16Decoder::decodeChar (const uint8_t* bytes, int32_t count, uint32_t& codePoint)
{
	auto unitAt = [&] (int32_t i) -> uint32_t {
		return bigEndian ? (uint32_t (bytes[i]) << 8) | bytes[i + 1] : (uint32_t (bytes[i + 1]) << 8) | bytes[i];
	};
	if (count < 2)
		return 0;
	uint32_t first = unitAt (0);
	if (first < 0xD800 || first > 0xDFFF)
	{
		codePoint = first;
		return 2;
	}
	if (first >= 0xDC00)
		return kInvalid;
	if (count < 4)
		return 0;
	uint32_t second = unitAt (2);
	if (second < 0xDC00 || second > 0xDFFF)
		return kInvalid;
	// D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
	codePoint = 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
	return 4;
}

} // namespace Text
} // namespace Core
