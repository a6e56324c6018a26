/*
 * Gathers save tasks into one item and writes them back to back, then a table of 64-bit offset and
 * length pairs, and last the table's start. ArrayStream reads that trailer first to find the
 * table, so both must keep the same layout.
 */
#include "storage/ArchiveHandler.h"

#include "core/object/ObjectList.h"
#include "text/streams/IStream.h"

DEFINE_CLASS_HIDDEN (ArchiveHandler::ArrayTask, ArchiveSaveTask, "ArchiveHandler::ArrayTask");

ArchiveHandler::ArrayTask::ArrayTask ()
: elements (new ObjectList)
{
	// The list owns its tasks: releasing it releases them.
	elements->setObjectCleanup (true);
}

ArchiveHandler::ArrayTask::~ArrayTask ()
{
	elements->release ();
}

int32_t ArchiveHandler::ArrayTask::addElement (ArchiveSaveTask* task)
{
	int32_t index = elements->count ();
	if (!elements->add (task))
	{
		task->release ();
		return -1;
	}
	return index;
}

int32_t ArchiveHandler::ArrayTask::countElements () const
{
	return elements->count ();
}

tresult ArchiveHandler::ArrayTask::write (IStream& stream, IUnknown* progress)
{
	struct Pair
	{
		int64_t offset;
		int64_t length;
		bool operator== (const Pair& other) const { return offset == other.offset && length == other.length; }
	};
	Core::Vector<Pair> table (5);
	int64_t previous = 0;
	for (int32_t i = 0; i < elements->count (); i++)
	{
		ArchiveSaveTask* element = static_cast<ArchiveSaveTask*> (elements->at (i));
		element->write (stream, progress); // element results are not checked
		int64_t position = stream.tell ();
		// Elements of 10 and 5 bytes give the pairs (0, 10) and (10, 5), then a table start of 15.
		// Offsets begin at 0, so the stream must too.
		table.add ({previous, position - previous});
		previous = position;
	}
	int64_t tableStart = stream.tell ();
	for (const Pair& pair : table)
	{
		stream.write (&pair.offset, sizeof (int64_t));
		stream.write (&pair.length, sizeof (int64_t));
	}
	stream.write (&tableStart, sizeof (int64_t));
	return kResultOk;
}
