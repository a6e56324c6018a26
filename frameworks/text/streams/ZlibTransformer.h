#pragma once
// What the zlib deflater and inflater share: the zlib stream record, whether a
// conversion is running, and the window bits for the next begin. Each begin
// starts afresh, so one transformer can run several conversions in turn.

#include "text/streams/IDataTransformer.h"
#include "core/portable/RefCounted.h"

#include <zlib.h>

namespace Core {
namespace Text {

class ZlibTransformer: public RefCounted,
					   public IDataTransformer,
					   public IZlibSettings
{
public:
	static constexpr int32_t kDefaultWindowBits = 15;
	static constexpr int32_t kInputBufferSize = 32768;
	static constexpr int32_t kOutputBufferSize = 16384;

	ZlibTransformer ();

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	// IDataTransformer
	void getBufferSizes (int32_t& inputSize, int32_t& outputSize) override;

	// IZlibSettings
	int32_t getWindowBits () override;
	tresult setWindowBits (int32_t windowBits) override;

	bool isActive () const { return active; }

protected:
	z_stream stream;
	bool active = false;
	int32_t windowBits = kDefaultWindowBits;

	/** Clears the record and routes zlib's memory through the framework's allocator. */
	void prepareStream ();
	/** Hands the block to the record; after the zlib call, countProgress gives the counts. */
	void setupStream (const TransformBlock& block);
	void countProgress (const TransformBlock& block, int32_t& consumed, int32_t& produced) const;
};

} // namespace Text
} // namespace Core
