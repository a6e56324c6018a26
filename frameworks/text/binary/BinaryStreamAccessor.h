#pragma once
// A BinaryAccessor bound to a byte stream, with the string formats built on
// it. The stream is not retained: the caller keeps it alive.

#include "text/binary/BinaryAccessor.h"
#include "text/streams/IStream.h"

namespace Core {
namespace IO {

class BinaryStreamAccessor: public BinaryAccessor
{
public:
	BinaryStreamAccessor (IStream* stream, int32_t swap) : BinaryAccessor (swap), stream (stream) {}

	int32_t readBytes (void* buffer, int32_t count) override;
	int32_t writeBytes (const void* buffer, int32_t count) override;

	IStream* getStream () const { return stream; }

	/** 4 bytes in the machine's order, never swapped. */
	bool writeRawInt32 (int32_t value) { return writeBytes (&value, 4) == 4; }
	bool readRawInt32 (int32_t& value) { return readBytes (&value, 4) == 4; }

protected:
	IStream* stream;
};

} // namespace IO
} // namespace Core
