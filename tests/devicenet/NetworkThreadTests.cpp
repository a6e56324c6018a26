// Two nodes with their network threads running: who is called on which
// thread, and what the nodes see of each other. Run under TSan as well.

#include "ManagerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>

using namespace ManagerTest;

namespace {

/** Records server calls and the threads they came on. */
class ThreadedObserver: public IServerObserver,
						public INetworkErrorListener
{
public:
	// Runs on the manager's network thread while the test thread searches the lists, hence the
	// lock. The name is copied into a string, so nothing here depends on the record after the
	// call.
	void serverAdded (int32_t id, const ServerRecord* record) override
	{
		std::lock_guard<std::mutex> guard (mutex);
		added.push_back ({id, record->name});
		threads.push_back (std::this_thread::get_id ());
	}
	void serverRemoved (int32_t id) override
	{
		std::lock_guard<std::mutex> guard (mutex);
		removed.push_back (id);
		threads.push_back (std::this_thread::get_id ());
	}
	void serverChanged (int32_t) override {}
	void onNetworkError (const NetworkErrorRecord* record) override
	{
		std::lock_guard<std::mutex> guard (mutex);
		errors.push_back (record->code);
		threads.push_back (std::this_thread::get_id ());
	}

	// Answers 0 when the name has not been added yet, which is what the waiting loop tests for.
	int32_t find (const std::string& name)
	{
		std::lock_guard<std::mutex> guard (mutex);
		for (auto& [id, added_name] : added)
			if (added_name == name)
				return id;
		return 0;
	}
	size_t countErrors ()
	{
		std::lock_guard<std::mutex> guard (mutex);
		return errors.size ();
	}

	// Guards the four lists below. Whoever reads them directly must hold it too, as the test does
	// when it goes through threads and errors.
	std::mutex mutex;
	std::vector<std::pair<int32_t, std::string>> added;
	std::vector<int32_t> removed;
	std::vector<uint32_t> errors;
	std::vector<std::thread::id> threads;
};

} // namespace

TEST (NetworkThread, DiscoveredServerGetsAMessageAndEachCallbackRunsOnItsThread)
{
	// This test fails outside the private namespace, where the NetworkInfo tests skip.
	ASSERT_TRUE (SocketTest::insidePrivateNamespace ());
	Node a ("thread-a", false);
	Node b ("thread-b", false);
	ThreadedObserver observer;
	ASSERT_EQ (a.manager.startup (false), 0);
	// Registered before B starts, so B's announcement cannot come too early to be seen. The
	// observer needs a started manager, so the start comes first.
	ASSERT_EQ (a.manager.addServerObserver (&observer), 0);
	ASSERT_EQ (a.manager.addErrorListener (&observer), 0);
	ASSERT_EQ (b.manager.startup (false), 0);
	ClientEndpoint server (b.manager, false);
	ServerRecord record = serverRecord ("Device B");
	ASSERT_EQ (b.manager.openServer (&server.id, &server, &record, 0), 0);

	ASSERT_TRUE (waitFor ([&] { return observer.find ("Device B") != 0; })) << "B's announcement reaches A";
	int32_t serverId = observer.find ("Device B");
	ServerInfo info {};
	info.size = sizeof (info);
	ASSERT_EQ (a.manager.getServerInfo (&info, serverId), 0);
	// Both nodes run on one machine, so the server is remote but on this host.
	EXPECT_EQ (info.kind, ServerInfo::kRemoteOnThisHost);
	EXPECT_EQ (info.tcpPort, b.network.getTcpPort ());

	ClientEndpoint sender (a.manager);
	Bytes message (40000, 'j');
	JsonMessageEvent jm = jsonMessage (uint32_t (sender.id), uint32_t (serverId), message);
	ASSERT_EQ (a.manager.sendEvent (&jm, false), 0);
	// The network threads move the bytes on their own, but events reach endpoints only in
	// processTick, so both nodes are ticked here.
	ASSERT_TRUE (waitFor ([&] {
		a.manager.processTick ();
		b.manager.processTick ();
		return !server.of (JsonMessageEvent::kType).empty ();
	}));
	EXPECT_EQ (server.of (JsonMessageEvent::kType)[0].data, message);
	for (std::thread::id thread : server.threads)
		EXPECT_EQ (thread, std::this_thread::get_id ()) << "endpoints run on the thread of processTick";

	// B goes away: A's connection fails and A's listener hears of it on A's thread.
	ASSERT_EQ (b.manager.closeServer (&server), 0);
	ASSERT_EQ (b.manager.shutdown (), 0);
	// Each round sends a keep-alive, so the connection is in use and its failure comes to light.
	ASSERT_TRUE (waitFor ([&] {
		a.manager.processTick ();
		KeepAliveEvent keepAlive {};
		keepAlive.type = KeepAliveEvent::kType;
		keepAlive.size = sizeof (keepAlive);
		keepAlive.a = uint32_t (sender.id);
		keepAlive.b = uint32_t (serverId);
		a.manager.sendEvent (&keepAlive, false);
		return observer.countErrors () > 0;
	}));
	{
		// A's thread is still running and may add entries, so the lists are read under the lock.
		std::lock_guard<std::mutex> guard (observer.mutex);
		for (std::thread::id thread : observer.threads)
			EXPECT_NE (thread, std::this_thread::get_id ()) << "observers and listeners run on the network thread";
		// Whether the first error is a retry or a final loss depends on timing, so either code
		// will do.
		for (uint32_t code : observer.errors)
			EXPECT_TRUE (code == NetworkErrorRecord::kConnectionRetried || code == NetworkErrorRecord::kConnectionLost)
				<< code;
	}
	// The observer is destroyed before the nodes, so it is taken out first. This has to precede
	// the shutdown, as removing an observer from a stopped manager is refused.
	a.manager.removeErrorListener (&observer);
	a.manager.removeServerObserver (&observer);
	EXPECT_EQ (a.manager.shutdown (), 0);
}

namespace {

/** Reports, kept; the first report of an address change shuts the node down
    from inside the network thread that made it. */
struct StopFromInside
{
	// Set by the test thread and taken by the network thread, hence atomic. Exchanging it for null
	// lets only one report call shutdown.
	static inline std::atomic<NetworkManager*> manager {nullptr};
	static inline std::mutex mutex;
	static inline std::vector<std::string> texts;

	static void report (uint32_t, const char* text)
	{
		{
			// The lock ends with this inner block: a report made during the shutdown comes back
			// into this function and would otherwise block on the same mutex.
			std::lock_guard<std::mutex> guard (mutex);
			texts.push_back (text);
		}
		// 26 is the length of the compared text; the addresses that follow it do not matter.
		if (std::strncmp (text, "IP address change detected", 26) == 0)
			if (NetworkManager* stopping = manager.exchange (nullptr))
				stopping->shutdown ();
	}
	static int count (const std::string& text)
	{
		std::lock_guard<std::mutex> guard (mutex);
		return int (std::count (texts.begin (), texts.end (), text));
	}
};

} // namespace

TEST (NetworkThread, ShutdownFromInsideTheThreadIsReportedAndTheThreadIsWaitedForLater)
{
	ASSERT_TRUE (SocketTest::insidePrivateNamespace ());
	Node node ("self-stop", false);
	// Per interface, re-read every few passes: a new address is seen at once.
	ASSERT_EQ (node.manager.setDiscoveryOptions (0, 0, 1), 0);
	// Period 1 means a refresh at every third tick, 1 + 2.
	node.network.setRefreshPeriod (1);
	StopFromInside::manager = &node.manager;
	ZQSetReportFunction (StopFromInside::report);
	ASSERT_EQ (node.manager.startup (false), 0);
	{
		// The new address causes the report that calls shutdown on the network thread itself. Its
		// removal at the end of the block can no longer do so, because the pointer is null by
		// then.
		SocketTest::ExtraAddress second ("10.251.0.5/24");
		ASSERT_TRUE (second.isAdded ());
		ASSERT_TRUE (waitFor ([&] { return StopFromInside::count ("Process thread terminated!!!") == 1; }));
		EXPECT_TRUE (waitFor ([&] { return !node.manager.isStarted (); }));
	}
	// The next start waits for the old thread; a shutdown from outside joins as usual.
	ASSERT_EQ (node.manager.startup (false), 0);
	EXPECT_EQ (node.manager.shutdown (), 0);
	ZQSetReportFunction (nullptr);
	// Still 1: the shutdown from outside did not add a second report of this kind.
	EXPECT_EQ (StopFromInside::count ("Process thread terminated!!!"), 1);
}
