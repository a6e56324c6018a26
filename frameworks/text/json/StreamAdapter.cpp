/*
 * Passes calls on to the held stream; without one, position, seek and read answer 0 and write
 * answers -1.
 */
#include "json/StreamAdapter.h"

namespace Core {
namespace IO {

StreamAdapter::StreamAdapter (IStream* stream)
: stream (AutoPtr<IStream>::shared (stream))
{}

StreamAdapter::~StreamAdapter ()
{
	releaseStream ();
}

void StreamAdapter::releaseStream ()
{
	// Nulling the pointer makes a repeated call harmless, such as the destructor's after an early
	// release.
	stream = nullptr;
}

int64_t StreamAdapter::position ()
{
	return stream ? stream->tell () : 0;
}

int64_t StreamAdapter::seek (int64_t newPosition, int32_t mode)
{
	if (stream == nullptr)
		return 0;
	if (!stream->isSeekable ())
		return stream->tell ();
	return stream->seek (newPosition, mode);
}

int32_t StreamAdapter::read (void* buffer, int32_t count)
{
	return stream ? stream->read (buffer, count) : 0;
}

int32_t StreamAdapter::write (const void* buffer, int32_t count)
{
	// Unlike read's 0, -1 cannot pass for a count of bytes.
	return stream ? stream->write (buffer, count) : -1;
}

} // namespace IO
} // namespace Core
