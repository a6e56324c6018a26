// Discovery between two hosts (a second network namespace joined by a veth
// pair) and between two processes of one host (the shared-memory registry).

#include "discovery/LocalDiscoveryRegistry.h"
#include "discovery/UdpDiscovery.h"
#include "discovery/UdpTransport.h"
#include "netinfo/LocalNetworkInfo.h"
#include "registry/EndpointRegistry.h"
#include "servers/ServerDirectory.h"
#include "servers/ServerTable.h"
#include "tcp/ConnectionManager.h"

#include "DiscoveryTestSupport.h"
#include "SocketTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

using namespace ZQ;

using namespace DiscoveryTest;

namespace {

/** One node's discovery stack: transport (optional), registry, discovery,
    server table and directory, with a recording server observer. */
struct Node
{
	// The members are built in this order and destroyed in reverse. The network comes first
	// because the connections, registry, discovery and directory are all handed it and must not
	// outlive it.
	LocalNetworkInfo network;
	ConnectionManager connections {&network};
	ZQ::ServerTable table;
	ZQ::LocalDiscoveryRegistry registry;
	ZQ::UdpDiscovery discovery {&registry, &network};
	ZQ::ServerDirectory directory {table, discovery, connections, EndpointRegistry::instance (), network};
	RecordingServerObserver observer;
	NullEndpoint endpoint;

	Node (const char* registryName, uint16_t tcpPort, bool withTransport)
	: registry (&network, registryName)
	{
		network.refresh (true);
		network.setTcpPort (tcpPort);
		// The directory and the TCP port are in place before discovery starts. Without a
		// transport, discovery has only the shared registry to work with, which is how the
		// two-process test runs it.
		discovery.setObserver (&directory);
		if (withTransport)
			discovery.setTransport (connections.getUdpTransport ());
		discovery.start (false);
		discovery.startBrowsing ();
		table.addObserver (&observer);
	}
	~Node ()
	{
		// This body runs before any member is destroyed, so the table still has a live observer
		// while its remote servers are cleared.
		discovery.stop ();
		table.clearRemote ();
	}
	int32_t publish (const char* name)
	{
		// The first field carries the structure's own size. "SPK" is the text that the two-process
		// test finds again as cat in the registry slot, and the returned id is the one the
		// observer reports for this server.
		ServerRecord record {sizeof (ServerRecord), name, "SPK", "", "", 0};
		return directory.openServer (&endpoint, record, 0);
	}
};

//************************************************************************************************
// A second host
//************************************************************************************************

/** A network namespace "zqtpeer" joined to this one by a veth pair:
    10.251.0.1 here, 10.251.0.2 there. Removed with the object. */
class PeerNamespace
{
public:
	PeerNamespace ()
	{
		// A namespace left by an aborted run would make the "netns add" below fail. When there is
		// none, this command fails and its result is ignored.
		std::system ("ip netns del zqtpeer 2>/dev/null");
		ready = run ("ip netns add zqtpeer") && run ("ip link add zqta type veth peer name zqtb netns zqtpeer") &&
		        run ("ip addr add 10.251.0.1/24 dev zqta") && run ("ip link set zqta up") &&
		        run ("ip -n zqtpeer addr add 10.251.0.2/24 dev zqtb") && run ("ip -n zqtpeer link set zqtb up") &&
		        run ("ip -n zqtpeer link set lo up") && run ("ip -n zqtpeer route add default dev zqtb");
	}
	// Deleting the namespace destroys zqtb, and the kernel removes the other end, zqta, along with
	// it.
	~PeerNamespace () { std::system ("ip netns del zqtpeer 2>/dev/null"); }

	bool isReady () const { return ready; }

	/** Runs the function on a thread that lives in the peer namespace. */
	void runInside (const std::function<void ()>& function)
	{
		// setns moves only the calling thread, so a thread made for the purpose enters the peer
		// and ends there, while the test thread stays in its own namespace. The join below keeps
		// the captured references valid.
		std::thread thread ([&] {
			int descriptor = open ("/var/run/netns/zqtpeer", O_RDONLY);
			if (descriptor < 0 || setns (descriptor, CLONE_NEWNET) != 0)
				ADD_FAILURE () << "cannot enter the peer namespace";
			else
				function ();
			if (descriptor >= 0)
				close (descriptor);
		});
		thread.join ();
	}

private:
	bool ready = false;

	static bool run (const char* command)
	{
		return std::system ((std::string (command) + " 2>/dev/null").c_str ()) == 0;
	}
};

} // namespace

TEST (TwoHosts, DeviceAnnouncementReachesTheObserverWithItsAddressAndPort)
{
	ASSERT_TRUE (SocketTest::insidePrivateNamespace ());
	PeerNamespace peer;
	ASSERT_TRUE (peer.isReady ());
	ManualClock clock;
	// The veth pair already exists here, so the refresh in the constructor of Node runs with zqta
	// up.
	Node node ("zq-test-two-hosts", 4000, true);

	// The device's announcement, byte by byte: header with its TCP port 8123,
	// type DA, A = key 5, B = 0, flags 0 (no UID), four texts.
	Bytes announcement = {'Z', 'Q', 0x00, 0x01, 0xBB, 0x1F, 'D', 'A', 0x05, 0x00, 0x00, 0x00, 0, 0, 0, 0};
	// The extra byte copies each text's terminating zero, which marks where one text ends and the
	// next begins.
	for (const char* text : {"Kitchen", "SPK", "SPK-2", "kitchen-host"})
		announcement.insert (announcement.end (), text, text + std::strlen (text) + 1);
	peer.runInside ([&] {
		RawUdp device {SocketAddress ()};
		EXPECT_TRUE (device.send (announcement, SocketAddress::ipv4 (255, 255, 255, 255, 47809)));
	});

	// The test drives the transport itself. The limit of 50 passes turns a lost announcement into
	// a failed size check instead of an endless loop.
	for (int pass = 0; pass < 50 && node.observer.calls.empty (); pass++)
		node.connections.getUdpTransport ()->process (false);
	ASSERT_EQ (node.observer.calls.size (), 1u);
	EXPECT_EQ (node.observer.calls[0].what, "added");
	EXPECT_EQ (node.observer.calls[0].name, "Kitchen");
	EXPECT_EQ (node.observer.calls[0].cat, "SPK");
	ServerInfo info {};
	info.size = sizeof (info);
	ASSERT_EQ (node.directory.getServerInfo (info, node.observer.calls[0].id), 0);
	EXPECT_EQ (info.kind, ServerInfo::kRemote);
	EXPECT_STREQ (info.address, "10.251.0.2");
	EXPECT_STREQ (info.hostName, "kitchen-host");
	// The header bytes BB 1F are read low byte first: 0x1FBB is 8123.
	EXPECT_EQ (info.tcpPort, 8123);
}

//************************************************************************************************
// A second process
//************************************************************************************************

namespace {

void writeLine (int descriptor, const std::string& line)
{
	std::string text = line + "\n";
	ssize_t written = write (descriptor, text.data (), text.size ());
	(void)written;
}

/** One line, or "" when nothing comes within a second. */
std::string readLine (int descriptor)
{
	std::string line;
	char c = 0;
	// Single bytes are read so that nothing past the newline is taken from the pipe and the next
	// call starts on the next line. The second's wait applies to each byte; a timeout or a closed
	// pipe ends the line with what has come so far.
	pollfd entry {descriptor, POLLIN, 0};
	while (poll (&entry, 1, 1000) > 0 && read (descriptor, &c, 1) == 1 && c != '\n')
		line += c;
	return line;
}

/** The second process: publishes "Child", then on every "tick <ms>" line
    runs its discovery at that time and answers with what its observer
    learnt, one line per call, ended by ".". */
[[noreturn]] void runChild (int commands, int answers, const char* registryName)
{
	{
		// The inner block destroys the Node before _exit, which itself runs no destructors.
		Node node (registryName, 6002, false);
		node.publish ("Child");
		writeLine (answers, "ready");
		// Any other line ends the loop, including the empty one that readLine gives when no
		// command arrives in time.
		for (std::string line = readLine (commands); line.rfind ("tick ", 0) == 0; line = readLine (commands))
		{
			// After the fork each process has its own clock, so the time travels in the command:
			// "tick 1500" without its first five characters gives 1500.
			ZQ::Clock::setManual (std::atoll (line.c_str () + 5));
			node.observer.calls.clear ();
			node.discovery.tick ();
			for (const ServerCall& call : node.observer.calls)
			{
				ServerInfo info {};
				info.size = sizeof (info);
				node.directory.getServerInfo (info, call.id);
				writeLine (answers, call.what + " " + call.name + " kind " + std::to_string (info.kind));
			}
			// The closing "." is sent even when the observer learnt nothing, so the parent need
			// not wait for a timeout.
			writeLine (answers, ".");
		}
	}
	// _exit leaves out the exit handlers and the rest of the test run that the fork copied from
	// the parent.
	_exit (0);
}

std::vector<std::string> readAnswers (int descriptor)
{
	std::vector<std::string> lines;
	for (std::string line = readLine (descriptor); !line.empty () && line != "."; line = readLine (descriptor))
		lines.push_back (line);
	return lines;
}

} // namespace

TEST (TwoProcesses, EachSeesTheOthersServerNeverItsOwnAndAKilledOneTimesOut)
{
	ASSERT_TRUE (SocketTest::insidePrivateNamespace ());
	const char* registryName = "zq-test-two-processes";
	ManualClock clock;
	// Both pipes are made before the fork so that the child inherits them. Index 0 is the reading
	// end, index 1 the writing end.
	int toChild[2];
	int fromChild[2];
	ASSERT_EQ (pipe (toChild), 0);
	ASSERT_EQ (pipe (fromChild), 0);
	pid_t child = fork ();
	ASSERT_GE (child, 0);
	if (child == 0)
		runChild (toChild[0], fromChild[1], registryName);

	// Each process builds its Node after the fork. The ports 6001 and 6002 tell the two apart.
	Node node (registryName, 6001, false);
	// Once "ready" arrives, the child has already published its server.
	ASSERT_EQ (readLine (fromChild[0]), "ready");
	int32_t ownId = node.publish ("Parent");

	auto tickBoth = [&] {
		// The child finishes its tick before the parent begins, because readAnswers waits for the
		// closing ".". Clearing the calls afterwards leaves only those of the parent's own tick.
		writeLine (toChild[1], "tick " + std::to_string (clock.now ()));
		std::vector<std::string> answers = readAnswers (fromChild[0]);
		node.observer.calls.clear ();
		node.discovery.tick ();
		return answers;
	};
	std::vector<std::string> childSaw = tickBoth ();
	// Seen from the child, the parent's server is of kind 1 and its own of kind 2.
	EXPECT_EQ (childSaw, (std::vector<std::string> {"added Parent kind 1", "added Child kind 2"}));
	ASSERT_EQ (node.observer.calls.size (), 2u);
	// Zero stands for not found. The other of the two calls must carry the id that publish
	// returned for the parent's own server.
	int32_t childServer = 0;
	for (const ServerCall& call : node.observer.calls)
		if (call.name == "Child")
			childServer = call.id;
		else
			EXPECT_EQ (call.id, ownId);
	ASSERT_NE (childServer, 0);
	ServerInfo info {};
	info.size = sizeof (info);
	ASSERT_EQ (node.directory.getServerInfo (info, childServer), 0);
	EXPECT_EQ (info.kind, ServerInfo::kRemoteOnThisHost);
	EXPECT_EQ (info.tcpPort, 6002);

	// The child's slot in the table.
	bool found = false;
	for (int32_t i = 0; i < ZQ::LocalDiscoveryRegistry::kSlotCount; i++)
	{
		ZQ::RegistrySlot* slot = node.registry.slotAt (i);
		if (slot->inUse && slot->ownerPid == uint64_t (child))
		{
			found = true;
			EXPECT_EQ (slot->tcpPort, 6002);
			EXPECT_STREQ (slot->block.name, "Child");
			EXPECT_STREQ (slot->block.cat, "SPK");
		}
	}
	EXPECT_TRUE (found);

	clock.advance (ZQ::UdpDiscovery::kTickPeriod);
	EXPECT_TRUE (tickBoth ().empty ()) << "nothing new for the child";
	EXPECT_TRUE (node.observer.calls.empty ());

	// SIGKILL cannot be caught, so the child's Node is not destroyed and its discovery is not
	// stopped.
	kill (child, SIGKILL);
	int status = 0;
	// Waiting reaps the child, so at the next tick its process is gone and not a zombie that still
	// holds its pid.
	waitpid (child, &status, 0);
	// No leave event: the server is queried once at the next tick and removed
	// at the one after.
	clock.advance (ZQ::UdpDiscovery::kTickPeriod);
	// Only the parent ticks from here on, since no child is left to answer tickBoth.
	node.discovery.tick ();
	EXPECT_TRUE (node.observer.calls.empty ());
	clock.advance (ZQ::UdpDiscovery::kTickPeriod);
	node.discovery.tick ();
	ASSERT_EQ (node.observer.calls.size (), 1u);
	EXPECT_EQ (node.observer.calls[0].what, "removed");
	EXPECT_EQ (node.observer.calls[0].id, childServer);
	close (toChild[1]);
	close (fromChild[0]);
	// A POSIX shared-memory object outlives its processes until it is unlinked, and would
	// otherwise meet the next run with old slots.
	shm_unlink ((std::string ("/") + registryName).c_str ());
}
