/*
 * Tests the socket layer from address records up to streams, along with the shared memory and
 * semaphore wrappers. The address tests convert between text, records and platform structures and
 * check what is refused. The connection tests build a listener, a client and an accepted socket on
 * loopback within one thread, then close or stall one end and watch how the other reports it.
 * Tests that depend on the interface's addresses or create named system objects skip themselves
 * outside the private namespace.
 */
#include "sockets/NamedSemaphore.h"
#include "sockets/SharedMemory.h"
#include "sockets/SocketStream.h"

#include "ManualClock.h"
#include "SocketTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/mman.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace ZQ;

using namespace SocketTest;

// The port starts at 999 to show that resolveHost overwrites it, unlike addressFromText, which
// leaves the port alone.
TEST (SocketAddress, NumericTextResolvesToItselfWithPortZero)
{
	SocketAddress address;
	address.port = 999;
	ASSERT_TRUE (resolveHost (address, "127.0.0.1"));
	EXPECT_EQ (address.family, kFamilyIPv4);
	EXPECT_EQ (address.port, 0);
	EXPECT_TRUE (address.sameHost (SocketAddress::ipv4 (127, 0, 0, 1)));
}

TEST (SocketAddress, LocalhostResolvesToIPv4EvenWhenIPv6IsListed)
{
	SocketAddress address;
	ASSERT_TRUE (resolveHost (address, "localhost"));
	EXPECT_EQ (address.family, kFamilyIPv4);
	EXPECT_TRUE (address.sameHost (SocketAddress::ipv4 (127, 0, 0, 1)));
}

TEST (SocketAddress, TextRoundTripsInBothFamilies)
{
	struct Case
	{
		uint32_t family;
		const char* text;
	};
	const Case cases[] = {
		{kFamilyIPv4, "10.250.0.1"}, {kFamilyIPv4, "0.0.0.0"}, {kFamilyIPv6, "::1"}, {kFamilyIPv6, "fe80::1:2"}};
	for (const Case& c : cases)
	{
		SocketAddress address;
		// addressFromText reads the family from the record, so it has to be set before the call;
		// the text does not choose it.
		address.family = c.family;
		address.port = 77;
		ASSERT_TRUE (addressFromText (address, c.text)) << c.text;
		EXPECT_EQ (address.port, 77);
		char text[kAddressTextSize];
		ASSERT_TRUE (addressToText (text, address));
		EXPECT_STREQ (text, c.text);
	}
	SocketAddress ipv4;
	EXPECT_FALSE (addressFromText (ipv4, "::1")) << "the record's own family is used";
}

TEST (SocketAddress, RecordsWithWrongSizeOrFamilyAreRefused)
{
	// A record is valid only if both its size and its family are right. Each of the two copies
	// breaks one of them, and conversion, text, connect and bind must all refuse it.
	SocketAddress wrongSize = SocketAddress::ipv4 (127, 0, 0, 1);
	wrongSize.size = 32;
	SocketAddress wrongFamily = SocketAddress::ipv4 (127, 0, 0, 1);
	wrongFamily.family = 1;
	for (const SocketAddress& address : {wrongSize, wrongFamily})
	{
		sockaddr_storage storage;
		int32_t length = sizeof (storage);
		EXPECT_FALSE (toPlatformAddress (reinterpret_cast<sockaddr*> (&storage), length, address));
		char text[kAddressTextSize];
		EXPECT_FALSE (addressToText (text, address));
		Socket socket (kFamilyIPv4, Socket::kStream);
		EXPECT_FALSE (socket.connect (address));
		EXPECT_FALSE (socket.bind (address));
	}
}

TEST (SocketAddress, PlatformConversionNeedsRoomForTheStructure)
{
	SocketAddress address = SocketAddress::ipv4 (192, 168, 1, 10, 5000);
	sockaddr_in6 storage;
	// The length goes in as the room available and comes out as the bytes used. One byte less than
	// sockaddr_in is refused; the larger sockaddr_in6 is accepted and the length shrinks to that
	// of sockaddr_in.
	int32_t length = sizeof (sockaddr_in) - 1;
	EXPECT_FALSE (toPlatformAddress (reinterpret_cast<sockaddr*> (&storage), length, address));
	length = sizeof (storage);
	ASSERT_TRUE (toPlatformAddress (reinterpret_cast<sockaddr*> (&storage), length, address));
	EXPECT_EQ (length, int32_t (sizeof (sockaddr_in)));
	SocketAddress back;
	EXPECT_FALSE (fromPlatformAddress (back, reinterpret_cast<sockaddr*> (&storage), length - 1));
	ASSERT_TRUE (fromPlatformAddress (back, reinterpret_cast<sockaddr*> (&storage), length));
	EXPECT_EQ (back.port, 5000);
	EXPECT_TRUE (back.sameHost (address));
}

TEST (SocketInterfaces, SameSubnetComparesMaskedBytesOfOneFamily)
{
	SocketAddress mask24 = SocketAddress::ipv4 (255, 255, 255, 0);
	EXPECT_TRUE (isSameSubnet (SocketAddress::ipv4 (10, 0, 0, 1), SocketAddress::ipv4 (10, 0, 0, 200), mask24));
	EXPECT_FALSE (isSameSubnet (SocketAddress::ipv4 (10, 0, 0, 1), SocketAddress::ipv4 (10, 0, 1, 1), mask24));
	SocketAddress ipv6;
	ipv6.family = kFamilyIPv6;
	// Even an address compared with itself fails when the mask belongs to another family.
	EXPECT_FALSE (isSameSubnet (ipv6, ipv6, mask24));
}

TEST (SocketInterfaces, TwoAddressesInOneSubnetGiveOneSubnetAddress)
{
	if (!insidePrivateNamespace ())
		GTEST_SKIP () << "needs the private test namespace";
	ExtraAddress second ("10.250.0.7/24");
	ASSERT_TRUE (second.isAdded ());

	SocketAddress all[10];
	EXPECT_EQ (getInterfaceAddresses (all, 10), 2);
	SocketAddress subnets[10];
	ASSERT_EQ (getSubnetAddresses (subnets, 10), 1);
	EXPECT_TRUE (subnets[0].sameHost (namespaceAddress ()));
	SocketAddress first;
	ASSERT_TRUE (getFirstInterfaceAddress (first));
	EXPECT_TRUE (first.sameHost (namespaceAddress ()));
	EXPECT_EQ (first.port, 0);
}

TEST (SocketInterfaces, HardwareAddressIsSixBytesOfARealInterface)
{
	if (!insidePrivateNamespace ())
		GTEST_SKIP () << "needs the private test namespace";
	uint8_t bytes[6];
	ASSERT_TRUE (getHardwareAddress (bytes));
	static const uint8_t kZero[6] = {};
	EXPECT_NE (std::memcmp (bytes, kZero, 6), 0);
	// The formatter appends to the text already there: 4 characters of prefix plus 17 for six hex
	// pairs and five separators.
	char text[kHardwareAddressTextSize] = "mac ";
	ASSERT_TRUE (formatHardwareAddress (text));
	EXPECT_EQ (std::strlen (text), 4u + 17u);

	// 25 characters are already in place, so the 17 of the address would make 42; the text must
	// stop at 31 and keep its terminator.
	char full[kHardwareAddressTextSize] = "0123456789012345678901234";
	const uint8_t given[6] = {0xAB, 1, 2, 3, 4, 0xEF};
	formatHardwareAddress (full, given);
	EXPECT_EQ (std::strlen (full), 31u) << "never beyond 31 characters";
}

TEST (SocketOptions, UnknownCodesAreRefused)
{
	Socket socket (kFamilyIPv4, Socket::kStream);
	int32_t before = 0;
	ASSERT_TRUE (socket.getOption (kSocketReceiveBufferSize, before));
	EXPECT_FALSE (socket.setOption (107, 1));
	int32_t value = 0;
	// The no-delay option can be set, as the next line shows, but not read back.
	EXPECT_FALSE (socket.getOption (kSocketNoDelay, value));
	EXPECT_TRUE (socket.setOption (kSocketNoDelay, 1));
	EXPECT_TRUE (socket.setOption (kSocketNonBlocking, 1));
	// Asks the system itself, so the test does not rely on the wrapper's own idea of the mode.
	EXPECT_NE (fcntl (socket.getDescriptor (), F_GETFL) & O_NONBLOCK, 0);
}

TEST (SocketErrors, PeerCloseShowsAsErrorAndIdleSocketDoesNot)
{
	uint16_t port = 0;
	std::unique_ptr<Socket> listener (makeLoopbackListener (port));
	std::unique_ptr<Socket> client (connectLoopback (port));
	// Connecting before accepting works on one thread because the system completes the handshake
	// for a listening socket and queues the connection until accept takes it.
	std::unique_ptr<Socket> server (new Socket (listener->accept ()));
	ASSERT_GE (server->getDescriptor (), 0);

	EXPECT_FALSE (client->hasError (1));
	EXPECT_FALSE (client->waitReadable (1));
	EXPECT_TRUE (client->waitWritable (1));

	// The close shows at once, while the bytes sent before it can still be read.
	ASSERT_EQ (server->sendAll ("abc", 3), 3);
	// Destroying the socket closes it. The client then has an error to report and three unread
	// bytes at the same time, so code that sees the error can still read what is left.
	server.reset ();
	EXPECT_TRUE (client->hasError (1000));
	ASSERT_TRUE (client->waitReadable (1));
	char buffer[4];
	EXPECT_EQ (client->recv (buffer, 4), 3);
	// Zero marks the end of the stream, once the three bytes are gone.
	EXPECT_EQ (client->recv (buffer, 4), 0);
	EXPECT_EQ (Socket::pollDescriptor (client->getDescriptor (), Socket::kPollError, 1), -1);
}

TEST (SocketErrors, RefusedConnectIsPendingAtFirstAndAnErrorLater)
{
	uint16_t port = 0;
	delete makeLoopbackListener (port); // a port that nobody listens on now
	Socket socket (kFamilyIPv4, Socket::kStream);
	socket.setOption (kSocketNonBlocking, 1);
	// A non-blocking connect returns before the handshake has an outcome. Success here means
	// pending, and isConnected is already true, which is why a second connect is refused.
	EXPECT_TRUE (socket.connect (SocketAddress::ipv4 (127, 0, 0, 1, port)));
	EXPECT_TRUE (socket.isConnected ());
	EXPECT_FALSE (socket.connect (SocketAddress::ipv4 (127, 0, 0, 1, port))) << "already connected";
	bool error = false;
	// The refusal can arrive a little later, so the test asks up to 1000 times instead of once.
	for (int i = 0; i < 1000 && !error; i++)
		error = socket.hasError (1);
	EXPECT_TRUE (error);
	// The system can flag a failed connect as writable too; the error must win, or a caller would
	// start sending.
	EXPECT_FALSE (socket.waitWritable (1));
	EXPECT_TRUE (socket.disconnect ());
	EXPECT_FALSE (socket.isConnected ());
}

TEST (SocketErrors, SendToAClosedPeerFailsWithoutSignal)
{
	uint16_t port = 0;
	std::unique_ptr<Socket> listener (makeLoopbackListener (port));
	std::unique_ptr<Socket> client (connectLoopback (port));
	// Accepts the connection and closes it at once.
	delete new Socket (listener->accept ());
	char block[4096] = {};
	int32_t result = 0;
	// The first sends can succeed, since the system buffers the data before it learns that the
	// peer is gone. A later one fails, and by default that would raise SIGPIPE and end the test
	// process. The loop stops at the first failure or after 100 blocks.
	for (int i = 0; i < 100 && result >= 0; i++)
		result = client->send (block, sizeof (block));
	EXPECT_LT (result, 0);
	EXPECT_FALSE (client->isConnected ());
	// The failed send has left the socket unconnected, so sendAll fails as well.
	EXPECT_EQ (client->sendAll (block, sizeof (block)), -1);
}

TEST (SocketStream, ReadCollectsExactlyTheBytesAsked)
{
	uint16_t port = 0;
	std::unique_ptr<Socket> listener (makeLoopbackListener (port));
	SocketStream stream (connectLoopback (port));
	std::unique_ptr<Socket> server (new Socket (listener->accept ()));
	EXPECT_EQ (stream.blockSize (), 4096);
	ASSERT_EQ (server->sendAll ("hello world", 11), 11);
	char buffer[16] = {};
	EXPECT_EQ (stream.read (buffer, 5), 5);
	EXPECT_EQ (stream.bytesAvailable (), 6);
	// Without the close, the next read would go on waiting for the ten bytes missing from its
	// sixteen.
	server.reset ();
	EXPECT_EQ (stream.read (buffer, 16), 6) << "end of stream ends the read";
	// The six bytes overwrite the start of the buffer, and the string ends there because the
	// seventh byte is still zero from the initialisation.
	EXPECT_STREQ (buffer, " world");
}

TEST (SharedMemory, SecondCreateIsRefusedAndNameOutlivesClose)
{
	if (!insidePrivateNamespace ())
		GTEST_SKIP () << "needs the private test namespace";
	SharedMemory memory;
	ASSERT_TRUE (memory.create ("zq-socket-test", 4096, false));
	EXPECT_STREQ (memory.getName (), "/zq-socket-test");
	static_cast<char*> (memory.base ())[10] = 42;
	// An object that already holds a region refuses both create and open until it is closed.
	EXPECT_FALSE (memory.create ("zq-socket-test", 4096, false));
	EXPECT_FALSE (memory.open ("zq-socket-test", 4096));

	SharedMemory other;
	// The name is accepted with or without the leading slash; getName gives it with the slash.
	ASSERT_TRUE (other.open ("/zq-socket-test", 4096));
	EXPECT_EQ (static_cast<char*> (other.base ())[10], 42);
	EXPECT_FALSE (other.isCreated ());
	other.close ();

	memory.close ();
	EXPECT_EQ (memory.base (), nullptr);
	ASSERT_TRUE (memory.create ("zq-socket-test", 4096, true));
	EXPECT_EQ (static_cast<char*> (memory.base ())[10], 42) << "the named object stayed in the system";
	memory.close ();
	// Closing leaves the name in the system, so the test has to unlink it, or the next run would
	// find it.
	shm_unlink ("/zq-socket-test");
}

TEST (NamedSemaphore, CreatorRemovesTheNameWhenItCloses)
{
	if (!insidePrivateNamespace ())
		GTEST_SKIP () << "needs the private test namespace";
	NamedSemaphore creator;
	ASSERT_TRUE (creator.create ("zq-socket-test-sem"));
	EXPECT_FALSE (creator.create ("zq-socket-test-sem"));
	NamedSemaphore opener;
	ASSERT_TRUE (opener.open ("zq-socket-test-sem"));
	opener.post ();
	// Returns because the post came through the other object first, which shows that both share
	// one semaphore. On a single thread the post has to come before the wait.
	creator.wait ();
	opener.close ();
	creator.close ();
	EXPECT_FALSE (opener.open ("zq-socket-test-sem"));
}

// The server end stays open but reads nothing, so the failure comes from the stall and not from a
// closed peer.
TEST (SocketErrors, SendAllGivesUpOnAPeerThatTakesNothing)
{
	uint16_t port = 0;
	std::unique_ptr<Socket> listener (makeLoopbackListener (port));
	std::unique_ptr<Socket> client (connectLoopback (port));
	std::unique_ptr<Socket> server (new Socket (listener->accept ()));
	client->setOption (kSocketNonBlocking, 1);
	// 64 MiB is meant to be far more than the socket buffers on both ends take, so a part of it
	// stays unsent.
	std::vector<uint8_t> block (64 * 1024 * 1024);
	ManualClock clock;
	int64_t start = clock.now ();
	EXPECT_EQ (client->sendAll (block.data (), int32_t (block.size ())), -1);
	EXPECT_GE (clock.now () - start, Socket::kSendStallLimit);
	// The last error still says that the socket would block, which tells a stalled peer from a
	// broken connection.
	EXPECT_TRUE (client->isWouldBlock (false));
}
