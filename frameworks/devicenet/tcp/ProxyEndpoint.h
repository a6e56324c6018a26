#pragma once
// Stands in the endpoint registry for one endpoint on the far side of a
// connection: an event addressed to its local id goes back over that
// connection with the remote endpoint's own id as target. An event that was
// itself read from a connection is not passed on unless the registry relays:
// a peer never reaches another peer, or itself, through this node.

#include "devicenet/INetworkEndpoint.h"
#include "sockets/ZQHeapObject.h"

#include <cstdint>

namespace ZQ {

class Connection;
class EndpointRegistry;

class ProxyEndpoint: public IEndpoint,
					 public ZQHeapObject
{
public:
	ProxyEndpoint (uint32_t remoteId, Connection* connection)
	: remoteId (remoteId),
	  connection (connection)
	{}
	virtual ~ProxyEndpoint () = default;

	/** Re-targets the event to the remote id and queues it on the connection
	    (1); without a connection, or for an event from a peer that is not
	    relayed, it counts and leaves the event to the caller (0). */
	int32_t onEvent (EventObject* event, ZqEventRecord* record) override;

	/** The proxy registered under the id, or null. Call it with the
	    registry's mutex held for as long as the answer is used. */
	static ProxyEndpoint* find (EndpointRegistry& registry, int32_t id);

	uint32_t remoteId;
	uint32_t localId = 0;
	Connection* connection; ///< null when no connection could take it over: events are dropped
	uint32_t dropped = 0;   ///< events dropped for want of a connection
	uint32_t refused = 0;   ///< events from peers that were not relayed
};

} // namespace ZQ
