#include "text/streams/ReadTransformStream.h"

#include <cstring>

ReadTransformStream::ReadTransformStream (IStream* source, IDataTransformer* transformer)
: transformer (transformer),
  source (source)
{
	if(transformer)
		transformer->retain ();
	if(source)
		source->retain ();
}

ReadTransformStream::~ReadTransformStream ()
{
	if(transformer)
	{
		transformer->end ();
		transformer->release ();
	}
	if(source)
		source->release ();
}

bool ReadTransformStream::setup ()
{
	if(transformer == nullptr)
		return false;
	int32_t inputSize = 0, outputSize = 0;
	transformer->getBufferSizes (inputSize, outputSize);
	if(inputSize <= 0)
		inputSize = 16384;
	if(outputSize <= 0)
		outputSize = 16384;
	if(!inputBuffer.resize (uint32_t (inputSize)) || inputBuffer.getSize () != uint32_t (inputSize))
		return false;
	return transformer->begin (inputSize, outputSize) == kResultOk;
}

tresult ReadTransformStream::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (IStream)
	return RefCounted::queryInterface (iid, object);
}

int32_t ReadTransformStream::read (void* buffer, int32_t size)
{
	if(size <= 0 || buffer == nullptr || inputBuffer.isEmpty ())
		return 0;
	uint8_t* input = inputBuffer.begin ();
	const int32_t capacity = int32_t (inputBuffer.getSize ());
	block.output = static_cast<uint8_t*> (buffer);
	block.outputLength = size;

	int32_t delivered = 0;
	for(;;)
	{
		int32_t added = 0;
		if(!block.last && waiting < capacity)
		{
			int32_t count = source ? source->read (input + waiting, capacity - waiting) : 0;
			if(count > 0)
				waiting += added = count < capacity - waiting ? count : capacity - waiting;
			else
				block.last = true;
		}
		block.input = input;
		block.inputLength = waiting;

		int32_t consumed = 0, produced = 0;
		if(transformer->transform (block, consumed, produced) != kResultOk)
			return -1;
		if(consumed > 0)
		{
			waiting -= consumed;
			std::memmove (input, input + consumed, size_t (waiting));
		}
		block.output += produced;
		block.outputLength -= produced;
		delivered += produced;

		if(block.outputLength <= 0)
			break;
		if(produced == 0 && block.last)
			break;
		// A full input buffer that the transformer no longer takes from
		// (data behind the end of a compressed stream) ends this read.
		if(produced == 0 && consumed == 0 && added == 0)
			break;
	}
	position += delivered;
	return delivered;
}

int32_t ReadTransformStream::pushBack (const void* bytes, int32_t count)
{
	if(bytes == nullptr || count <= 0)
		return 0;
	int32_t room = int32_t (inputBuffer.getSize ()) - waiting;
	int32_t taken = count < room ? count : room;
	if(taken > 0)
	{
		std::memcpy (inputBuffer.begin () + waiting, bytes, size_t (taken));
		waiting += taken;
	}
	return taken;
}
