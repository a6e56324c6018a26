#include "streams/BaseNTransformer.h"

tresult BaseNTransformer::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (IDataTransformer)
	return RefCounted::queryInterface (iid, object);
}

void BaseNTransformer::getBufferSizes (int32_t& inputSize, int32_t& outputSize)
{
	inputSize = kBufferSize;
	outputSize = kBufferSize;
}
