/*
 * Delivers a message to the local client when there is one and otherwise sends it as an event to
 * endpointId; incoming MIDI events are unpacked straight to the client.
 */
#include "midi/MidiNetConnection.h"

#include "manager/NetworkManager.h"
#include "midi/MidiEventCodec.h"
#include "devicenet/ZQResult.h"

namespace ZQ {

bool MidiNetConnection::deliver (const MidiMessage& message)
{
	if (MidiConnection::deliver (message))
		return true;
	return MidiEventCodec::send (manager, message, endpointId) == kZQOk;
}

void MidiNetConnection::receive (const ZqEventRecord& record)
{
	MidiEventCodec::deliver (record, client);
}

} // namespace ZQ
