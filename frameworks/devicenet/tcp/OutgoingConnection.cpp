/*
 * Opens a socket when process finds records waiting and none is open. A failure is noticed by the
 * check after the cycle, and retry then decides whether the connection may start over. Retrying
 * only clears the old stream; the next process with waiting records connects again.
 */
#include "tcp/OutgoingConnection.h"

#include "base/ZQReport.h"
#include "devicenet/INetworkActivityManager.h"

namespace ZQ {

OutgoingConnection::OutgoingConnection (ConnectionManager* owner, const char* host, uint16_t tcpPort, uint16_t udpPort,
                                        bool isLocal)
: SocketConnection (NetworkActivityCounters::kOutgoingConnection, owner)
{
	setName (host);
	peer.port = tcpPort;
	this->udpPort = udpPort;
	local = isLocal;
}

OutgoingConnection::~OutgoingConnection ()
{
	disconnect ();
}

void OutgoingConnection::disconnect ()
{
	if (ownedStream)
		ownedStream->getSocket ()->disconnect ();
	destroyStream ();
}

void OutgoingConnection::connect ()
{
	ZQReportMessage (0, "Resolving hostname %s...", name);
	uint16_t port = peer.port;
	bool resolved = resolveHost (peer, name);
	// Restores the configured port, whatever resolveHost left in peer.
	peer.port = port;
	if (!resolved)
		return;

	ZQReportMessage (0, "Connecting to %s...", name);
	Socket* socket = new (std::nothrow) Socket (kFamilyIPv4, Socket::kStream);
	if (socket == nullptr)
		return;
	// Set before connect, so that the cycle does not wait for the handshake.
	socket->setOption (kSocketNonBlocking, 1);
	socket->connect (peer);
	adoptSocket (socket);
}

bool OutgoingConnection::process (bool sendOnly)
{
	if (stream == nullptr && hasWaiting ())
		connect ();
	bool activity = processCommon (sendOnly);
	// Without a stream there is nothing to check: no record was waiting, or connect gave up early.
	if (stream)
		checkError ("Outgoing socket is in error state!!!");
	// A connection that carried records in either direction has worked: the
	// retry limit counts failures in a row, not in the connection's life.
	if (exchanged && !failed)
		retries = 0;
	return activity;
}

bool OutgoingConnection::retry ()
{
	if (!local)
	{
		// Compares the count before the increment: 0, 1 and 2 allow another try, 3 refuses it.
		int32_t before = retries++;
		if (before >= kMaxRetries)
			return false;
	}
	disconnect ();
	failed = false;
	return true;
}

} // namespace ZQ
