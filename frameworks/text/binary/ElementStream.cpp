/*
 * Presents a byte stream as a sequence of fixed-size elements, multiplying counts and positions by
 * the element size on the way in and dividing on the way out.
 */
#include "text/binary/ElementStream.h"

namespace Core {
namespace IO {

ElementStream::ElementStream (IStream* stream, int32_t size)
: stream (stream),
  elementSize (size > 0 ? size : 1)
{}

int32_t ElementStream::readElements (void* buffer, int32_t count, int32_t bufferBytes)
{
	if (count <= 0 || bufferBytes <= 0)
		return 0;
	int64_t bytes = int64_t (count) * elementSize;
	if (bytes > bufferBytes)
		bytes = bufferBytes;
	int32_t read = stream->read (buffer, int32_t (bytes));
	return read > 0 ? read / elementSize : 0;
}

int32_t ElementStream::writeElements (const void* buffer, int32_t count)
{
	if (count <= 0)
		return 0;
	int64_t bytes = int64_t (count) * elementSize;
	// Rounds down to whole elements: with size 8 the limit is 2147483647 - 7 = 2147483640 bytes.
	if (bytes > INT32_MAX)
		bytes = INT32_MAX - INT32_MAX % elementSize;
	int32_t written = stream->write (buffer, int32_t (bytes));
	return written > 0 ? written / elementSize : 0;
}

int64_t ElementStream::seekElements (int64_t position, int32_t mode)
{
	int64_t result = stream->seek (position * elementSize, mode);
	// A negative result is passed on undivided, since -1 / 4 would become 0.
	return result < 0 ? result : result / elementSize;
}

int64_t ElementStream::tellElements ()
{
	return stream->tell () / elementSize;
}

} // namespace IO
} // namespace Core
