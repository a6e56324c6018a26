#pragma once
// The UDP side of the device protocol for one network manager: the unicast
// sockets that send announcements, queries and replies, the multicast
// socket on the discovery port that receives them, and the handlers that
// every received event is offered to. The outgoing queue (from
// QueuedEndpoint) holds events for the broadcast destination.
//
// Everything runs on the network thread or under the network manager's
// mutex; only the queue may be fed from other threads.

#include "discovery/IUdpHandler.h"
#include "queue/QueuedEndpoint.h"
#include "sockets/Socket.h"
#include "sockets/ZQHeapObject.h"

#include "core/portable/Vector.h"

#include <cstdint>

namespace ZQ {

class LocalNetworkInfo;

class UdpTransport: public QueuedEndpoint,
					public ZQHeapObject
{
public:
	static constexpr uint16_t kDiscoveryPort = 47809;
	static constexpr int32_t kMaxSockets = 10;
	static constexpr int64_t kJoinRetry = 10000;
	/** How long sendTo waits for a socket to take a datagram. */
	static constexpr int32_t kWriteWait = 10;
	/** A receive pass reads what has arrived and does not wait for more: the
	    network thread's sleep between passes is the only pause. */
	static constexpr int32_t kReadWait = 0;
	/** A pass reads at most this many datagrams from one socket, so that a
	    flood cannot hold the network manager's lock; the rest waits for the
	    next pass. */
	static constexpr int32_t kMaxReadsPerPass = 128;

	/** Uses the given network information, the process's by default. */
	explicit UdpTransport (LocalNetworkInfo* network = nullptr);
	~UdpTransport () override;

	UdpTransport (const UdpTransport&) = delete;
	UdpTransport& operator= (const UdpTransport&) = delete;

	/** The first handler opens the multicast socket (and the unicast ones when closed). */
	bool addHandler (IUdpHandler* handler);
	/** The last handler's removal closes the multicast socket; the unicast ones stay. */
	void removeHandler (IUdpHandler* handler);
	bool hasHandler (IUdpHandler* handler) const { return handlers.contains (handler); }

	void ensureUnicastOpen ();
	void openUnicast (bool open);
	void openMulticast (bool open);
	/** Closes and reopens the open socket sets; a no-operation event goes out next. */
	void rebuildAll ();
	void closeAll ();

	/** One pass of sending and receiving; true when an event was taken or a receive attempted. */
	bool process (bool sendOnly);
	/** Sends one event at once on every unicast socket; true when one sent it, or when there is no socket. */
	bool sendTo (const SocketAddress* address, const ZqEventRecord* record);
	bool send (Socket* socket, const SocketAddress* address, const ZqEventRecord* record);
	/** Reads and hands on one datagram; false when reading this socket should stop for the pass. */
	bool receive (Socket* socket);

	int32_t countUnicast () const { return unicastCount; }
	int32_t countMulticast () const { return multicastCount; }
	bool isUnicastOpen () const { return unicastOpen; }
	bool isMulticastOpen () const { return multicastOpen; }
	bool isJoinPending () const { return joinPending; }
	const SocketAddress& getDefaultDestination () const { return defaultDestination; }
	LocalNetworkInfo& getNetwork () { return network; }

private:
	LocalNetworkInfo& network;
	SocketAddress groupAddress;
	SocketAddress defaultDestination;
	Socket* unicastSockets[kMaxSockets] = {};
	int32_t unicastCount = 0;
	bool unicastOpen = false;
	Socket* multicastSockets[kMaxSockets] = {};
	int32_t multicastCount = 0;
	bool multicastOpen = false;
	Core::Vector<IUdpHandler*> handlers;
	bool sendNoOperation = true;
	bool joinPending = false;
	int64_t lastJoinAttempt = 0;

	static void closeSockets (Socket* sockets[], int32_t& count);
	/** Joins the group on the listed addresses, or once on the any-interface; true when every join succeeded. */
	bool joinGroups (Socket* socket, bool report);
	/** Reads every socket of a set until each has nothing more or gave its
	    share of the pass; true when any receive was attempted. */
	bool readSockets (Socket* sockets[], int32_t count, bool& failed);
};

} // namespace ZQ
