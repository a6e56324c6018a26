/*
 * Keeps the local and remote ports, gives them their ids and reports them to observers. Adding
 * takes an id from a bitmap, lists the port and then tells the observers; removal tells them first
 * and frees the id afterwards. The table does not delete ports, so a removed port still belongs to
 * the caller.
 */
#include "midi/MidiPortTable.h"

namespace ZQ {

MidiPortTable::MidiPortTable (NetworkManager& manager)
: manager (manager)
{
	for (int32_t i = 0; i < kInitialIds / 32; i++)
		idBits.add (0);
}

uint32_t MidiPortTable::allocateId ()
{
	for (int32_t word = 0; word < idBits.count (); word++)
		if (idBits[word] != 0xFFFFFFFFu)
			for (int32_t bit = 0; bit < 32; bit++)
				if ((idBits[word] & (1u << bit)) == 0)
				{
					// The lowest clear bit wins: word 1, bit 3 gives id 100 + 35 = 135.
					idBits[word] |= 1u << bit;
					return kFirstId + uint32_t (word * 32 + bit);
				}
	// Every word is full, so a new one is added with its bit 0 already taken. After the first 128
	// ids this gives 228. The result 0 means that no id could be had.
	if (!idBits.add (1))
		return 0;
	return kFirstId + uint32_t ((idBits.count () - 1) * 32);
}

void MidiPortTable::releaseId (uint32_t id)
{
	// Without this check a smaller id, such as the 0 of an unlisted port, would wrap around in the
	// unsigned subtraction.
	if (id < kFirstId)
		return;
	uint32_t index = id - kFirstId;
	if (index / 32 < uint32_t (idBits.count ()))
		idBits[int32_t (index / 32)] &= ~(1u << (index % 32));
}

void MidiPortTable::tellAdded (IMidiPortObserver* observer, MidiPort* port) const
{
	// If the port's server is not in the manager's table, observers still get the port, with a
	// record that is zero except for its size.
	ServerRecord server {};
	server.size = sizeof (server);
	port->fillServerRecord (manager, server);
	observer->portAdded (port->portId, port->record (), server);
}

bool MidiPortTable::addPort (Core::Vector<MidiPort*>& list, MidiPort* port)
{
	uint32_t id = allocateId ();
	if (id == 0)
		return false;
	if (!list.add (port))
	{
		releaseId (id);
		return false;
	}
	// The id must be set before the observers are told, since tellAdded passes it on.
	port->portId = id;
	for (int32_t i = 0; i < observers.count (); i++)
		tellAdded (observers[i], port);
	return true;
}

void MidiPortTable::removePort (Core::Vector<MidiPort*>& list, MidiPort* port)
{
	if (!list.contains (port))
		return;
	// Observers hear of the removal while the port still has its id; only then is the id free for
	// another port.
	for (int32_t i = 0; i < observers.count (); i++)
		observers[i]->portRemoved (port->portId);
	releaseId (port->portId);
	port->portId = 0;
	list.remove (port);
}

MidiPort* MidiPortTable::findLocalPortByOwner (IMidiReceiver* owner) const
{
	for (int32_t i = 0; i < localPorts.count (); i++)
		if (localPorts[i]->owner == owner)
			return localPorts[i];
	return nullptr;
}

MidiPort* MidiPortTable::findPort (uint32_t portId, bool localOnly) const
{
	for (int32_t i = 0; i < localPorts.count (); i++)
		if (localPorts[i]->portId == portId)
			return localPorts[i];
	if (!localOnly)
		for (int32_t i = 0; i < remotePorts.count (); i++)
			if (remotePorts[i]->portId == portId)
				return remotePorts[i];
	return nullptr;
}

// Appends to the list without clearing it. Here a serverId of 0 is matched like any other value,
// whereas collectRemotePorts takes it as every server.
void MidiPortTable::collectLocalPorts (uint32_t serverId, Core::Vector<MidiPort*>& list) const
{
	for (int32_t i = 0; i < localPorts.count (); i++)
		if (localPorts[i]->serverId == serverId)
			list.add (localPorts[i]);
}

void MidiPortTable::collectRemotePorts (uint32_t serverId, Core::Vector<MidiPort*>& list) const
{
	for (int32_t i = 0; i < remotePorts.count (); i++)
		if (serverId == 0 || remotePorts[i]->serverId == serverId)
			list.add (remotePorts[i]);
}

bool MidiPortTable::addObserver (IMidiPortObserver* observer)
{
	if (!observers.add (observer))
		return false;
	for (int32_t i = 0; i < localPorts.count (); i++)
		tellAdded (observer, localPorts[i]);
	for (int32_t i = 0; i < remotePorts.count (); i++)
		tellAdded (observer, remotePorts[i]);
	return true;
}

} // namespace ZQ
