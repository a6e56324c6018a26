/*
 * Keeps the lists of local and remote server entries and passes every addition, removal and change
 * on to the registered observers. Entries are held by pointer and owned while they are listed: the
 * destructor, clearRemote and removeManualByAddress delete them, while removeLocal and
 * removeRemote hand them back. A local entry is added silently and announced in a separate step,
 * whereas a remote one is announced as soon as it is listed. The find methods walk the lists in
 * order and answer the first match or null.
 */
#include "servers/ServerTable.h"

#include "devicenet/IServerObserver.h"

#include <cstring>

namespace ZQ {

//************************************************************************************************
// ServerEntry
//************************************************************************************************

void ServerEntry::setRecord (const ServerRecord& record)
{
	copyText (name, kTextSize, record.name);
	copyText (cat, kTextSize, record.cat);
	copyText (cid, kTextSize, record.cid);
	copyText (pid, kTextSize, record.pid);
	opt = record.opt;
}

void ServerEntry::setRecord (const DiscoveryInfo& info)
{
	copyText (name, kTextSize, info.name);
	copyText (cat, kTextSize, info.cat);
	copyText (cid, kTextSize, info.cid);
	copyText (pid, kTextSize, info.pid);
	opt = info.opt;
}

ServerRecord ServerEntry::record () const
{
	return ServerRecord {sizeof (ServerRecord), name, cat, cid, pid, opt};
}

//************************************************************************************************
// ServerTable
//************************************************************************************************

ServerTable& ServerTable::instance ()
{
	static ServerTable table;
	return table;
}

ServerTable::ServerTable ()
: locals (5),
  remotes (5),
  observers (5)
{}

// Entries still listed are deleted without telling the observers, which the table does not own.
ServerTable::~ServerTable ()
{
	for (LocalServerEntry* entry : locals)
		delete entry;
	for (RemoteServerEntry* entry : remotes)
		delete entry;
}

void ServerTable::tellAdded (ServerEntry* entry)
{
	// One record on the stack serves all observers, so its address is valid only during the call.
	ServerRecord record = entry->record ();
	for (IServerObserver* observer : observers)
		observer->serverAdded (entry->id, &record);
}

void ServerTable::tellRemoved (int32_t id)
{
	for (IServerObserver* observer : observers)
		observer->serverRemoved (id);
}

bool ServerTable::addLocal (LocalServerEntry* entry)
{
	return locals.add (entry);
}

void ServerTable::removeLocal (LocalServerEntry* entry)
{
	// The id is read after the entry has left the list, so the entry must still be alive here. An
	// entry that was not listed causes no notice.
	if (locals.remove (entry))
		tellRemoved (entry->id);
}

void ServerTable::announceLocal (LocalServerEntry* entry)
{
	tellAdded (entry);
}

bool ServerTable::addRemote (RemoteServerEntry* entry)
{
	// On failure nobody is told and the entry is not deleted, so it stays with the caller.
	if (!remotes.add (entry))
		return false;
	tellAdded (entry);
	return true;
}

void ServerTable::removeRemote (RemoteServerEntry* entry)
{
	if (remotes.remove (entry))
		tellRemoved (entry->id);
}

void ServerTable::announceChange (ServerEntry* entry)
{
	for (IServerObserver* observer : observers)
		observer->serverChanged (entry->id);
}

void ServerTable::clearRemote ()
{
	for (RemoteServerEntry* entry : remotes)
	{
		// The id is read from the entry, so the notice has to come before the delete.
		tellRemoved (entry->id);
		delete entry;
	}
	remotes.removeAll ();
}

bool ServerTable::addObserver (IServerObserver* observer)
{
	if (!observers.add (observer))
		return false;
	for (LocalServerEntry* entry : locals)
	{
		// A pending server is left out of the replay. The observer is already in the list, so it
		// hears of that server when announceLocal runs.
		if (entry->pending)
			continue;
		ServerRecord record = entry->record ();
		observer->serverAdded (entry->id, &record);
	}
	for (RemoteServerEntry* entry : remotes)
	{
		ServerRecord record = entry->record ();
		observer->serverAdded (entry->id, &record);
	}
	return true;
}

void ServerTable::removeObserver (IServerObserver* observer)
{
	observers.remove (observer);
}

LocalServerEntry* ServerTable::findLocalByEndpoint (INetworkEndpoint* endpoint) const
{
	for (LocalServerEntry* entry : locals)
		if (entry->endpoint == endpoint)
			return entry;
	return nullptr;
}

// Locals are searched first, so a local entry wins when a remote one has the same handle.
ServerEntry* ServerTable::findByKey (DiscoveryHandle handle, bool localOnly) const
{
	for (LocalServerEntry* entry : locals)
		if (entry->handle == handle)
			return entry;
	if (!localOnly)
		for (RemoteServerEntry* entry : remotes)
			if (entry->handle == handle)
				return entry;
	return nullptr;
}

ServerEntry* ServerTable::findById (int32_t id, bool localOnly) const
{
	for (LocalServerEntry* entry : locals)
		if (entry->id == id)
			return entry;
	if (!localOnly)
		for (RemoteServerEntry* entry : remotes)
			if (entry->id == id)
				return entry;
	return nullptr;
}

RemoteServerEntry* ServerTable::findRemote (const char* address, uint16_t tcpPort, uint32_t hid, bool acceptLocal) const
{
	for (RemoteServerEntry* entry : remotes)
	{
		if (entry->tcpPort != tcpPort || entry->hid != hid)
			continue;
		// With acceptLocal, an entry marked local matches on port and hid alone, whatever its
		// address. Otherwise the first kHostSize - 1 characters must agree, and a null address
		// counts as empty text.
		if ((acceptLocal && entry->local) ||
		    std::strncmp (entry->address, address ? address : "", RemoteServerEntry::kHostSize - 1) == 0)
			return entry;
	}
	return nullptr;
}

void ServerTable::removeManualByAddress (const char* address, uint16_t tcpPort,
                                         void (*beforeDelete) (RemoteServerEntry*, void*), void* context)
{
	// Walking backwards keeps the remaining indices valid: with matches at 1 and 3, removing 3
	// first leaves 1 in place.
	for (int32_t i = remotes.count () - 1; i >= 0; i--)
	{
		RemoteServerEntry* entry = remotes[i];
		if (!entry->manual || entry->tcpPort != tcpPort ||
		    std::strncmp (entry->address, address ? address : "", RemoteServerEntry::kHostSize - 1) != 0)
			continue;
		remotes.removeAt (i);
		tellRemoved (entry->id);
		// By now the entry is out of the list and its removal has been told. The callback may
		// still read it but must not delete it, as that happens next.
		if (beforeDelete)
			beforeDelete (entry, context);
		delete entry;
	}
}

} // namespace ZQ
