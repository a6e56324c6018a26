#pragma once
// MIDI messages as events and back: a short message travels as MM, a
// system-exclusive message of up to 512 bytes as SS and a longer one as a
// 0x534C blob; an MA batch carries up to 15 short messages.

#include "devicenet/IMIDINetworkManager.h"
#include "devicenet/ZqEvents.h"

#include <cstdint>

namespace ZQ {

class NetworkManager;

class MidiEventCodec
{
public:
	/** Sends the message as an event to target; the sendEvent result. */
	static int32_t send (NetworkManager& manager, const MidiMessage& message, uint32_t target);

	/** Hands the messages of a MIDI event to receiver (which may be null);
	    false when the record is not a MIDI event. Counts and lengths beyond
	    their arrays are cut to them. */
	static bool deliver (const ZqEventRecord& record, IMidiReceiver* receiver);

	static bool isMidiType (uint32_t type);
};

} // namespace ZQ
