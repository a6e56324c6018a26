#pragma once
// Reads fuzz input through an archive with typed objects, and checks that a
// tree that was read, written and read again writes the same bytes.

#include "core/streams/MemoryStreamObject.h"
#include "storage/Attributes.h"
#include "storage/JsonArchive.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace ArchiveFuzz {

using Core::IO::MemoryStreamObject;

inline AutoPtr<MemoryStreamObject> streamOf (const uint8_t* data, size_t size)
{
	AutoPtr<MemoryStreamObject> stream (new MemoryStreamObject);
	if (size > 0)
		stream->write (data, static_cast<int32_t> (size));
	stream->seek (0, 0);
	return stream;
}

inline std::string contents (MemoryStreamObject& stream)
{
	const char* bytes = static_cast<const char*> (stream.getMemoryAddress ());
	return bytes ? std::string (bytes, stream.getBytesWritten ()) : std::string ();
}

template<class ArchiveClass>
bool read (MemoryStreamObject& stream, Attributes& tree)
{
	ArchiveClass archive (&stream);
	archive.setFlags (JsonArchive::kTypedObjects);
	return archive.readAttributes ("Root", tree);
}

template<class ArchiveClass>
std::string write (Attributes& tree)
{
	AutoPtr<MemoryStreamObject> out (new MemoryStreamObject);
	ArchiveClass archive (out);
	archive.setFlags (JsonArchive::kTypedObjects | JsonArchive::kCompact);
	archive.writeAttributes ("Root", tree);
	return contents (*out);
}

/** Reads the bytes into a fresh tree and writes it again; aborts when they do not read. */
template<class ArchiveClass>
std::string rewrite (const std::string& bytes)
{
	AutoPtr<MemoryStreamObject> stream (streamOf (reinterpret_cast<const uint8_t*> (bytes.data ()), bytes.size ()));
	AutoPtr<Attributes> tree (new Attributes);
	if (!read<ArchiveClass> (*stream, *tree))
		std::abort ();
	return write<ArchiveClass> (*tree);
}

template<class ArchiveClass>
int run (const uint8_t* data, size_t size)
{
	AutoPtr<MemoryStreamObject> input (streamOf (data, size));
	AutoPtr<Attributes> first (new Attributes);
	// A failed read keeps a partial tree, which must be as sound as a whole one.
	bool ok = read<ArchiveClass> (*input, *first);
	std::string once = write<ArchiveClass> (*first);
	if (!ok)
		return 0;
	// The first writing may narrow reals to 32 bits (a large one becomes
	// infinite, which is then written as null); from the second on, what is
	// written reads back into a tree that writes the same bytes.
	std::string twice = rewrite<ArchiveClass> (once);
	if (rewrite<ArchiveClass> (twice) != twice)
		std::abort ();
	return 0;
}

} // namespace ArchiveFuzz
