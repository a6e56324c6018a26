#pragma once
// Writes and reads attribute trees through the XML archive on memory
// streams, and runs the peer checks of written documents.

#include "core/streams/MemoryStreamObject.h"
#include "storage/Attributes.h"
#include "storage/XmlArchive.h"
#include "storage/files/TestFolder.h"

#include <string>

namespace XmlTest {

using Core::IO::MemoryStreamObject;

inline std::string contents (MemoryStreamObject& stream)
{
	const char* data = static_cast<const char*> (stream.getMemoryAddress ());
	return data ? std::string (data, stream.getBytesWritten ()) : std::string ();
}

inline std::string write (Attributes& tree, uint32_t flags = 0, bool* ok = nullptr, const char* root = "R")
{
	AutoPtr<MemoryStreamObject> stream (new MemoryStreamObject);
	XmlArchive archive (stream);
	archive.setFlags (flags);
	bool written = archive.writeAttributes (root, tree);
	if (ok)
		*ok = written;
	return contents (*stream);
}

inline bool read (const std::string& bytes, Attributes& tree, uint32_t flags = 0, const char* root = "R")
{
	AutoPtr<MemoryStreamObject> stream (new MemoryStreamObject);
	if (!bytes.empty ())
		stream->write (bytes.data (), int32_t (bytes.size ()));
	stream->seek (0, 0);
	XmlArchive archive (stream);
	archive.setFlags (flags);
	return archive.readAttributes (root, tree);
}

/** A document of the archive: declaration, then the root element R holding the body. */
inline std::string document (const std::string& body, const char* root = "R")
{
	return std::string ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<") + root + ">" + body + "</" + root + ">\n";
}

inline String text (const char* utf8)
{
	return TestSupport::fromUtf8 (utf8);
}

inline Variant textValue (const char* utf8)
{
	String string (text (utf8));
	return Variant (string.getObject (), true);
}

/** The text of a value (its text form), in UTF-8. */
inline std::string textOf (const Variant& value)
{
	String out;
	value.toString (out);
	return TestSupport::utf8 (out);
}

} // namespace XmlTest
