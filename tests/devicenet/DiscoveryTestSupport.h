#pragma once
// Observers, raw UDP peers and record builders for the discovery, registry
// and server table tests.

#include "discovery/Datagram.h"
#include "discovery/IDiscoveryService.h"
#include "discovery/IUdpHandler.h"
#include "events/EventFactory.h"
#include "sockets/Socket.h"
#include "devicenet/INetworkEndpoint.h"
#include "devicenet/IServerObserver.h"
#include "devicenet/ZqEvents.h"

#include "ManualClock.h"
#include "EventRecordSupport.h"

#include <cstring>
#include <string>
#include <vector>

// The framework's internals, as the tests name them.
using namespace ZQ;

namespace DiscoveryTest {

using Bytes = std::vector<uint8_t>;

/** One call of a discovery observer. */
struct DiscoveryCall
{
	std::string what {}; ///< "registered", "resolved", "removed", "changed"
	ZQ::DiscoveryHandle handle = nullptr;
	std::string name {};     ///< resolved: the server's name
	std::string cat {};      ///< resolved: its category
	std::string address {};  ///< resolved: its address
	std::string hostName {}; ///< resolved and changed: its host name
	uint16_t tcpPort = 0;
	bool isLocal = false;
};

class RecordingDiscoveryObserver: public ZQ::IDiscoveryObserver
{
public:
	std::vector<DiscoveryCall> calls;

	void onRegistrationReply (ZQ::DiscoveryHandle handle) override { calls.push_back ({"registered", handle}); }
	void onServiceResolved (ZQ::DiscoveryHandle handle, const ZQ::DiscoveryInfo& info, bool isLocal) override
	{
		calls.push_back ({"resolved", handle, info.name, info.cat, info.address, info.hostName, info.tcpPort, isLocal});
	}
	void onServiceRemoved (ZQ::DiscoveryHandle handle) override { calls.push_back ({"removed", handle}); }
	void onServiceChanged (ZQ::DiscoveryHandle handle, const char* hostName) override
	{
		calls.push_back ({"changed", handle, "", "", "", hostName ? hostName : ""});
	}
	int count (const std::string& what) const
	{
		int n = 0;
		for (const DiscoveryCall& call : calls)
			n += call.what == what;
		return n;
	}
};

/** One call of a server observer. */
struct ServerCall
{
	std::string what {}; ///< "added", "removed", "changed"
	int32_t id = 0;
	std::string name {};
	std::string cat {};
};

class RecordingServerObserver: public IServerObserver
{
public:
	std::vector<ServerCall> calls;

	void serverAdded (int32_t id, const ServerRecord* record) override
	{
		calls.push_back ({"added", id, record->name, record->cat});
	}
	void serverRemoved (int32_t id) override { calls.push_back ({"removed", id}); }
	void serverChanged (int32_t id) override { calls.push_back ({"changed", id}); }
};

/** Keeps every event the transport offers; answers 0 so the transport releases it. */
struct RecordedUdp
{
	std::string address {};
	uint16_t tcpPort;
	uint16_t udpPort;
	int32_t locality;
	uint32_t type;
	uint32_t a;
	uint32_t b;
};

class RecordingUdpHandler: public ZQ::IUdpHandler
{
public:
	std::vector<RecordedUdp> events;

	int32_t onUdpEvent (const char* address, uint16_t tcpPort, uint16_t udpPort, int32_t locality,
	                    EventObject* event) override
	{
		const ZqEventRecord* record = event->record ();
		events.push_back ({address, tcpPort, udpPort, locality, record->type, record->a, record->b});
		return 0;
	}
};

inline DiscoveryAliveEvent aliveRecord (uint32_t hid, const char* name, const char* cat = "SPK",
                                        const char* hostName = "host", int32_t flags = 0)
{
	DiscoveryAliveEvent record {};
	record.type = DiscoveryAliveEvent::kType;
	record.size = sizeof (record);
	record.a = hid;
	record.flags = flags;
	std::snprintf (record.name, sizeof (record.name), "%s", name);
	std::snprintf (record.cat, sizeof (record.cat), "%s", cat);
	std::snprintf (record.hostName, sizeof (record.hostName), "%s", hostName);
	return record;
}

using EventRecordTest::plainRecord;

/** An endpoint that takes every event and state change and does nothing. */
struct NullEndpoint: INetworkEndpoint
{
	int32_t onEvent (EventObject*, ZqEventRecord*) override { return 0; }
	void onNetworkState (bool) override {}
	void onIdle (int64_t) override {}
};

/** An event object for a record, released with the object. */
class HeldEvent
{
public:
	explicit HeldEvent (const ZqEventRecord& record)
	: event (EventFactory::instance ().clone (record))
	{}
	~HeldEvent ()
	{
		if (event)
			event->release ();
	}
	HeldEvent (const HeldEvent&) = delete;
	HeldEvent& operator= (const HeldEvent&) = delete;
	EventObject* get () const { return event; }

private:
	EventObject* event;
};

/** A whole datagram as a sender writes it. */
inline Bytes datagramOf (const ZqEventRecord& record, uint16_t tcpPort)
{
	Bytes bytes (ZQ::Datagram::kBufferSize);
	int32_t length = ZQ::Datagram::write (bytes.data (), tcpPort, record);
	bytes.resize (length > 0 ? size_t (length) : 0);
	return bytes;
}

/** A plain UDP socket for playing a device or listening on a port. */
class RawUdp
{
public:
	/** Bound to the address and port; reuse lets it share the discovery port. */
	explicit RawUdp (const SocketAddress& address, bool reuse = false)
	: socket (kFamilyIPv4, Socket::kDatagram)
	{
		socket.setOption (kSocketBroadcast, 1);
		if (reuse)
		{
			socket.setOption (kSocketReuseAddress, 1);
			socket.setOption (kSocketReusePort, 1);
		}
		socket.bind (address);
		SocketAddress bound;
		socket.getLocalAddress (bound);
		port = bound.port;
	}

	bool send (const Bytes& bytes, const SocketAddress& to)
	{
		return socket.sendTo (bytes.data (), int32_t (bytes.size ()), to) == int32_t (bytes.size ());
	}

	/** The next datagram within the wait, or empty. */
	Bytes receive (int32_t milliseconds = 1000)
	{
		Bytes bytes (70000);
		if (!socket.waitReadable (milliseconds))
			return {};
		SocketAddress from;
		int32_t length = socket.recvFrom (bytes.data (), int32_t (bytes.size ()), from);
		bytes.resize (length > 0 ? size_t (length) : 0);
		return bytes;
	}

	/** The type codes of the next datagrams, read until none comes within the wait. */
	std::vector<uint32_t> receiveTypes (int32_t milliseconds = 30)
	{
		std::vector<uint32_t> types;
		for (Bytes bytes = receive (milliseconds); bytes.size () >= 8; bytes = receive (milliseconds))
			types.push_back (uint32_t (bytes[6] << 8 | bytes[7]));
		return types;
	}

	Socket socket;
	uint16_t port = 0;
};

} // namespace DiscoveryTest
