#pragma once
// Expands data in the zlib format (or, with other window bits, raw deflate or
// gzip, as zlib reads them). Damaged data fails the transform.

#include "streams/ZlibTransformer.h"

namespace Core {
namespace Text {

class ZlibInflater: public ZlibTransformer
{
public:
	~ZlibInflater () override;

	// IDataTransformer
	tresult begin (int32_t inputSize, int32_t outputSize) override;
	tresult transform (const TransformBlock& block, int32_t& consumed, int32_t& produced) override;
	void end () override;
	void reset () override;
};

} // namespace Text
} // namespace Core
