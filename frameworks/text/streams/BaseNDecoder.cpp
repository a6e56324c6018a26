/*
 * Turns base-n text back into bytes, one block at a time. transform first hands out what is left
 * of the last decoded block, then gathers symbols, and decodes and delivers once the block is
 * complete. Symbols and bytes stay in the object between calls, so input and output may be cut at
 * any place. transformBlocks is the short way for base-64 and leaves padded blocks to transform.
 */
#include "streams/BaseNDecoder.h"

#include <algorithm>

namespace Core {
namespace Text {

tresult BaseNDecoder::transform (const TransformBlock& block, int32_t& consumed, int32_t& produced)
{
	consumed = produced = 0;
	deliver (block, produced);
	// decodeBlock overwrites the bytes, so no new symbols are taken until the old bytes are out.
	if (delivered < byteCount)
		return kResultOk;

	while (symbolCount < coding.symbolsPerBlock && consumed < block.inputLength)
		symbols[symbolCount++] = char (block.input[consumed++]);
	if (symbolCount == coding.symbolsPerBlock)
	{
		decodeBlock ();
		deliver (block, produced);
	}
	return kResultOk;
}

void BaseNDecoder::decodeBlock ()
{
	uint64_t value = 0;
	int32_t count = coding.bytesPerBlock;
	bool padded = false;
	for (int32_t i = 0; i < coding.symbolsPerBlock; i++)
	{
		uint32_t symbolValue = 0;
		if (symbols[i] == coding.padCharacter ())
		{
			// Only whole bytes in front of the first pad count: in the base-64 block QQ== the pad
			// at place 2 leaves 6 * 2 / 8 = 1 byte.
			if (!padded)
				count = coding.bitsPerSymbol * i / 8;
			padded = true;
		}
		else
			symbolValue = coding.valueOf (symbols[i]);
		value = (value << coding.bitsPerSymbol) | symbolValue;
	}
	for (int32_t i = coding.bytesPerBlock - 1; i >= 0; i--, value >>= 8)
		bytes[i] = uint8_t (value);
	symbolCount = 0;
	byteCount = count;
	delivered = 0;
}

void BaseNDecoder::deliver (const TransformBlock& block, int32_t& produced)
{
	while (delivered < byteCount && produced < block.outputLength)
		block.output[produced++] = bytes[delivered++];
}

namespace {

/** The bits of each character at each place of a base-64 block, with bit 31
    set for the pad character (which cuts a block and takes the block path). */
struct SymbolBits
{
	uint32_t bits[4][256];

	explicit SymbolBits (const BaseNCoding& coding)
	{
		// Place 0 is shifted by 18 bits and place 3 by none, so that four entries combine with OR
		// into one 24-bit value and never reach bit 31.
		for (int place = 0; place < 4; place++)
			for (int c = 0; c < 256; c++)
				bits[place][c] =
					char (c) == coding.padCharacter () ? 0x80000000u : coding.valueOf (char (c)) << (18 - 6 * place);
	}
};

} // namespace

bool BaseNDecoder::transformBlocks (const TransformBlock& block, int32_t& consumed, int32_t& produced)
{
	consumed = produced = 0;
	// Symbols or bytes held back belong in front of this input, so transform has to finish them
	// first.
	if (&coding != &BaseNCoding::kBase64 || symbolCount != 0 || delivered < byteCount)
		return false;
	static const SymbolBits table (BaseNCoding::kBase64);
	const int32_t blocks = std::min (block.inputLength / 4, block.outputLength / 3);
	const uint8_t* in = block.input;
	uint8_t* out = block.output;
	int32_t done = 0;
	for (; done < blocks; done++, in += 4, out += 3)
	{
		const uint32_t value =
			table.bits[0][in[0]] | table.bits[1][in[1]] | table.bits[2][in[2]] | table.bits[3][in[3]];
		if (value & 0x80000000u)
			break;
		out[0] = uint8_t (value >> 16);
		out[1] = uint8_t (value >> 8);
		out[2] = uint8_t (value);
	}
	// A block with a pad is not counted, so it stays in the input; when it is the first one, the
	// answer is false and transform takes it.
	consumed = done * 4;
	produced = done * 3;
	return done > 0;
}

} // namespace Text
} // namespace Core
