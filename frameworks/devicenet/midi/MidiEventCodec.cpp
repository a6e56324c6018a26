/*
 * Translates between MidiMessage and the MIDI event records in both directions. Sending picks the
 * record by payload: no sysex pointer gives a short event, a sysex that fits the inline array is
 * copied into the record, and a longer one goes out as a blob that points at the caller's bytes.
 * Delivery unpacks any of these, and also the batch record that MidiNetPort fills, into receive
 * calls on the receiver. No state is kept between calls.
 */
#include "midi/MidiEventCodec.h"

#include "manager/NetworkManager.h"

#include <cstring>

namespace ZQ {

int32_t MidiEventCodec::send (NetworkManager& manager, const MidiMessage& message, uint32_t target)
{
	if (message.sysex == nullptr)
	{
		MidiShortEvent record {};
		record.type = MidiShortEvent::kType;
		record.size = sizeof (record);
		record.b = target;
		record.message = message.data;
		record.tag = message.tag;
		return manager.sendEvent (&record, false);
	}
	// The limit is inclusive, so a sysex of exactly kMaxData bytes still fits the record's array
	// and the memcpy below cannot run past it.
	if (message.sysexLength <= MidiSysExEvent::kMaxData)
	{
		MidiSysExEvent record {};
		record.type = MidiSysExEvent::kType;
		record.size = sizeof (record);
		record.b = target;
		record.length = message.sysexLength;
		std::memcpy (record.data, message.sysex, message.sysexLength);
		return manager.sendEvent (&record, false);
	}
	MidiSysExBlobEvent record {};
	record.type = MidiSysExBlobEvent::kType;
	record.size = sizeof (record);
	record.b = target;
	record.data = message.sysex;
	record.length = message.sysexLength;
	return manager.sendEvent (&record, false);
}

bool MidiEventCodec::isMidiType (uint32_t type)
{
	return type == MidiShortEvent::kType || type == MidiShortListEvent::kType || type == MidiSysExEvent::kType ||
	       type == MidiSysExBlobEvent::kType;
}

bool MidiEventCodec::deliver (const ZqEventRecord& record, IMidiReceiver* receiver)
{
	MidiMessage message;
	switch (record.type)
	{
	case MidiShortListEvent::kType:
	{
		const auto& list = static_cast<const MidiShortListEvent&> (record);
		int count = list.count < MidiShortListEvent::kMaxMessages ? list.count : MidiShortListEvent::kMaxMessages;
		for (int i = 0; i < count && receiver; i++)
		{
			// Each message takes three bytes, lowest byte first, mirroring how MidiNetPort::send
			// packs them: 0x90, 0x3C, 0x64 becomes 0x643C90.
			const uint8_t* bytes = list.messages + 3 * i;
			message.data = uint32_t (bytes[0]) | uint32_t (bytes[1]) << 8 | uint32_t (bytes[2]) << 16;
			receiver->receive (message);
		}
		return true;
	}
	case MidiShortEvent::kType:
		message.data = static_cast<const MidiShortEvent&> (record).message;
		break;
	case MidiSysExEvent::kType:
	{
		const auto& sysex = static_cast<const MidiSysExEvent&> (record);
		// 0xF0 is the MIDI status byte that starts a system-exclusive message; the payload itself
		// is reached through the sysex pointer, which stays valid only as long as the record does.
		message.data = 0xF0;
		message.sysex = sysex.data;
		message.sysexLength = sysex.length < MidiSysExEvent::kMaxData ? sysex.length : MidiSysExEvent::kMaxData;
		break;
	}
	case MidiSysExBlobEvent::kType:
	{
		const auto& blob = static_cast<const MidiSysExBlobEvent&> (record);
		message.data = 0xF0;
		message.sysex = blob.data;
		// The message length field holds 16 bits: a longer blob is cut to it.
		message.sysexLength = uint16_t (blob.length > 0xFFFF ? 0xFFFF : blob.length);
		if (blob.data == nullptr)
			message.sysexLength = 0;
		break;
	}
	default:
		return false;
	}
	// A null receiver still yields true, because the result tells whether the record was a MIDI
	// event, not whether somebody took it.
	if (receiver)
		receiver->receive (message);
	return true;
}

} // namespace ZQ
