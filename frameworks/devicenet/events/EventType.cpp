/*
 * Gives event types their default coding, which is the header alone, and the create-then-read path
 * of decode. The default read takes the record out of the event and hands it to readRecord, so a
 * type can replace either step.
 */
#include "events/EventType.h"

namespace ZQ {

bool EventType::writeHeader (PayloadCursor& cursor, const ZqEventRecord& record)
{
	// The casts drop the upper halves: an A of 0x12345 travels as 0x2345.
	return cursor.writeUInt16BE (uint16_t (record.type)) && cursor.writeUInt16 (uint16_t (record.a)) &&
	       cursor.writeUInt16 (uint16_t (record.b));
}

bool EventType::readEndpoints (ZqEventRecord& record, PayloadCursor& cursor)
{
	uint16_t a = 0, b = 0;
	bool ok = cursor.readUInt16 (a);
	record.a = a;
	// When A is missing, B is not tried and stays 0.
	ok = ok && cursor.readUInt16 (b);
	record.b = b;
	return ok;
}

bool EventType::write (PayloadCursor& cursor, const ZqEventRecord& record) const
{
	return writeHeader (cursor, record);
}

bool EventType::read (EventObject& event, PayloadCursor& cursor) const
{
	return readRecord (*event.record (), cursor);
}

EventObject* EventType::decode (PayloadCursor& cursor) const
{
	EventObject* event = create ();
	if (event != nullptr && !read (*event, cursor))
	{
		event->release ();
		return nullptr;
	}
	return event;
}

bool EventType::readRecord (ZqEventRecord& record, PayloadCursor& cursor) const
{
	return readEndpoints (record, cursor);
}

bool EventType::writeBody (PayloadCursor&, const ZqEventRecord&) const
{
	return true;
}

bool EventType::readBody (ZqEventRecord&, PayloadCursor&) const
{
	return true;
}

} // namespace ZQ
