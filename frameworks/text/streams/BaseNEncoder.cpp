#include "streams/BaseNEncoder.h"

tresult BaseNEncoder::transform (const TransformBlock& block, int32_t& consumed, int32_t& produced)
{
	consumed = produced = 0;
	const int32_t blockBytes = coding.bytesPerBlock;
	const int32_t blockBits = blockBytes * 8;

	if (fill < blockBytes)
	{
		while (fill < blockBytes && consumed < block.inputLength)
			bytes[fill++] = block.input[consumed++];
		validBits = blockBits;
		if (fill < blockBytes && block.last && fill > 0)
		{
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
