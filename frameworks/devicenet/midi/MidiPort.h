#pragma once
// A MIDI port of this node or mirrored from a remote server's port list,
// with the connections to its clients (owned).

#include "midi/MidiConnection.h"
#include "sockets/ZQHeapObject.h"
#include "devicenet/IMIDINetworkManager.h"

#include "core/portable/Vector.h"

#include <cstdint>

namespace ZQ {

class NetworkManager;

class MidiPort: public ZQHeapObject
{
public:
	static constexpr int32_t kTextSize = 32;

	MidiPort (const char* name, const char* portName, uint32_t serverId, uint32_t value, IMidiReceiver* owner);
	virtual ~MidiPort ();

	MidiPort (const MidiPort&) = delete;
	MidiPort& operator= (const MidiPort&) = delete;

	virtual uint32_t kind () const = 0;
	virtual void open () = 0;
	virtual void close () = 0;
	virtual uint32_t getSetting () const = 0;
	virtual void configure (uint32_t setting) = 0;
	virtual void reset () = 0;
	virtual bool send (const MidiMessage& message) = 0;
	virtual MidiConnection* createConnection () = 0;
	virtual bool hasActivity () const = 0;
	virtual void onIdle (int64_t nowMs, bool switchChanged) = 0;
	virtual void connectionChanged (MidiConnection* connection, bool added) = 0;

	void addConnection (MidiConnection* connection);
	void removeConnection (MidiConnection* connection);
	void removeAllConnections ();
	MidiConnection* findConnection (IMidiReceiver* client) const;
	/** Every connection gets the message; true when each took it (an empty list gives true). */
	bool deliverToAll (const MidiMessage& message);
	/** The record of the port's server from the manager's table; false when there is none. */
	bool fillServerRecord (NetworkManager& manager, ServerRecord& record) const;
	/** The port's record as observers see it. */
	MidiPortRecord record () const;

	char name[kTextSize] = {};
	char portName[kTextSize] = {};
	uint32_t serverId = 0;
	uint32_t portId = 0;
	uint32_t value = 0;
	IMidiReceiver* owner = nullptr;
	Core::Vector<MidiConnection*> connections {5};
};

} // namespace ZQ
