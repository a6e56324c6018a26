#pragma once
// The common start of the transform streams: the transformer's block sizes
// (16384 bytes for a size it leaves open), one buffer of the stream's own
// side, and the begin of the conversion.

#include "text/streams/IDataTransformer.h"
#include "text/buffer/Buffer.h"

namespace Core {
namespace Text {

/** Sizes buffer to the transformer's input block (input set) or output block
    and begins the conversion; false when either fails. */
inline bool beginTransform (IDataTransformer* transformer, Core::Buffer& buffer, bool input)
{
	if (transformer == nullptr)
		return false;
	int32_t inputSize = 0, outputSize = 0;
	transformer->getBufferSizes (inputSize, outputSize);
	if (inputSize <= 0)
		inputSize = 16384;
	if (outputSize <= 0)
		outputSize = 16384;
	const uint32_t size = uint32_t (input ? inputSize : outputSize);
	if (!buffer.resize (size) || buffer.getSize () != size)
		return false;
	return transformer->begin (inputSize, outputSize) == kResultOk;
}

} // namespace Text
} // namespace Core
