/*
 * Keeps the connections between one MIDI port and its clients and tells the derived port of each
 * change through connectionChanged. The hook runs while the connection is in the list, both on
 * adding and on removal. A message for the clients goes through deliverToAll, which walks that
 * same list.
 */
#include "midi/MidiPort.h"

#include "manager/NetworkManager.h"
#include "servers/ServerTable.h"

#include <cstdio>

namespace ZQ {

MidiPort::MidiPort (const char* name, const char* portName, uint32_t serverId, uint32_t value, IMidiReceiver* owner)
: serverId (serverId),
  value (value),
  owner (owner)
{
	// A null name becomes an empty text, and one longer than 31 characters is cut to fit with its
	// terminator.
	std::snprintf (this->name, sizeof (this->name), "%s", name ? name : "");
	std::snprintf (this->portName, sizeof (this->portName), "%s", portName ? portName : "");
}

// connectionChanged is not called here, because the derived part that implements it is already
// gone. Where the hook must run, removeAllConnections has to come before destruction.
MidiPort::~MidiPort ()
{
	// Connections still listed are owned here; the manager normally removes them first.
	for (int32_t i = 0; i < connections.count (); i++)
		delete connections[i];
}

void MidiPort::addConnection (MidiConnection* connection)
{
	if (!connections.add (connection))
		return;
	connectionChanged (connection, true);
}

// Unlike removeAllConnections, this does not delete the connection: ownership goes back to the
// caller.
void MidiPort::removeConnection (MidiConnection* connection)
{
	if (!connections.contains (connection))
		return;
	connectionChanged (connection, false);
	connections.remove (connection);
}

void MidiPort::removeAllConnections ()
{
	while (!connections.isEmpty ())
	{
		MidiConnection* connection = connections[0];
		connectionChanged (connection, false);
		connections.removeAt (0);
		delete connection;
	}
}

MidiConnection* MidiPort::findConnection (IMidiReceiver* client) const
{
	for (int32_t i = 0; i < connections.count (); i++)
		if (connections.at (i)->client == client)
			return connections.at (i);
	return nullptr;
}

bool MidiPort::deliverToAll (const MidiMessage& message)
{
	bool all = true;
	for (int32_t i = 0; i < connections.count (); i++)
		if (!connections[i]->deliver (message))
			all = false;
	return all;
}

bool MidiPort::fillServerRecord (NetworkManager& manager, ServerRecord& server) const
{
	ServerEntry* entry = manager.getDirectory ().getTable ().findById (int32_t (serverId), false);
	// On false the caller's record is left untouched.
	if (entry == nullptr)
		return false;
	server = entry->record ();
	return true;
}

MidiPortRecord MidiPort::record () const
{
	MidiPortRecord record;
	record.kind = kind ();
	record.serverId = serverId;
	record.value = value;
	record.name = name;
	record.portName = portName;
	return record;
}

} // namespace ZQ
