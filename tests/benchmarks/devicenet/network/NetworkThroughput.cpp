// Throughput of the network manager (run inside netns-run: the managers
// start discovery):
//   netns-run -- build/tests/benchmarks/devicenet_network_benchmarks
//
// 1. Distinct small parameter events per second from one node's sendEvent to
//    the other node's endpoint over loopback TCP, with both network threads
//    running at each priority level, beside the cap that the pacing allows:
//    records taken per pass of a connection x passes per second.
// 2. The raw limit: a plain socket pair sending the same bytes in large writes.
// 3. The cost of sendEvent alone, and of posting events on one connection
//    (10,000 against 100,000: the cost per event must not grow with the count).
// 4. CPU time per event of the whole process while events flow.

#include "discovery/LocalDiscoveryRegistry.h"
#include "discovery/UdpDiscovery.h"
#include "events/EventFactory.h"
#include "manager/NetworkManager.h"
#include "netinfo/LocalNetworkInfo.h"
#include "registry/EndpointRegistry.h"
#include "servers/ServerTable.h"
#include "tcp/Connection.h"
#include "tcp/ConnectionManager.h"
#include "tcp/OutgoingConnection.h"
#include "devicenet/ZqEvents.h"

#include <dirent.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace ZQ;
using Clock = std::chrono::steady_clock;

namespace {

double seconds (Clock::time_point start)
{
	return std::chrono::duration<double> (Clock::now () - start).count ();
}

double cpuSeconds ()
{
	rusage usage {};
	getrusage (RUSAGE_SELF, &usage);
	return double (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
	       double (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

/** CPU seconds of the threads named "NetworkManager" so far. */
double networkThreadSeconds ()
{
	double total = 0;
	std::vector<std::string> tasks;
	if (DIR* list = opendir ("/proc/self/task"))
	{
		while (dirent* entry = readdir (list))
			if (entry->d_name[0] != '.')
				tasks.push_back (entry->d_name);
		closedir (list);
	}
	for (const std::string& task : tasks)
	{
		std::string base = "/proc/self/task/" + task;
		char name[64] = {};
		if (FILE* comm = std::fopen ((base + "/comm").c_str (), "r"))
		{
			if (!std::fgets (name, sizeof (name), comm))
				name[0] = 0;
			std::fclose (comm);
		}
		if (std::strncmp (name, "NetworkManager", 14) != 0)
			continue;
		if (FILE* stat = std::fopen ((base + "/stat").c_str (), "r"))
		{
			char text[1024] = {};
			size_t n = std::fread (text, 1, sizeof (text) - 1, stat);
			std::fclose (stat);
			text[n] = 0;
			// Fields after the name in parentheses: utime is the 14th, stime the 15th.
			const char* rest = std::strrchr (text, ')');
			unsigned long utime = 0, stime = 0;
			if (rest &&
			    std::sscanf (rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) == 2)
				total += double (utime + stime) / double (sysconf (_SC_CLK_TCK));
		}
	}
	return total;
}

ParamValueEvent parameter (uint32_t a, uint32_t b, int index)
{
	ParamValueEvent record {};
	record.type = ParamValueEvent::kType;
	record.size = sizeof (record);
	record.a = a;
	record.b = b;
	std::snprintf (record.path, sizeof (record.path), "device/channel%d/gain", index);
	record.value = float (index);
	return record;
}

struct Node
{
	explicit Node (const std::string& name)
	: discoveryRegistry (&network, ("zq-bench-" + name).c_str ()),
	  discovery (&discoveryRegistry, &network),
	  manager (NetworkManager::Parts {&network, &registry, &discovery, &table, false})
	{}
	LocalNetworkInfo network;
	EndpointRegistry registry;
	LocalDiscoveryRegistry discoveryRegistry;
	UdpDiscovery discovery;
	ServerTable table;
	NetworkManager manager;
};

struct CountingEndpoint: INetworkEndpoint
{
	int32_t onEvent (EventObject*, ZqEventRecord*) override
	{
		count.fetch_add (1, std::memory_order_relaxed);
		return 0;
	}
	void onNetworkState (bool) override {}
	void onIdle (int64_t) override {}
	std::atomic<int64_t> count {0};
};

/** Events per second between two nodes at one priority level. */
void nodeToNode (int level, int events)
{
	Node a ("a" + std::to_string (level));
	Node b ("b" + std::to_string (level));
	a.manager.setPriority (level);
	b.manager.setPriority (level);
	a.manager.startup (false);
	b.manager.startup (false);
	CountingEndpoint server;
	CountingEndpoint client;
	ServerRecord record {sizeof (ServerRecord), "bench", "SPK", "", "", 0};
	int32_t serverId = 0;
	int32_t remoteId = 0;
	int32_t clientId = 0;
	b.manager.openServer (&serverId, &server, &record, INetworkManager::kServerLocalOnly);
	a.manager.addRemoteServer (&remoteId, "127.0.0.1", b.network.getTcpPort (), 0, serverId, &record);
	a.manager.addEndpoint (&clientId, &client);

	// The events are queued and routed to the connection first; the time is
	// taken from there, so that it measures what travels.
	Clock::time_point queueing = Clock::now ();
	for (int i = 0; i < events; i++)
	{
		ParamValueEvent event = parameter (uint32_t (clientId), uint32_t (remoteId), i);
		a.manager.sendEvent (&event, false);
	}
	a.manager.processTick ();
	double queued = seconds (queueing);
	double cpuStart = cpuSeconds ();
	double networkStart = networkThreadSeconds ();
	Clock::time_point start = Clock::now ();
	int64_t before = server.count.load (); // what arrived while the sender still routed
	while (server.count.load () < events && seconds (start) < 60)
	{
		a.manager.processTick ();
		b.manager.processTick ();
		std::this_thread::sleep_for (std::chrono::milliseconds (1));
	}
	double elapsed = seconds (start);
	double cpu = cpuSeconds () - cpuStart;
	double networkCpu = networkThreadSeconds () - networkStart;
	std::printf ("  queueing and routing %d events on the sending side: %.3f s\n", events, queued);
	int tick = a.manager.getProcessTick ();
	std::printf (
		"  receiving thread: %lld passes, %.1f us a pass (without its sleep); network threads' CPU %.2f us/event "
		"at each end\n",
		(long long)b.manager.countPasses (),
		double (b.manager.getPassNanoseconds ()) / 1000.0 / double (b.manager.countPasses ()),
		networkCpu / 2 / double (events - before) * 1e6);
	double cap = double (Connection::kMaxPassesPerCycle) * 1000.0 / tick;
	std::printf (
		"level %d (tick %d ms): %lld more of %d events in %.3f s = %.0f events/s; cap %.0f events/s (%d records a "
		"pass, %d passes/s); CPU %.2f us/event (both ends, whole process)\n",
		level, tick, (long long)(server.count.load () - before), events, elapsed,
		double (server.count.load () - before) / elapsed, cap, Connection::kMaxPassesPerCycle, 1000 / tick,
		cpu / double (events - before) * 1e6);
	a.manager.removeEndpoint (&client);
	a.manager.shutdown ();
	b.manager.shutdown ();
}

/** The same bytes through a plain socket pair in large writes. */
void rawLimit (int events)
{
	std::vector<uint8_t> stream;
	std::vector<uint8_t> payload (16384);
	for (int i = 0; i < events; i++)
	{
		ParamValueEvent event = parameter (1, 2, i);
		int32_t n = EventFactory::instance ().writeEvent (payload.data (), int32_t (payload.size ()), event);
		uint8_t header[6] = {'Z', 'Q', 0, 1, uint8_t (n & 0xFF), uint8_t (n >> 8)};
		stream.insert (stream.end (), header, header + 6);
		stream.insert (stream.end (), payload.begin (), payload.begin () + n);
	}
	int pair[2];
	socketpair (AF_UNIX, SOCK_STREAM, 0, pair);
	Clock::time_point start = Clock::now ();
	std::thread writer ([&] {
		for (size_t at = 0; at < stream.size ();)
		{
			ssize_t n = write (pair[0], stream.data () + at, std::min<size_t> (65536, stream.size () - at));
			if (n <= 0)
				break;
			at += size_t (n);
		}
	});
	std::vector<uint8_t> buffer (1 << 20);
	size_t got = 0;
	while (got < stream.size ())
	{
		ssize_t n = read (pair[1], buffer.data (), buffer.size ());
		if (n <= 0)
			break;
		got += size_t (n);
	}
	writer.join ();
	double elapsed = seconds (start);
	std::printf ("raw limit: %zu bytes (%d events) in %.4f s = %.0f events/s\n", got, events, elapsed,
	             double (events) / elapsed);
	close (pair[0]);
	close (pair[1]);
}

/** The cost of sendEvent alone: distinct events into the routing queue. */
void sendEventCost (int events)
{
	Node node ("send");
	double best = 1e9;
	for (int round = 0; round < 3; round++)
	{
		Clock::time_point start = Clock::now ();
		for (int i = 0; i < events; i++)
		{
			ParamValueEvent event = parameter (1, 999999, i);
			node.manager.sendEvent (&event, false);
		}
		best = std::min (best, seconds (start));
		node.registry.drain ();
	}
	std::printf ("sendEvent: %.0f ns per event (%d distinct events)\n", best / events * 1e9, events);
}

/** Posting on one connection: the time per event for two counts. */
void postCost ()
{
	LocalNetworkInfo network;
	EndpointRegistry registry;
	ConnectionManager manager (&network, &registry);
	OutgoingTarget target;
	target.address = "127.0.0.1";
	target.tcpPort = 9;
	target.hid = 1;
	manager.addOutgoingConnection (target);
	Connection* connection = manager.getOutgoing ()[0];
	for (int count : {10000, 100000})
	{
		Clock::time_point start = Clock::now ();
		for (int i = 0; i < count; i++)
			connection->post (parameter (1, 2, i));
		double elapsed = seconds (start);
		std::printf ("post on one connection: %d events, %.0f ns per event\n", count, elapsed / count * 1e9);
		connection->getQueue ().clear ();
	}
}

} // namespace

int main ()
{
	const int kEvents = 100000;
	rawLimit (kEvents);
	sendEventCost (kEvents);
	postCost ();
	for (int level : {0, 1})
		nodeToNode (level, kEvents);
	return 0;
}
