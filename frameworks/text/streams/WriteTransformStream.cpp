/*
 * Runs written bytes through the transformer into outputBuffer and passes each result on to the
 * target. write repeats steps until its input is taken; what the transformer still holds comes out
 * with flush, which runs it on empty input with last set until it gives nothing more. The
 * destructor flushes too, before it ends the conversion.
 */
#include "streams/WriteTransformStream.h"
#include "streams/TransformSetup.h"

namespace Core {
namespace Text {

WriteTransformStream::WriteTransformStream (IStream* target, IDataTransformer* transformer)
: transformer (AutoPtr<IDataTransformer>::shared (transformer)),
  target (AutoPtr<IStream>::shared (target))
{}

WriteTransformStream::~WriteTransformStream ()
{
	if (transformer && target)
	{
		flush ();
		transformer->end ();
	}
	if (target)
	{
		// A target that can be flushed is told to only now, after the last bytes have gone to it;
		// the AutoPtr releases the reference that the query gave.
		void* flushable = nullptr;
		if (target->queryInterface (IFlushableStream::kIID, &flushable) == kResultOk && flushable)
			AutoPtr<IFlushableStream> (static_cast<IFlushableStream*> (flushable))->flush ();
	}
	// The target goes before the transformer (members in reverse order).
}

bool WriteTransformStream::setup ()
{
	bulk = bulkTransformOf (transformer);
	return beginTransform (transformer, outputBuffer, false);
}

tresult WriteTransformStream::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<RefCounted, IFlushableStream, IStream> (this, iid, object);
}

void WriteTransformStream::pointOutput ()
{
	// Set once for each write or flush and not advanced in their loops, because emit passes on the
	// whole result before the next step.
	block.output = outputBuffer.begin ();
	block.outputLength = int32_t (outputBuffer.getSize ());
}

void WriteTransformStream::emit (int32_t produced)
{
	// A target that takes less is not retried: the transformer has moved on.
	if (target)
		target->write (outputBuffer.begin (), produced);
}

int32_t WriteTransformStream::write (const void* buffer, int32_t size)
{
	if (size <= 0 || buffer == nullptr)
		return 0;
	block.input = static_cast<const uint8_t*> (buffer);
	block.inputLength = size;
	block.last = false;
	pointOutput ();

	int32_t taken = 0;
	for (;;)
	{
		int32_t consumed = 0, produced = 0;
		tresult result = transformStep (transformer, bulk, block, consumed, produced);
		position += consumed;
		taken += consumed;
		block.input += consumed;
		block.inputLength -= consumed;
		// The answer is the count taken so far, not an error code.
		if (result != kResultOk)
			return taken;
		// A step may take input and give nothing, such as one byte of a base-64 block; a step that
		// does neither would repeat forever, so it ends the write.
		if (produced > 0)
			emit (produced);
		else if (consumed == 0)
			return taken;
		if (block.inputLength == 0)
			break;
	}
	return size;
}

void WriteTransformStream::flush ()
{
	if (transformer == nullptr || outputBuffer.isEmpty ())
		return;
	// The memory of the last write belongs to its caller and may be gone by now.
	block.input = nullptr;
	block.inputLength = 0;
	block.last = true;
	pointOutput ();
	for (;;)
	{
		int32_t consumed = 0, produced = 0;
		if (transformStep (transformer, bulk, block, consumed, produced) != kResultOk || produced <= 0)
			break;
		emit (produced);
	}
	block.last = false;
}

void WriteTransformStream::setTargetStream (IStream* stream)
{
	// Output that the transformer still holds goes to the new stream, unless flush is called
	// first.
	target = AutoPtr<IStream>::shared (stream);
}

} // namespace Text
} // namespace Core
