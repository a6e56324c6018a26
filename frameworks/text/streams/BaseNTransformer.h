#pragma once
// What the base-n encoder and decoder share: the coding and the interface
// frame. Both work one block per transform call and keep a partly filled
// block across begin, so each object is meant for one conversion.

#include "streams/BaseNCoding.h"
#include "streams/BulkTransform.h"
#include "text/streams/IDataTransformer.h"
#include "core/portable/RefCounted.h"

namespace Core {
namespace Text {

class BaseNTransformer: public RefCounted,
						public IDataTransformer,
						public IBulkTransform
{
public:
	static constexpr int32_t kBufferSize = 16384;

	explicit BaseNTransformer (const BaseNCoding& coding)
	: coding (coding)
	{}

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	void getBufferSizes (int32_t& inputSize, int32_t& outputSize) override;
	tresult begin (int32_t inputSize, int32_t outputSize) override { return kResultOk; }
	void end () override {}
	void reset () override {}

	/** Whole blocks in one pass where the coding has a fast form (base-64),
	    then one block per transform call as long as the output has room. */
	tresult transformBulk (const TransformBlock& block, int32_t& consumed, int32_t& produced) override;

protected:
	const BaseNCoding& coding;

	/** Converts whole blocks straight from input to output while both allow
	    and the transformer holds nothing back; answers whether it did. */
	virtual bool transformBlocks (const TransformBlock& block, int32_t& consumed, int32_t& produced) = 0;
};

} // namespace Text
} // namespace Core
