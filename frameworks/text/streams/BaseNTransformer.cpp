/*
 * Answers interface queries for the base-n encoder and decoder and repeats their steps in bulk.
 * transformBulk tries transformBlocks first and falls back on the one-block transform, until a
 * step neither takes nor gives anything or the output left is shorter than a block of symbols.
 */
#include "streams/BaseNTransformer.h"

namespace Core {
namespace Text {

tresult BaseNTransformer::queryInterface (UIDRef iid, void** object)
{
	if (iid == IBulkTransform::kIID && object)
	{
		*object = static_cast<IBulkTransform*> (this);
		return kResultOk;
	}
	return queryInterfaceOf<RefCounted, IDataTransformer> (this, iid, object);
}

void BaseNTransformer::getBufferSizes (int32_t& inputSize, int32_t& outputSize)
{
	inputSize = kBufferSize;
	outputSize = kBufferSize;
}

tresult BaseNTransformer::transformBulk (const TransformBlock& block, int32_t& consumed, int32_t& produced)
{
	consumed = produced = 0;
	for (;;)
	{
		// Ten bytes to base-64 with last set go as 9 through transformBlocks and 1 through
		// transform as a padded block; the empty step after that ends the loop.
		TransformBlock rest = block;
		rest.input += consumed;
		rest.inputLength -= consumed;
		rest.output += produced;
		rest.outputLength -= produced;
		// A block that would not fit waits for the next step.
		if (produced > 0 && rest.outputLength < coding.symbolsPerBlock)
			break;
		int32_t c = 0, p = 0;
		if (!transformBlocks (rest, c, p))
		{
			tresult result = transform (rest, c, p);
			if (result != kResultOk)
			{
				if (consumed > 0 || produced > 0)
					break; // the failure shows in the next step
				consumed = c;
				produced = p;
				return result;
			}
		}
		consumed += c;
		produced += p;
		if (c == 0 && p == 0)
			break;
	}
	return kResultOk;
}

} // namespace Text
} // namespace Core
