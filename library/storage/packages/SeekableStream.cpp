/*
 * Returns a seekable stream itself with an added reference, and otherwise what loadStreamContent
 * makes of it.
 */
#include "storage/SeekableStream.h"

#include "storage/FileUtilities.h"

#include "text/streams/IMemoryStream.h"

IStream* SeekableStream::make (IStream& stream)
{
	if (stream.isSeekable ())
	{
		stream.retain ();
		return &stream;
	}
	return FileUtilities::loadStreamContent (stream);
}
