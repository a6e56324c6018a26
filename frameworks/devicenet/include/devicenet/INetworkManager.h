#pragma once
// The one object through which a client takes part in the device network:
// start and stop, servers and their observers, endpoints, sending, and the
// hand-over of received events in processTick. Reached through
// ZQGetNetworkManager. Results are ZQResult codes.
//
// Threads: endpoints receive events only inside processTick, on the thread
// that calls it; server observers and error listeners are called on the
// network thread with the manager's mutex held and must not call back into
// operations that take it.

#include "devicenet/EventObject.h"
#include "devicenet/IConnectionStream.h"
#include "devicenet/INetworkEndpoint.h"
#include "devicenet/INetworkErrorListener.h"
#include "devicenet/IServerObserver.h"
#include "devicenet/ServerInfo.h"

#include <cstdint>

namespace ZQ {
class ExternalConnection; ///< opaque to clients
}

class INetworkManager
{
public:
	/** Flags of openServer. */
	enum : uint32_t
	{
		kServerPrivate = 1u << 0,  ///< never announced, not reachable by discovery
		kServerLocalOnly = 1u << 1 ///< found by processes of this machine only
	};

	/** Takes an event that an endpoint did not handle (chunks of large messages among them); 1 when kept. */
	virtual int32_t onEvent (EventObject* event, ZqEventRecord* record) = 0;
	/** Counted start; the first starts discovery and the network thread. */
	virtual int32_t startup (bool flag) = 0;
	/** Counted stop; the last sends what is queued and stops the thread. */
	virtual int32_t shutdown () = 0;
	virtual int32_t setDiscoveryOptions (int32_t tcpPort, int32_t udpPort, uint32_t bits) = 0;
	virtual int32_t setLocalName (const char* name) = 0;
	virtual int32_t setPriority (int32_t level) = 0;
	virtual int32_t addServerObserver (IServerObserver* observer) = 0;
	virtual int32_t removeServerObserver (IServerObserver* observer) = 0;
	virtual int32_t openServer (int32_t* id, INetworkEndpoint* endpoint, const ServerRecord* record,
	                            uint32_t flags) = 0;
	virtual int32_t closeServer (INetworkEndpoint* endpoint) = 0;
	virtual int32_t reannounceServer (INetworkEndpoint* endpoint) = 0;
	virtual int32_t addRemoteServer (int32_t* id, const char* host, int32_t tcpPort, int32_t udpPort, int32_t hid,
	                                 const ServerRecord* record) = 0;
	virtual int32_t removeRemoteServer (int32_t id) = 0;
	virtual int32_t addEndpoint (int32_t* id, INetworkEndpoint* endpoint) = 0;
	virtual int32_t removeEndpoint (INetworkEndpoint* endpoint) = 0;
	/** Queues a copy for routing; large JM, UB, ZB and ZM messages that are not periodic travel in chunks. */
	virtual int32_t sendEvent (const ZqEventRecord* record, bool periodic) = 0;
	virtual int32_t broadcastEvent (const ZqEventRecord* record) = 0;
	virtual int32_t subscribeUdp (int32_t endpointId, int32_t serverId, bool on, bool wasOn) = 0;
	/** Hands every received event to its endpoint; acts at most every 10 ms. */
	virtual int32_t processTick () = 0;
	virtual int32_t getServerInfo (ServerInfo* info, int32_t id) = 0;
	virtual int32_t addExternalConnection (ZQ::ExternalConnection** connection, IConnectionStream* stream,
	                                       int32_t idValue, bool stampSource, INetworkEndpoint* handler) = 0;
	virtual int32_t setExternalConnectionValue (IConnectionStream* stream, int32_t idValue) = 0;
	virtual int32_t removeExternalConnection (IConnectionStream* stream) = 0;
	virtual int32_t rescanServers (bool purge) = 0;
	virtual int32_t resetDiscovery () = 0;
	virtual int32_t addErrorListener (INetworkErrorListener* listener) = 0;
	virtual int32_t removeErrorListener (INetworkErrorListener* listener) = 0;
	virtual int32_t closeAllConnections () = 0;
	/** Waits until nothing waits to be sent or the time has passed. */
	virtual int32_t flush (int32_t milliseconds) = 0;
	virtual int32_t setLocalOnlyDiscovery (bool state) = 0;
	virtual bool isConnected (int32_t id) = 0;
	virtual int32_t setMeterMergeMode (uint32_t meterId, uint32_t mode) = 0;
	/** Whether an event from the endpoint sourceId (its A as delivered) comes
	    from the device of server serverId: that id itself, another endpoint
	    reached over the same connection, or, for a server of this process,
	    an endpoint of this process. False for an id 0. */
	virtual bool isFromServer (int32_t sourceId, int32_t serverId) = 0;
	/** Lets events read from one connection go out on another (or back on
	    the same) when their target is a remote endpoint. Off from the start:
	    every event from a peer then ends at an endpoint of this process. */
	virtual int32_t setRelaying (bool state) = 0;

protected:
	virtual ~INetworkManager () = default;
};
