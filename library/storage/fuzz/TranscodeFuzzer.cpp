// Fuzzes the JSON/UBJSON transcoding: the first byte picks the direction, the
// rest is the document, converted at once and through a flushed stream.

#include "ArchiveFuzzSupport.h"

#include "storage/JsonTranscodeStream.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	if (size == 0)
		return 0;
	bool toUBJson = (data[0] & 1) != 0;
	AutoPtr<ArchiveFuzz::MemoryStreamObject> source (ArchiveFuzz::streamOf (data + 1, size - 1));
	AutoPtr<IStream> converted (JsonTranscodeStream::convert (*source, toUBJson));

	AutoPtr<ArchiveFuzz::MemoryStreamObject> target (new ArchiveFuzz::MemoryStreamObject);
	AutoPtr<IFlushableStream> stream (JsonTranscodeStream::create (toUBJson));
	stream->write (data + 1, static_cast<int32_t> (size - 1));
	stream->setTargetStream (target);
	stream->flush ();
	// Both ways convert alike: the flushed target holds what convert gave.
	std::string flushed = ArchiveFuzz::contents (*target);
	if (converted)
	{
		auto* memory = static_cast<ArchiveFuzz::MemoryStreamObject*> (static_cast<IMemoryStream*> (converted.get ()));
		if (ArchiveFuzz::contents (*memory) != flushed)
			std::abort ();
	}
	else if (!flushed.empty ())
		std::abort ();
	return 0;
}
