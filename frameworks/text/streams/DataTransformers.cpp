/*
 * Makes data transformers and the streams that run data through them, and computes CRC-32 sums
 * with zlib. CreateDataTransformer chooses by class identifier and mode and answers null for
 * unknown ones. CreateTransformStream joins a transformer to a stream and applies it on writing or
 * on reading.
 */
#include "text/streams/DataTransformers.h"
#include "streams/BaseNDecoder.h"
#include "streams/BaseNEncoder.h"
#include "streams/ReadTransformStream.h"
#include "streams/WriteTransformStream.h"
#include "streams/ZlibDeflater.h"
#include "streams/ZlibInflater.h"

#include <zlib.h>

using namespace Core::Text;

namespace {

// The transformer keeps a reference to the coding, and the fast paths compare its address with
// kBase64, so the static objects themselves are passed on.
IDataTransformer* createBaseN (const BaseNCoding& coding, int32_t mode)
{
	if (mode == IDataTransformer::kEncode)
		return new (std::nothrow) BaseNEncoder (coding);
	return new (std::nothrow) BaseNDecoder (coding);
}

} // namespace

IDataTransformer* CreateDataTransformer (UIDRef classId, int32_t mode)
{
	// Checked first, because the branches below take whatever is not kEncode as decoding.
	if (mode != IDataTransformer::kEncode && mode != IDataTransformer::kDecode)
		return nullptr;
	if (classId == DataTransformerClass::kZlib)
	{
		if (mode == IDataTransformer::kEncode)
			return new (std::nothrow) ZlibDeflater;
		return new (std::nothrow) ZlibInflater;
	}
	if (classId == DataTransformerClass::kBase16)
		return createBaseN (BaseNCoding::kBase16, mode);
	if (classId == DataTransformerClass::kBase32)
		return createBaseN (BaseNCoding::kBase32, mode);
	if (classId == DataTransformerClass::kBase64)
		return createBaseN (BaseNCoding::kBase64, mode);
	return nullptr;
}

IStream* CreateTransformStream (IStream* stream, IDataTransformer* transformer, bool write)
{
	// A stream that does not set up is released on the way out.
	if (write)
	{
		AutoPtr<WriteTransformStream> writer (new (std::nothrow) WriteTransformStream (stream, transformer));
		// setup makes the buffer and begins the conversion, so a stream is handed out only after
		// it succeeds.
		if (!writer || !writer->setup ())
			return nullptr;
		return static_cast<IFlushableStream*> (writer.detach ());
	}
	AutoPtr<ReadTransformStream> reader (new (std::nothrow) ReadTransformStream (stream, transformer));
	if (!reader || !reader->setup ())
		return nullptr;
	return reader.detach ();
}

// For data that comes in pieces, pass the result of one call as crc to the next, starting from 0.
uint32_t Crc32 (const void* data, uint32_t length, uint32_t crc)
{
	return uint32_t (crc32 (crc, static_cast<const Bytef*> (data), length));
}
