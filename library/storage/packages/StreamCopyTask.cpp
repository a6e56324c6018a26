/*
 * Copies a retained source into the item's stream, directly from memory where the source offers
 * that, else through copyStream.
 */
#include "packages/StreamCopyTask.h"

#include "storage/FileUtilities.h"

#include "text/streams/IMemoryStream.h"

StreamCopyTask::StreamCopyTask (IStream& source)
: source (source)
{
	source.retain ();
}

StreamCopyTask::~StreamCopyTask ()
{
	source.release ();
}

tresult StreamCopyTask::write (IStream& stream, IUnknown* progress)
{
	IMemoryStream* memory = nullptr;
	if (source.queryInterface (IMemoryStream::kIID, reinterpret_cast<void**> (&memory)) == kResultOk && memory)
	{
		AutoPtr<IMemoryStream> held (memory);
		uint32_t count = memory->getBytesWritten ();
		// The write below takes a signed 32-bit count, so larger content is refused before a byte
		// is written.
		if (count > uint32_t (INT32_MAX))
			return kResultFailed;
		int32_t written = count ? stream.write (memory->getMemoryAddress (), int32_t (count)) : 0;
		return written == int32_t (count) ? kResultOk : kResultFailed;
	}
	// The source may have been read before; one that cannot go back to its start fails here.
	if (source.seek (0, IStream::kSeekSet) != 0)
		return kResultFailed;
	return FileUtilities::copyStream (stream, source, progress, -1) ? kResultOk : kResultFailed;
}
