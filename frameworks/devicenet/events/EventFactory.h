#pragma once
// The one factory of the process that joins records, event objects and
// payloads for the 36 event types.
//
// Every event object it hands out belongs to the caller, who releases it
// exactly once. Records given to it are copied; the caller may change or
// drop them as soon as a call returns.

#include "events/EventType.h"

#include <cstdint>

namespace ZQ {

class EventFactory
{
public:
	static EventFactory& instance ();

	/** The type of a code, or null for a code that is none of the 36. */
	const EventType* lookup (uint32_t typeCode) const;

	/** A new empty event of the type, or null. */
	EventObject* create (uint32_t typeCode) const;
	/** A new event holding a copy of the record, or null. */
	EventObject* clone (const ZqEventRecord& record) const;

	/** Decodes one payload; null when it is not a valid event. Bytes after
	    the body are ignored. */
	EventObject* readEvent (const uint8_t* bytes, int32_t length) const;
	/** Decodes from the cursor and leaves it after the body. */
	EventObject* readEvent (PayloadCursor& cursor) const;

	/** Writes the record's payload; the number of bytes written, or -1 for an
	    unknown type or a buffer too small. */
	int32_t writeEvent (uint8_t* buffer, int32_t capacity, const ZqEventRecord& record) const;
	/** Writes at the cursor and advances it. */
	bool writeEvent (PayloadCursor& cursor, const ZqEventRecord& record) const;

private:
	static constexpr int kBuckets = 32;
	static constexpr int kBucketCapacity = 8;

	struct Entry
	{
		uint32_t code;
		const EventType* type;
	};

	struct Bucket
	{
		Entry entries[kBucketCapacity];
		int32_t count = 0;
	};

	Bucket buckets[kBuckets];
	/** The types by the low five bits of both letters, for a lookup
	    without a search; codes that share a slot stay in the buckets only. */
	static constexpr int kDirectSlots = 1024;
	Entry direct[kDirectSlots] = {};

	static int directSlot (uint32_t code) { return int (((code >> 8) & 31) << 5 | (code & 31)); }

	EventFactory ();
	void add (const EventType* type);
};

} // namespace ZQ
