/*
 * Ties a connection to a socket stream that it owns, and sends periodic events past that stream as
 * UDP datagrams. Both need the peer address: its port is the TCP one, while udpPort is kept apart
 * and may be changed by a mapping event.
 */
#include "tcp/SocketConnection.h"
#include "tcp/ConnectionManager.h"
#include "discovery/UdpTransport.h"

#include "base/ZQReport.h"
#include "devicenet/ZqEvents.h"

namespace ZQ {

SocketConnection::SocketConnection (int32_t transportKind, ConnectionManager* owner)
: Connection (transportKind, owner)
{}

SocketConnection::~SocketConnection ()
{
	destroyStream ();
}

void SocketConnection::getPeer (const char*& host, uint16_t& port) const
{
	host = name;
	port = peer.port;
}

bool SocketConnection::adoptSocket (Socket* socket)
{
	// The socket belongs to this call from here on, so it is deleted when no stream can be made.
	ownedStream = new (std::nothrow) SocketStream (socket);
	if (ownedStream == nullptr)
	{
		delete socket;
		return false;
	}
	socket->setOption (kSocketNoDelay, 1);
	setStream (ownedStream);
	return true;
}

void SocketConnection::destroyStream ()
{
	// The base class lets go of the stream before it is deleted; a repeated call finds null and
	// does no harm.
	setStream (nullptr);
	delete ownedStream;
	ownedStream = nullptr;
}

bool SocketConnection::handleEvent (EventObject* event, ZqEventRecord& record)
{
	if (record.type == UdpMappingEvent::kType)
	{
		udpPort = static_cast<const UdpMappingEvent&> (record).udpPort;
		ZQReportMessage (0, "UDP mapping for %s set to %d", name, int (udpPort));
		return true;
	}
	return Connection::handleEvent (event, record);
}

bool SocketConnection::sendPeriodic (ZqEventRecord& record)
{
	UdpTransport* udp = owner ? owner->getUdpTransport () : nullptr;
	if (ownedStream && udpPort != 0 && udp)
	{
		// Works on a copy, so peer keeps its TCP port.
		SocketAddress target = peer;
		target.port = udpPort;
		udp->sendTo (&target, &record);
	}
	else
		ZQReportMessage (0, "Can't send periodic event to %s!!!", name);
	return true;
}

} // namespace ZQ
