#pragma once
// Transforms what is written to it and writes the result to its target
// stream, one write per produced block. Flush finishes the data; destroying
// the stream flushes it, ends the transformer and flushes the target.

#include "text/streams/IStream.h"
#include "text/streams/IDataTransformer.h"
#include "text/buffer/Buffer.h"
#include "core/portable/RefCounted.h"
#include "streams/BulkTransform.h"

namespace Core {
namespace Text {

class WriteTransformStream: public RefCounted,
							public IFlushableStream
{
public:
	WriteTransformStream (IStream* target, IDataTransformer* transformer);
	~WriteTransformStream () override;

	/** Makes the output buffer and begins the conversion; false when either fails. */
	bool setup ();

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	int32_t read (void* buffer, int32_t size) override { return -1; }
	int32_t write (const void* buffer, int32_t size) override;
	int64_t tell () override { return position; }
	bool isSeekable () override { return false; }
	int64_t seek (int64_t, int32_t) override { return -1; }

	void setTargetStream (IStream* stream) override;
	void flush () override;

private:
	AutoPtr<IDataTransformer> transformer;
	IBulkTransform* bulk = nullptr; ///< the transformer's bulk step, when it has one
	AutoPtr<IStream> target;
	int64_t position = 0; ///< input bytes taken so far
	TransformBlock block;
	Core::Buffer outputBuffer;

	void pointOutput ();
	void emit (int32_t produced);
};

} // namespace Text
} // namespace Core
