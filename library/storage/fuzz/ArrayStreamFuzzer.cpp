// Fuzzes building the table of an "array:" item and reading its elements:
// every element read must be a part of the item's element data. The first
// byte picks a seekable source or one that reads forward only (copied into
// memory first).

#include "storage/ArchiveHandler.h"

#include "core/streams/MemoryStreamObject.h"

#include <cstdlib>
#include <cstring>

namespace {

using Core::IO::MemoryStreamObject;

/** A stream that reads forward only. */
class ForwardStream: public RefCounted,
					 public IStream
{
public:
	ForwardStream (const uint8_t* data, size_t size)
	: data (data),
	  size (size)
	{}
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IStream> (this, iid, object);
	}
	DELEGATE_REFCOUNT (RefCounted)
	int32_t read (void* buffer, int32_t count) override
	{
		size_t n = count < 0 ? 0 : size - position < size_t (count) ? size - position : size_t (count);
		std::memcpy (buffer, data + position, n);
		position += n;
		return int32_t (n);
	}
	int32_t write (const void* buffer, int32_t count) override { return -1; }
	int64_t tell () override { return int64_t (position); }
	bool isSeekable () override { return false; }
	int64_t seek (int64_t offset, int32_t mode) override { return -1; }

private:
	const uint8_t* data;
	size_t size;
	size_t position = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	if (size == 0)
		return 0;
	bool forward = data[0] & 1;
	data++;
	size--;

	IStream* source = nullptr;
	if (forward)
		source = new ForwardStream (data, size);
	else
	{
		MemoryStreamObject* memory = new MemoryStreamObject;
		if (size)
			memory->write (data, int32_t (size));
		memory->seek (0, IStream::kSeekSet);
		source = memory;
	}
	AutoPtr<ArchiveHandler::ArrayStream> array (new ArchiveHandler::ArrayStream (source));

	int64_t tableStart = 0;
	if (size >= 8)
		std::memcpy (&tableStart, data + size - 8, 8);
	int32_t count = array->countEntries ();
	if (count > 0 && (size < 8 || tableStart < 0 || tableStart > int64_t (size) - 8))
		std::abort (); // a table outside the item was taken
	for (int32_t i = -1; i <= count && i < 64; i++)
	{
		AutoPtr<IStream> element (array->openElement (i));
		if (!element)
			continue;
		ArchiveHandler::ArrayStream::Entry entry = array->getEntry (i);
		if (i < 0 || i >= count || entry.offset < 0 || entry.offset + entry.length > tableStart)
			std::abort (); // an element outside the element data
		char buffer[256];
		int64_t offset = entry.offset;
		int32_t read;
		while ((read = element->read (buffer, sizeof (buffer))) > 0)
		{
			if (offset + read > entry.offset + entry.length || std::memcmp (buffer, data + offset, size_t (read)) != 0)
				std::abort (); // bytes that are not the element's
			offset += read;
		}
		if (offset != entry.offset + entry.length)
			std::abort (); // the element was cut short
		element->write ("x", 1);
	}
	return 0;
}
