#pragma once
// Venue documents as text: written by the venue's own save through the JSON
// archive (compact, empty root name) and read back through its load.

#include "core/streams/MemoryStreamObject.h"
#include "storage/JsonArchive.h"

#include <string>

namespace AppTest {

inline std::string saveText (const Object& object)
{
	AutoPtr<Core::IO::MemoryStreamObject> stream (new Core::IO::MemoryStreamObject);
	JsonArchive archive (stream);
	archive.setFlags (JsonArchive::kCompact);
	if (!archive.saveObject (CString (), object))
		return std::string ();
	return std::string (static_cast<const char*> (stream->getMemoryAddress ()), stream->getBytesWritten ());
}

inline bool loadText (Object& object, const std::string& text)
{
	AutoPtr<Core::IO::MemoryStreamObject> stream (new Core::IO::MemoryStreamObject);
	stream->write (text.data (), int32_t (text.size ()));
	stream->seek (0, 0);
	JsonArchive archive (stream);
	return archive.loadObject (CString (), object);
}

} // namespace AppTest
