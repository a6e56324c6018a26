/*
 * Opens the sockets, sends queued events as broadcasts and hands received datagrams to the
 * handlers. One process pass first works through the queue with sendTo, then, unless it is
 * sendOnly, retries pending group joins, reads both socket sets and rebuilds a set after an
 * interface change or a socket error. Each datagram goes from readSockets to receive, which
 * decodes it, works out how near the sender is and offers the event to the handlers in turn.
 * Sending and receiving use one scratch buffer, so two threads must not do either at once.
 */
#include "discovery/UdpTransport.h"
#include "discovery/Datagram.h"

#include "base/Clock.h"
#include "base/ZQReport.h"
#include "netinfo/LocalNetworkInfo.h"
#include "tcp/StreamFraming.h"
#include "devicenet/ZqEvents.h"

namespace ZQ {

namespace {

/** The datagram buffer of the network thread, shared with the TCP framing. */
uint8_t* datagramBuffer ()
{
	// The content lasts only until the next send or receive. A handler may reply while receive is
	// still offering it an event, and that reply overwrites the datagram the event came from.
	return StreamFraming::Buffers::shared ().scratch;
}

static_assert (sizeof (StreamFraming::Buffers::scratch) >= size_t (Datagram::kBufferSize),
               "the scratch buffer holds a whole datagram");

} // namespace

UdpTransport::UdpTransport (LocalNetworkInfo* networkInfo)
: QueuedEndpoint (NetworkActivityCounters::kUdpTransport),
  network (networkInfo ? *networkInfo : LocalNetworkInfo::instance ()),
  groupAddress (SocketAddress::ipv4 (239, 32, 4, 2)),
  defaultDestination (SocketAddress::ipv4 (255, 255, 255, 255, kDiscoveryPort)),
  handlers (5)
{}

UdpTransport::~UdpTransport ()
{
	closeAll ();
}

void UdpTransport::closeSockets (Socket* sockets[], int32_t& count)
{
	for (int32_t i = 0; i < count; i++)
	{
		delete sockets[i];
		sockets[i] = nullptr;
	}
	count = 0;
}

//************************************************************************************************
// Handlers and sockets
//************************************************************************************************

bool UdpTransport::addHandler (IUdpHandler* handler)
{
	if (handlers.isEmpty ())
	{
		openMulticast (true);
		if (!unicastOpen)
			openUnicast (true);
	}
	return handlers.add (handler);
}

void UdpTransport::removeHandler (IUdpHandler* handler)
{
	handlers.remove (handler);
	if (handlers.isEmpty ())
		openMulticast (false);
}

void UdpTransport::ensureUnicastOpen ()
{
	if (!unicastOpen)
		openUnicast (true);
}

// Opening appends to unicastSockets without closing what is there, so callers test unicastOpen or
// close the set first.
void UdpTransport::openUnicast (bool open)
{
	if (!open)
	{
		closeSockets (unicastSockets, unicastCount);
		unicastOpen = false;
		return;
	}
	// Set before any socket exists and kept even if none can be made, so sendTo does not try to
	// open the set again for every event.
	unicastOpen = true;
	if (network.isPerInterface ())
	{
		network.setUdpPort (network.getConfiguredUdpPort ());
		SocketAddress addresses[LocalNetworkInfo::kMaxAddresses];
		const int32_t count = network.bindAddresses (false, addresses);
		for (int32_t i = 0; i < count && unicastCount < kMaxSockets; i++)
		{
			if (addresses[i].isAnyAddress ())
				continue;
			Socket* socket = new (std::nothrow) Socket (kFamilyIPv4, Socket::kDatagram);
			if (socket == nullptr)
				continue;
			socket->setOption (kSocketBroadcast, 1);
			socket->setOption (kSocketNonBlocking, 1);
			socket->setOption (kSocketReuseAddress, 1);
			SocketAddress address = addresses[i];
			address.port = network.getConfiguredUdpPort ();
			socket->bind (address);
			// The first bind on port 0 fixes the port for the other addresses.
			if (address.port == 0)
			{
				SocketAddress bound;
				if (socket->getLocalAddress (bound))
				{
					network.setUdpPort (bound.port);
					network.setConfiguredUdpPort (bound.port);
				}
			}
			unicastSockets[unicastCount++] = socket;
		}
	}
	else
	{
		Socket* socket = new (std::nothrow) Socket (kFamilyIPv4, Socket::kDatagram);
		if (socket)
		{
			socket->setOption (kSocketBroadcast, 1);
			socket->setOption (kSocketNonBlocking, 1);
			// Port 0 lets the system pick a free port, so address reuse is needed only for a fixed
			// one.
			if (network.getConfiguredUdpPort () != 0)
				socket->setOption (kSocketReuseAddress, 1);
			SocketAddress any;
			any.port = network.getConfiguredUdpPort ();
			socket->bind (any);
			SocketAddress bound;
			if (socket->getLocalAddress (bound))
			{
				network.setUdpPort (bound.port);
				// A port the system chose for a configured 0 becomes the configured port, so a
				// later close and reopen asks for the same one and peers that stored it can still
				// send there.
				network.setConfiguredUdpPort (bound.port);
			}
			unicastSockets[unicastCount++] = socket;
		}
	}
	ZQReportMessage (0, "Local UDP port bound to %d (%d sockets)", int (network.getUdpPort ()), int (unicastCount));
}

bool UdpTransport::joinGroups (Socket* socket, bool report)
{
	bool all = true;
	// One failed address is enough to mark the join as pending, but the loop below goes on and
	// tries the others. The time stamp starts the wait before process tries again.
	auto failed = [&] {
		all = false;
		if (report)
			ZQReportMessage (0, "UDP multicast group registration pending");
		joinPending = true;
		lastJoinAttempt = Clock::now ();
	};
	if (network.isPerInterface ())
	{
		const LocalNetworkInfo::AddressList& list = network.refresh (false);
		for (int32_t i = 0; i < list.count; i++)
			if (!list.addresses[i].isAnyAddress () && !socket->joinGroup (groupAddress, list.addresses[i]))
				failed ();
	}
	else if (!socket->joinGroup (groupAddress, SocketAddress ()))
		failed ();
	return all;
}

void UdpTransport::openMulticast (bool open)
{
	if (!open)
	{
		closeSockets (multicastSockets, multicastCount);
		multicastOpen = false;
		joinPending = false;
		lastJoinAttempt = 0;
		return;
	}
	multicastOpen = true;
	if (multicastCount >= kMaxSockets)
		return;
	Socket* socket = new (std::nothrow) Socket (kFamilyIPv4, Socket::kDatagram);
	if (socket == nullptr)
		return;
	// Address and port reuse let several processes on one machine listen on the fixed discovery
	// port.
	socket->setOption (kSocketReuseAddress, 1);
	socket->setOption (kSocketReusePort, 1);
	socket->setOption (kSocketNonBlocking, 1);
	SocketAddress any;
	any.port = kDiscoveryPort;
	// Bound to any address, this socket receives the broadcasts sent to the discovery port as well
	// as datagrams for the group.
	socket->bind (any);
	joinGroups (socket, true);
	multicastSockets[multicastCount++] = socket;
	ZQReportMessage (0, "Enabled UDP multicast on official port %d (%d sockets)", int (kDiscoveryPort),
	                 int (multicastCount));
}

void UdpTransport::rebuildAll ()
{
	sendNoOperation = true;
	if (multicastOpen)
	{
		openMulticast (false);
		openMulticast (true);
	}
	if (unicastOpen)
	{
		openUnicast (false);
		openUnicast (true);
	}
}

void UdpTransport::closeAll ()
{
	openMulticast (false);
	openUnicast (false);
}

//************************************************************************************************
// Sending and receiving
//************************************************************************************************

bool UdpTransport::send (Socket* socket, const SocketAddress* address, const ZqEventRecord* record)
{
	uint8_t* buffer = datagramBuffer ();
	// The TCP port travels in each datagram; receivers use it to tell nodes on one machine apart.
	int32_t length = Datagram::write (buffer, network.getTcpPort (), *record);
	if (length <= 0)
		return false;
	if (socket->sendTo (buffer, length, *address) != length)
		return false;
	countSent (*record, uint32_t (length), network.getPrimaryAddressText ());
	return true;
}

bool UdpTransport::sendTo (const SocketAddress* address, const ZqEventRecord* record)
{
	if (address == nullptr || record == nullptr)
		return false;
	if (!unicastOpen)
		openUnicast (true);
	// Reporting success without sockets lets process drain its queue instead of stopping at the
	// first event.
	if (unicastCount == 0)
		return true;
	bool sent = false;
	for (int32_t i = 0; i < unicastCount; i++)
		if (unicastSockets[i]->waitWritable (kWriteWait) && send (unicastSockets[i], address, record))
			sent = true;
	return sent;
}

bool UdpTransport::receive (Socket* socket)
{
	uint8_t* buffer = datagramBuffer ();
	SocketAddress from;
	int32_t length = socket->receiveDatagram (buffer, Datagram::kBufferSize, from);
	if (length <= 0)
		return false;
	uint16_t senderTcpPort = 0;
	EventObject* event = nullptr;
	// A datagram longer than the buffer was cut: it is dropped like any other
	// malformed one.
	Datagram::ReadResult result = Datagram::read (buffer, length, senderTcpPort, event);
	if (result == Datagram::kStop)
		return false;
	if (result == Datagram::kDrop)
		return true;

	char text[kAddressTextSize] = {};
	addressToText (text, from);
	countReceived (*event->record (), uint32_t (length), text);
	int32_t locality = kLocalityRemote;
	// A local sender address alone does not mean this node. If this node's TCP port is 50000, a
	// datagram from a local address carrying 50000 is its own, and one carrying 50001 comes from
	// another process on the machine.
	if (network.isLocalAddress (from))
		locality = senderTcpPort == network.getTcpPort () ? kLocalityThisNode : kLocalityThisMachine;
	// A handler that returns 1 ends the round, and the event is then not released here: that
	// handler has become responsible for it. With any other result the next handler is asked.
	for (IUdpHandler* handler : handlers)
		if (handler->onUdpEvent (text, senderTcpPort, from.port, locality, event) == 1)
			return true;
	event->release ();
	return true;
}

bool UdpTransport::readSockets (Socket* sockets[], int32_t count, bool& failed)
{
	bool attempted = false;
	for (int32_t i = 0; i < count; i++)
	{
		for (int32_t reads = 0; reads < kMaxReadsPerPass && sockets[i]->waitReadable (kReadWait); reads++)
		{
			// Set before the result is known, so a dropped datagram also counts as activity.
			attempted = true;
			if (!receive (sockets[i]))
				break;
		}
		if (sockets[i]->hasError (0))
			failed = true;
	}
	return attempted;
}

bool UdpTransport::process (bool sendOnly)
{
	bool activity = false;
	if (sendNoOperation)
	{
		sendNoOperation = false;
		NoOperationEvent noOperation {};
		noOperation.type = NoOperationEvent::kType;
		noOperation.size = sizeof (noOperation);
		post (noOperation);
	}
	bool changed = network.hasInterfacesChanged ();

	while (EventObject* event = queue.pop ())
	{
		activity = true;
		// The popped event is released whether or not it was sent. A failure ends sending for this
		// pass and leaves the remaining events queued for the next one.
		bool sent = sendTo (&defaultDestination, event->record ());
		event->release ();
		if (!sent)
			break;
	}

	if (multicastOpen && !sendOnly)
	{
		// When the interfaces changed, the rebuild below joins afresh and no retry is needed.
		// Otherwise a retry comes no sooner than 10000 ms after the last attempt, and its failures
		// are not logged.
		if (!changed && joinPending && Clock::now () - lastJoinAttempt >= kJoinRetry)
		{
			lastJoinAttempt = Clock::now ();
			bool joined = false;
			for (int32_t i = 0; i < multicastCount; i++)
			{
				joinPending = false;
				if (joinGroups (multicastSockets[i], false))
					joined = true;
			}
			if (joined)
			{
				joinPending = false;
				lastJoinAttempt = 0;
				ZQReportMessage (0, "Pending UDP multicast group registration succeeded!");
			}
			else
				joinPending = true;
		}
		bool failed = false;
		if (readSockets (multicastSockets, multicastCount, failed))
			activity = true;
		// The sockets are read before they are replaced, since closing one discards what still
		// waits in it. The unicast set below is judged by its own errors, while an interface
		// change rebuilds both.
		if (changed || failed)
		{
			ZQReportMessage (0, "UDP multicast socket(s) rebuild, reason is %s!", failed ? "error" : "repair");
			openMulticast (false);
			openMulticast (true);
		}
	}
	if (unicastOpen && !sendOnly)
	{
		bool failed = false;
		if (readSockets (unicastSockets, unicastCount, failed))
			activity = true;
		if (changed || failed)
		{
			ZQReportMessage (0, "UDP unicast socket(s) rebuild, reason is %s!", failed ? "error" : "repair");
			openUnicast (false);
			openUnicast (true);
		}
	}
	return activity;
}

} // namespace ZQ
