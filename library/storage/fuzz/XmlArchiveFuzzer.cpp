// Fuzzes reading XML object archives with conditional sections and character
// data: the first byte picks UTF-8 or UTF-16 character data, the rest is the
// document. A tree that was read, and then written, must read again.

#include "core/streams/MemoryStreamObject.h"
#include "storage/Attributes.h"
#include "storage/XmlArchive.h"

#include <cstdlib>

namespace {

using Core::IO::MemoryStreamObject;

bool readTree (const void* data, size_t size, Attributes& tree, uint32_t flags)
{
	AutoPtr<MemoryStreamObject> stream (new MemoryStreamObject);
	if (size > 0)
		stream->write (data, static_cast<int32_t> (size));
	stream->seek (0, 0);
	XmlArchive archive (stream);
	archive.setFlags (flags);
	return archive.readAttributes ("R", tree);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	if (size == 0)
		return 0;
	uint32_t flags = XmlArchive::kCharacterData | XmlArchive::kSilent;
	if (data[0] & 1)
		flags |= XmlArchive::kCharacterDataUtf8;
	AutoPtr<Attributes> tree (new Attributes);
	if (!readTree (data + 1, size - 1, *tree, flags))
		return 0;

	AutoPtr<MemoryStreamObject> out (new MemoryStreamObject);
	XmlArchive writer (out);
	writer.setFlags (flags);
	if (!writer.writeAttributes ("R", *tree))
		return 0;
	AutoPtr<Attributes> again (new Attributes);
	if (!readTree (out->getMemoryAddress (), out->getBytesWritten (), *again, flags))
		std::abort ();
	return 0;
}
