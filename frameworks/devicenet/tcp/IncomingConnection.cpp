/*
 * Takes over an accepted socket, names the connection after its peer's address, and checks for
 * errors after the shared work of a cycle.
 */
#include "tcp/IncomingConnection.h"

#include "netinfo/LocalNetworkInfo.h"
#include "devicenet/INetworkActivityManager.h"

namespace ZQ {

IncomingConnection::IncomingConnection (ConnectionManager* owner)
: SocketConnection (NetworkActivityCounters::kAcceptedConnection, owner)
{}

bool IncomingConnection::open (Socket* socket, LocalNetworkInfo& network)
{
	socket->getPeerAddress (peer);
	// On failure adoptSocket has already deleted the socket, so the caller must not touch it after
	// false.
	if (!adoptSocket (socket))
		return false;
	char text[kAddressTextSize] = {};
	addressToText (text, peer);
	setName (text);
	local = network.isLocalAddress (peer);
	return true;
}

bool IncomingConnection::process (bool sendOnly)
{
	bool activity = processCommon (sendOnly);
	checkError ("Incoming socket is in error state!!!");
	return activity;
}

} // namespace ZQ
