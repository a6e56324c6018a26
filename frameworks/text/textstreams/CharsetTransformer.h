#pragma once
// Base of the character decoders and encoders: a data transformer between the
// bytes of one text encoding and 32-bit code points, with fixed block sizes
// and no state beyond whether a run is active.

#include "text/streams/IDataTransformer.h"
#include "core/portable/RefCounted.h"

namespace Core {
namespace Text {

class CharsetTransformer: public RefCounted,
						  public IDataTransformer
{
public:
	static constexpr int32_t kBlockSize = 16384;

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	void getBufferSizes (int32_t& inputSize, int32_t& outputSize) override;
	tresult begin (int32_t inputSize, int32_t outputSize) override;
	void end () override { active = false; }
	void reset () override {}

protected:
	bool active = false;
};

} // namespace Text
} // namespace Core
