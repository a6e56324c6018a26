/*
 * Passes calls on to a stream that may be null, in which case they return -1.
 */
#include "client/TransferStream.h"

TransferStream::TransferStream (IStream* stream)
: stream (AutoPtr<IStream>::shared (stream))
{}

int64_t TransferStream::tell ()
{
	return stream ? stream->tell () : -1;
}

int64_t TransferStream::seek (int64_t position, int32_t mode)
{
	if (!stream)
		return -1;
	// A stream that cannot seek stays where it is and reports its position instead of an error.
	if (!stream->isSeekable ())
		return stream->tell ();
	return stream->seek (position, mode);
}

int32_t TransferStream::read (void* buffer, int32_t count)
{
	return stream ? stream->read (buffer, count) : -1;
}

int32_t TransferStream::write (const void* buffer, int32_t count)
{
	return stream ? stream->write (buffer, count) : -1;
}
