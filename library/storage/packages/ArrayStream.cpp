#include "storage/ArchiveHandler.h"

#include "storage/SectionStream.h"
#include "storage/SeekableStream.h"

DEFINE_CLASS_HIDDEN (ArchiveHandler::ArrayStream, Object, "ArchiveHandler::ArrayStream");

namespace {

bool readNumber (IStream& stream, int64_t& value)
{
	return stream.read (&value, sizeof (value)) == int32_t (sizeof (value));
}

} // namespace

ArchiveHandler::ArrayStream::ArrayStream (IStream* given)
: table (5)
{
	if (given == nullptr)
		return;
	// Random access is needed for the table; the given stream goes.
	stream = SeekableStream::make (*given);
	given->release ();
	if (stream == nullptr)
		return;

	// The item is outside input: the table is taken only as far as it lies
	// inside the item, before its 8-byte trailer.
	int64_t size = stream->seek (0, IStream::kSeekEnd);
	int64_t tableStart = 0;
	if (size < 8 || stream->seek (size - 8, IStream::kSeekSet) != size - 8 || !readNumber (*stream, tableStart))
		return;
	if (tableStart < 0 || tableStart > size - 8 || stream->seek (tableStart, IStream::kSeekSet) != tableStart)
		return;
	int64_t count = (size - tableStart) / 16;
	for (int64_t i = 0; i < count; i++)
	{
		Entry entry;
		if (!readNumber (*stream, entry.offset) || !readNumber (*stream, entry.length))
			break;
		// An entry outside the element data keeps its index but gives no element.
		if (entry.offset < 0 || entry.length < 0 || entry.offset > tableStart ||
		    entry.length > tableStart - entry.offset)
			entry = Entry ();
		if (!table.add (entry))
			break;
	}
}

ArchiveHandler::ArrayStream::~ArrayStream ()
{
	if (stream)
		stream->release ();
}

IStream* ArchiveHandler::ArrayStream::openElement (int32_t index)
{
	if (stream == nullptr || index < 0 || index >= table.count ())
		return nullptr;
	Entry entry = table.at (index);
	if (entry.offset < 0)
		return nullptr;
	return SectionStream::create (*stream, entry.offset, entry.length);
}
