#pragma once
// Keeps the server table in step with the discovery service and the
// connections: it is the discovery observer of the network manager, opens
// and closes this node's servers, adds servers by hand and answers server
// information. Every operation runs under the network manager's mutex.

#include "discovery/IDiscoveryService.h"
#include "servers/ServerTable.h"

#include <cstdint>

class INetworkEndpoint;

namespace ZQ {

class ConnectionManager;
class EndpointRegistry;
class LocalNetworkInfo;
struct OutgoingTarget;

class ServerDirectory: public IDiscoveryObserver
{
public:
	ServerDirectory (ServerTable& table, IDiscoveryService& discovery, ConnectionManager& connections,
	                 EndpointRegistry& registry, LocalNetworkInfo& network);

	/** The node's local name, shown for its own servers (63 characters at most). */
	void setLocalName (const char* name);
	const char* getLocalName () const { return localName; }

	/** Registers the endpoint, lists a pending local server and publishes it; the id, or 0 on failure. */
	int32_t openServer (INetworkEndpoint* endpoint, const ServerRecord& record, uint32_t flags);
	/** Withdraws the endpoint's local server; 100 when there is none. */
	int32_t closeServer (INetworkEndpoint* endpoint);
	/** A server that is not discovered; its id, or 0 on failure. */
	int32_t addRemoteServer (const char* host, uint16_t tcpPort, uint16_t udpPort, uint32_t hid,
	                         const ServerRecord& record);
	/** 100 for an unknown or local id, 101 for a discovered server, else 0. */
	int32_t removeRemoteServer (int32_t id);
	/** 100 when no server has the id; else fills the record (its size is the caller's). */
	int32_t getServerInfo (ServerInfo& info, int32_t id);

	// IDiscoveryObserver
	void onRegistrationReply (DiscoveryHandle handle) override;
	void onServiceResolved (DiscoveryHandle handle, const DiscoveryInfo& info, bool isLocal) override;
	void onServiceRemoved (DiscoveryHandle handle) override;
	void onServiceChanged (DiscoveryHandle handle, const char* hostName) override;

	ServerTable& getTable () { return table; }

private:
	ServerTable& table;
	IDiscoveryService& discovery;
	ConnectionManager& connections;
	EndpointRegistry& registry;
	LocalNetworkInfo& network;
	char localName[ServerEntry::kTextSize] = {};

	static OutgoingTarget targetOf (const RemoteServerEntry& entry);
	/** Connects the entry's proxy and lists it; false (entry not listed) on failure. */
	bool connectAndAdd (RemoteServerEntry* entry);
	void disconnect (RemoteServerEntry* entry);
};

} // namespace ZQ
