/*
 * Checks the UDP layer at three levels: datagrams read and written in plain buffers, the transport
 * with real sockets on loopback, and discovery announcing its own server through that transport. A
 * datagram is a six-byte header of magic, version and the sender's TCP port, followed by an event
 * payload. Received datagrams and queued announcements move when a test calls process, so their
 * expectations follow a pass; sendTo works without one.
 */
#include "discovery/LocalDiscoveryRegistry.h"
#include "discovery/UdpDiscovery.h"
#include "discovery/UdpTransport.h"
#include "netinfo/LocalNetworkInfo.h"

#include "DiscoveryTestSupport.h"
#include "SocketTestSupport.h"
#include "TcpTestSupport.h"

#include <gtest/gtest.h>

using namespace ZQ;

using namespace DiscoveryTest;
using ZQ::Datagram::kBufferSize;

namespace {

// The header is passed as raw bytes and nothing is checked, so a case can give a wrong magic or
// version.
Bytes withHeader (const Bytes& header, const Bytes& payload)
{
	Bytes bytes = header;
	bytes.insert (bytes.end (), payload.begin (), payload.end ());
	return bytes;
}

Bytes keepAlivePayload ()
{
	return TcpTest::payloadOf (TcpTest::keepAlive (7, 8));
}

} // namespace

TEST (UdpDatagram, ReaderSortsDatagramsIntoStopDropAndEvent)
{
	const Bytes payload = keepAlivePayload ();
	Bytes oversized = withHeader ({'Z', 'Q', 0, 1, 0, 0}, payload);
	// Begins like a keep-alive datagram and is padded with zeros to 16385 bytes, one more than the
	// buffer holds.
	oversized.resize (kBufferSize + 1);
	struct Case
	{
		const char* name;
		Bytes bytes;
		ZQ::Datagram::ReadResult expected;
	} cases[] = {
		{"empty", {}, ZQ::Datagram::kStop},
		{"one byte", {'Z'}, ZQ::Datagram::kStop},
		{"wrong magic", withHeader ({'Z', 'X', 0, 1, 0, 0}, payload), ZQ::Datagram::kStop},
		{"magic only", {'Z', 'Q'}, ZQ::Datagram::kDrop},
		{"version 00 02", withHeader ({'Z', 'Q', 0, 2, 0, 0}, payload), ZQ::Datagram::kDrop},
		{"header cut", {'Z', 'Q', 0, 1, 5}, ZQ::Datagram::kDrop},
		{"header only", {'Z', 'Q', 0, 1, 5, 0}, ZQ::Datagram::kDrop},
		{"payload cut", withHeader ({'Z', 'Q', 0, 1, 0, 0}, Bytes (payload.begin (), payload.end () - 1)),
	     ZQ::Datagram::kDrop},
		{"unknown type", withHeader ({'Z', 'Q', 0, 1, 0, 0}, {'X', 'X', 0, 0, 0, 0}), ZQ::Datagram::kDrop},
		{"longer than the buffer", oversized, ZQ::Datagram::kDrop},
		{"keep-alive", withHeader ({'Z', 'Q', 0, 1, 0x39, 0x30}, payload), ZQ::Datagram::kEvent},
	};
	for (const Case& c : cases)
	{
		uint16_t port = 0;
		EventObject* event = nullptr;
		// Bytes without the ZQ magic give kStop, while a datagram that has the magic but is cut,
		// oversized or of an unknown version or type gives kDrop. The transport ends its pass on
		// the first and reads on after the second.
		EXPECT_EQ (ZQ::Datagram::read (c.bytes.data (), int32_t (c.bytes.size ()), port, event), c.expected) << c.name;
		EXPECT_EQ (event != nullptr, c.expected == ZQ::Datagram::kEvent) << c.name;
		if (event)
		{
			// The port's low byte comes first: 0x39 0x30 is 0x3039, or 12345.
			EXPECT_EQ (port, 12345);
			EXPECT_EQ (event->record ()->type, KeepAliveEvent::kType);
			EXPECT_EQ (event->record ()->a, 7u);
			// An event that was read is the caller's to release.
			event->release ();
		}
	}
}

TEST (UdpDatagram, SenderRefusesPayloadsThatAReceiverWouldCut)
{
	// A JM payload is 10 bytes around its data: 16368 data bytes fill the
	// largest payload that a 16384-byte receive takes whole.
	Bytes fits (16368, 'a');
	Bytes tooLarge (16369, 'a');
	Bytes buffer (kBufferSize);
	// Six header bytes, ten around the data and 16368 data bytes make 16384, which write returns;
	// one byte more gives -1.
	EXPECT_EQ (ZQ::Datagram::write (buffer.data (), 1, TcpTest::jsonMessage (1, 2, fits)), kBufferSize);
	EXPECT_EQ (ZQ::Datagram::write (buffer.data (), 1, TcpTest::jsonMessage (1, 2, tooLarge)), -1);
}

//************************************************************************************************
// The transport on loopback
//************************************************************************************************

namespace {

class TransportFixture: public ::testing::Test
{
protected:
	static constexpr uint16_t kOwnTcpPort = 5555;

	LocalNetworkInfo network;
	ZQ::UdpTransport transport {&network};
	RecordingUdpHandler handler;
	RawUdp device {SocketAddress::ipv4 (127, 0, 0, 1)};
	const SocketAddress discoveryPort = SocketAddress::ipv4 (127, 0, 0, 1, ZQ::UdpTransport::kDiscoveryPort);

	void SetUp () override
	{
		// A datagram whose header carries this port is taken as coming from this node, which the
		// locality test relies on.
		network.setTcpPort (kOwnTcpPort);
		ASSERT_TRUE (transport.addHandler (&handler));
		ASSERT_EQ (transport.countMulticast (), 1);
		// The first pass broadcasts a no-operation event, which comes back
		// to the transport's own socket.
		transport.process (false);
		// Takes in what came back of that event; the clear below then lets each test count from an
		// empty list.
		transport.process (false);
		handler.events.clear ();
	}
	void sendAll (const std::vector<Bytes>& datagrams)
	{
		// A failed assertion leaves this helper but not the test that called it.
		for (const Bytes& bytes : datagrams)
			ASSERT_TRUE (device.send (bytes, discoveryPort));
	}
};

} // namespace

TEST_F (TransportFixture, WrongMagicEndsThePassAndTheNextPassReadsOn)
{
	Bytes good = datagramOf (TcpTest::keepAlive (1, 2), 1234);
	Bytes badMagic = good;
	badMagic[1] = 'X';
	sendAll ({badMagic, good});
	transport.process (false);
	// The good datagram is still waiting in the socket, behind the one that ended the pass.
	EXPECT_TRUE (handler.events.empty ());
	transport.process (false);
	ASSERT_EQ (handler.events.size (), 1u);
}

TEST_F (TransportFixture, DroppedDatagramsDoNotEndThePass)
{
	Bytes good = datagramOf (TcpTest::keepAlive (1, 2), 1234);
	Bytes otherVersion = good;
	otherVersion[3] = 2;
	Bytes oversized = good;
	oversized.resize (20000);
	sendAll ({otherVersion, oversized, good});
	// The other version and the 20000 bytes, more than the 16384-byte buffer takes, are both
	// skipped within this one pass.
	transport.process (false);
	ASSERT_EQ (handler.events.size (), 1u);
	EXPECT_EQ (handler.events[0].type, KeepAliveEvent::kType);
}

TEST_F (TransportFixture, LocalityTellsThisNodeFromThisMachine)
{
	sendAll ({datagramOf (TcpTest::keepAlive (1, 2), 1234), datagramOf (TcpTest::keepAlive (3, 4), kOwnTcpPort)});
	transport.process (false);
	ASSERT_EQ (handler.events.size (), 2u);
	EXPECT_EQ (handler.events[0].locality, ZQ::kLocalityThisMachine);
	EXPECT_EQ (handler.events[0].address, "127.0.0.1");
	EXPECT_EQ (handler.events[0].tcpPort, 1234);
	// The UDP port is that of the sending socket, while the TCP port above was read from the
	// header.
	EXPECT_EQ (handler.events[0].udpPort, device.port);
	EXPECT_EQ (handler.events[1].locality, ZQ::kLocalityThisNode);
}

TEST_F (TransportFixture, LargestPayloadArrivesWhole)
{
	RawUdp receiver (SocketAddress::ipv4 (127, 0, 0, 1));
	SocketAddress to = SocketAddress::ipv4 (127, 0, 0, 1, receiver.port);
	Bytes fitting (16368, 'a');
	Bytes overlong (16369, 'a');
	auto fits = TcpTest::jsonMessage (1, 2, fitting);
	auto tooLarge = TcpTest::jsonMessage (1, 2, overlong);
	EXPECT_TRUE (transport.sendTo (&to, &fits));
	EXPECT_EQ (receiver.receive ().size (), size_t (kBufferSize));
	EXPECT_FALSE (transport.sendTo (&to, &tooLarge));
	EXPECT_TRUE (receiver.receive (50).empty ());
}

TEST_F (TransportFixture, LastHandlerClosesMulticastButKeepsUnicast)
{
	transport.removeHandler (&handler);
	EXPECT_EQ (transport.countMulticast (), 0);
	EXPECT_FALSE (transport.isMulticastOpen ());
	EXPECT_EQ (transport.countUnicast (), 1);
	EXPECT_NE (network.getUdpPort (), 0);
}

//************************************************************************************************
// Announcing own servers
//************************************************************************************************

TEST (UdpDiscoveryPublishing, AnnouncesEveryTickLeavesWhenUnpublishedAndSaysNothingNewAfterARebuild)
{
	ManualClock clock;
	LocalNetworkInfo network;
	network.setTcpPort (4321);
	ZQ::UdpTransport transport (&network);
	ZQ::LocalDiscoveryRegistry registry (&network, "zq-test-publishing");
	ZQ::UdpDiscovery discovery (&registry, &network);
	RecordingDiscoveryObserver observer;
	discovery.setObserver (&observer);
	discovery.setTransport (&transport);
	// Bound to the discovery port that the transport also listens on, it hears the announcements
	// as another node would.
	RawUdp listener (SocketAddress::ipv4 (0, 0, 0, 0, ZQ::UdpTransport::kDiscoveryPort), true);
	ASSERT_TRUE (discovery.start (false));

	ZQ::DiscoveryInfo info;
	info.name = "Desk";
	info.cat = "SPK";
	info.hid = 101;
	info.tcpPort = 4321;
	ZQ::DiscoveryHandle handle = nullptr;
	ASSERT_TRUE (discovery.publish (handle, info, 0));

	ASSERT_TRUE (discovery.tick ());
	EXPECT_EQ (observer.count ("registered"), 1);
	transport.process (false);
	// The announcement queued by the tick goes first, then the no-operation
	// event that tells of the new sockets.
	Bytes alive = listener.receive ();
	// The sum is 6 header bytes, 6 for type and ids, 4 of flags, then Desk and SPK with their
	// zeros as 5 and 4, and two empty texts as 1 each: 27.
	ASSERT_EQ (alive.size (), 27u) << "header, type and ids, flags, four texts with their zeros";
	// The TCP port 4321 is 0x10E1, written low byte first, while the type DA has its high byte
	// first.
	EXPECT_EQ (Bytes (alive.begin (), alive.begin () + 8), (Bytes {'Z', 'Q', 0, 1, 0xE1, 0x10, 'D', 'A'}));
	EXPECT_EQ (alive[8] | alive[9] << 8, 101) << "A carries the server key";
	EXPECT_EQ (std::string (reinterpret_cast<const char*> (&alive[16])), "Desk");
	EXPECT_EQ (listener.receiveTypes (), std::vector<uint32_t> {NoOperationEvent::kType});

	// At 2499 ms the tick is not due and answers false; one more millisecond completes the period.
	clock.advance (2499);
	EXPECT_FALSE (discovery.tick ());
	clock.advance (1);
	EXPECT_TRUE (discovery.tick ());
	transport.process (false);
	EXPECT_EQ (listener.receiveTypes (), std::vector<uint32_t> {DiscoveryAliveEvent::kType});

	discovery.unpublish (handle);
	// The leave event needs a pass but no tick.
	transport.process (false);
	EXPECT_EQ (listener.receiveTypes (), std::vector<uint32_t> {DiscoveryLeaveEvent::kType});

	transport.rebuildAll ();
	transport.process (false);
	// The new sockets are told of, but no server is announced again: the one published here is
	// already withdrawn.
	EXPECT_EQ (listener.receiveTypes (), std::vector<uint32_t> {NoOperationEvent::kType});
	discovery.stop ();
}
