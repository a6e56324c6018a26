#pragma once
// Stand-in for the UDP transport that the connection manager owns: it keeps
// an outgoing queue and sends single events as datagrams, and does nothing
// else yet. The full transport with discovery sockets replaces it.

#include "queue/QueuedEndpoint.h"
#include "sockets/Socket.h"
#include "sockets/ZQHeapObject.h"

class UdpTransport: public QueuedEndpoint,
					public ZQHeapObject
{
public:
	UdpTransport ();
	~UdpTransport () override;

	/** One pass of sending and receiving; true when anything happened. */
	bool process (bool sendOnly);
	/** Sends one event at once as a datagram: the framing header with this
	    node's TCP port, then the payload. */
	bool sendTo (const SocketAddress* address, const ZqEventRecord* record);
	/** Closes every socket. */
	void closeAll ();

private:
	Socket* socket = nullptr;
};
