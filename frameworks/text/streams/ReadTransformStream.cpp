/*
 * Fills a buffer from the source and runs the transformer over it straight into the caller's
 * memory. The waiting bytes lie at start in inputBuffer: read and pushBack add behind them, the
 * transformer takes from the front, and compact makes room again. setup comes first, since read
 * and pushBack answer 0 without a buffer. A read goes on until the caller's memory is full or the
 * transformer gives nothing more, and bytes not yet taken wait for the next one.
 */
#include "streams/ReadTransformStream.h"
#include "streams/TransformSetup.h"

#include <cstring>

using namespace Core::Text;

ReadTransformStream::ReadTransformStream (IStream* source, IDataTransformer* transformer)
: transformer (AutoPtr<IDataTransformer>::shared (transformer)),
  source (AutoPtr<IStream>::shared (source))
{}

ReadTransformStream::~ReadTransformStream ()
{
	if (transformer)
		transformer->end ();
	transformer = nullptr; // released before the source
}

bool ReadTransformStream::setup ()
{
	bulk = bulkTransformOf (transformer);
	return beginTransform (transformer, inputBuffer, true);
}

tresult ReadTransformStream::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<RefCounted, IStream> (this, iid, object);
}

void ReadTransformStream::compact ()
{
	// Moving only once half the buffer has been taken keeps a transformer
	// that takes a few bytes per call (the base-n codings) linear in the data.
	const int32_t capacity = int32_t (inputBuffer.getSize ());
	// In a buffer of 16384 bytes filled to its end, start at 8192 moves the 8192 waiting bytes
	// down; start at 8191 does not yet.
	if (start > 0 && start + waiting == capacity && start >= capacity / 2)
	{
		std::memmove (inputBuffer.begin (), inputBuffer.begin () + start, size_t (waiting));
		start = 0;
	}
}

int32_t ReadTransformStream::read (void* buffer, int32_t size)
{
	if (size <= 0 || buffer == nullptr || inputBuffer.isEmpty ())
		return 0;
	uint8_t* input = inputBuffer.begin ();
	const int32_t capacity = int32_t (inputBuffer.getSize ());
	block.output = static_cast<uint8_t*> (buffer);
	block.outputLength = size;

	int32_t delivered = 0;
	for (;;)
	{
		int32_t added = 0;
		compact ();
		int32_t free = capacity - start - waiting;
		if (!block.last && free > 0)
		{
			// A count of 0 or less, an error too, is taken as the end of the source and sets last
			// for good. A count above the free space is cut to it, so that waiting stays inside
			// the buffer.
			int32_t count = source ? source->read (input + start + waiting, free) : 0;
			if (count > 0)
				waiting += added = count < free ? count : free;
			else
				block.last = true;
		}
		block.input = input + start;
		block.inputLength = waiting;

		int32_t consumed = 0, produced = 0;
		if (transformStep (transformer, bulk, block, consumed, produced) != kResultOk)
			return -1;
		if (consumed > 0)
		{
			waiting -= consumed;
			// An emptied buffer begins again at the front, which spares a move.
			start = waiting > 0 ? start + consumed : 0;
		}
		block.output += produced;
		block.outputLength -= produced;
		delivered += produced;

		if (block.outputLength <= 0)
			break;
		if (produced == 0 && block.last)
			break;
		// A full input buffer that the transformer no longer takes from
		// (data behind the end of a compressed stream) ends this read.
		if (produced == 0 && consumed == 0 && added == 0)
			break;
	}
	position += delivered;
	return delivered;
}

int32_t ReadTransformStream::pushBack (const void* bytes, int32_t count)
{
	if (bytes == nullptr || count <= 0 || inputBuffer.isEmpty ())
		return 0;
	// Room is counted only behind the waiting bytes, so they move to the front first, however few
	// have been taken.
	if (start > 0)
	{
		std::memmove (inputBuffer.begin (), inputBuffer.begin () + start, size_t (waiting));
		start = 0;
	}
	int32_t room = int32_t (inputBuffer.getSize ()) - waiting;
	// With 16000 of 16384 bytes waiting, 384 of 1000 are taken; the rest stays with the caller.
	int32_t taken = count < room ? count : room;
	if (taken > 0)
	{
		std::memcpy (inputBuffer.begin () + waiting, bytes, size_t (taken));
		waiting += taken;
	}
	return taken;
}
