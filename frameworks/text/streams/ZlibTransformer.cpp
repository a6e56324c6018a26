/*
 * Holds the steps around a zlib call. A subclass runs prepareStream before its init call; then,
 * for each block, it runs setupStream, the zlib call and countProgress, in that order. The counts
 * depend on this order because they come from what zlib leaves in the stream record.
 */
#include "streams/ZlibTransformer.h"
#include "text/memory/CoreMalloc.h"

#include <cstring>

namespace Core {
namespace Text {

namespace {

voidpf zlibAlloc (voidpf, uInt items, uInt size)
{
	// The product is taken in 64 bits so that a large request is refused instead of wrapping to a
	// small one.
	uint64_t bytes = uint64_t (items) * size;
	if (bytes == 0 || bytes > UINT32_MAX)
		return Z_NULL;
	return core_malloc (static_cast<uint32_t> (bytes));
}

void zlibFree (voidpf, voidpf block)
{
	core_free (block);
}

} // namespace

ZlibTransformer::ZlibTransformer ()
{
	std::memset (&stream, 0, sizeof (stream));
}

tresult ZlibTransformer::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<RefCounted, IDataTransformer, IZlibSettings> (this, iid, object);
}

void ZlibTransformer::getBufferSizes (int32_t& inputSize, int32_t& outputSize)
{
	inputSize = kInputBufferSize;
	outputSize = kOutputBufferSize;
}

int32_t ZlibTransformer::getWindowBits ()
{
	return windowBits;
}

tresult ZlibTransformer::setWindowBits (int32_t bits)
{
	windowBits = bits;
	return kResultOk;
}

void ZlibTransformer::prepareStream ()
{
	std::memset (&stream, 0, sizeof (stream));
	stream.zalloc = zlibAlloc;
	stream.zfree = zlibFree;
	stream.opaque = Z_NULL;
}

void ZlibTransformer::setupStream (const TransformBlock& block)
{
	stream.next_in = const_cast<Bytef*> (block.input);
	stream.avail_in = block.inputLength > 0 ? uInt (block.inputLength) : 0;
	stream.next_out = block.output;
	stream.avail_out = block.outputLength > 0 ? uInt (block.outputLength) : 0;
}

void ZlibTransformer::countProgress (const TransformBlock& block, int32_t& consumed, int32_t& produced) const
{
	int32_t inputLength = block.inputLength > 0 ? block.inputLength : 0;
	int32_t outputLength = block.outputLength > 0 ? block.outputLength : 0;
	// zlib counts avail_in down: 100 bytes given and 30 left means 70 consumed. Negative lengths
	// count as 0, just as in setupStream.
	consumed = inputLength - int32_t (stream.avail_in);
	produced = outputLength - int32_t (stream.avail_out);
}

} // namespace Text
} // namespace Core
