#pragma once
// Compresses into the zlib format. The level is a float in 0..1 that maps to
// zlib's 0..9 (rounded); the default 1.0 is zlib's best compression.

#include "streams/ZlibTransformer.h"

namespace Core {
namespace Text {

class ZlibDeflater: public ZlibTransformer,
					public ICompressionLevel
{
public:
	~ZlibDeflater () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	// IDataTransformer
	tresult begin (int32_t inputSize, int32_t outputSize) override;
	tresult transform (const TransformBlock& block, int32_t& consumed, int32_t& produced) override;
	void end () override;
	void reset () override;

	// ICompressionLevel
	tresult setLevel (float level) override;

	float getLevel () const { return level; }
	/** zlib's level for a level of 0..1. */
	static int zlibLevel (float level) { return int (level * 9.f + 0.5f); }

private:
	float level = 1.f;
};

} // namespace Text
} // namespace Core
