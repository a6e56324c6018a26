/*
 * Holds what decoders and encoders share: interface lookup, equal buffer sizes for both sides and
 * the active flag.
 */
#include "textstreams/CharsetTransformer.h"

namespace Core {
namespace Text {

tresult CharsetTransformer::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (IDataTransformer)
	return RefCounted::queryInterface (iid, object);
}

void CharsetTransformer::getBufferSizes (int32_t& inputSize, int32_t& outputSize)
{
	inputSize = kBlockSize;
	outputSize = kBlockSize;
}

tresult CharsetTransformer::begin (int32_t, int32_t)
{
	// end is virtual, so an override also runs on a restart.
	end ();
	active = true;
	return kResultOk;
}

} // namespace Text
} // namespace Core
