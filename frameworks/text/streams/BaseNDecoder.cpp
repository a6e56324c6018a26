#include "streams/BaseNDecoder.h"

tresult BaseNDecoder::transform (const TransformBlock& block, int32_t& consumed, int32_t& produced)
{
	consumed = produced = 0;
	deliver (block, produced);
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
