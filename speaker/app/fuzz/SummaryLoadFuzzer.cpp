// libFuzzer target: venue summary files of any bytes read into the venue
// list's summary record, as the history list reads them: wrong kinds, huge
// numbers, truncated or deep documents must be taken or ignored without harm.

#include "speaker/app/VenueCacheItem.h"

#include "core/streams/MemoryStreamObject.h"
#include "storage/JsonArchive.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	if (size > (1u << 20))
		return 0;
	AutoPtr<Core::IO::MemoryStreamObject> stream (new Core::IO::MemoryStreamObject (8192));
	stream->write (data, int32_t (size));
	stream->seek (0, IStream::kSeekSet);
	JsonArchive archive (stream);
	AutoPtr<VenueCacheItem> item (new VenueCacheItem);
	archive.loadObject (CString (), *item);
	// The texts the list shows are made from what was read.
	MutableCString name (item->name, TextEncoding::kUTF8);
	MutableCString id (item->id, TextEncoding::kUTF8);
	char text[64];
	std::snprintf (text, sizeof (text), "%d Group%s", int (item->numGroups), item->numGroups > 1 ? "s" : "");
	return 0;
}
