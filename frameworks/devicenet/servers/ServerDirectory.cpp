/*
 * Ties each server entry to its endpoint id, its discovery record and, for remote servers, an
 * outgoing connection. Local servers are registered, listed as pending, published, and announced
 * once the registration reply arrives. Remote servers come from discovery or by hand, and both
 * ways go through connectAndAdd. The entries are created and deleted here, while the table only
 * lists them, so an entry must leave the table before it is deleted.
 */
#include "servers/ServerDirectory.h"

#include "base/ZQReport.h"
#include "netinfo/LocalNetworkInfo.h"
#include "registry/EndpointRegistry.h"
#include "tcp/ConnectionManager.h"
#include "devicenet/ZQResult.h"

#include <cstring>

namespace ZQ {

ServerDirectory::ServerDirectory (ServerTable& serverTable, IDiscoveryService& discoveryService,
                                  ConnectionManager& connectionManager, EndpointRegistry& endpointRegistry,
                                  LocalNetworkInfo& networkInfo)
: table (serverTable),
  discovery (discoveryService),
  connections (connectionManager),
  registry (endpointRegistry),
  network (networkInfo)
{}

void ServerDirectory::setLocalName (const char* name)
{
	// Set the name before opening servers, as openServer hands it to discovery when it publishes.
	copyText (localName, sizeof (localName), name);
}

OutgoingTarget ServerDirectory::targetOf (const RemoteServerEntry& entry)
{
	// Connecting and disconnecting both build their target here, so these fields of an entry must
	// stay unchanged while it is connected.
	OutgoingTarget target;
	target.address = entry.address;
	target.tcpPort = entry.tcpPort;
	target.udpPort = entry.udpPort;
	target.hid = entry.hid;
	target.local = entry.local;
	return target;
}

bool ServerDirectory::connectAndAdd (RemoteServerEntry* entry)
{
	// The connection comes first because it supplies the id under which the entry is listed.
	entry->id = connections.addOutgoingConnection (targetOf (*entry));
	if (entry->id == 0)
		return false;
	if (!table.addRemote (entry))
	{
		// Takes back the connection just made, so on failure the caller has only the entry to
		// delete.
		disconnect (entry);
		return false;
	}
	return true;
}

void ServerDirectory::disconnect (RemoteServerEntry* entry)
{
	connections.removeOutgoingConnection (targetOf (*entry));
}

//************************************************************************************************
// Local servers
//************************************************************************************************

int32_t ServerDirectory::openServer (INetworkEndpoint* endpoint, const ServerRecord& record, uint32_t flags)
{
	LocalServerEntry* entry = new (std::nothrow) LocalServerEntry;
	if (entry == nullptr)
		return 0;
	// Registered as unlisted, since listed ids are those of the proxies of external connections.
	entry->id = registry.registerEndpoint (endpoint, false);
	entry->endpoint = endpoint;
	entry->setRecord (record);
	if (entry->id == 0 || !table.addLocal (entry))
	{
		// Either step may have failed: an id of 0 means there is nothing to unregister, any other
		// id is given back before the entry goes.
		if (entry->id)
			registry.unregisterId (entry->id);
		delete entry;
		return 0;
	}
	DiscoveryInfo info;
	info.name = entry->name;
	info.cat = entry->cat;
	info.cid = entry->cid;
	info.pid = entry->pid;
	info.opt = entry->opt;
	info.address = "";
	info.hostName = localName;
	info.tcpPort = network.getTcpPort ();
	info.udpPort = network.getUdpPort ();
	// Other nodes receive this as hid and use it to name the server's endpoint here, since the id
	// they give the server themselves is their own.
	info.hid = uint32_t (entry->id);
	DiscoveryHandle handle = nullptr;
	// Without a successful publish the handle stays null, and closeServer then has nothing to
	// unpublish. The server keeps its id either way.
	if (discovery.publish (handle, info, flags))
		entry->handle = handle;
	return entry->id;
}

int32_t ServerDirectory::closeServer (INetworkEndpoint* endpoint)
{
	LocalServerEntry* entry = table.findLocalByEndpoint (endpoint);
	if (entry == nullptr)
		return kZQNoSuchId;
	// Unlisted first, so that the table no longer finds the entry while its id and handle are
	// withdrawn. The entry itself is deleted last because both are still read from it.
	table.removeLocal (entry);
	registry.unregisterId (entry->id);
	if (entry->handle)
		discovery.unpublish (entry->handle);
	entry->handle = nullptr;
	// Checked after the removal, so closing the last local server also ends listening for
	// connections.
	if (!table.hasLocal ())
		connections.stopListening ();
	delete entry;
	return kZQOk;
}

void ServerDirectory::onRegistrationReply (DiscoveryHandle handle)
{
	// The cast below relies on this search, with true, answering local entries only. A reply for a
	// server closed in the meantime finds nothing and is ignored.
	ServerEntry* entry = table.findByKey (handle, true);
	if (entry == nullptr)
		return;
	ZQReportMessage (0, "Server \"%s\" registration reply received.", entry->name);
	auto* local = static_cast<LocalServerEntry*> (entry);
	local->pending = false;
	table.announceLocal (local);
}

//************************************************************************************************
// Remote servers
//************************************************************************************************

void ServerDirectory::onServiceResolved (DiscoveryHandle handle, const DiscoveryInfo& info, bool isLocal)
{
	// A service resolved again under a known handle keeps its first entry and connection.
	if (table.findByKey (handle, false))
		return;
	ZQReportMessage (0, "Server \"%s\" (id = \"%s\") resolved at host \"%s\", tcp %d udp %d", info.name, info.pid,
	                 info.address, int (info.tcpPort), int (info.udpPort));
	RemoteServerEntry* entry = new (std::nothrow) RemoteServerEntry;
	if (entry == nullptr)
		return;
	// Later removal and change notices find the entry by this handle.
	entry->handle = handle;
	copyText (entry->address, RemoteServerEntry::kHostSize, info.address);
	copyText (entry->hostName, RemoteServerEntry::kHostSize, info.hostName);
	entry->tcpPort = info.tcpPort;
	entry->udpPort = info.udpPort;
	entry->hid = info.hid;
	entry->setRecord (info);
	// Becomes part of the connection target, so it must be set before connectAndAdd.
	entry->local = isLocal;
	if (!connectAndAdd (entry))
		delete entry;
}

void ServerDirectory::onServiceRemoved (DiscoveryHandle handle)
{
	ServerEntry* found = table.findByKey (handle, false);
	// The kind is checked because only a remote entry has a connection to take down.
	if (found == nullptr || found->kind () != ServerEntry::kRemote)
		return;
	auto* entry = static_cast<RemoteServerEntry*> (found);
	ZQReportMessage (0, "Server \"%s\" removed.", entry->name);
	table.removeRemote (entry);
	// Must precede the delete, as the target is built from the entry's own fields.
	disconnect (entry);
	delete entry;
}

void ServerDirectory::onServiceChanged (DiscoveryHandle handle, const char* hostName)
{
	ServerEntry* entry = table.findByKey (handle, false);
	if (entry == nullptr)
		return;
	ZQReportMessage (0, "Server \"%s\" changed.", entry->name);
	// Only the displayed host name is updated. It is not part of the connection target, so the
	// connection stays as it is.
	if (entry->kind () == ServerEntry::kRemote)
		copyText (static_cast<RemoteServerEntry*> (entry)->hostName, RemoteServerEntry::kHostSize,
		          hostName ? hostName : "");
	table.announceChange (entry);
}

int32_t ServerDirectory::addRemoteServer (const char* host, uint16_t tcpPort, uint16_t udpPort, uint32_t hid,
                                          const ServerRecord& record)
{
	RemoteServerEntry* entry = new (std::nothrow) RemoteServerEntry;
	if (entry == nullptr)
		return 0;
	copyText (entry->address, RemoteServerEntry::kHostSize, host);
	entry->tcpPort = tcpPort;
	entry->udpPort = udpPort;
	entry->hid = hid;
	entry->setRecord (record);
	// Marks the entry as removable by removeRemoteServer. It has no discovery handle, and its
	// hostName stays empty.
	entry->manual = true;
	if (!connectAndAdd (entry))
	{
		delete entry;
		return 0;
	}
	return entry->id;
}

int32_t ServerDirectory::removeRemoteServer (int32_t id)
{
	ServerEntry* found = table.findById (id, false);
	if (found == nullptr || found->kind () != ServerEntry::kRemote)
		return kZQNoSuchId;
	auto* entry = static_cast<RemoteServerEntry*> (found);
	// A discovered server leaves only through onServiceRemoved, so that the table follows what
	// discovery reports.
	if (!entry->manual)
		return kZQFailed;
	table.removeRemote (entry);
	disconnect (entry);
	delete entry;
	return kZQOk;
}

int32_t ServerDirectory::getServerInfo (ServerInfo& info, int32_t id)
{
	ServerEntry* entry = table.findById (id, false);
	if (entry == nullptr)
		return kZQNoSuchId;
	if (entry->kind () == ServerEntry::kRemote)
	{
		auto* remote = static_cast<RemoteServerEntry*> (entry);
		// Decided from the address at each query, separately from the entry's local flag.
		info.kind = network.isLocalHostName (remote->address) ? ServerInfo::kRemoteOnThisHost : ServerInfo::kRemote;
		copyText (info.address, sizeof (info.address), remote->address);
		copyText (info.hostName, sizeof (info.hostName), remote->hostName);
		info.tcpPort = remote->tcpPort;
		info.udpPort = remote->udpPort;
		return kZQOk;
	}
	// A local entry stores no address or ports of its own, so the node's current ones are read at
	// each query.
	info.kind = ServerInfo::kLocal;
	char text[kAddressTextSize] = {};
	network.getLocalHostText (text);
	copyText (info.address, sizeof (info.address), text);
	copyText (info.hostName, sizeof (info.hostName), localName);
	info.tcpPort = network.getTcpPort ();
	info.udpPort = network.getUdpPort ();
	return kZQOk;
}

} // namespace ZQ
