#include "speaker/MeterDecoding.h"

#include "devicenet/ZqEvents.h"

#include <cstddef>

namespace MeterDecoding {

namespace {

constexpr float kByteScale = 1.f / 255.f;
constexpr float kShortScale = 1.f / 65535.f;

/** Where a member lies in its event. The events extend the record header, so
    they are no standard-layout types, for which offsetof is not defined. */
template<class Event, class Member>
size_t offsetIn (const Event& event, const Member& member)
{
	return size_t (reinterpret_cast<const char*> (&member) - reinterpret_cast<const char*> (&event));
}

template<class Event, class Value>
void decodeValues (const ZqEventRecord& record, Sink& sink, float scale)
{
	const auto& event = static_cast<const Event&> (record);
	// Nothing past the record's own size is read, so a short record with a
	// large claimed count yields only the values it holds.
	size_t size = record.size < sizeof (Event) ? record.size : sizeof (Event);
	const size_t groupsAt = offsetIn (event, event.groups);
	const size_t valuesAt = offsetIn (event, event.values);
	if (size < groupsAt)
		return;
	float levels[Event::kMaxValues];
	int32_t count = event.valueCount < Event::kMaxValues ? event.valueCount : Event::kMaxValues;
	size_t available = size > valuesAt ? (size - valuesAt) / sizeof (Value) : 0;
	if (size_t (count) > available)
		count = int32_t (available);
	for (int32_t i = 0; i < count; i++)
		levels[i] = float (event.values[i]) * scale;

	int32_t groups = event.groupCount < Event::kMaxGroups ? event.groupCount : Event::kMaxGroups;
	size_t groupRoom = (size - groupsAt) / sizeof (MeterGroup);
	if (size_t (groups) > groupRoom)
		groups = int32_t (groupRoom);
	for (int32_t g = 0; g < groups; g++)
	{
		const MeterGroup& group = event.groups[g];
		for (int32_t k = 0; k < group.count; k++)
		{
			int32_t j = int32_t (group.first) + k;
			if (j >= count)
				break;
			sink.onValue (event.meterId, group.target, k, levels[j]);
		}
	}
}

} // namespace

bool decode (const ZqEventRecord& record, Sink& sink)
{
	if (record.type == MeterBytesEvent::kType)
		decodeValues<MeterBytesEvent, uint8_t> (record, sink, kByteScale);
	else if (record.type == MeterShortsEvent::kType)
		decodeValues<MeterShortsEvent, uint16_t> (record, sink, kShortScale);
	else
		return false;
	return true;
}

} // namespace MeterDecoding
