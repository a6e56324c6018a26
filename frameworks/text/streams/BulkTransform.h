#pragma once
// A transformer that can take many blocks in one step offers this internal
// interface beside IDataTransformer. transformBulk gives exactly the bytes
// that repeated transform calls would give, as far as input and output
// allow; the transform streams use it for large buffers, while callers of
// IDataTransformer keep the one-block-per-call protocol.
//
// The query answers it without a reference: it is part of the transformer,
// which the caller already holds.

#include "text/streams/IDataTransformer.h"

namespace Core {
namespace Text {

struct IBulkTransform
{
	virtual tresult transformBulk (const TransformBlock& block, int32_t& consumed, int32_t& produced) = 0;

	static constexpr UID kIID {0x5B0E64C1, 0x2F7A, 0x4D3B, 0x9A, 0x61, 0x3E, 0x8C, 0x27, 0xD4, 0x15, 0xB9};

protected:
	~IBulkTransform () = default;
};

/** The transformer's bulk step, or null when it has none. */
inline IBulkTransform* bulkTransformOf (IDataTransformer* transformer)
{
	void* bulk = nullptr;
	if (transformer == nullptr || transformer->queryInterface (IBulkTransform::kIID, &bulk) != kResultOk)
		return nullptr;
	return static_cast<IBulkTransform*> (bulk);
}

/** One step of a transform stream: in bulk when the transformer can. */
inline tresult transformStep (IDataTransformer* transformer, IBulkTransform* bulk, const TransformBlock& block,
                              int32_t& consumed, int32_t& produced)
{
	return bulk ? bulk->transformBulk (block, consumed, produced) : transformer->transform (block, consumed, produced);
}

} // namespace Text
} // namespace Core
