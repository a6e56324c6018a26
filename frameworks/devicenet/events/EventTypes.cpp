// The 36 event types: initial values, body encoding and decoding.
//
// Decoding is strict unless a type says otherwise: every field must be
// present in full and every text must end within its field. Meter frames and
// tagged values are read as far as the payload goes; over-long arrays are
// cut to the record's capacity after the bytes were checked to be present.
// Encoding refuses a record that breaks its own invariants (a text without
// its zero, a count over the capacity), so no field is ever read beyond its
// end.

#include "events/EventTypes.h"
#include "events/EventObjects.h"

#include <algorithm>
#include <cstring>

namespace {

// --- Initial values beyond zeros and empty texts ----------------------------------

template<class R>
void initBody (R&)
{}

void initBody (ParamIncrementEvent& r)
{
	r.step = 1;
}

void initBody (TypeInfoEvent& r)
{
	r.typeCode = NoOperationEvent::kType;
}

void initBody (FileRequestEvent& r)
{
	r.verb = zqFourCC ('R', 'e', 't', 'r');
}

void initBody (ChunkEvent& r)
{
	r.innerType = JsonMessageEvent::kType;
}

// --- Fixed-field bodies -------------------------------------------------------------

// Types without a body.
template<class R>
bool writeBody (PayloadCursor&, const R&)
{
	return true;
}

template<class R>
bool readBody (R&, PayloadCursor&)
{
	return true;
}

bool writeBody (PayloadCursor& c, const UdpMappingEvent& r)
{
	return c.writeUInt16 (r.udpPort);
}

bool readBody (UdpMappingEvent& r, PayloadCursor& c)
{
	return c.readUInt16 (r.udpPort);
}

bool writeBody (PayloadCursor& c, const DiscoveryAliveEvent& r)
{
	if (!c.writeUInt32 (uint32_t (r.flags)))
		return false;
	if (uint32_t (r.flags) & DiscoveryAliveEvent::kHasUid)
	{
		if (!(c.writeUInt32 (r.uid.data1) && c.writeUInt16 (r.uid.data2) && c.writeUInt16 (r.uid.data3) &&
		      c.writeBytes (r.uid.data4, 8)))
			return false;
	}
	return c.writeText (r.name, 64) && c.writeText (r.cat, 64) && c.writeText (r.pid, 64) &&
	       c.writeText (r.hostName, 64);
}

bool readBody (DiscoveryAliveEvent& r, PayloadCursor& c)
{
	if (!c.readInt32 (r.flags))
		return false;
	if (uint32_t (r.flags) & DiscoveryAliveEvent::kHasUid)
	{
		if (!(c.readUInt32 (r.uid.data1) && c.readUInt16 (r.uid.data2) && c.readUInt16 (r.uid.data3) &&
		      c.readBytes (r.uid.data4, 8)))
			return false;
	}
	return c.readText (r.name, 64) && c.readText (r.cat, 64) && c.readText (r.pid, 64) && c.readText (r.hostName, 64);
}

bool writeBody (PayloadCursor& c, const ObjectQueryEvent& r)
{
	return c.writeUInt32BE (r.kind);
}

bool readBody (ObjectQueryEvent& r, PayloadCursor& c)
{
	return c.readUInt32BE (r.kind);
}

// Parameter events: path and flags, then the value of the type.

bool writeParameter (PayloadCursor& c, const ParameterEvent& r)
{
	return c.writeText (r.path, ParameterEvent::kPathSize) && c.writeUInt16 (r.flags);
}

bool readParameter (ParameterEvent& r, PayloadCursor& c)
{
	return c.readText (r.path, ParameterEvent::kPathSize) && c.readUInt16 (r.flags);
}

bool writeBody (PayloadCursor& c, const ParamEditEvent& r)
{
	return writeParameter (c, r);
}

bool readBody (ParamEditEvent& r, PayloadCursor& c)
{
	return readParameter (r, c);
}

bool writeBody (PayloadCursor& c, const ParamValueEvent& r)
{
	return writeParameter (c, r) && c.writeFloat (r.value);
}

bool readBody (ParamValueEvent& r, PayloadCursor& c)
{
	return readParameter (r, c) && c.readFloat (r.value);
}

bool writeBody (PayloadCursor& c, const ParamStringEvent& r)
{
	return writeParameter (c, r) && c.writeText (r.text, sizeof (r.text));
}

bool readBody (ParamStringEvent& r, PayloadCursor& c)
{
	return readParameter (r, c) && c.readText (r.text, sizeof (r.text));
}

bool writeBody (PayloadCursor& c, const ParamTextEvent& r)
{
	return writeParameter (c, r) && c.writeText (r.text, sizeof (r.text));
}

bool readBody (ParamTextEvent& r, PayloadCursor& c)
{
	return readParameter (r, c) && c.readText (r.text, sizeof (r.text));
}

bool writeBody (PayloadCursor& c, const ParamIncrementEvent& r)
{
	return writeParameter (c, r) && c.writeUInt16 (uint16_t (r.step));
}

bool readBody (ParamIncrementEvent& r, PayloadCursor& c)
{
	return readParameter (r, c) && c.readInt16 (r.step);
}

bool writeBody (PayloadCursor& c, const ParamColorEvent& r)
{
	return writeParameter (c, r) && c.writeUInt32 (r.color);
}

bool readBody (ParamColorEvent& r, PayloadCursor& c)
{
	return readParameter (r, c) && c.readUInt32 (r.color);
}

bool writeBody (PayloadCursor& c, const ParamRangeEvent& r)
{
	return writeParameter (c, r) && c.writeFloat (r.value) && c.writeFloat (r.minimum) && c.writeFloat (r.maximum) &&
	       c.writeFloat (r.mid) && c.writeFloat (r.defaultValue) && c.writeText (r.curveName, sizeof (r.curveName)) &&
	       c.writeText (r.unitName, sizeof (r.unitName));
}

bool readBody (ParamRangeEvent& r, PayloadCursor& c)
{
	return readParameter (r, c) && c.readFloat (r.value) && c.readFloat (r.minimum) && c.readFloat (r.maximum) &&
	       c.readFloat (r.mid) && c.readFloat (r.defaultValue) && c.readText (r.curveName, sizeof (r.curveName)) &&
	       c.readText (r.unitName, sizeof (r.unitName));
}

bool writeBody (PayloadCursor& c, const ParamListEvent& r)
{
	return writeParameter (c, r) && c.writeFloat (r.value) && c.writeText (r.items, sizeof (r.items));
}

bool readBody (ParamListEvent& r, PayloadCursor& c)
{
	return readParameter (r, c) && c.readFloat (r.value) && c.readText (r.items, sizeof (r.items));
}

// Meter frames, with 8-bit (MB) or 16-bit (MS) values.

bool writeValue (PayloadCursor& c, uint8_t v)
{
	return c.writeUInt8 (v);
}

bool writeValue (PayloadCursor& c, uint16_t v)
{
	return c.writeUInt16 (v);
}

bool readValue (PayloadCursor& c, uint8_t& v)
{
	return c.readUInt8 (v);
}

bool readValue (PayloadCursor& c, uint16_t& v)
{
	return c.readUInt16 (v);
}

template<class R>
bool writeMeter (PayloadCursor& c, const R& r)
{
	if (r.valueCount > R::kMaxValues || r.groupCount > R::kMaxGroups)
		return false;
	if (!(c.writeUInt32BE (r.meterId) && c.writeUInt16 (r.subId) && c.writeUInt16 (r.valueCount)))
		return false;
	for (int i = 0; i < r.valueCount; i++)
		if (!writeValue (c, r.values[i]))
			return false;
	if (!c.writeUInt8 (r.groupCount))
		return false;
	for (int i = 0; i < r.groupCount; i++)
		if (!(c.writeUInt16 (r.groups[i].target) && c.writeUInt16 (r.groups[i].first) &&
		      c.writeUInt16 (r.groups[i].count)))
			return false;
	return true;
}

/** Takes a 16-bit field only when its bytes remain. */
void readOptional (PayloadCursor& c, uint16_t& field)
{
	if (c.fits (2))
		c.readUInt16 (field);
}

template<class R>
bool readMeter (R& r, PayloadCursor& c)
{
	if (c.fits (4))
		c.readUInt32BE (r.meterId);
	readOptional (c, r.subId);
	uint16_t n = r.valueCount;
	readOptional (c, n);

	// The values must be present in full; those beyond the capacity are skipped.
	int stored = std::min<int> (n, R::kMaxValues);
	for (int i = 0; i < stored; i++)
		if (!readValue (c, r.values[i]))
			return false;
	if (!c.skip (int64_t (n - stored) * int64_t (sizeof (r.values[0]))))
		return false;
	r.valueCount = uint16_t (stored);

	uint8_t k = 0;
	if (c.fits (1))
	{
		c.readUInt8 (k);
		r.groupCount = uint8_t (std::min<int> (k, R::kMaxGroups));
	}
	for (int i = 0; i < r.groupCount; i++)
	{
		readOptional (c, r.groups[i].target);
		readOptional (c, r.groups[i].first);
		readOptional (c, r.groups[i].count);
	}
	return true;
}

bool writeBody (PayloadCursor& c, const MeterBytesEvent& r)
{
	return writeMeter (c, r);
}

bool readBody (MeterBytesEvent& r, PayloadCursor& c)
{
	return readMeter (r, c);
}

bool writeBody (PayloadCursor& c, const MeterShortsEvent& r)
{
	return writeMeter (c, r);
}

bool readBody (MeterShortsEvent& r, PayloadCursor& c)
{
	return readMeter (r, c);
}

bool writeBody (PayloadCursor& c, const TaggedValuesEvent& r)
{
	if (r.count > TaggedValuesEvent::kMaxEntries)
		return false;
	if (!(c.writeUInt32BE (r.tag) && c.writeUInt8 (r.count)))
		return false;
	for (int i = 0; i < r.count; i++)
		if (!(c.writeUInt8 (r.entries[i].id) && c.writeUInt8 (r.entries[i].kind) && c.writeUInt64 (r.entries[i].value)))
			return false;
	return true;
}

// Never fails: every field is taken when its bytes remain.
bool readBody (TaggedValuesEvent& r, PayloadCursor& c)
{
	if (c.fits (4))
		c.readUInt32BE (r.tag);
	if (c.fits (1))
	{
		uint8_t k = 0;
		c.readUInt8 (k);
		r.count = uint8_t (std::min<int> (k, TaggedValuesEvent::kMaxEntries));
	}
	for (int i = 0; i < r.count; i++)
	{
		TaggedValue& e = r.entries[i];
		if (c.fits (1))
			c.readUInt8 (e.id);
		if (c.fits (1))
			c.readUInt8 (e.kind);
		if (c.fits (8))
			c.readUInt64 (e.value);
	}
	return true;
}

bool writeBody (PayloadCursor& c, const TypeInfoEvent& r)
{
	return c.writeUInt16BE (uint16_t (r.typeCode)) && c.writeUInt8 (r.byteValue) && c.writeUInt32 (r.value);
}

bool readBody (TypeInfoEvent& r, PayloadCursor& c)
{
	uint16_t code = 0;
	if (!c.readUInt16BE (code))
		return false;
	r.typeCode = code;
	return c.readUInt8 (r.byteValue) && c.readUInt32 (r.value);
}

// File transfer: only the low 16 bits of a transfer id travel; an id that
// cannot be read is 0.

bool readTransferId (uint32_t& id, PayloadCursor& c)
{
	uint16_t value = 0;
	bool ok = c.readUInt16 (value);
	id = value;
	return ok;
}

bool writeBody (PayloadCursor& c, const FileRequestEvent& r)
{
	return c.writeUInt16 (uint16_t (r.transferId)) && c.writeUInt32BE (r.verb) && c.writeText (r.path, 256) &&
	       c.writeText (r.secondPath, 256);
}

bool readBody (FileRequestEvent& r, PayloadCursor& c)
{
	return readTransferId (r.transferId, c) && c.readUInt32BE (r.verb) && c.readText (r.path, 256) &&
	       c.readText (r.secondPath, 256);
}

bool writeBody (PayloadCursor& c, const FileDataEvent& r)
{
	if (r.length > FileDataEvent::kMaxData)
		return false;
	return c.writeUInt16 (uint16_t (r.transferId)) && c.writeUInt32 (r.offset) && c.writeUInt32 (r.totalSize) &&
	       c.writeUInt16 (r.status) && c.writeUInt16 (r.length) && c.writeBytes (r.data, r.length);
}

bool readBody (FileDataEvent& r, PayloadCursor& c)
{
	uint16_t n = 0;
	if (!(readTransferId (r.transferId, c) && c.readUInt32 (r.offset) && c.readUInt32 (r.totalSize) &&
	      c.readUInt16 (r.status) && c.readUInt16 (n)))
		return false;
	int stored = std::min<int> (n, FileDataEvent::kMaxData);
	if (!(c.readBytes (r.data, stored) && c.skip (n - stored)))
		return false;
	r.length = uint16_t (stored);
	return true;
}

bool writeBody (PayloadCursor& c, const FileStatusEvent& r)
{
	return c.writeUInt16 (uint16_t (r.transferId)) && c.writeFloat (r.rate) && c.writeUInt32 (r.bytesReceived) &&
	       c.writeUInt32 (r.flags);
}

bool readBody (FileStatusEvent& r, PayloadCursor& c)
{
	return readTransferId (r.transferId, c) && c.readFloat (r.rate) && c.readUInt32 (r.bytesReceived) &&
	       c.readUInt32 (r.flags);
}

bool writeBody (PayloadCursor& c, const FileAbortEvent& r)
{
	return c.writeUInt16 (uint16_t (r.transferId));
}

bool readBody (FileAbortEvent& r, PayloadCursor& c)
{
	return readTransferId (r.transferId, c);
}

bool writeBody (PayloadCursor& c, const DebugTextEvent& r)
{
	return c.writeText (r.text, sizeof (r.text));
}

bool readBody (DebugTextEvent& r, PayloadCursor& c)
{
	return c.readText (r.text, sizeof (r.text));
}

// The tag of a MIDI short message stays in memory.
bool writeBody (PayloadCursor& c, const MidiShortEvent& r)
{
	return c.writeUInt32 (r.message);
}

bool readBody (MidiShortEvent& r, PayloadCursor& c)
{
	return c.readUInt32 (r.message);
}

bool writeBody (PayloadCursor& c, const MidiShortListEvent& r)
{
	if (r.count > MidiShortListEvent::kMaxMessages)
		return false;
	return c.writeUInt8 (r.count) && c.writeBytes (r.messages, 3 * r.count);
}

bool readBody (MidiShortListEvent& r, PayloadCursor& c)
{
	uint8_t k = 0;
	if (!c.readUInt8 (k))
		return false;
	int stored = std::min<int> (k, MidiShortListEvent::kMaxMessages);
	if (!(c.readBytes (r.messages, 3 * stored) && c.skip (3 * (k - stored))))
		return false;
	r.count = uint8_t (stored);
	return true;
}

bool writeBody (PayloadCursor& c, const MidiSysExEvent& r)
{
	if (r.length > MidiSysExEvent::kMaxData)
		return false;
	return c.writeUInt16 (r.length) && c.writeBytes (r.data, r.length);
}

bool readBody (MidiSysExEvent& r, PayloadCursor& c)
{
	uint16_t n = 0;
	if (!c.readUInt16 (n))
		return false;
	int stored = std::min<int> (n, MidiSysExEvent::kMaxData);
	if (!(c.readBytes (r.data, stored) && c.skip (n - stored)))
		return false;
	r.length = uint16_t (stored);
	return true;
}

// --- Blob bodies: the fields before the length --------------------------------------

template<class R>
bool writeBlobFields (PayloadCursor&, const R&)
{
	return true;
}

template<class R>
bool readBlobFields (R&, PayloadCursor&)
{
	return true;
}

bool writeBlobFields (PayloadCursor& c, const BinaryObjectEvent& r)
{
	return c.writeUInt32BE (r.kind);
}

bool readBlobFields (BinaryObjectEvent& r, PayloadCursor& c)
{
	return c.readUInt32BE (r.kind);
}

bool writeBlobFields (PayloadCursor& c, const ChunkEvent& r)
{
	return c.writeUInt32BE (r.innerType) && c.writeUInt32 (r.offset) && c.writeUInt32 (r.total);
}

bool readBlobFields (ChunkEvent& r, PayloadCursor& c)
{
	return c.readUInt32BE (r.innerType) && c.readUInt32 (r.offset) && c.readUInt32 (r.total);
}

// --- The type classes -----------------------------------------------------------------

template<class R, class Object, int kPool>
class TypedEventType: public EventType
{
public:
	static_assert (EventPool::poolFor (sizeof (Object)) == kPool,
	               "a type draws from the smallest pool that holds its event object");

	uint32_t typeCode () const override { return R::kType; }
	uint32_t recordSize () const override { return sizeof (R); }

	EventObject* create () const override
	{
		Object* object = makeEventObject<Object, kPool> ();
		if (object == nullptr)
			return nullptr;
		// Nothing of a block's previous use survives, padding included
		// (copied from a zero record: a fixed-size copy, cheaper than a
		// string store for these sizes).
		static const R kZero = [] {
			R zero;
			std::memset (static_cast<void*> (&zero), 0, sizeof (R));
			return zero;
		}();
		R& r = object->data;
		std::memcpy (static_cast<void*> (&r), static_cast<const void*> (&kZero), sizeof (R));
		r.type = R::kType;
		r.size = sizeof (R);
		r.a = 0;
		r.b = 0;
		initBody (r);
		return object;
	}

protected:
	static R& recordOf (EventObject& event) { return static_cast<Object&> (event).data; }
};

/** A type whose body is fixed fields. Inside the class the body functions
    above are reached by their qualified names, since the members of the
    same names hide them. */
template<class R, int kPool>
class FixedEventType final: public TypedEventType<R, RecordEvent<R>, kPool>
{
public:
	EventObject* clone (const ZqEventRecord& source) const override
	{
		EventObject* event = this->create ();
		if (event != nullptr)
			std::memcpy (static_cast<void*> (event->record ()), &source, sizeof (R));
		return event;
	}

	bool write (PayloadCursor& cursor, const ZqEventRecord& record) const override
	{
		return EventType::writeHeader (cursor, record) && writeBody (cursor, record);
	}

	bool readRecord (ZqEventRecord& record, PayloadCursor& cursor) const override
	{
		return EventType::readEndpoints (record, cursor) && readBody (record, cursor);
	}

	bool writeBody (PayloadCursor& cursor, const ZqEventRecord& record) const override
	{
		return ::writeBody (cursor, static_cast<const R&> (record));
	}

	bool readBody (ZqEventRecord& record, PayloadCursor& cursor) const override
	{
		return ::readBody (static_cast<R&> (record), cursor);
	}
};

/** A type that carries a blob: a few fixed fields, a length and bytes. */
template<class R, int kPool>
class BlobEventType final: public TypedEventType<R, BlobRecordEvent<R>, kPool>
{
public:
	EventObject* clone (const ZqEventRecord& source) const override
	{
		EventObject* event = this->create ();
		if (event == nullptr)
			return nullptr;
		const R& from = static_cast<const R&> (source);
		std::memcpy (static_cast<void*> (event->record ()), &from, sizeof (R));
		// The copy never shares the sender's bytes.
		if (!static_cast<BlobEventObject*> (event)->assign (from.data, from.length))
		{
			event->release ();
			return nullptr;
		}
		return event;
	}

	bool write (PayloadCursor& cursor, const ZqEventRecord& record) const override
	{
		const R& r = static_cast<const R&> (record);
		if (r.length > 0 && r.data == nullptr)
			return false;
		return EventType::writeHeader (cursor, r) && writeBlobFields (cursor, r) && cursor.writeUInt32 (r.length) &&
		       cursor.writeBytes (r.data, r.length);
	}

	bool read (EventObject& event, PayloadCursor& cursor) const override
	{
		R& r = this->recordOf (event);
		uint32_t length = 0;
		if (!(this->readRecord (r, cursor) && readBlobFields (r, cursor) && cursor.readUInt32 (length)))
			return false;
		if (!cursor.fits (length))
			return false;
		if (!static_cast<BlobEventObject&> (event).assign (cursor.position, length))
			return false;
		cursor.skip (length);
		return true;
	}
};

// The 36 types in the order the factory enters them, each with its pool.
using P = EventPool;
const FixedEventType<NoOperationEvent, P::kSmall> kNO;
const FixedEventType<UdpMappingEvent, P::kSmall> kUM;
const FixedEventType<DiscoveryAliveEvent, P::kMedium> kDA;
const FixedEventType<DiscoveryLeaveEvent, P::kSmall> kDL;
const FixedEventType<DiscoveryQueryEvent, P::kSmall> kDQ;
const FixedEventType<ObjectQueryEvent, P::kSmall> kEQ;
const FixedEventType<ParamEditEvent, P::kMedium> kPE;
const FixedEventType<ParamValueEvent, P::kMedium> kPV;
const FixedEventType<ParamStringEvent, P::kMedium> kPS;
const FixedEventType<ParamTextEvent, P::kMedium> kPM;
const FixedEventType<ParamIncrementEvent, P::kMedium> kPI;
const FixedEventType<ParamColorEvent, P::kMedium> kPC;
const FixedEventType<ParamRangeEvent, P::kMedium> kPR;
const FixedEventType<ParamListEvent, P::kLarge> kPL;
const FixedEventType<MeterBytesEvent, P::kLarge> kMB;
const FixedEventType<MeterShortsEvent, P::kLarge> kMS;
const FixedEventType<TaggedValuesEvent, P::kMedium> kTC;
const FixedEventType<TypeInfoEvent, P::kSmall> kMI;
const FixedEventType<KeepAliveEvent, P::kSmall> kKA;
const FixedEventType<FileRequestEvent, P::kMedium> kFR;
const FixedEventType<FileDataEvent, P::kHeapOnly> kFD;
const FixedEventType<FileStatusEvent, P::kSmall> kFS;
const FixedEventType<FileAbortEvent, P::kSmall> kFA;
const BlobEventType<BinaryObjectEvent, P::kMedium> kBO;
const BlobEventType<JsonMessageEvent, P::kMedium> kJM;
const BlobEventType<CompressedJsonMessageEvent, P::kMedium> kZM;
const BlobEventType<BinaryJsonMessageEvent, P::kMedium> kUB;
const BlobEventType<CompressedBinaryJsonMessageEvent, P::kMedium> kZB;
const BlobEventType<ChunkEvent, P::kMedium> kCK;
const BlobEventType<EchoQueryEvent, P::kMedium> kLQ;
const BlobEventType<EchoReplyEvent, P::kMedium> kLR;
const FixedEventType<DebugTextEvent, P::kLarge> kDB;
const FixedEventType<MidiShortEvent, P::kSmall> kMM;
const FixedEventType<MidiShortListEvent, P::kMedium> kMA;
const FixedEventType<MidiSysExEvent, P::kMedium> kSS;
const BlobEventType<MidiSysExBlobEvent, P::kMedium> kSL;

const EventType* const kAllTypes[] = {&kNO, &kUM, &kDA, &kDL, &kDQ, &kEQ, &kPE, &kPV, &kPS, &kPM, &kPI, &kPC,
                                      &kPR, &kPL, &kMB, &kMS, &kTC, &kMI, &kKA, &kFR, &kFD, &kFS, &kFA, &kBO,
                                      &kJM, &kZM, &kUB, &kZB, &kCK, &kLQ, &kLR, &kDB, &kMM, &kMA, &kSS, &kSL};
static_assert (sizeof (kAllTypes) / sizeof (kAllTypes[0]) == EventTypes::kCount);

} // namespace

const EventType* EventTypes::at (int index)
{
	return index >= 0 && index < kCount ? kAllTypes[index] : nullptr;
}
