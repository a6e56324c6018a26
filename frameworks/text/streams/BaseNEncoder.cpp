/*
 * Turns bytes into base-n text. transform collects a block over as many calls as it takes and
 * writes its symbols once it is full or, at the last input, filled up with zeros. transformBlocks
 * writes whole base-64 blocks directly, two symbols per table lookup, when no bytes are held. A
 * partial block comes out only when the caller sets last, so a conversion has to end with such a
 * call.
 */
#include "streams/BaseNEncoder.h"

#include <algorithm>
#include <cstring>

namespace Core {
namespace Text {

tresult BaseNEncoder::transform (const TransformBlock& block, int32_t& consumed, int32_t& produced)
{
	consumed = produced = 0;
	const int32_t blockBytes = coding.bytesPerBlock;
	const int32_t blockBits = blockBytes * 8;

	// The block is already full when an earlier call had no room for its symbols; then no input is
	// taken and it is only written.
	if (fill < blockBytes)
	{
		while (fill < blockBytes && consumed < block.inputLength)
			bytes[fill++] = block.input[consumed++];
		validBits = blockBits;
		if (fill < blockBytes && block.last && fill > 0)
		{
			// Set before the zeros go in, to mark where the data ends: one byte in base-64 gives
			// 8, so the symbols at bits 0 and 6 are real and those at 12 and 18 become pads.
			validBits = fill * 8;
			while (fill < blockBytes)
				bytes[fill++] = 0;
		}
	}
	if (fill < blockBytes)
		return kResultOk;
	if (block.outputLength < coding.symbolsPerBlock)
		return kInvalidArgument; // the block stays for a call with room

	uint64_t value = 0;
	for (int32_t i = 0; i < blockBytes; i++)
		value = (value << 8) | bytes[i];
	const uint32_t mask = (1u << coding.bitsPerSymbol) - 1;
	for (int32_t i = 0; i < coding.symbolsPerBlock; i++)
	{
		// Bits count from the top of the block: symbol 1 of a base-64 block starts at bit 6 and is
		// shifted down by 24 - 6 - 6 = 12.
		int32_t firstBit = i * coding.bitsPerSymbol;
		if (firstBit >= validBits)
			block.output[i] = uint8_t (coding.padCharacter ());
		else
			block.output[i] =
				uint8_t (coding.symbol (uint32_t (value >> (blockBits - firstBit - coding.bitsPerSymbol)) & mask));
	}
	produced = coding.symbolsPerBlock;
	fill = 0;
	return kResultOk;
}

namespace {

/** The two base-64 symbols of every 12-bit value. */
struct SymbolPairs
{
	uint16_t pairs[4096];

	explicit SymbolPairs (const BaseNCoding& coding)
	{
		for (uint32_t value = 0; value < 4096; value++)
		{
			char two[2] = {coding.symbol (value >> 6), coding.symbol (value & 63)};
			// Copied as bytes, so the pair keeps its order in memory whatever the byte order of
			// the machine.
			std::memcpy (&pairs[value], two, 2);
		}
	}
};

} // namespace

bool BaseNEncoder::transformBlocks (const TransformBlock& block, int32_t& consumed, int32_t& produced)
{
	consumed = produced = 0;
	if (&coding != &BaseNCoding::kBase64 || fill != 0)
		return false;
	const int32_t blocks = std::min (block.inputLength / 3, block.outputLength / 4);
	if (blocks <= 0)
		return false;
	static const SymbolPairs table (BaseNCoding::kBase64);
	const uint8_t* in = block.input;
	uint8_t* out = block.output;
	for (int32_t i = 0; i < blocks; i++, in += 3, out += 4)
	{
		const uint32_t value = uint32_t (in[0]) << 16 | uint32_t (in[1]) << 8 | in[2];
		std::memcpy (out, &table.pairs[value >> 12], 2);
		std::memcpy (out + 2, &table.pairs[value & 0xFFF], 2);
	}
	consumed = blocks * 3;
	produced = blocks * 4;
	return true;
}

} // namespace Text
} // namespace Core
