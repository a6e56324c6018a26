#pragma once
// Encodes bytes as base-16/32/64 text, padding the last block with "=".

#include "streams/BaseNTransformer.h"

namespace Core {
namespace Text {

class BaseNEncoder: public BaseNTransformer
{
public:
	using BaseNTransformer::BaseNTransformer;

	/** Fills one block and emits its symbols; the output needs room for one block. */
	tresult transform (const TransformBlock& block, int32_t& consumed, int32_t& produced) override;

protected:
	bool transformBlocks (const TransformBlock& block, int32_t& consumed, int32_t& produced) override;

private:
	uint8_t bytes[BaseNCoding::kMaxBytesPerBlock] = {};
	int32_t fill = 0;
	int32_t validBits = 0; ///< bits of the full block that hold data; the rest is padding
};

} // namespace Text
} // namespace Core
