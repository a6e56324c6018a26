/*
 * Finds the EventType of a code and passes creating, copying, reading and writing on to it; an
 * unknown code gives null, false or -1. The constructor enters the types once into two tables,
 * which are only read afterwards: direct answers from a single slot, and the buckets serve codes
 * whose slot another type took first.
 */
#include "events/EventFactory.h"
#include "events/EventTypes.h"

namespace ZQ {

EventFactory& EventFactory::instance ()
{
	static EventFactory factory;
	return factory;
}

EventFactory::EventFactory ()
{
	for (int i = 0; i < EventTypes::kCount; i++)
		add (EventTypes::at (i));
}

void EventFactory::add (const EventType* type)
{
	Bucket& bucket = buckets[type->typeCode () % kBuckets];
	if (bucket.count < kBucketCapacity)
		bucket.entries[bucket.count++] = {type->typeCode (), type};
	// The first type to claim a slot keeps it. Code 0x5056 gives (16 << 5) | 22 = 534, and so does
	// 0x7076; the later of the two would be found through bucket 22 alone.
	Entry& entry = direct[directSlot (type->typeCode ())];
	if (entry.type == nullptr)
		entry = {type->typeCode (), type};
}

const EventType* EventFactory::lookup (uint32_t typeCode) const
{
	const Entry& entry = direct[directSlot (typeCode)];
	// The slot ignores the upper bits, so the whole code is compared; the null test keeps code 0
	// from matching an empty slot.
	if (entry.code == typeCode && entry.type != nullptr)
		return entry.type;
	const Bucket& bucket = buckets[typeCode % kBuckets];
	for (int32_t i = 0; i < bucket.count; i++)
		if (bucket.entries[i].code == typeCode)
			return bucket.entries[i].type;
	return nullptr;
}

EventObject* EventFactory::create (uint32_t typeCode) const
{
	const EventType* type = lookup (typeCode);
	return type != nullptr ? type->create () : nullptr;
}

EventObject* EventFactory::clone (const ZqEventRecord& record) const
{
	const EventType* type = lookup (record.type);
	return type != nullptr ? type->clone (record) : nullptr;
}

EventObject* EventFactory::readEvent (const uint8_t* bytes, int32_t length) const
{
	PayloadCursor cursor (bytes, length);
	return readEvent (cursor);
}

EventObject* EventFactory::readEvent (PayloadCursor& cursor) const
{
	uint16_t code = 0;
	if (cursor.fits (2))
		cursor.readUInt16BE (code);
	const EventType* type = lookup (code);
	return type != nullptr ? type->decode (cursor) : nullptr;
}

int32_t EventFactory::writeEvent (uint8_t* buffer, int32_t capacity, const ZqEventRecord& record) const
{
	PayloadCursor cursor (buffer, capacity);
	// On failure the buffer may already hold part of the payload.
	return writeEvent (cursor, record) ? cursor.used () : -1;
}

bool EventFactory::writeEvent (PayloadCursor& cursor, const ZqEventRecord& record) const
{
	const EventType* type = lookup (record.type);
	return type != nullptr && type->write (cursor, record);
}

} // namespace ZQ
