#pragma once
// One event type of the protocol: creates empty events, copies records into
// new events, encodes records to their payload and decodes payloads.
//
// The base encodes and decodes the header alone; the fixed-field types add
// their body through writeBody and readBody, the blob types replace write and
// read as a whole.

#include "devicenet/EventObject.h"
#include "events/PayloadCursor.h"

#include <cstdint>

namespace ZQ {

class EventType
{
public:
	virtual ~EventType () = default;

	virtual uint32_t typeCode () const = 0;
	/** A new event with an initialized record, or null when no memory is left. */
	virtual EventObject* create () const = 0;
	/** A new event holding a copy of the record (blob bytes included), or null. */
	virtual EventObject* clone (const ZqEventRecord& source) const = 0;
	/** Writes the payload of the record: the header, then the body. */
	virtual bool write (PayloadCursor& cursor, const ZqEventRecord& record) const;
	/** Reads A, B and the body into the event's record; the type code has been read. */
	virtual bool read (EventObject& event, PayloadCursor& cursor) const;
	/** A new event read from the payload after its type code (create, then
	    read), or null; nothing is left allocated when the read fails. */
	virtual EventObject* decode (PayloadCursor& cursor) const;
	/** Reads A and B, then the body for the types with a body reader. */
	virtual bool readRecord (ZqEventRecord& record, PayloadCursor& cursor) const;
	virtual bool writeBody (PayloadCursor& cursor, const ZqEventRecord& record) const;
	virtual bool readBody (ZqEventRecord& record, PayloadCursor& cursor) const;

	/** The size of the type's record. */
	virtual uint32_t recordSize () const = 0;

protected:
	/** The type code (big-endian) and the low 16 bits of A and B (little-endian). */
	static bool writeHeader (PayloadCursor& cursor, const ZqEventRecord& record);
	/** A and B; a field that is missing is set to 0 and fails the read. */
	static bool readEndpoints (ZqEventRecord& record, PayloadCursor& cursor);
};

} // namespace ZQ
