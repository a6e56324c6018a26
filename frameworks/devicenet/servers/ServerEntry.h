#pragma once
// One server that the server table keeps: a server of this node (local) or
// one found by discovery or added by hand (remote). Its id is the endpoint
// id to which events for it are addressed.

#include "discovery/DiscoveryEntry.h"
#include "discovery/IDiscoveryService.h"
#include "sockets/ZQHeapObject.h"
#include "devicenet/ServerInfo.h"

#include "core/portable/Vector.h"

#include <cstdint>

class INetworkEndpoint;

namespace ZQ {

class ServerEntry: public ZQHeapObject
{
public:
	static constexpr int32_t kTextSize = 64;
	enum Kind : int32_t
	{
		kLocal = 0,
		kRemote = 1
	};

	virtual ~ServerEntry () = default;
	virtual int32_t kind () const = 0;

	char name[kTextSize] = {};
	char cat[kTextSize] = {};
	char cid[kTextSize] = {};
	char pid[kTextSize] = {};
	uint32_t opt = 0;
	int32_t id = 0;
	DiscoveryHandle handle = nullptr;
	Core::Vector<int32_t> subscribers {5}; ///< endpoint ids of the UDP relay

	/** Copies the texts (63 characters each) and the option bits. */
	void setRecord (const ServerRecord& record);
	void setRecord (const DiscoveryInfo& info);
	/** The record view, valid while the entry lives. */
	ServerRecord record () const;
};

class LocalServerEntry: public ServerEntry
{
public:
	int32_t kind () const override { return kLocal; }

	INetworkEndpoint* endpoint = nullptr;
	bool pending = true; ///< until the discovery confirms the registration
};

class RemoteServerEntry: public ServerEntry
{
public:
	static constexpr int32_t kHostSize = 256;

	int32_t kind () const override { return kRemote; }

	char address[kHostSize] = {};  ///< host name or address text used to connect
	char hostName[kHostSize] = {}; ///< the host name the server announced
	uint16_t tcpPort = 0;
	uint16_t udpPort = 0;
	uint32_t hid = 0;    ///< the server's own endpoint id on its node
	bool manual = false; ///< added by hand, not discovered
	bool local = false;  ///< found on this machine: reached as "localhost"
};

} // namespace ZQ
