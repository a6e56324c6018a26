#pragma once
// A connection over a socket of its own: the base of the incoming and the
// outgoing connections. Periodic events go to the peer's UDP port, which the
// peer announces with a UDP mapping event.

#include "tcp/Connection.h"
#include "sockets/SocketAddress.h"
#include "sockets/SocketStream.h"

namespace ZQ {

class SocketConnection: public Connection
{
public:
	SocketConnection (int32_t transportKind, ConnectionManager* owner);
	~SocketConnection () override;

	void getPeer (const char*& host, uint16_t& port) const override;
	bool handleEvent (EventObject* event, ZqEventRecord& record) override;
	bool sendPeriodic (ZqEventRecord& record) override;

	const SocketAddress& getPeerAddress () const { return peer; }
	uint16_t getUdpPort () const { return udpPort; }

protected:
	SocketAddress peer;
	uint16_t udpPort = 0;
	SocketStream* ownedStream = nullptr;

	/** Makes a stream over the socket (taking it over) and uses it. */
	bool adoptSocket (Socket* socket);
	void destroyStream ();
};

} // namespace ZQ
