#pragma once
// The discovery service of the network manager and the observer it tells
// about servers. A server handle is the service's own record of the server.

#include <cstdint>

namespace ZQ {

struct DiscoveryEntry;
using DiscoveryHandle = DiscoveryEntry*;

/** The description of a server handed to publish and to onServiceResolved;
    it begins with the fields of a ServerRecord. Texts are valid during the call. */
struct DiscoveryInfo
{
	uint32_t size = 48;
	const char* name = "";
	const char* cat = "";
	const char* cid = ""; ///< braced UID text, or empty
	const char* pid = "";
	uint32_t opt = 0; ///< only the low 16 bits are used
	const char* address = "";
	const char* hostName = "";
	uint16_t tcpPort = 0;
	uint16_t udpPort = 0;
	uint32_t hid = 0;
};

class IDiscoveryObserver
{
public:
	/** An own server is registered. */
	virtual void onRegistrationReply (DiscoveryHandle handle) = 0;
	/** A remote server was found; isLocal when it was heard from this machine. */
	virtual void onServiceResolved (DiscoveryHandle handle, const DiscoveryInfo& info, bool isLocal) = 0;
	/** A remote server is gone; the handle is freed right after the call. */
	virtual void onServiceRemoved (DiscoveryHandle handle) = 0;
	/** The host name of a server changed. */
	virtual void onServiceChanged (DiscoveryHandle handle, const char* hostName) = 0;

protected:
	~IDiscoveryObserver () = default;
};

class IDiscoveryService
{
public:
	/** Flags of publish. */
	enum : uint32_t
	{
		kPublishPrivate = 1u << 0,  ///< never announced, never answers queries, not in the registry
		kPublishLocalOnly = 1u << 1 ///< not announced by UDP, but written to the registry
	};

	virtual void setObserver (IDiscoveryObserver* observer) = 0;
	virtual bool start (bool flag) = 0;
	virtual void stop () = 0;
	virtual void startBrowsing () = 0;
	virtual void stopBrowsing () = 0;
	virtual void rescan (bool purge) = 0;
	virtual bool publish (DiscoveryHandle& handle, const DiscoveryInfo& description, uint32_t flags) = 0;
	virtual void unpublish (DiscoveryHandle handle) = 0;
	/** A new host name (null keeps it); the change counter advances in any case. */
	virtual void rename (DiscoveryHandle handle, const char* hostName) = 0;
	/** True when it did work. */
	virtual bool tick () = 0;

protected:
	~IDiscoveryService () = default;
};

} // namespace ZQ
