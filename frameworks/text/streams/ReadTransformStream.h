#pragma once
// Reads from its source stream and delivers the transformed data. The source
// is read into a buffer of the transformer's input size and transformed
// straight into the caller's buffer.

#include "text/streams/IStream.h"
#include "text/streams/IDataTransformer.h"
#include "text/buffer/Buffer.h"
#include "core/portable/RefCounted.h"
#include "streams/BulkTransform.h"

class ReadTransformStream: public RefCounted,
						   public IStream
{
public:
	ReadTransformStream (IStream* source, IDataTransformer* transformer);
	~ReadTransformStream () override;

	/** Makes the input buffer and begins the conversion; false when either fails. */
	bool setup ();

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	/** The transformed bytes; -1 when the transformer fails (damaged data). */
	int32_t read (void* buffer, int32_t size) override;
	int32_t write (const void*, int32_t) override { return -1; }
	int64_t tell () override { return position; }
	bool isSeekable () override { return false; }
	int64_t seek (int64_t, int32_t) override { return -1; }

	/** Appends bytes to the input buffer as far as it has room, so that they
	    are transformed before anything else is read; answers the count taken. */
	int32_t pushBack (const void* bytes, int32_t count);

private:
	AutoPtr<IDataTransformer> transformer;
	Core::Text::IBulkTransform* bulk = nullptr; ///< the transformer's bulk step, when it has one
	AutoPtr<IStream> source;
	int64_t position = 0; ///< bytes delivered so far
	TransformBlock block; ///< its last flag is the end-of-source flag
	Core::Buffer inputBuffer;
	int32_t start = 0;   ///< where the waiting bytes begin in the input buffer
	int32_t waiting = 0; ///< bytes waiting in the input buffer

	/** Moves the waiting bytes to the front when the end of the buffer is full
	    and at least half of it has been taken. */
	void compact ();
};
