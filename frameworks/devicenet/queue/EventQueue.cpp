#include "queue/EventQueue.h"
#include "queue/MeterMergeTable.h"
#include "queue/MidiMergeHandler.h"
#include "devicenet/ZqEvents.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace ZQ {

namespace {

// --- Merge rules: each answers true when the waiting record absorbed the new one ---

/** Copies a text field whole and keeps it terminated. */
template<size_t N>
void copyText (char (&to)[N], const char (&from)[N])
{
	std::memcpy (to, from, N);
	to[N - 1] = 0;
}

bool samePath (const ParameterEvent& a, const ParameterEvent& b)
{
	return std::strncmp (a.path, b.path, ParameterEvent::kPathSize) == 0;
}

bool mergeValue (ParamValueEvent& w, const ParamValueEvent& r)
{
	if (!samePath (w, r))
		return false;
	w.flags = r.flags;
	w.value = r.value;
	return true;
}

bool mergeString (ParamStringEvent& w, const ParamStringEvent& r)
{
	if (!samePath (w, r))
		return false;
	w.flags = r.flags;
	copyText (w.text, r.text);
	return true;
}

bool mergeIncrement (ParamIncrementEvent& w, const ParamIncrementEvent& r)
{
	if (!samePath (w, r))
		return false;
	w.step = int16_t (uint16_t (w.step) + uint16_t (r.step));
	return true;
}

bool mergeColor (ParamColorEvent& w, const ParamColorEvent& r)
{
	if (!samePath (w, r))
		return false;
	w.color = r.color;
	return true;
}

bool mergeRange (ParamRangeEvent& w, const ParamRangeEvent& r)
{
	if (!samePath (w, r))
		return false;
	w.flags = r.flags;
	w.value = r.value;
	w.minimum = r.minimum;
	w.maximum = r.maximum;
	w.mid = r.mid;
	w.defaultValue = r.defaultValue;
	copyText (w.curveName, r.curveName);
	copyText (w.unitName, r.unitName);
	return true;
}

bool mergeList (ParamListEvent& w, const ParamListEvent& r)
{
	if (!samePath (w, r))
		return false;
	w.flags = r.flags;
	w.value = r.value;
	copyText (w.items, r.items);
	return true;
}

/** Meter frames merge when they have the same shape, by their meter's mode. */
template<class R>
bool mergeMeter (R& w, const R& r, const MeterMergeTable& modes)
{
	if (w.meterId != r.meterId || w.subId != r.subId || w.valueCount != r.valueCount || w.groupCount != r.groupCount)
		return false;
	int groups = std::min<int> (w.groupCount, R::kMaxGroups);
	for (int i = 0; i < groups; i++)
		if (w.groups[i].target != r.groups[i].target)
			return false;

	int values = std::min<int> (w.valueCount, R::kMaxValues);
	switch (modes.getMode (r.meterId))
	{
	case MeterMergeTable::kReplace:
		std::memcpy (w.values, r.values, values * sizeof (w.values[0]));
		return true;
	case MeterMergeTable::kKeepPeaks:
		for (int i = 0; i < values; i++)
			w.values[i] = std::max (w.values[i], r.values[i]);
		return true;
	default:
		return false;
	}
}

bool mergeTagged (TaggedValuesEvent& w, const TaggedValuesEvent& r)
{
	if (w.tag != r.tag)
		return false;
	w.count = r.count;
	std::memcpy (w.entries, r.entries, sizeof (w.entries));
	return true;
}

bool mergeFileStatus (FileStatusEvent& w, const FileStatusEvent& r)
{
	if (w.transferId != r.transferId)
		return false;
	w.rate = r.rate;
	return true;
}

bool mergeMidi (MidiShortEvent& w, const MidiShortEvent& r, const MeterMergeTable& table)
{
	if (w.tag != r.tag || (w.message & 0xFF) != (r.message & 0xFF))
		return false;
	MidiMergeHandler* handler = table.getMidiMergeHandler ();
	return handler != nullptr && handler->merge (&w.message, r.message, r.tag);
}

template<class R>
R& as (ZqEventRecord& record)
{
	return static_cast<R&> (record);
}

template<class R>
const R& as (const ZqEventRecord& record)
{
	return static_cast<const R&> (record);
}

/** Whether records of this type can be absorbed at all. */
bool takesPart (const ZqEventRecord& record)
{
	switch (record.type)
	{
	case ParamValueEvent::kType:
	case ParamStringEvent::kType:
	case ParamIncrementEvent::kType:
	case ParamColorEvent::kType:
	case ParamRangeEvent::kType:
	case ParamListEvent::kType:
	case MeterBytesEvent::kType:
	case MeterShortsEvent::kType:
	case TaggedValuesEvent::kType:
	case FileStatusEvent::kType:
		return true;
	case MidiShortEvent::kType:
		return as<MidiShortEvent> (record).tag != 0;
	default:
		return false;
	}
}

/** A hash of what must be equal for two records of a coalescing type to
    merge. The MIDI message byte is left out: the merge handler may change
    the waiting event's message. */
uint32_t keyHash (const ZqEventRecord& r)
{
	uint32_t hash = 2166136261u;
	auto mix = [&hash] (uint32_t value) {
		for (int i = 0; i < 4; i++, value >>= 8)
			hash = (hash ^ (value & 0xFF)) * 16777619u;
	};
	mix (r.type);
	mix (r.a);
	mix (r.b);
	switch (r.type)
	{
	case ParamValueEvent::kType:
	case ParamStringEvent::kType:
	case ParamIncrementEvent::kType:
	case ParamColorEvent::kType:
	case ParamRangeEvent::kType:
	case ParamListEvent::kType:
	{
		// The path's bytes up to its end, eight at a time.
		const char* path = as<ParameterEvent> (r).path;
		const size_t length = strnlen (path, ParameterEvent::kPathSize);
		uint64_t wide = hash;
		for (size_t i = 0; i < length; i += 8)
		{
			uint64_t word = 0;
			std::memcpy (&word, path + i, std::min<size_t> (8, length - i));
			wide = (wide ^ word) * 0x100000001B3ull;
			wide ^= wide >> 29;
		}
		hash = uint32_t (wide ^ (wide >> 32));
		break;
	}
	case MeterBytesEvent::kType:
		mix (as<MeterBytesEvent> (r).meterId);
		break;
	case MeterShortsEvent::kType:
		mix (as<MeterShortsEvent> (r).meterId);
		break;
	case TaggedValuesEvent::kType:
		mix (as<TaggedValuesEvent> (r).tag);
		break;
	case FileStatusEvent::kType:
		mix (as<FileStatusEvent> (r).transferId);
		break;
	case MidiShortEvent::kType:
		mix (as<MidiShortEvent> (r).tag);
		break;
	default:
		break;
	}
	// The index takes the low bits: fold the high ones in.
	hash ^= hash >> 15;
	hash *= 0x2C1B3C6Du;
	return hash ^ (hash >> 16);
}

/** Marks a stored key hash as indexed (a stored 0 means not indexed); the
    index never has that many slots. */
constexpr uint32_t kIndexedBit = 0x80000000u;

bool absorb (ZqEventRecord& w, const ZqEventRecord& r, const MeterMergeTable& table)
{
	switch (r.type)
	{
	case ParamValueEvent::kType:
		return mergeValue (as<ParamValueEvent> (w), as<ParamValueEvent> (r));
	case ParamStringEvent::kType:
		return mergeString (as<ParamStringEvent> (w), as<ParamStringEvent> (r));
	case ParamIncrementEvent::kType:
		return mergeIncrement (as<ParamIncrementEvent> (w), as<ParamIncrementEvent> (r));
	case ParamColorEvent::kType:
		return mergeColor (as<ParamColorEvent> (w), as<ParamColorEvent> (r));
	case ParamRangeEvent::kType:
		return mergeRange (as<ParamRangeEvent> (w), as<ParamRangeEvent> (r));
	case ParamListEvent::kType:
		return mergeList (as<ParamListEvent> (w), as<ParamListEvent> (r));
	case MeterBytesEvent::kType:
		return mergeMeter (as<MeterBytesEvent> (w), as<MeterBytesEvent> (r), table);
	case MeterShortsEvent::kType:
		return mergeMeter (as<MeterShortsEvent> (w), as<MeterShortsEvent> (r), table);
	case TaggedValuesEvent::kType:
		return mergeTagged (as<TaggedValuesEvent> (w), as<TaggedValuesEvent> (r));
	case FileStatusEvent::kType:
		return mergeFileStatus (as<FileStatusEvent> (w), as<FileStatusEvent> (r));
	case MidiShortEvent::kType:
		return mergeMidi (as<MidiShortEvent> (w), as<MidiShortEvent> (r), table);
	default:
		return false;
	}
}

} // namespace

EventQueue::~EventQueue ()
{
	clear ();
	releaseIndex ();
}

void EventQueue::releaseIndex ()
{
	if (slots != inlineSlots)
		delete[] slots;
	slots = inlineSlots;
	mask = kInlineSlots - 1;
}

void EventQueue::grow ()
{
	// Doubling splits each slot in two (the hash's next bit), so walking each
	// old list in order keeps every new list in queue order.
	const uint32_t oldCount = mask + 1;
	if (oldCount >= 0x40000000u)
		return;
	Slot* larger = new (std::nothrow) Slot[size_t (oldCount) * 2];
	if (larger == nullptr)
		return; // longer lists, still correct
	const uint32_t newMask = oldCount * 2 - 1;
	for (uint32_t i = 0; i < oldCount; i++)
	{
		EventObject* event = slots[i].first;
		while (event != nullptr)
		{
			EventObject* following = event->nextSameKey;
			Slot& s = larger[event->keyHash & newMask];
			event->nextSameKey = nullptr;
			if (s.last != nullptr)
				s.last->nextSameKey = event;
			else
				s.first = event;
			s.last = event;
			event = following;
		}
	}
	if (slots != inlineSlots)
		delete[] slots;
	else
		std::fill (inlineSlots, inlineSlots + kInlineSlots, Slot ());
	slots = larger;
	mask = newMask;
}

void EventQueue::append (EventObject* event)
{
	if (event == nullptr)
		return;
	const ZqEventRecord* record = event->record ();
	const bool takes = record != nullptr && takesPart (*record);
	const uint32_t hash = takes ? keyHash (*record) | kIndexedBit : 0;
	Core::Threads::ScopedLock lock (mutex);
	event->next = nullptr;
	__atomic_store_n (tail != nullptr ? &tail->next : &head, event, __ATOMIC_RELEASE);
	tail = event;
	event->nextSameKey = nullptr;
	event->keyHash = hash;
	if (takes)
	{
		if (indexed > mask)
			grow ();
		Slot& s = slots[hash & mask];
		if (s.last != nullptr)
			s.last->nextSameKey = event;
		else
			s.first = event;
		s.last = event;
		indexed++;
	}
}

EventObject* EventQueue::pop ()
{
	Core::Threads::ScopedLock lock (mutex);
	EventObject* event = head;
	if (event == nullptr)
		return nullptr;
	__atomic_store_n (&head, event->next, __ATOMIC_RELEASE);
	if (head == nullptr)
		tail = nullptr;
	event->next = nullptr;
	if (event->keyHash != 0)
	{
		// The oldest event of the queue is the oldest of its slot, so the
		// walk ends at once.
		Slot& s = slots[event->keyHash & mask];
		EventObject** link = &s.first;
		EventObject* before = nullptr;
		while (*link != nullptr && *link != event)
		{
			before = *link;
			link = &before->nextSameKey;
		}
		if (*link == event)
		{
			*link = event->nextSameKey;
			if (s.last == event)
				s.last = before;
			indexed--;
		}
		event->nextSameKey = nullptr;
		event->keyHash = 0;
	}
	if (head == nullptr && mask + 1 > kKeptSlots)
		releaseIndex ();
	return event;
}

void EventQueue::clear ()
{
	// Each event is released outside the mutex.
	while (EventObject* event = pop ())
		event->release ();
}

bool EventQueue::coalesce (const ZqEventRecord& record)
{
	return coalesce (record, MeterMergeTable::instance ());
}

bool EventQueue::coalesce (const ZqEventRecord& record, const MeterMergeTable& meterModes)
{
	if (!takesPart (record))
		return false;

	// The oldest waiting event that matches absorbs the record; every one
	// that can is in the record's slot, in queue order.
	const uint32_t hash = keyHash (record);
	Core::Threads::ScopedLock lock (mutex);
	for (EventObject* event = slots[hash & mask].first; event != nullptr; event = event->nextSameKey)
	{
		ZqEventRecord* waiting = event->record ();
		if (waiting->type != record.type || waiting->a != record.a || waiting->b != record.b)
			continue;
		if (absorb (*waiting, record, meterModes))
			return true;
	}
	return false;
}

} // namespace ZQ
