/*
 * Keeps the TCP connections of one network manager in separate lists for incoming, outgoing and
 * external ones, plus failed external ones that their caller has not yet removed.
 * acceptConnections fills the incoming list from the listening sockets, and processConnections
 * runs a cycle over the lists and the UDP transport. Failures are only flagged while a list is
 * processed and are handled afterwards, by retry, replacement or destruction. Outgoing connections
 * are shared by server entries and counted in users, each entry having a proxy whose local id must
 * survive a replacement. Connections leave through destroy, which takes their proxies out of the
 * registry first.
 */
#include "tcp/ConnectionManager.h"
#include "tcp/ExternalConnection.h"
#include "tcp/IConnectionErrorListener.h"
#include "tcp/IncomingConnection.h"
#include "tcp/OutgoingConnection.h"
#include "discovery/UdpTransport.h"

#include "base/ZQReport.h"
#include "netinfo/LocalNetworkInfo.h"
#include "registry/EndpointRegistry.h"

#include <cstring>

namespace ZQ {

// The kind is tested before the outcome, so an external connection gives kExternalConnectionFailed
// whatever retried says. For the other kinds retried true gives kConnectionRetried and false gives
// kConnectionLost.
uint32_t connectionErrorCode (const Connection& connection, bool retried)
{
	if (connection.getType () == Connection::kExternal)
		return kExternalConnectionFailed;
	return retried ? kConnectionRetried : kConnectionLost;
}

//************************************************************************************************
// ConnectionManager
//************************************************************************************************

ConnectionManager::ConnectionManager (LocalNetworkInfo* networkInfo, EndpointRegistry* endpointRegistry)
: incoming (5),
  outgoing (5),
  external (5),
  failedExternal (5),
  udp (new (std::nothrow) UdpTransport (networkInfo)),
  network (networkInfo ? *networkInfo : LocalNetworkInfo::instance ()),
  registry (endpointRegistry ? *endpointRegistry : EndpointRegistry::instance ())
{}

ConnectionManager::~ConnectionManager ()
{
	// Both calls are needed: stopListening returns at once when listening was never started, and
	// closeAll does not touch the listeners.
	stopListening ();
	closeAll ();
	delete udp;
}

// Takes no connection out of its list, so the caller must do that. The base destructor also
// destroys proxies, but by then the derived part is gone and a dispatch could still reach the
// object through them.
void ConnectionManager::destroy (Connection* connection)
{
	// The proxies go first, so that no event is handed to a connection that
	// is being destroyed.
	connection->destroyProxies ();
	delete connection;
}

//************************************************************************************************
// Listener
//************************************************************************************************

Socket* ConnectionManager::makeListener (const SocketAddress& address, bool reuseAddress)
{
	Socket* socket = new (std::nothrow) Socket (kFamilyIPv4, Socket::kStream);
	if (socket == nullptr)
		return nullptr;
	// Address reuse lets a rebuild bind the same fixed port again while old connections on it
	// linger in TIME_WAIT.
	if (reuseAddress)
		socket->setOption (kSocketReuseAddress, 1);
	if (!socket->bind (address))
		ZQReportMessage (0, "Failed to bind listening socket (error code %d)\n", int (socket->lastError ()));
	return socket;
}

// Opens one socket for each local address or a single one for all of them, then sets every listed
// socket listening and non-blocking, as acceptConnections polls them in turn. With a configured
// port of 0 and two addresses, if the first bind gets 50123, the second address is bound to 50123
// as well, because the configured port is read again on each pass.
void ConnectionManager::startListening ()
{
	listening = true;
	if (network.isPerInterface ())
	{
		network.setTcpPort (network.getConfiguredTcpPort ());
		SocketAddress addresses[LocalNetworkInfo::kMaxAddresses];
		const int32_t count = network.bindAddresses (true, addresses);

		for (int32_t i = 0; i < count; i++)
		{
			if (addresses[i].isAnyAddress ())
				continue;
			SocketAddress address = addresses[i];
			address.port = network.getConfiguredTcpPort ();
			Socket* socket = makeListener (address, true);
			if (socket == nullptr)
				continue;
			// The first bind on port 0 fixes the port for every other address
			// and for every later rebuild.
			if (address.port == 0)
			{
				SocketAddress bound;
				if (socket->getLocalAddress (bound))
				{
					network.setConfiguredTcpPort (bound.port);
					network.setTcpPort (bound.port);
				}
			}
			if (listenerCount < kMaxListeners)
				listeners[listenerCount++] = socket;
			else
				delete socket;
		}
	}
	else
	{
		// Here only the current TCP port is updated, not the configured one. With a configured
		// port of 0, a later start asks the system for a port again and may get a different one.
		SocketAddress any;
		any.port = network.getConfiguredTcpPort ();
		Socket* socket = makeListener (any, any.port != 0);
		if (socket)
		{
			SocketAddress bound;
			if (socket->getLocalAddress (bound))
				network.setTcpPort (bound.port);
			// A start without a stop before it must not run past the list.
			if (listenerCount < kMaxListeners)
				listeners[listenerCount++] = socket;
			else
				delete socket;
		}
	}

	for (int32_t i = 0; i < listenerCount; i++)
	{
		listeners[i]->listen (kListenBacklog);
		listeners[i]->setOption (kSocketNonBlocking, 1);
	}
	ZQReportMessage (0, "Started listening on TCP port %d (%d sockets)", int (network.getTcpPort ()),
	                 int (listenerCount));
}

// Ends the incoming connections along with the listeners, so a rebuild of the sockets also
// disconnects every peer that had connected to this side.
void ConnectionManager::stopListening ()
{
	if (!listening)
		return;
	listening = false;
	for (int32_t i = 0; i < listenerCount; i++)
	{
		delete listeners[i];
		listeners[i] = nullptr;
	}
	listenerCount = 0;
	for (Connection* connection : incoming)
		destroy (connection);
	incoming.removeAll ();
	ZQReportMessage (0, "Stopped listening");
}

bool ConnectionManager::acceptConnections ()
{
	bool accepted = false;
	bool error = false;
	for (int32_t i = 0; i < listenerCount; i++)
	{
		int32_t descriptor = listeners[i]->accept ();
		if (descriptor < 0)
		{
			// A negative descriptor usually just means that no peer is waiting on the non-blocking
			// socket, so the socket itself is asked whether it has failed.
			if (listeners[i]->hasError (Connection::kErrorWait))
				error = true;
			continue;
		}
		// Unlike some systems, Linux does not pass the listening socket's
		// non-blocking mode on to the accepted one.
		Socket* socket = new (std::nothrow) Socket (descriptor);
		if (socket == nullptr)
		{
			Socket orphan (descriptor);
			continue;
		}
		socket->setOption (kSocketNonBlocking, 1);
		IncomingConnection* connection = new (std::nothrow) IncomingConnection (this);
		if (connection == nullptr)
		{
			delete socket;
			continue;
		}
		if (!connection->open (socket, network) || !incoming.add (connection))
		{
			delete connection;
			continue;
		}
		accepted = true;
	}

	// The rebuild waits until the loop is over because stopListening deletes the listeners the
	// loop walks through. It also destroys connections accepted in this same pass.
	if (error || (network.isPerInterface () && network.hasInterfacesChanged ()))
	{
		ZQReportMessage (0, "TCP listen socket(s) rebuild, reason is %s!", error ? "error" : "repair");
		stopListening ();
		startListening ();
	}
	return accepted;
}

//************************************************************************************************
// Cycle
//************************************************************************************************

bool ConnectionManager::processVector (Core::Vector<Connection*>& connections, bool sendOnly, bool isExternal)
{
	bool activity = false;
	// Failures are collected first and handled in a second loop, since handling them adds to and
	// removes from the list being walked here.
	Core::Vector<Connection*> failed (5);
	for (Connection* connection : connections)
	{
		if (connection->process (sendOnly))
			activity = true;
		if (connection->isFailed ())
			failed.add (connection);
	}
	// A send-only cycle leaves failed connections flagged and listed; the next full cycle deals
	// with them.
	if (sendOnly)
		return activity;

	for (Connection* connection : failed)
	{
		// The error listener may remove server entries and with them
		// connections of this list: only those still listed are handled.
		if (!connections.contains (connection))
			continue;
		bool ok = connection->retry ();
		if (errorListener)
			errorListener->onConnectionError (connection, ok);
		if (ok)
			continue;
		ZQReportMessage (0, "Connection lost!!!");
		// The listener may have removed and destroyed this connection during the call above. The
		// pointer is only looked up in the list, and a miss ends the handling before the object is
		// used again.
		if (!connections.remove (connection))
			continue;
		// Without memory for a fresh connection the lost one stays listed, its
		// ids with it, and is tried again.
		if (OutgoingConnection* lost = asOutgoing (connection); lost && lost->users > 0 && !rebind (lost))
			if (connections.add (connection))
				continue;
		if (!isExternal)
			destroy (connection);
		else
		{
			// The caller still holds a failed external connection by its
			// stream: it stops carrying events and is destroyed when the
			// caller removes it, or at closeAll.
			connection->destroyProxies ();
			if (!failedExternal.add (connection))
				destroy (connection);
		}
	}
	return activity;
}

// Each group is processed in a statement of its own, so activity in one never keeps the next from
// running. A send-only cycle passes over the incoming connections. udp is null when its allocation
// failed, and TCP then works without it.
bool ConnectionManager::processConnections (bool sendOnly)
{
	bool activity = false;
	if (!sendOnly && processVector (incoming, sendOnly, false))
		activity = true;
	if (processVector (outgoing, sendOnly, false))
		activity = true;
	if (processVector (external, sendOnly, true))
		activity = true;
	if (udp && udp->process (sendOnly))
		activity = true;
	return activity;
}

// Failed connections are left out, so a caller waiting for output to drain is not held up by a
// queue whose connection is already lost.
bool ConnectionManager::hasPendingOutput () const
{
	for (Connection* connection : outgoing)
		if (!connection->isFailed () && connection->hasWaiting ())
			return true;
	for (Connection* connection : external)
		if (!connection->isFailed () && connection->hasWaiting ())
			return true;
	return udp && udp->hasWaiting ();
}

// Only sets the flag; retry, listener call and replacement follow in the next full cycle. External
// connections are not touched, as their streams belong to the caller.
void ConnectionManager::resetConnections ()
{
	for (Connection* connection : incoming)
		connection->setFailed ();
	for (Connection* connection : outgoing)
		connection->setFailed ();
}

//************************************************************************************************
// Outgoing and external connections
//************************************************************************************************

const char* ConnectionManager::hostText (const OutgoingTarget& target)
{
	return target.local ? "localhost" : (target.address ? target.address : "");
}

// Host and TCP port alone identify a connection, so entries that differ in hid or UDP port share
// one. The comparison stops after 255 characters because setName cuts names to that length; a
// longer host still matches its own cut name.
OutgoingConnection* ConnectionManager::findOutgoingConnection (const OutgoingTarget& target) const
{
	const char* host = hostText (target);
	for (Connection* connection : outgoing)
	{
		const char* name = nullptr;
		uint16_t port = 0;
		connection->getPeer (name, port);
		if (port == target.tcpPort && std::strncmp (name, host, Connection::kNameSize - 1) == 0)
			return static_cast<OutgoingConnection*> (connection);
	}
	return nullptr;
}

// Returns the local id of a new proxy, or 0. Two entries with hid 7 and 9 on the same host and
// port get one connection, two proxies and a users count of 2.
int32_t ConnectionManager::addOutgoingConnection (const OutgoingTarget& target)
{
	OutgoingConnection* connection = findOutgoingConnection (target);
	if (connection == nullptr)
	{
		connection = new (std::nothrow)
			OutgoingConnection (this, hostText (target), target.tcpPort, target.udpPort, target.local);
		if (connection == nullptr)
			return 0;
		if (!outgoing.add (connection))
		{
			delete connection;
			return 0;
		}
	}
	// Each server entry has a proxy of its own, so removing one entry never
	// takes another's id away. A user is counted only with its proxy, so a
	// failed proxy leaves no connection that nothing can remove.
	int32_t id = connection->addProxy (target.hid);
	if (id == 0)
	{
		// No users means the connection was made just now for this target; one that other entries
		// share stays.
		if (connection->users <= 0)
		{
			outgoing.remove (connection);
			destroy (connection);
		}
		return 0;
	}
	connection->users++;
	return id;
}

// Must be paired with a successful addOutgoingConnection for the same target, since the user count
// drops on every call that finds the connection. The last user takes the connection with it.
void ConnectionManager::removeOutgoingConnection (const OutgoingTarget& target)
{
	OutgoingConnection* connection = findOutgoingConnection (target);
	if (connection == nullptr)
		return;
	connection->removeProxy (target.hid);
	if (--connection->users <= 0)
	{
		outgoing.remove (connection);
		destroy (connection);
	}
}

// Replaces a lost connection by a new one to the same peer. The proxies move with their local ids,
// so ids the program already holds stay valid. Events still queued in the lost connection are not
// moved and go when it is destroyed.
bool ConnectionManager::rebind (OutgoingConnection* lost)
{
	const char* host = nullptr;
	uint16_t port = 0;
	lost->getPeer (host, port);
	OutgoingConnection* fresh =
		new (std::nothrow) OutgoingConnection (this, host, port, lost->getUdpPort (), lost->isLocal ());
	if (fresh == nullptr)
		return false;
	if (!lost->moveProxiesTo (*fresh) || !outgoing.add (fresh))
	{
		// If the list could not grow, the proxies are already in fresh and must go back before it
		// is deleted, or they would be destroyed with it. If the first move failed, fresh has none
		// and this changes nothing.
		fresh->moveProxiesTo (*lost);
		delete fresh;
		return false;
	}
	// The count follows the proxies, so later removals by the server entries still reach zero at
	// the right time.
	fresh->users = lost->users;
	lost->users = 0;
	return true;
}

ExternalConnection* ConnectionManager::addExternalConnection (IConnectionStream* stream)
{
	ExternalConnection* connection = new (std::nothrow) ExternalConnection (this, stream);
	if (connection == nullptr)
		return nullptr;
	if (!external.add (connection))
	{
		delete connection;
		return nullptr;
	}
	return connection;
}

ExternalConnection* ConnectionManager::findExternalConnection (IConnectionStream* stream) const
{
	for (Connection* connection : external)
		if (connection->getStream () == stream)
			return static_cast<ExternalConnection*> (connection);
	return nullptr;
}

// A live connection is preferred over a failed one, so if the caller added the same stream again
// after a failure, the first call removes the new connection and a second call the failed one.
bool ConnectionManager::removeExternalConnection (IConnectionStream* stream)
{
	Connection* connection = findExternalConnection (stream);
	if (connection)
		external.remove (connection);
	else
	{
		for (Connection* each : failedExternal)
			if (each->getStream () == stream)
				connection = each;
		if (connection == nullptr)
			return false;
		failedExternal.remove (connection);
	}
	destroy (connection);
	return true;
}

// Each list is emptied right after its connections are destroyed, so a second call, such as the
// destructor's, finds nothing to destroy twice. The UDP transport is closed but kept.
void ConnectionManager::closeAll ()
{
	for (Connection* connection : incoming)
		destroy (connection);
	incoming.removeAll ();
	for (Connection* connection : outgoing)
		destroy (connection);
	outgoing.removeAll ();
	for (Connection* connection : external)
		destroy (connection);
	external.removeAll ();
	for (Connection* connection : failedExternal)
		destroy (connection);
	failedExternal.removeAll ();
	if (udp)
		udp->closeAll ();
}

OutgoingConnection* ConnectionManager::asOutgoing (Connection* connection)
{
	return connection && connection->getType () == Connection::kOutgoing ? static_cast<OutgoingConnection*> (connection)
	                                                                     : nullptr;
}

} // namespace ZQ
