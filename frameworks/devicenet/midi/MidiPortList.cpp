/*
 * Converts MIDI port lists to and from their byte form. A sender fills a fixed buffer with write;
 * a receiver first calls countRecords, which limits the count to what the data really holds, and
 * then read for each index below it. Read checks no bounds itself, so that order matters.
 */
#include "midi/MidiPortList.h"

#include <cstring>

namespace ZQ {

namespace {

constexpr int32_t kTagOffset = 32;
constexpr int32_t kKindOffset = 64;
constexpr int32_t kValueOffset = 68;
constexpr int32_t kSettingOffset = 72;

/** A text field of the record: its bytes up to the first zero, at most 31. */
void readText (char (&text)[MidiPort::kTextSize], const uint8_t* field)
{
	size_t length = 0;
	while (length < sizeof (text) - 1 && field[length] != 0)
		length++;
	std::memcpy (text, field, length);
	text[length] = 0;
}

} // namespace

uint32_t MidiPortList::write (uint8_t (&buffer)[1 + kMaxRecords * kRecordSize], const MidiPortListEntry* entries,
                              int32_t count)
{
	if (count > kMaxRecords)
		count = kMaxRecords;
	if (count < 0)
		count = 0;
	// The zeroed buffer terminates the texts: strncpy writes at most 31 bytes, so the last byte of
	// each 32-byte field stays 0.
	std::memset (buffer, 0, sizeof (buffer));
	buffer[0] = uint8_t (count);
	for (int32_t i = 0; i < count; i++)
	{
		uint8_t* record = buffer + 1 + i * kRecordSize;
		std::strncpy (reinterpret_cast<char*> (record), entries[i].name, MidiPort::kTextSize - 1);
		std::strncpy (reinterpret_cast<char*> (record + kTagOffset), entries[i].tag, MidiPort::kTextSize - 1);
		// Records start after the count byte, at offsets such as 1 and 77, so the integers may be
		// unaligned and are copied bytewise.
		std::memcpy (record + kKindOffset, &entries[i].kind, 4);
		std::memcpy (record + kValueOffset, &entries[i].value, 4);
		std::memcpy (record + kSettingOffset, &entries[i].setting, 4);
	}
	return uint32_t (1 + count * kRecordSize);
}

int32_t MidiPortList::countRecords (const uint8_t* data, uint32_t length)
{
	if (data == nullptr || length < 1)
		return 0;
	// A partial record at the end is not counted: 100 bytes hold (100 - 1) / 76 = 1 record, even
	// if the count byte says 5.
	int64_t present = (int64_t (length) - 1) / kRecordSize;
	int64_t count = data[0] < present ? data[0] : present;
	return count > 0 ? int32_t (count) : 0;
}

MidiPortListEntry MidiPortList::read (const uint8_t* data, int32_t index)
{
	MidiPortListEntry entry;
	const uint8_t* record = data + 1 + index * kRecordSize;
	readText (entry.name, record);
	readText (entry.tag, record + kTagOffset);
	std::memcpy (&entry.kind, record + kKindOffset, 4);
	std::memcpy (&entry.value, record + kValueOffset, 4);
	std::memcpy (&entry.setting, record + kSettingOffset, 4);
	return entry;
}

} // namespace ZQ
