#pragma once
// The port list that a node sends in answer to a MIDI port query: one count
// byte (at most 8), then 76-byte records of name (32), tag (32), kind,
// value and setting (int32 each, little-endian as the host writes them).

#include "midi/MidiPort.h"

#include <cstdint>

namespace ZQ {

struct MidiPortListEntry
{
	char name[MidiPort::kTextSize] = {};
	char tag[MidiPort::kTextSize] = {};
	int32_t kind = 0;
	int32_t value = 0;
	int32_t setting = 0;
};

class MidiPortList
{
public:
	static constexpr int32_t kRecordSize = 76;
	static constexpr int32_t kMaxRecords = 8;
	static constexpr uint32_t kKind = 0x4D494449; ///< "MIDI"

	/** Writes up to 8 entries; the length written (n * 76 + 1). */
	static uint32_t write (uint8_t (&buffer)[1 + kMaxRecords * kRecordSize], const MidiPortListEntry* entries,
	                       int32_t count);

	/** The number of whole records the blob holds: the count byte cut to the
	    records present, 0 for an empty blob. */
	static int32_t countRecords (const uint8_t* data, uint32_t length);

	/** Reads record index (below countRecords); texts are cut to 31 characters and always terminated. */
	static MidiPortListEntry read (const uint8_t* data, int32_t index);
};

} // namespace ZQ
