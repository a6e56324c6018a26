#pragma once
// Counts a byte stream in elements of a fixed size.

#include "text/streams/IStream.h"

namespace Core {
namespace IO {

class ElementStream
{
public:
	/** The stream is not retained; a size of 0 or less is taken as 1. */
	ElementStream (IStream* stream, int32_t elementSize);

	/** Reads min(count × size, bufferBytes) bytes; answers whole elements read. */
	int32_t readElements (void* buffer, int32_t count, int32_t bufferBytes);
	/** Writes count × size bytes; answers whole elements written. */
	int32_t writeElements (const void* buffer, int32_t count);
	/** Seeks to position × size; answers the new position in elements (-1 on failure). */
	int64_t seekElements (int64_t position, int32_t mode);
	int64_t tellElements ();

	int32_t getElementSize () const { return elementSize; }

private:
	IStream* stream;
	int32_t elementSize;
};

} // namespace IO
} // namespace Core
