/*
 * Keeps the local MIDI ports and the mirrors of remote ones, and synchronises them between
 * servers. When a remote server with the MIDI option appears, a query goes out; the server's side
 * answers with its list of local ports, and that list is queued and applied on the next idle call
 * by dropping, keeping or creating mirrors. Clients create, connect and send through ports under
 * the network manager's mutex, which also guards the idle pass. Servers are observed only while
 * port listeners are registered, so mirrors exist only for as long as somebody listens.
 */
#include "midi/MidiNetworkManager.h"

#include "events/EventFactory.h"
#include "manager/NetworkManager.h"
#include "midi/MidiNetPort.h"
#include "midi/MidiPortList.h"
#include "queue/MeterMergeTable.h"
#include "servers/ServerTable.h"
#include "devicenet/ZQNet.h"
#include "devicenet/ZQResult.h"

#include "text/threads/Mutex.h"

#include <cstdio>
#include <cstring>

namespace ZQ {

// Shared by all managers in the process. It is atomic because MidiNetPort::send and the idle pass
// read it while setMidiEnabled writes it without taking the mutex.
std::atomic<bool> MidiNetworkManager::midiEnabled {false};

MidiNetworkManager& MidiNetworkManager::instance ()
{
	return NetworkManager::instance ().getMidiManager ();
}

MidiNetworkManager::MidiNetworkManager (NetworkManager& manager)
: manager (manager),
  table (manager)
{}

MidiNetworkManager::~MidiNetworkManager ()
{
	// The network manager is stopped by now: the server table is told directly.
	if (table.hasObservers ())
		manager.getDirectory ().getTable ().removeObserver (this);
	// Listeners are not told of ports that go with the manager itself.
	table.removeAllObservers ();
	// Server id 0 collects the mirrors of every server. They are copied to a vector first because
	// dropRemotePort changes the table and the lists.
	Core::Vector<MidiPort*> remote;
	table.collectRemotePorts (0, remote);
	for (int32_t i = 0; i < remote.count (); i++)
		dropRemotePort (remote[i]);
	// Only local ports are left in the lists now. Each round removes its port from them before
	// deleting it, which is what ends the loop.
	while (!firstList.isEmpty () || !secondList.isEmpty ())
	{
		MidiPort* port = !firstList.isEmpty () ? firstList[0] : secondList[0];
		removeFromLists (port);
		table.removeLocalPort (port);
		port->removeAllConnections ();
		port->close ();
		delete port;
	}
}

//************************************************************************************************
// Port listeners and ports
//************************************************************************************************

int32_t MidiNetworkManager::addPortListener (IMidiPortObserver* listener)
{
	if (listener == nullptr)
		return kZQFailed;
	Core::Threads::ScopedLock lock (manager.getMutex ());
	if (!manager.isStarted ())
		return kZQNotStarted;
	// Must be tested before the listener is added: only the first listener makes this object
	// observe the servers, and later ones rely on that registration.
	if (!table.hasObservers ())
		manager.addServerObserver (this);
	if (!table.addObserver (listener))
		return kZQFailed;
	return kZQOk;
}

int32_t MidiNetworkManager::removePortListener (IMidiPortObserver* listener)
{
	if (listener == nullptr)
		return kZQFailed;
	Core::Threads::ScopedLock lock (manager.getMutex ());
	table.removeObserver (listener);
	if (!table.hasObservers ())
	{
		// Also after the network manager stopped, when it refuses the call.
		if (manager.removeServerObserver (this) != kZQOk)
			manager.getDirectory ().getTable ().removeObserver (this);
		// With the last listener gone, no server news arrives any more to keep the mirrors up to
		// date, so all of them go. Emptying queried lets a later registration start afresh.
		dropRemotePorts (0);
		queried.removeAll ();
	}
	return kZQOk;
}

int32_t MidiNetworkManager::createPort (int32_t* id, IMidiReceiver* owner, const MidiPortRecord& description)
{
	// Only a complete description is accepted: the exact record size, non-empty names, a server id
	// other than 0 and kind 0. An owner is required because a MidiNetPort without one behaves as a
	// remote mirror.
	if (owner == nullptr || description.size != sizeof (MidiPortRecord) || description.name == nullptr ||
	    description.name[0] == 0 || description.portName == nullptr || description.portName[0] == 0 ||
	    description.serverId == 0 || description.kind != 0)
		return kZQFailed;
	auto* port = new (std::nothrow)
		MidiNetPort (manager, description.name, description.portName, description.serverId, description.value, owner);
	if (port == nullptr)
		return kZQFailed;
	// Opened before it enters the table, so that a query answered right afterwards already reports
	// the port's endpoint id as its setting.
	port->open ();
	Core::Threads::ScopedLock lock (manager.getMutex ());
	addToLists (port);
	if (!table.addLocalPort (port))
	{
		// Undoes the steps in reverse; the endpoint has to be unregistered before the port that
		// contains it is deleted.
		removeFromLists (port);
		port->close ();
		delete port;
		return kZQFailed;
	}
	if (id)
		*id = int32_t (port->portId);
	return kZQOk;
}

int32_t MidiNetworkManager::removePort (int32_t id)
{
	if (id == 0)
		return kZQFailed;
	Core::Threads::ScopedLock lock (manager.getMutex ());
	MidiPort* port = table.findPort (uint32_t (id), true);
	if (port == nullptr)
		return kZQNoSuchId;
	// The port leaves the lists and the table first, so neither the idle pass nor a lookup can
	// reach it once it is deleted.
	removeFromLists (port);
	table.removeLocalPort (port);
	port->removeAllConnections ();
	port->close ();
	delete port;
	return kZQOk;
}

int32_t MidiNetworkManager::connectPort (int32_t portId, IMidiReceiver* sink)
{
	Core::Threads::ScopedLock lock (manager.getMutex ());
	MidiPort* port = table.findPort (uint32_t (portId), false);
	if (port == nullptr)
		return kZQNoSuchId;
	MidiConnection* connection = port->createConnection ();
	if (connection == nullptr)
		return kZQFailed;
	// Set before addConnection, so that the connection already has its receiver when the port
	// takes it over.
	connection->client = sink;
	port->addConnection (connection);
	// addConnection gives no result here; a connection missing from the port's list was refused
	// and still belongs to this method.
	if (!port->connections.contains (connection))
	{
		delete connection;
		return kZQFailed;
	}
	return kZQOk;
}

int32_t MidiNetworkManager::disconnectPort (int32_t portId, IMidiReceiver* sink)
{
	Core::Threads::ScopedLock lock (manager.getMutex ());
	MidiPort* port = table.findPort (uint32_t (portId), false);
	MidiConnection* connection = port ? port->findConnection (sink) : nullptr;
	if (connection == nullptr)
		return kZQNoSuchId;
	port->removeConnection (connection);
	delete connection;
	return kZQOk;
}

int32_t MidiNetworkManager::deliverToPort (int32_t portId, const MidiMessage& message)
{
	Core::Threads::ScopedLock lock (manager.getMutex ());
	MidiPort* port = table.findPort (uint32_t (portId), true);
	if (port == nullptr)
		return kZQNoSuchId;
	// Any failed delivery is reported as kZQTooLarge, whatever the cause; the same holds for
	// sendThroughPort.
	return port->deliverToAll (message) ? kZQOk : kZQTooLarge;
}

int32_t MidiNetworkManager::sendThroughPort (int32_t portId, const MidiMessage& message)
{
	Core::Threads::ScopedLock lock (manager.getMutex ());
	MidiPort* port = table.findPort (uint32_t (portId), false);
	if (port == nullptr)
		return kZQNoSuchId;
	// True may mean that a short message was only batched; it then leaves with a later flush.
	return port->send (message) ? kZQOk : kZQTooLarge;
}

int32_t MidiNetworkManager::setMidiMergeHandler (MidiMergeHandler* handler)
{
	Core::Threads::ScopedLock lock (manager.getMutex ());
	MeterMergeTable::instance ().setMidiMergeHandler (handler);
	return kZQOk;
}

int32_t MidiNetworkManager::setMidiEnabled (bool state)
{
	// Only the flag changes here. The next idle pass notices the difference from lastSwitch and
	// has the ports flush.
	midiEnabled = state;
	return kZQOk;
}

void MidiNetworkManager::addToLists (MidiPort* port)
{
	// A port whose kind answers non-zero goes first; ours all answer 0.
	(port->kind () != 0 ? firstList : secondList).add (port);
}

void MidiNetworkManager::removeFromLists (MidiPort* port)
{
	firstList.remove (port);
	secondList.remove (port);
}

void MidiNetworkManager::dropRemotePort (MidiPort* port)
{
	// Unlike a local port, a mirror is not closed: it registered no endpoint of its own, only its
	// connections did.
	removeFromLists (port);
	table.removeRemotePort (port);
	port->removeAllConnections ();
	delete port;
}

void MidiNetworkManager::dropRemotePorts (int32_t serverId)
{
	Core::Vector<MidiPort*> remote;
	table.collectRemotePorts (uint32_t (serverId), remote);
	for (int32_t i = 0; i < remote.count (); i++)
		dropRemotePort (remote[i]);
}

//************************************************************************************************
// Port protocol
//************************************************************************************************

int32_t MidiNetworkManager::onEvent (EventObject* event, ZqEventRecord* record)
{
	// Handles the two halves of the port protocol: a port list from another server is queued, and
	// a query is answered at once. Other records return 0.
	if (record == nullptr)
		return 0;
	if (record->type == BinaryObjectEvent::kType && static_cast<BinaryObjectEvent*> (record)->kind == kPortKind)
	{
		// Applied on the next idle call, outside the registry's dispatch.
		EventObject* kept = event ? event : EventFactory::instance ().clone (*record);
		if (kept == nullptr)
			return 0;
		// The queue holds either the event itself or a clone, and onIdle releases it. The result
		// is 1 only when the event itself was kept; a cloned record returns 0.
		incoming.append (kept);
		return event ? 1 : 0;
	}
	if (record->type == ObjectQueryEvent::kType && static_cast<ObjectQueryEvent*> (record)->kind == kPortKind)
	{
		answerQuery (*static_cast<ObjectQueryEvent*> (record));
		return 2;
	}
	return 0;
}

void MidiNetworkManager::answerQuery (const ObjectQueryEvent& query)
{
	Core::Vector<MidiPort*> ports;
	// A server without ports answers an empty list, so that the asker drops
	// the ports it still mirrors after the last one was removed.
	table.collectLocalPorts (query.b, ports);
	MidiPortListEntry entries[MidiPortList::kMaxRecords];
	// Ports beyond kMaxRecords are left out of the answer, which keeps both the entries and the
	// blob within their fixed arrays.
	int32_t count = ports.count () < MidiPortList::kMaxRecords ? ports.count () : MidiPortList::kMaxRecords;
	for (int32_t i = 0; i < count; i++)
	{
		std::snprintf (entries[i].name, sizeof (entries[i].name), "%s", ports[i]->name);
		std::snprintf (entries[i].tag, sizeof (entries[i].tag), "%s", ports[i]->portName);
		entries[i].kind = int32_t (ports[i]->kind ());
		entries[i].value = int32_t (ports[i]->value);
		entries[i].setting = int32_t (ports[i]->getSetting ());
	}
	uint8_t blob[1 + MidiPortList::kMaxRecords * MidiPortList::kRecordSize];
	BinaryObjectEvent answer {};
	answer.type = BinaryObjectEvent::kType;
	answer.size = sizeof (answer);
	// Source and target are swapped: a query from 7 to server 3 is answered from 3 to 7. The
	// receiver takes the source as the id of the server whose ports are listed.
	answer.a = query.b;
	answer.b = query.a;
	answer.kind = kPortKind;
	answer.data = blob;
	answer.length = MidiPortList::write (blob, entries, count);
	manager.sendEvent (&answer, false);
}

void MidiNetworkManager::applyPortList (const BinaryObjectEvent& list)
{
	uint32_t server = list.a;
	// Collecting the ports of server 0 would take every server's ports.
	if (server == 0)
		return;
	int32_t count = MidiPortList::countRecords (list.data, list.length);
	Core::Vector<MidiPort*> collected;
	table.collectRemotePorts (server, collected);

	// Ports are matched by portName, which travels as the entry's tag. With A and B mirrored and a
	// list of B and C, A becomes stale, B stays as it is and C is created. An empty list makes
	// every mirror of this server stale.
	Core::Vector<MidiPort*> stale;
	for (int32_t p = 0; p < collected.count (); p++)
	{
		bool listed = false;
		for (int32_t i = 0; i < count && !listed; i++)
			listed = std::strcmp (MidiPortList::read (list.data, i).tag, collected[p]->portName) == 0;
		if (!listed)
			stale.add (collected[p]);
	}

	Core::Vector<MidiPort*> added;
	for (int32_t i = 0; i < count; i++)
	{
		MidiPortListEntry entry = MidiPortList::read (list.data, i);
		if (entry.name[0] == 0 || entry.tag[0] == 0 || entry.kind != 0)
			continue;
		bool known = false;
		for (int32_t p = 0; p < collected.count () && !known; p++)
			known = std::strcmp (collected[p]->portName, entry.tag) == 0;
		if (known)
			continue;
		auto* port =
			new (std::nothrow) MidiNetPort (manager, entry.name, entry.tag, server, uint32_t (entry.value), nullptr);
		if (port == nullptr)
			continue;
		// Resolves the owner's endpoint id to a local one. This needs the manager's mutex, which
		// onIdle holds around the whole call.
		port->configure (uint32_t (entry.setting));
		// New ports join collected too, so a tag that occurs twice in one list is known the second
		// time and creates a single port.
		if (!collected.add (port) || !added.add (port))
		{
			collected.remove (port);
			delete port;
		}
	}

	// Old mirrors go before new ones are entered. The stale list was made before collected grew,
	// so it cannot contain a port created in this call.
	for (int32_t i = 0; i < stale.count (); i++)
		dropRemotePort (stale[i]);
	for (int32_t i = 0; i < added.count (); i++)
	{
		addToLists (added[i]);
		// If the table refuses the port, this method still owns it and takes it back out of the
		// lists before deleting it.
		if (!table.addRemotePort (added[i]))
		{
			removeFromLists (added[i]);
			delete added[i];
		}
	}
}

void MidiNetworkManager::onIdle (int64_t nowMs)
{
	Core::Threads::ScopedLock lock (manager.getMutex ());
	while (EventObject* event = incoming.pop ())
	{
		// The cast holds because onEvent queues only BinaryObjectEvent records of the port kind.
		applyPortList (*static_cast<BinaryObjectEvent*> (event->record ()));
		event->release ();
	}
	bool on = midiEnabled.load ();
	// The pass in which the switch goes off still reaches the ports, with changed set, so that
	// they send their last batch; later passes return early until it is on again.
	bool changed = on != lastSwitch;
	lastSwitch = on;
	if (secondList.isEmpty () || (!on && !changed))
		return;
	for (int32_t i = 0; i < secondList.count (); i++)
		secondList[i]->onIdle (nowMs, changed);
}

bool MidiNetworkManager::hasActivity () const
{
	// Looks only at ports of non-zero kind. MidiNetPort answers kind 0 and is therefore in the
	// second list.
	for (int32_t i = 0; i < firstList.count (); i++)
		if (firstList.at (i)->hasActivity ())
			return true;
	return false;
}

//************************************************************************************************
// Servers
//************************************************************************************************

void MidiNetworkManager::sendQuery (int32_t serverId)
{
	ObjectQueryEvent query {};
	query.type = ObjectQueryEvent::kType;
	query.size = sizeof (query);
	// Our own endpoint is the source, because answerQuery sends the list back to it.
	query.a = uint32_t (endpointId);
	query.b = uint32_t (serverId);
	query.kind = kPortKind;
	manager.sendEvent (&query, false);
}

void MidiNetworkManager::serverAdded (int32_t id, const ServerRecord* record)
{
	if (record == nullptr || (record->opt & kMidiServerOption) == 0)
		return;
	ServerEntry* entry = manager.getDirectory ().getTable ().findById (id, false);
	// Only remote servers are asked; the ports of a local server are already in the table.
	if (entry == nullptr || entry->kind () != ServerEntry::kRemote)
		return;
	// The id is remembered once, but the query is sent on every call, so a server announced again
	// has its list refreshed.
	if (!queried.contains (id))
		queried.add (id);
	sendQuery (id);
}

void MidiNetworkManager::serverRemoved (int32_t id)
{
	// A server that was never queried has no mirrors here, so there is nothing to drop.
	if (!queried.remove (id))
		return;
	dropRemotePorts (id);
}

void MidiNetworkManager::serverChanged (int32_t id)
{
	// The new answer is compared with the existing mirrors in applyPortList, so unchanged ports
	// keep their connections.
	if (queried.contains (id))
		sendQuery (id);
}

} // namespace ZQ

// Gives the MIDI manager that belongs to the process's network manager, which is made on first
// use; the caller does not own it.
IMIDINetworkManager* ZQGetMIDINetworkManager ()
{
	return &ZQ::MidiNetworkManager::instance ();
}
