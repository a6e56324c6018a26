#pragma once
// Decodes base-16/32/64 text. Corrupt text does not fail: a character outside
// the alphabet (a line end or a space too) decodes as zero bits, and the first
// pad character of a block cuts the block's byte count.

#include "streams/BaseNTransformer.h"

namespace Core {
namespace Text {

class BaseNDecoder: public BaseNTransformer
{
public:
	using BaseNTransformer::BaseNTransformer;

	/** Fills one block of symbols, decodes it and delivers its bytes as far as
	    the output has room; the rest follows in the next calls. */
	tresult transform (const TransformBlock& block, int32_t& consumed, int32_t& produced) override;

protected:
	bool transformBlocks (const TransformBlock& block, int32_t& consumed, int32_t& produced) override;

private:
	char symbols[BaseNCoding::kMaxSymbolsPerBlock] = {};
	int32_t symbolCount = 0;
	uint8_t bytes[BaseNCoding::kMaxBytesPerBlock] = {};
	int32_t byteCount = 0; ///< bytes of the current block
	int32_t delivered = 0; ///< of those, handed out so far

	void decodeBlock ();
	void deliver (const TransformBlock& block, int32_t& produced);
};

} // namespace Text
} // namespace Core
