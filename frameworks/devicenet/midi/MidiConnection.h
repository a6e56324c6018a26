#pragma once
// The link between a MIDI port and one of its clients.

#include "sockets/ZQHeapObject.h"
#include "devicenet/IMIDINetworkManager.h"

namespace ZQ {

class MidiConnection: public ZQHeapObject
{
public:
	virtual ~MidiConnection () = default;

	/** Hands the message to the client; false when there is none. */
	virtual bool deliver (const MidiMessage& message)
	{
		if (client == nullptr)
			return false;
		client->receive (message);
		return true;
	}

	IMidiReceiver* client = nullptr; ///< not owned
};

} // namespace ZQ
