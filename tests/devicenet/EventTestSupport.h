#pragma once
// Helpers of the event tests: an owning handle for event objects, random
// valid records of every type, and payload encoding into exact-size buffers.

#include "devicenet/ZqEvents.h"
#include "events/EventFactory.h"
#include "events/EventTypes.h"
#include "events/EventPool.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

// The event classes of the framework live in its namespace.
using namespace ZQ;

/** Releases its event object once, when it goes. */
struct EventDeleter
{
	void operator() (EventObject* event) const
	{
		if (event != nullptr)
			event->release ();
	}
};
using EventHandle = std::unique_ptr<EventObject, EventDeleter>;

template<class R>
R& recordOf (const EventHandle& event)
{
	return *static_cast<R*> (event->record ());
}

/** The payload of the record (empty when it does not encode within the
    capacity). The bytes are written into an uninitialized buffer of the
    size of the largest payload first, and only a record that does not fit
    there tries the full capacity: no megabyte is cleared for each call. */
inline std::vector<uint8_t> encode (const ZqEventRecord& record, int32_t capacity = 1 << 20)
{
	constexpr int32_t kFirstTry = 16384 + 64;
	for (int32_t size : {std::min (capacity, kFirstTry), capacity})
	{
		std::unique_ptr<uint8_t[]> buffer (new uint8_t[size_t (size > 0 ? size : 1)]);
		int32_t n = EventFactory::instance ().writeEvent (buffer.get (), size, record);
		if (n >= 0)
			return std::vector<uint8_t> (buffer.get (), buffer.get () + n);
		if (size >= capacity)
			break;
	}
	return {};
}

/** Decodes from a heap copy of exactly the given bytes, so that any read
    past the end is caught by the address sanitizer. */
inline EventHandle decode (const uint8_t* bytes, size_t length)
{
	std::unique_ptr<uint8_t[]> copy (new uint8_t[length > 0 ? length : 1]);
	if (length > 0)
		std::memcpy (copy.get (), bytes, length);
	return EventHandle (EventFactory::instance ().readEvent (copy.get (), int32_t (length)));
}

inline EventHandle decode (const std::vector<uint8_t>& bytes, size_t length = size_t (-1))
{
	return decode (bytes.data (), length == size_t (-1) ? bytes.size () : length);
}

/** True for the blob-carrying types. */
inline bool isBlobType (uint32_t type)
{
	switch (type)
	{
	case BinaryObjectEvent::kType:
	case JsonMessageEvent::kType:
	case CompressedJsonMessageEvent::kType:
	case BinaryJsonMessageEvent::kType:
	case CompressedBinaryJsonMessageEvent::kType:
	case ChunkEvent::kType:
	case EchoQueryEvent::kType:
	case EchoReplyEvent::kType:
	case MidiSysExBlobEvent::kType:
		return true;
	default:
		return false;
	}
}

/** Fills a record of any of the 36 types with random valid field values:
    texts of random length with their zero, counts within capacity, A, B and
    transfer ids within 16 bits, and nothing in memory-only fields. Blob
    bytes are written into `blob`, which the record then points to. */
class RandomRecords
{
public:
	explicit RandomRecords (uint32_t seed)
	: random (seed)
	{}

	void fill (ZqEventRecord& r, std::vector<uint8_t>& blob);

private:
	std::mt19937 random;

	uint32_t u32 () { return random (); }
	uint16_t u16 () { return uint16_t (random ()); }
	uint8_t u8 () { return uint8_t (random ()); }
	int below (int n) { return int (random () % uint32_t (n)); }
	float f32 ()
	{
		// Any bit pattern travels, but NaNs would not compare equal as floats.
		return float (random ()) / 65536.0f;
	}

	template<size_t N>
	void text (char (&field)[N])
	{
		std::memset (field, 0, N);
		int length = below (int (N)); // 0 .. N - 1 characters
		for (int i = 0; i < length; i++)
			field[i] = char (1 + below (255));
	}

	void bytes (uint8_t* to, int n)
	{
		for (int i = 0; i < n; i++)
			to[i] = u8 ();
	}

	template<class R>
	void meter (R& r)
	{
		r.meterId = u32 ();
		r.subId = u16 ();
		r.valueCount = uint16_t (below (R::kMaxValues + 1));
		for (int i = 0; i < r.valueCount; i++)
			r.values[i] = static_cast<std::remove_reference_t<decltype (r.values[0])>> (random ());
		r.groupCount = uint8_t (below (R::kMaxGroups + 1));
		for (int i = 0; i < r.groupCount; i++)
			r.groups[i] = {u16 (), u16 (), u16 ()};
	}
};

inline void RandomRecords::fill (ZqEventRecord& r, std::vector<uint8_t>& blob)
{
	r.a = u16 ();
	r.b = u16 ();
	switch (r.type)
	{
	case UdpMappingEvent::kType:
		static_cast<UdpMappingEvent&> (r).udpPort = u16 ();
		break;
	case DiscoveryAliveEvent::kType:
	{
		auto& e = static_cast<DiscoveryAliveEvent&> (r);
		e.flags = int32_t (u32 ());
		if (uint32_t (e.flags) & DiscoveryAliveEvent::kHasUid)
			e.uid = UID (u32 (), u16 (), u16 (), u8 (), u8 (), u8 (), u8 (), u8 (), u8 (), u8 (), u8 ());
		text (e.name);
		text (e.cat);
		text (e.pid);
		text (e.hostName);
		break;
	}
	case ObjectQueryEvent::kType:
		static_cast<ObjectQueryEvent&> (r).kind = u32 ();
		break;
	case ParamEditEvent::kType:
	case ParamValueEvent::kType:
	case ParamStringEvent::kType:
	case ParamTextEvent::kType:
	case ParamIncrementEvent::kType:
	case ParamColorEvent::kType:
	case ParamRangeEvent::kType:
	case ParamListEvent::kType:
	{
		auto& p = static_cast<ParameterEvent&> (r);
		text (p.path);
		p.flags = u16 ();
		if (r.type == ParamValueEvent::kType)
			static_cast<ParamValueEvent&> (r).value = f32 ();
		else if (r.type == ParamStringEvent::kType)
			text (static_cast<ParamStringEvent&> (r).text);
		else if (r.type == ParamTextEvent::kType)
			text (static_cast<ParamTextEvent&> (r).text);
		else if (r.type == ParamIncrementEvent::kType)
			static_cast<ParamIncrementEvent&> (r).step = int16_t (u16 ());
		else if (r.type == ParamColorEvent::kType)
			static_cast<ParamColorEvent&> (r).color = u32 ();
		else if (r.type == ParamRangeEvent::kType)
		{
			auto& e = static_cast<ParamRangeEvent&> (r);
			e.value = f32 ();
			e.minimum = f32 ();
			e.maximum = f32 ();
			e.mid = f32 ();
			e.defaultValue = f32 ();
			text (e.curveName);
			text (e.unitName);
		}
		else if (r.type == ParamListEvent::kType)
		{
			static_cast<ParamListEvent&> (r).value = f32 ();
			text (static_cast<ParamListEvent&> (r).items);
		}
		break;
	}
	case MeterBytesEvent::kType:
		meter (static_cast<MeterBytesEvent&> (r));
		break;
	case MeterShortsEvent::kType:
		meter (static_cast<MeterShortsEvent&> (r));
		break;
	case TaggedValuesEvent::kType:
	{
		auto& e = static_cast<TaggedValuesEvent&> (r);
		e.tag = u32 ();
		e.count = uint8_t (below (TaggedValuesEvent::kMaxEntries + 1));
		for (int i = 0; i < e.count; i++)
		{
			e.entries[i].id = u8 ();
			e.entries[i].kind = u8 ();
			e.entries[i].value = (uint64_t (u32 ()) << 32) | u32 ();
		}
		break;
	}
	case TypeInfoEvent::kType:
	{
		auto& e = static_cast<TypeInfoEvent&> (r);
		e.typeCode = u16 ();
		e.byteValue = u8 ();
		e.value = u32 ();
		break;
	}
	case FileRequestEvent::kType:
	{
		auto& e = static_cast<FileRequestEvent&> (r);
		e.transferId = u16 ();
		e.verb = u32 ();
		text (e.path);
		text (e.secondPath);
		break;
	}
	case FileDataEvent::kType:
	{
		auto& e = static_cast<FileDataEvent&> (r);
		e.transferId = u16 ();
		e.offset = u32 ();
		e.totalSize = u32 ();
		e.status = uint16_t (below (3));
		e.length = uint16_t (below (FileDataEvent::kMaxData + 1));
		bytes (e.data, e.length);
		break;
	}
	case FileStatusEvent::kType:
	{
		auto& e = static_cast<FileStatusEvent&> (r);
		e.transferId = u16 ();
		e.rate = f32 ();
		e.bytesReceived = u32 ();
		e.flags = u32 ();
		break;
	}
	case FileAbortEvent::kType:
		static_cast<FileAbortEvent&> (r).transferId = u16 ();
		break;
	case DebugTextEvent::kType:
		text (static_cast<DebugTextEvent&> (r).text);
		break;
	case MidiShortEvent::kType:
		static_cast<MidiShortEvent&> (r).message = u32 ();
		break;
	case MidiShortListEvent::kType:
	{
		auto& e = static_cast<MidiShortListEvent&> (r);
		e.count = uint8_t (below (MidiShortListEvent::kMaxMessages + 1));
		bytes (e.messages, 3 * e.count);
		break;
	}
	case MidiSysExEvent::kType:
	{
		auto& e = static_cast<MidiSysExEvent&> (r);
		e.length = uint16_t (below (MidiSysExEvent::kMaxData + 1));
		bytes (e.data, e.length);
		break;
	}
	default:
	{
		if (!isBlobType (r.type))
			break; // NO, DL, DQ, KA: no body
		auto& e = static_cast<BlobEvent&> (r);
		blob.resize (size_t (below (3000)));
		bytes (blob.data (), int (blob.size ()));
		e.data = blob.empty () ? nullptr : blob.data ();
		e.length = uint32_t (blob.size ());
		if (r.type == BinaryObjectEvent::kType)
			static_cast<BinaryObjectEvent&> (r).kind = u32 ();
		if (r.type == ChunkEvent::kType)
		{
			auto& c = static_cast<ChunkEvent&> (r);
			c.innerType = u16 ();
			c.offset = u32 ();
			c.total = u32 ();
		}
		break;
	}
	}
}

inline std::string typeName (uint32_t type)
{
	if (type == MidiSysExBlobEvent::kType)
		return "SL";
	return std::string {char (type >> 8), char (type)};
}
