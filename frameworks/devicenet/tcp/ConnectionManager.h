#pragma once
// Holds every TCP connection of the network manager, the listening sockets
// and the UDP transport, and drives them once per pass of the network
// thread. All calls come from the network thread or from network manager
// operations, under the network manager's mutex.

#include "sockets/Socket.h"
#include "devicenet/IConnectionStream.h"
#include "sockets/ZQHeapObject.h"

#include "core/portable/Vector.h"

#include <cstdint>

namespace ZQ {

class Connection;
class EndpointRegistry;
class ExternalConnection;
class IConnectionErrorListener;
class LocalNetworkInfo;
class OutgoingConnection;

class UdpTransport;

/** What the connection manager needs of a remote server to reach it. */
struct OutgoingTarget
{
	const char* address = ""; ///< host name or address text used to connect
	uint16_t tcpPort = 0;
	uint16_t udpPort = 0;
	uint32_t hid = 0;   ///< the server's own endpoint id on its node
	bool local = false; ///< on this machine: connect to "localhost"
};

class ConnectionManager: public ZQHeapObject
{
public:
	static constexpr int32_t kMaxListeners = 10;
	static constexpr int32_t kListenBacklog = 5;

	/** Uses the given network information and endpoint registry, the process's by default. */
	explicit ConnectionManager (LocalNetworkInfo* network = nullptr, EndpointRegistry* registry = nullptr);
	~ConnectionManager ();

	ConnectionManager (const ConnectionManager&) = delete;
	ConnectionManager& operator= (const ConnectionManager&) = delete;

	void setErrorListener (IConnectionErrorListener* listener) { errorListener = listener; }

	void startListening ();
	void stopListening ();
	bool isListening () const { return listening; }
	/** One accept per listening socket; rebuilds the listener on an error or an address change. */
	bool acceptConnections ();

	/** One cycle of every connection and the UDP transport; true when anything happened. */
	bool processConnections (bool sendOnly);
	/** An outgoing or external connection that is not failed, or the UDP transport, has events queued. */
	bool hasPendingOutput () const;
	/** Marks every incoming and outgoing connection failed; the next cycle retries or drops them. */
	void resetConnections ();

	/** Finds or makes the connection to a server and a proxy for its hid; answers the proxy's local id (the server's id), 0 on failure. */
	int32_t addOutgoingConnection (const OutgoingTarget& target);
	OutgoingConnection* findOutgoingConnection (const OutgoingTarget& target) const;
	/** Takes the server's proxy away and drops the connection with its last user. */
	void removeOutgoingConnection (const OutgoingTarget& target);

	ExternalConnection* addExternalConnection (IConnectionStream* stream);
	/** The connection over the stream among those that are served. */
	ExternalConnection* findExternalConnection (IConnectionStream* stream) const;
	/** Destroys the connection over the stream, served or failed; false when there is none. */
	bool removeExternalConnection (IConnectionStream* stream);

	/** Destroys every connection and closes the UDP transport. */
	void closeAll ();

	UdpTransport* getUdpTransport () const { return udp; }
	EndpointRegistry& getRegistry () const { return registry; }
	LocalNetworkInfo& getNetwork () const { return network; }
	static OutgoingConnection* asOutgoing (Connection* connection);

	int32_t countListeners () const { return listenerCount; }
	Socket* getListener (int32_t index) const
	{
		return index >= 0 && index < listenerCount ? listeners[index] : nullptr;
	}
	const Core::Vector<Connection*>& getIncoming () const { return incoming; }
	const Core::Vector<Connection*>& getOutgoing () const { return outgoing; }
	const Core::Vector<Connection*>& getExternal () const { return external; }

private:
	IConnectionErrorListener* errorListener = nullptr;
	Socket* listeners[kMaxListeners] = {};
	int32_t listenerCount = 0;
	bool listening = false;
	Core::Vector<Connection*> incoming;
	Core::Vector<Connection*> outgoing;
	Core::Vector<Connection*> external;
	Core::Vector<Connection*> failedExternal; ///< failed, no longer served, until the caller removes them
	UdpTransport* udp = nullptr;
	LocalNetworkInfo& network;
	EndpointRegistry& registry;

	/** A lost outgoing connection that server entries still use hands their
	    proxies, ids and all, to a fresh connection to the same server: no id
	    is freed while an entry names it. */
	bool rebind (OutgoingConnection* lost);

	static void destroy (Connection* connection);
	Socket* makeListener (const SocketAddress& address, bool reuseAddress);
	bool processVector (Core::Vector<Connection*>& connections, bool sendOnly, bool isExternal);
	static const char* hostText (const OutgoingTarget& target);
};

} // namespace ZQ
