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
#include <concepts>
#include <type_traits>
#include <cstring>

namespace ZQ {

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

// --- Field lists -------------------------------------------------------------------
//
// Each type's body is one list of fields, walked by the Writer (the record
// const) and by the Reader (the record filled), so that the two directions
// can never disagree. The walkers give each kind of field its wire form.

/** Puts the fields of a record into a payload. */
struct Writer
{
	PayloadCursor& c;

	bool u8 (const uint8_t& v) { return c.writeUInt8 (v); }
	bool u16 (const uint16_t& v) { return c.writeUInt16 (v); }
	bool i16 (const int16_t& v) { return c.writeUInt16 (uint16_t (v)); }
	bool u32 (const uint32_t& v) { return c.writeUInt32 (v); }
	bool i32 (const int32_t& v) { return c.writeUInt32 (uint32_t (v)); }
	bool real (const float& v) { return c.writeFloat (v); }
	bool bytes (const uint8_t* v, int32_t n) { return c.writeBytes (v, n); }
	/** A text with its zero, within a field of n bytes. */
	bool text (const char* v, int32_t n) { return c.writeText (v, n); }
	/** A four-character or type code, big-endian. */
	bool code (const uint32_t& v) { return c.writeUInt32BE (v); }
	/** A two-letter type code, big-endian in 16 bits. */
	bool code16 (const uint32_t& v) { return c.writeUInt16BE (uint16_t (v)); }
	/** An id of which only the low 16 bits travel. */
	bool id16 (const uint32_t& v) { return c.writeUInt16 (uint16_t (v)); }

	// Fields that a reader takes only when their bytes remain.
	bool u8IfPresent (const uint8_t& v) { return u8 (v); }
	bool u16IfPresent (const uint16_t& v) { return u16 (v); }
	bool u64IfPresent (const uint64_t& v) { return c.writeUInt64 (v); }
	bool codeIfPresent (const uint32_t& v) { return code (v); }

	/** A record invariant that encoding refuses to break; a reader repairs
	    the counts itself. */
	bool holds (bool invariant) { return invariant; }

	/** A count (of the Count type on the wire), then that many elements of
	    size bytes from data; a count over max is refused. */
	template<class Count>
	bool counted (const Count& count, const uint8_t* data, int32_t size, int32_t max)
	{
		if (count > max)
			return false;
		return writeCount (count) && c.writeBytes (data, int64_t (count) * size);
	}

	/** A count taken only when present (8 bits), cut to max when read. */
	bool countIfPresent (const uint8_t& count, int32_t) { return u8 (count); }

	/** A 16-bit count (taken only when present) and that many values, all of
	    which must be present; a reader keeps the first max of them. */
	template<class V, size_t N>
	bool values (const uint16_t& count, const V (&values)[N])
	{
		if (!u16 (count))
			return false;
		for (int i = 0; i < count; i++)
			if (!value (values[i]))
				return false;
		return true;
	}

private:
	bool writeCount (uint8_t n) { return c.writeUInt8 (n); }
	bool writeCount (uint16_t n) { return c.writeUInt16 (n); }
	bool value (uint8_t v) { return c.writeUInt8 (v); }
	bool value (uint16_t v) { return c.writeUInt16 (v); }
};

/** Takes the fields of a record from a payload. */
struct Reader
{
	PayloadCursor& c;

	bool u8 (uint8_t& v) { return c.readUInt8 (v); }
	bool u16 (uint16_t& v) { return c.readUInt16 (v); }
	bool i16 (int16_t& v) { return c.readInt16 (v); }
	bool u32 (uint32_t& v) { return c.readUInt32 (v); }
	bool i32 (int32_t& v) { return c.readInt32 (v); }
	bool real (float& v) { return c.readFloat (v); }
	bool bytes (uint8_t* v, int32_t n) { return c.readBytes (v, n); }
	bool text (char* v, int32_t n) { return c.readText (v, n); }
	bool code (uint32_t& v) { return c.readUInt32BE (v); }
	bool code16 (uint32_t& v)
	{
		uint16_t value = 0;
		if (!c.readUInt16BE (value))
			return false;
		v = value;
		return true;
	}
	/** An id that cannot be read is 0. */
	bool id16 (uint32_t& v)
	{
		uint16_t value = 0;
		bool ok = c.readUInt16 (value);
		v = value;
		return ok;
	}

	bool u8IfPresent (uint8_t& v) { return !c.fits (1) || u8 (v); }
	bool u16IfPresent (uint16_t& v) { return !c.fits (2) || u16 (v); }
	bool u64IfPresent (uint64_t& v) { return !c.fits (8) || c.readUInt64 (v); }
	bool codeIfPresent (uint32_t& v) { return !c.fits (4) || code (v); }

	bool holds (bool) { return true; }

	template<class Count>
	bool counted (Count& count, uint8_t* data, int32_t size, int32_t max)
	{
		Count n = 0;
		if (!readCount (n))
			return false;
		int32_t stored = std::min<int32_t> (n, max);
		if (!(c.readBytes (data, int64_t (stored) * size) && c.skip (int64_t (n - stored) * size)))
			return false;
		count = Count (stored);
		return true;
	}

	bool countIfPresent (uint8_t& count, int32_t max)
	{
		if (c.fits (1))
		{
			uint8_t k = 0;
			c.readUInt8 (k);
			count = uint8_t (std::min<int32_t> (k, max));
		}
		return true;
	}

	template<class V, size_t N>
	bool values (uint16_t& count, V (&values)[N])
	{
		uint16_t n = count;
		u16IfPresent (n);
		int32_t stored = std::min<int32_t> (n, int32_t (N));
		for (int i = 0; i < stored; i++)
			if (!value (values[i]))
				return false;
		if (!c.skip (int64_t (n - stored) * int64_t (sizeof (V))))
			return false;
		count = uint16_t (stored);
		return true;
	}

private:
	bool readCount (uint8_t& n) { return c.readUInt8 (n); }
	bool readCount (uint16_t& n) { return c.readUInt16 (n); }
	bool value (uint8_t& v) { return c.readUInt8 (v); }
	bool value (uint16_t& v) { return c.readUInt16 (v); }
};

template<class R, class T>
concept Is = std::same_as<std::remove_const_t<R>, T>;

// Types without a body, and blob types without fields before their length.
template<class W, class R>
bool fields (W&, R&)
{
	return true;
}

template<class W, Is<UdpMappingEvent> R>
bool fields (W& w, R& r)
{
	return w.u16 (r.udpPort);
}

template<class W, Is<DiscoveryAliveEvent> R>
bool fields (W& w, R& r)
{
	// The id travels only when the flags say it is there.
	return w.i32 (r.flags) &&
	       (!(uint32_t (r.flags) & DiscoveryAliveEvent::kHasUid) ||
	        (w.u32 (r.uid.data1) && w.u16 (r.uid.data2) && w.u16 (r.uid.data3) && w.bytes (r.uid.data4, 8))) &&
	       w.text (r.name, 64) && w.text (r.cat, 64) && w.text (r.pid, 64) && w.text (r.hostName, 64);
}

template<class W, Is<ObjectQueryEvent> R>
bool fields (W& w, R& r)
{
	return w.code (r.kind);
}

// Parameter events: path and flags, then the value of the type.
template<class W, class R>
bool parameter (W& w, R& r)
{
	return w.text (r.path, ParameterEvent::kPathSize) && w.u16 (r.flags);
}

template<class W, Is<ParamEditEvent> R>
bool fields (W& w, R& r)
{
	return parameter (w, r);
}

template<class W, Is<ParamValueEvent> R>
bool fields (W& w, R& r)
{
	return parameter (w, r) && w.real (r.value);
}

template<class W, class R>
requires Is<R, ParamStringEvent> || Is<R, ParamTextEvent>
bool fields (W& w, R& r)
{
	return parameter (w, r) && w.text (r.text, int32_t (sizeof (r.text)));
}

template<class W, Is<ParamIncrementEvent> R>
bool fields (W& w, R& r)
{
	return parameter (w, r) && w.i16 (r.step);
}

template<class W, Is<ParamColorEvent> R>
bool fields (W& w, R& r)
{
	return parameter (w, r) && w.u32 (r.color);
}

template<class W, Is<ParamRangeEvent> R>
bool fields (W& w, R& r)
{
	return parameter (w, r) && w.real (r.value) && w.real (r.minimum) && w.real (r.maximum) && w.real (r.mid) &&
	       w.real (r.defaultValue) && w.text (r.curveName, int32_t (sizeof (r.curveName))) &&
	       w.text (r.unitName, int32_t (sizeof (r.unitName)));
}

template<class W, Is<ParamListEvent> R>
bool fields (W& w, R& r)
{
	return parameter (w, r) && w.real (r.value) && w.text (r.items, int32_t (sizeof (r.items)));
}

// Meter frames, with 8-bit (MB) or 16-bit (MS) values, are read as far as
// the payload goes, except that the values must be present in full.
template<class W, class R>
requires Is<R, MeterBytesEvent> || Is<R, MeterShortsEvent>
bool fields (W& w, R& r)
{
	using Record = std::remove_const_t<R>;
	if (!(w.holds (r.valueCount <= Record::kMaxValues && r.groupCount <= Record::kMaxGroups) &&
	      w.codeIfPresent (r.meterId) && w.u16IfPresent (r.subId) && w.values (r.valueCount, r.values) &&
	      w.countIfPresent (r.groupCount, Record::kMaxGroups)))
		return false;
	for (int i = 0; i < r.groupCount; i++)
		if (!(w.u16IfPresent (r.groups[i].target) && w.u16IfPresent (r.groups[i].first) &&
		      w.u16IfPresent (r.groups[i].count)))
			return false;
	return true;
}

// Tagged values are read as far as the payload goes: never a failure.
template<class W, Is<TaggedValuesEvent> R>
bool fields (W& w, R& r)
{
	if (!(w.holds (r.count <= TaggedValuesEvent::kMaxEntries) && w.codeIfPresent (r.tag) &&
	      w.countIfPresent (r.count, TaggedValuesEvent::kMaxEntries)))
		return false;
	for (int i = 0; i < r.count; i++)
		if (!(w.u8IfPresent (r.entries[i].id) && w.u8IfPresent (r.entries[i].kind) &&
		      w.u64IfPresent (r.entries[i].value)))
			return false;
	return true;
}

template<class W, Is<TypeInfoEvent> R>
bool fields (W& w, R& r)
{
	return w.code16 (r.typeCode) && w.u8 (r.byteValue) && w.u32 (r.value);
}

// File transfer: only the low 16 bits of a transfer id travel.
template<class W, Is<FileRequestEvent> R>
bool fields (W& w, R& r)
{
	return w.id16 (r.transferId) && w.code (r.verb) && w.text (r.path, 256) && w.text (r.secondPath, 256);
}

template<class W, Is<FileDataEvent> R>
bool fields (W& w, R& r)
{
	return w.holds (r.length <= FileDataEvent::kMaxData) && w.id16 (r.transferId) && w.u32 (r.offset) &&
	       w.u32 (r.totalSize) && w.u16 (r.status) && w.counted (r.length, r.data, 1, FileDataEvent::kMaxData);
}

template<class W, Is<FileStatusEvent> R>
bool fields (W& w, R& r)
{
	return w.id16 (r.transferId) && w.real (r.rate) && w.u32 (r.bytesReceived) && w.u32 (r.flags);
}

template<class W, Is<FileAbortEvent> R>
bool fields (W& w, R& r)
{
	return w.id16 (r.transferId);
}

template<class W, Is<DebugTextEvent> R>
bool fields (W& w, R& r)
{
	return w.text (r.text, int32_t (sizeof (r.text)));
}

// The tag of a MIDI short message stays in memory.
template<class W, Is<MidiShortEvent> R>
bool fields (W& w, R& r)
{
	return w.u32 (r.message);
}

template<class W, Is<MidiShortListEvent> R>
bool fields (W& w, R& r)
{
	return w.holds (r.count <= MidiShortListEvent::kMaxMessages) &&
	       w.counted (r.count, r.messages, 3, MidiShortListEvent::kMaxMessages);
}

template<class W, Is<MidiSysExEvent> R>
bool fields (W& w, R& r)
{
	return w.holds (r.length <= MidiSysExEvent::kMaxData) && w.counted (r.length, r.data, 1, MidiSysExEvent::kMaxData);
}

// Blob types: the fields before the length.
template<class W, Is<BinaryObjectEvent> R>
bool fields (W& w, R& r)
{
	return w.code (r.kind);
}

template<class W, Is<ChunkEvent> R>
bool fields (W& w, R& r)
{
	return w.code (r.innerType) && w.u32 (r.offset) && w.u32 (r.total);
}

template<class R>
bool writeBody (PayloadCursor& c, const R& r)
{
	Writer writer {c};
	return fields (writer, r);
}

template<class R>
bool readBody (R& r, PayloadCursor& c)
{
	Reader reader {c};
	return fields (reader, r);
}

// --- The type classes -----------------------------------------------------------------

/** Zeros to clear a new record from: as many as a pool block holds. */
alignas (16) constexpr uint8_t kZeroBytes[EventPool::kBlockSizes[EventPool::kLarge]] = {};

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
		// (copied from zero bytes: a fixed-size copy, cheaper than a string
		// store for these sizes).
		R& r = object->data;
		if constexpr (sizeof (R) <= sizeof (kZeroBytes))
			std::memcpy (static_cast<void*> (&r), kZeroBytes, sizeof (R));
		else
			std::memset (static_cast<void*> (&r), 0, sizeof (R));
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

	bool read (EventObject& event, PayloadCursor& cursor) const override
	{
		// Straight to the record of the known class: no calls through tables.
		R& r = this->recordOf (event);
		return EventType::readEndpoints (r, cursor) && ZQ::readBody (r, cursor);
	}

	EventObject* decode (PayloadCursor& cursor) const override
	{
		// One call from the factory: create and read are this class's own.
		EventObject* event = FixedEventType::create ();
		if (event != nullptr && !FixedEventType::read (*event, cursor))
		{
			event->release ();
			return nullptr;
		}
		return event;
	}

	bool readRecord (ZqEventRecord& record, PayloadCursor& cursor) const override
	{
		return EventType::readEndpoints (record, cursor) && readBody (record, cursor);
	}

	bool writeBody (PayloadCursor& cursor, const ZqEventRecord& record) const override
	{
		return ZQ::writeBody (cursor, static_cast<const R&> (record));
	}

	bool readBody (ZqEventRecord& record, PayloadCursor& cursor) const override
	{
		return ZQ::readBody (static_cast<R&> (record), cursor);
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
		return EventType::writeHeader (cursor, r) && ZQ::writeBody (cursor, r) && cursor.writeUInt32 (r.length) &&
		       cursor.writeBytes (r.data, r.length);
	}

	bool read (EventObject& event, PayloadCursor& cursor) const override
	{
		R& r = this->recordOf (event);
		uint32_t length = 0;
		if (!(this->readRecord (r, cursor) && ZQ::readBody (r, cursor) && cursor.readUInt32 (length)))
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

} // namespace ZQ
