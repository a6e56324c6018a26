#pragma once
// Writes and reads attribute trees through the archives on memory streams.

#include "core/streams/MemoryStreamObject.h"
#include "storage/Attributes.h"
#include "storage/JsonArchive.h"
#include "storage/UBJsonArchive.h"
#include "text/ExternalTools.h"

#include <string>

namespace StorageTest {

using Core::IO::MemoryStreamObject;

/** The bytes of a memory stream object. */
inline std::string contents (MemoryStreamObject& stream)
{
	const char* data = static_cast<const char*> (stream.getMemoryAddress ());
	return data ? std::string (data, stream.getBytesWritten ()) : std::string ();
}

/** A memory stream at position 0 holding the bytes. */
inline AutoPtr<MemoryStreamObject> streamOf (const std::string& bytes)
{
	AutoPtr<MemoryStreamObject> stream (new MemoryStreamObject);
	if (!bytes.empty ())
		stream->write (bytes.data (), int32_t (bytes.size ()));
	stream->seek (0, 0);
	return stream;
}

template<class ArchiveClass = JsonArchive>
std::string write (Attributes& tree, uint32_t flags = 0, bool* ok = nullptr)
{
	AutoPtr<MemoryStreamObject> stream (new MemoryStreamObject);
	ArchiveClass archive (stream);
	archive.setFlags (flags);
	bool written = archive.writeAttributes ("Root", tree);
	if (ok)
		*ok = written;
	return contents (*stream);
}

template<class ArchiveClass = JsonArchive>
bool read (const std::string& bytes, Attributes& tree, uint32_t flags = 0)
{
	AutoPtr<MemoryStreamObject> stream (streamOf (bytes));
	ArchiveClass archive (stream);
	archive.setFlags (flags);
	return archive.readAttributes ("Root", tree);
}

inline std::string json (Attributes& tree, uint32_t flags = 0)
{
	return write<JsonArchive> (tree, flags);
}

inline std::string ubjson (Attributes& tree, uint32_t flags = 0)
{
	return write<UBJsonArchive> (tree, flags);
}

/** Runs a Python script in isolated mode, so that no module lying beside the
    script file in the temporary folder shadows one of the standard library. */
inline std::string runPython (const std::string& script, const std::string& arguments, int* status = nullptr)
{
	ExternalTools::TempFile file (script);
	return ExternalTools::run (std::string (ExternalTools::kPython) + " -I " + file.path + " " + arguments, status);
}

/** A held string value. */
inline Variant text (const char* ascii)
{
	String s (ascii);
	return Variant (s.getObject (), true);
}

} // namespace StorageTest
