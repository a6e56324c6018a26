#pragma once
// Stands in the endpoint registry for one endpoint on the far side of a
// connection: an event addressed to its local id goes back over that
// connection with the remote endpoint's own id as target.

#include "devicenet/INetworkEndpoint.h"
#include "sockets/ZQHeapObject.h"

#include <cstdint>

namespace ZQ {

class Connection;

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
	    (1); without a connection it counts and leaves the event to the caller (0). */
	int32_t onEvent (EventObject* event, ZqEventRecord* record) override;

	uint32_t remoteId;
	uint32_t localId = 0;
	Connection* connection; ///< null when no connection could take it over: events are dropped
	uint32_t dropped = 0;   ///< events dropped for want of a connection
};

} // namespace ZQ
