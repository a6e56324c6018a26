#pragma once
// MIDI ports offered between the nodes of the device network: a node creates
// local ports, other nodes see them as remote ports through their port lists,
// and clients connect to ports of either kind to exchange MIDI messages.

#include "devicenet/ServerInfo.h"

#include <cstdint>

namespace ZQ {
class MidiMergeHandler;
}

/** One MIDI message as clients, connections and ports exchange it. */
struct MidiMessage
{
	uint32_t size = sizeof (MidiMessage);
	uint32_t data = 0;              ///< short message bytes, status in bits 0-7; 0xF0 for system exclusive
	const uint8_t* sysex = nullptr; ///< system-exclusive bytes, null for a short message
	uint16_t sysexLength = 0;
	uint32_t tag = 0; ///< steers coalescing of short messages; 0 on receipt
};

/** Receives MIDI messages: the owner of a local port and the client of a connection. */
class IMidiReceiver
{
public:
	virtual void receive (const MidiMessage& message) = 0;

protected:
	~IMidiReceiver () = default;
};

/** A port as observers see it, and the description of a port to create. */
struct MidiPortRecord
{
	uint32_t size = sizeof (MidiPortRecord);
	uint32_t kind = 0; ///< the port's kind; 0 (reserved) when creating a port
	uint32_t serverId = 0;
	uint32_t value = 0;
	const char* name = nullptr;
	const char* portName = nullptr; ///< the tag that identifies the port on its node
};

/** Learns of ports coming and going; called with the network manager's mutex held. */
class IMidiPortObserver
{
public:
	virtual void portAdded (uint32_t portId, const MidiPortRecord& port, const ServerRecord& server) = 0;
	virtual void portRemoved (uint32_t portId) = 0;

protected:
	~IMidiPortObserver () = default;
};

/** The MIDI network manager of the process (ZQGetMIDINetworkManager). Results are those of ZQResult.h. */
class IMIDINetworkManager
{
public:
	virtual int32_t addPortListener (IMidiPortObserver* listener) = 0;
	virtual int32_t removePortListener (IMidiPortObserver* listener) = 0;
	/** A local port of server description.serverId whose messages go to owner. */
	virtual int32_t createPort (int32_t* id, IMidiReceiver* owner, const MidiPortRecord& description) = 0;
	virtual int32_t removePort (int32_t id) = 0;
	virtual int32_t connectPort (int32_t portId, IMidiReceiver* sink) = 0;
	virtual int32_t disconnectPort (int32_t portId, IMidiReceiver* sink) = 0;
	/** A local port's owner hands a message to the port's clients. */
	virtual int32_t deliverToPort (int32_t portId, const MidiMessage& message) = 0;
	/** A client sends a message through a port to its owner. */
	virtual int32_t sendThroughPort (int32_t portId, const MidiMessage& message) = 0;
	virtual int32_t setMidiMergeHandler (ZQ::MidiMergeHandler* handler) = 0;
	virtual int32_t setMidiEnabled (bool state) = 0;

protected:
	~IMIDINetworkManager () = default;
};
