#pragma once
// Peers and probes for the TCP connection tests: raw loopback sockets that
// play the other side, an endpoint that records what the registry delivers,
// and helpers that frame records by hand.

#include "events/EventFactory.h"
#include "netinfo/LocalNetworkInfo.h"
#include "registry/EndpointRegistry.h"
#include "tcp/Connection.h"
#include "tcp/ConnectionManager.h"
#include "tcp/IConnectionErrorListener.h"
#include "tcp/StreamFraming.h"
#include "devicenet/ZqEvents.h"

#include "SocketTestSupport.h"
#include "EventRecordSupport.h"
#include "support/ByteRuns.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// The framework's internals, as the tests name them.
using namespace ZQ;

namespace TcpTest {

using Bytes = std::vector<uint8_t>;
using TestSupport::concat;

/** An outgoing connection to a port on loopback. */
inline OutgoingTarget loopbackTarget (uint16_t port, uint32_t hid = 1, bool local = false)
{
	OutgoingTarget target;
	target.address = "127.0.0.1";
	target.tcpPort = port;
	target.hid = hid;
	target.local = local;
	return target;
}

/** The payload of a record as the event factory writes it. */
inline Bytes payloadOf (const ZqEventRecord& record)
{
	// One scratch area per thread: zero-filling the largest payload for every
	// small record would cost more than the tests that frame thousands.
	thread_local Bytes scratch (StreamFraming::kMaxPayload);
	int32_t length = EventFactory::instance ().writeEvent (scratch.data (), int32_t (scratch.size ()), record);
	return Bytes (scratch.begin (), scratch.begin () + (length > 0 ? length : 0));
}

/** A whole record: header with the given version bytes and length, then the payload. */
inline Bytes frame (const Bytes& payload, uint8_t version0 = 0, uint8_t version1 = 1, int32_t length = -1)
{
	if (length < 0)
		length = int32_t (payload.size ());
	// Sized once and filled in place: growing a six-byte vector by insert
	// trips a false array-bounds warning of the compiler.
	Bytes bytes (StreamFraming::kHeaderSize + payload.size ());
	bytes[0] = 'Z';
	bytes[1] = 'Q';
	bytes[2] = version0;
	bytes[3] = version1;
	bytes[4] = uint8_t (length & 0xFF);
	bytes[5] = uint8_t ((length >> 8) & 0xFF);
	std::copy (payload.begin (), payload.end (), bytes.begin () + StreamFraming::kHeaderSize);
	return bytes;
}

inline Bytes frame (const ZqEventRecord& record)
{
	return frame (payloadOf (record));
}

inline KeepAliveEvent keepAlive (uint32_t a, uint32_t b)
{
	return EventRecordTest::plainRecord<KeepAliveEvent> (a, b);
}

using EventRecordTest::jsonMessage;

/** What an endpoint was handed: type, ids and the payload re-encoded. */
struct Delivered
{
	uint32_t type;
	uint32_t a;
	uint32_t b;
	Bytes data; ///< the bytes of a blob event
};

/** An endpoint of the registry that records every event it receives. */
class RecordingEndpoint: public IEndpoint
{
public:
	RecordingEndpoint () { id = EndpointRegistry::instance ().registerEndpoint (this, false); }
	~RecordingEndpoint () { EndpointRegistry::instance ().unregisterId (id); }

	int32_t onEvent (EventObject* event, ZqEventRecord* record) override
	{
		Delivered entry {record->type, record->a, record->b, {}};
		if (record->type == JsonMessageEvent::kType || record->type == EchoReplyEvent::kType ||
		    record->type == EchoQueryEvent::kType)
		{
			const BlobEvent* blob = static_cast<const BlobEvent*> (record);
			entry.data.assign (blob->data, blob->data + blob->length);
		}
		received.push_back (entry);
		return 0;
	}

	int32_t id = 0;
	std::vector<Delivered> received;
};

/** Counts the calls of the connection-error interface. */
struct ErrorRecorder: IConnectionErrorListener
{
	void onConnectionError (Connection* connection, bool retried) override
	{
		const char* host = nullptr;
		uint16_t port = 0;
		connection->getPeer (host, port);
		calls.push_back (
			{retried, host ? host : "", port, connection->getType (), connectionErrorCode (*connection, retried)});
	}
	struct Call
	{
		bool retried;
		std::string host;
		uint16_t port;
		int32_t type;
		uint32_t code;
	};
	std::vector<Call> calls;
};

/** Runs cycles of the manager (accepting too while it listens) and
    delivers what the registry holds, until the condition holds or the
    cycles run out; answers the condition. */
inline bool pump (ConnectionManager& manager, const std::function<bool ()>& done, int maxCycles = 2000)
{
	for (int i = 0; i < maxCycles; i++)
	{
		if (manager.isListening ())
			manager.acceptConnections ();
		manager.processConnections (false);
		EndpointRegistry::instance ().drain ();
		if (done ())
			return true;
	}
	return false;
}

/** A blocking peer socket with helpers to write and read whole byte runs. */
class Peer
{
public:
	explicit Peer (Socket* socket)
	: socket (socket)
	{
		socket->setOption (kSocketNoDelay, 1);
	}

	static std::unique_ptr<Peer> connect (uint16_t port, const SocketAddress& host = SocketAddress::ipv4 (127, 0, 0, 1))
	{
		Socket* socket = new Socket (kFamilyIPv4, Socket::kStream);
		SocketAddress address = host;
		address.port = port;
		if (!socket->connect (address))
		{
			delete socket;
			return nullptr;
		}
		return std::make_unique<Peer> (socket);
	}

	bool write (const Bytes& bytes)
	{
		return socket->sendAll (bytes.data (), int32_t (bytes.size ())) == int32_t (bytes.size ());
	}

	/** Reads exactly n bytes; fewer when the stream ends or nothing comes for a while. */
	Bytes read (size_t n)
	{
		Bytes bytes (n);
		size_t got = 0;
		while (got < n && socket->waitReadable (2000))
		{
			int32_t result = socket->recv (bytes.data () + got, int32_t (n - got));
			if (result <= 0)
				break;
			got += size_t (result);
		}
		bytes.resize (got);
		return bytes;
	}

	/** Reads one record; false when none comes whole. */
	bool readRecord (Bytes& header, Bytes& payload)
	{
		header = read (StreamFraming::kHeaderSize);
		if (header.size () != size_t (StreamFraming::kHeaderSize))
			return false;
		payload = read (StreamFraming::readLength (header.data ()));
		return payload.size () == StreamFraming::readLength (header.data ());
	}

	std::unique_ptr<Socket> socket;
};

/** A listener of the test's own on loopback: the far side of outgoing connections. */
class PeerServer
{
public:
	PeerServer ()
	: listener (SocketTest::makeLoopbackListener (port))
	{}

	/** Accepts one connection, waiting up to the given time. */
	std::unique_ptr<Peer> accept (int32_t milliseconds = 2000)
	{
		if (!listener->waitReadable (milliseconds))
			return nullptr;
		int32_t descriptor = listener->accept ();
		return descriptor >= 0 ? std::make_unique<Peer> (new Socket (descriptor)) : nullptr;
	}

	uint16_t port = 0;
	std::unique_ptr<Socket> listener;
};

/** A connection manager listening on loopback on its own network information, single mode. */
struct ListeningManager
{
	ListeningManager ()
	{
		manager.startListening ();
		port = network.getTcpPort ();
	}

	/** Connects a peer and waits until the manager has accepted it. */
	std::unique_ptr<Peer> connectPeer ()
	{
		int32_t before = manager.getIncoming ().count ();
		std::unique_ptr<Peer> peer = Peer::connect (port);
		if (!peer || !pump (manager, [&] { return manager.getIncoming ().count () > before; }))
			return nullptr;
		return peer;
	}

	Connection* incoming (int32_t index = 0) const { return manager.getIncoming ().at (index); }

	LocalNetworkInfo network;
	ConnectionManager manager {&network};
	uint16_t port = 0;
};

} // namespace TcpTest
