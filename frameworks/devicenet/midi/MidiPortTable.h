#pragma once
// The ports of the MIDI network manager: ids from 100 (the lowest free one
// first), the local and the remote ports, and the observers told of each
// port that comes or goes. Used under the network manager's mutex.

#include "midi/MidiPort.h"

#include "core/portable/Vector.h"

#include <cstdint>

namespace ZQ {

class NetworkManager;

class MidiPortTable
{
public:
	static constexpr uint32_t kFirstId = 100;
	static constexpr int32_t kInitialIds = 128;

	explicit MidiPortTable (NetworkManager& manager);

	bool addLocalPort (MidiPort* port) { return addPort (localPorts, port); }
	bool addRemotePort (MidiPort* port) { return addPort (remotePorts, port); }
	void removeLocalPort (MidiPort* port) { removePort (localPorts, port); }
	void removeRemotePort (MidiPort* port) { removePort (remotePorts, port); }

	MidiPort* findLocalPortByOwner (IMidiReceiver* owner) const;
	MidiPort* findPort (uint32_t portId, bool localOnly) const;
	void collectLocalPorts (uint32_t serverId, Core::Vector<MidiPort*>& list) const;
	/** Every remote port of the server, or of every server for 0. */
	void collectRemotePorts (uint32_t serverId, Core::Vector<MidiPort*>& list) const;
	bool isLocal (MidiPort* port) const { return localPorts.contains (port); }

	bool hasObservers () const { return !observers.isEmpty (); }
	/** Adds the observer and tells it of every port, local ports first. */
	bool addObserver (IMidiPortObserver* observer);
	void removeObserver (IMidiPortObserver* observer) { observers.remove (observer); }
	void removeAllObservers () { observers.removeAll (); }

private:
	NetworkManager& manager;
	Core::Vector<uint32_t> idBits {4}; ///< bit (id - 100) set while the id is in use
	Core::Vector<MidiPort*> localPorts {5};
	Core::Vector<MidiPort*> remotePorts {5};
	Core::Vector<IMidiPortObserver*> observers {5};

	uint32_t allocateId ();
	void releaseId (uint32_t id);
	bool addPort (Core::Vector<MidiPort*>& list, MidiPort* port);
	void removePort (Core::Vector<MidiPort*>& list, MidiPort* port);
	void tellAdded (IMidiPortObserver* observer, MidiPort* port) const;
};

} // namespace ZQ
