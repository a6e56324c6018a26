#pragma once
// The MIDI network manager: holds the MIDI ports of this node and those that
// other nodes offer, queries servers that announce MIDI ports for their port
// lists, answers such queries, and mirrors the lists as remote ports. Each
// network manager has one, its only built-in handler; the process's network
// manager's one is the process's MIDI network manager.

#include "midi/MidiPortTable.h"
#include "queue/EventQueue.h"
#include "sockets/ZQHeapObject.h"
#include "devicenet/IMIDINetworkManager.h"
#include "devicenet/INetworkEndpoint.h"
#include "devicenet/IServerObserver.h"
#include "devicenet/ZqEvents.h"

#include "core/portable/Vector.h"

#include <atomic>
#include <cstdint>

namespace ZQ {

class NetworkManager;

class MidiNetworkManager: public IMIDINetworkManager,
						  public INetworkEndpoint,
						  public IServerObserver,
						  public ZQHeapObject
{
public:
	static constexpr uint32_t kPortKind = 0x4D494449; ///< "MIDI"
	static constexpr uint32_t kMidiServerOption = 0x100;

	/** The process's manager: that of the process's network manager. */
	static MidiNetworkManager& instance ();

	explicit MidiNetworkManager (NetworkManager& manager);
	virtual ~MidiNetworkManager ();

	MidiNetworkManager (const MidiNetworkManager&) = delete;
	MidiNetworkManager& operator= (const MidiNetworkManager&) = delete;

	// IMIDINetworkManager
	int32_t addPortListener (IMidiPortObserver* listener) override;
	int32_t removePortListener (IMidiPortObserver* listener) override;
	int32_t createPort (int32_t* id, IMidiReceiver* owner, const MidiPortRecord& description) override;
	int32_t removePort (int32_t id) override;
	int32_t connectPort (int32_t portId, IMidiReceiver* sink) override;
	int32_t disconnectPort (int32_t portId, IMidiReceiver* sink) override;
	int32_t deliverToPort (int32_t portId, const MidiMessage& message) override;
	int32_t sendThroughPort (int32_t portId, const MidiMessage& message) override;
	int32_t setMidiMergeHandler (MidiMergeHandler* handler) override;
	int32_t setMidiEnabled (bool state) override;

	// INetworkEndpoint
	int32_t onEvent (EventObject* event, ZqEventRecord* record) override;
	void onNetworkState (bool) override {}
	void onIdle (int64_t nowMs) override;
	bool hasActivity () const;

	// IServerObserver
	void serverAdded (int32_t id, const ServerRecord* record) override;
	void serverRemoved (int32_t id) override;
	void serverChanged (int32_t id) override;

	/** The process-wide MIDI switch. */
	static bool isMidiEnabled () { return midiEnabled.load (); }

	/** Applies a received port list of server s (the event's A). */
	void applyPortList (const BinaryObjectEvent& list);

	MidiPortTable& getTable () { return table; }

	int32_t endpointId = 0; ///< given by the network manager's start, 0 while stopped

private:
	static std::atomic<bool> midiEnabled;

	NetworkManager& manager;
	MidiPortTable table;
	Core::Vector<int32_t> queried {5};
	Core::Vector<MidiPort*> firstList {5};
	Core::Vector<MidiPort*> secondList {5};
	EventQueue incoming;
	bool lastSwitch = false;

	void sendQuery (int32_t serverId);
	void answerQuery (const ObjectQueryEvent& query);
	void addToLists (MidiPort* port);
	void removeFromLists (MidiPort* port);
	/** Takes a remote port out of the lists and the table and destroys it. */
	void dropRemotePort (MidiPort* port);
	void dropRemotePorts (int32_t serverId);
};

} // namespace ZQ
