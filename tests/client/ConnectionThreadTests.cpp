// A connection used from two threads: one runs the network manager's ticks,
// where a lost subscription reaches onEvent under the endpoint registry's lock
// and is renewed there (the link refreshed, the Subscribe sent again), while
// the other sends parameter values through the same connection. Two nodes
// joined over loopback TCP, driven by hand; meant to run under ThreadSanitizer
// as well.

#include "ManagerTestSupport.h"
#include "support/EventBell.h"

#include "client/ClientConnection.h"
#include "client/MessageAttributes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

using namespace ManagerTest;

namespace {

/** Counts the messages it is notified of (on the ticking thread only). */
class Target: public Object
{
public:
	int heard = 0;
	void notify (ISubject*, IMessage&) override { heard++; }
};

class TwoThreadConnection: public ClientConnection
{
public:
	explicit TwoThreadConnection (NetworkManager& manager)
	: ClientConnection (String ("Zelt Control"), String ("zelt.control"), &manager, &manager.getFileTransferManager ())
	{}
	AutoPtr<Target> root {new Target};
	int64_t now () override { return ZQ::Clock::now (); }
	Object* findMessageTarget (const String& path) override { return path.isEmpty () ? root.get () : nullptr; }
};

std::vector<uint8_t> bytesOf (const std::string& text)
{
	return std::vector<uint8_t> (text.begin (), text.end ());
}

int countMessages (const ClientEndpoint& server, const char* id)
{
	int n = 0;
	for (const Received& entry : server.of (JsonMessageEvent::kType))
		n += std::string (entry.data.begin (), entry.data.end ()).find (id) != std::string::npos;
	return n;
}

/** run, but the other thread's sends share the loopback with the ticks, so on a
    loaded machine delivery can take longer than the usual rounds: after them,
    passes go on without moving the clock, for up to ten seconds of real time,
    each after a pass of the sending thread (or a millisecond). The bell rings
    after every pass. */
bool runLoaded (ManualClock& clock, std::vector<Node*> nodes, TestSupport::EventBell& passed,
                TestSupport::EventBell& sent, const std::function<bool ()>& done)
{
	if (run (clock, nodes, [&] {
			passed.ring ();
			return done ();
		}))
		return true;
	auto deadline = std::chrono::steady_clock::now () + std::chrono::seconds (10);
	while (std::chrono::steady_clock::now () < deadline)
	{
		uint64_t seen = sent.count ();
		for (Node* node : nodes)
		{
			node->manager.processTick ();
			node->manager.runPass ();
		}
		passed.ring ();
		if (done ())
			return true;
		sent.waitPast (seen, std::chrono::milliseconds (1));
	}
	return false;
}

} // namespace

TEST (ClientConnectionThreads, ALostSubscriptionIsRenewedInsideTheTickWhileAnotherThreadSends)
{
	ASSERT_TRUE (SocketTest::insidePrivateNamespace ());
	char folder[] = "/tmp/zc-renewal-XXXXXX";
	ASSERT_NE (mkdtemp (folder), nullptr);
	ClientConnection::setIdentifierFolder (std::string (folder) + "/settings");
	{
		ManualClock clock;
		Node client ("renewal-client"), device ("renewal-device");
		ASSERT_EQ (client.manager.startup (false), 0);
		ASSERT_EQ (device.manager.startup (false), 0);
		ClientEndpoint server (device.manager, false);
		int32_t serverId = connectByHand (client, device, server);
		ASSERT_NE (serverId, 0);

		TwoThreadConnection connection (client.manager);
		connection.subscribe (uint32_t (serverId));
		ASSERT_TRUE (connection.isLinked ());
		ASSERT_TRUE (run (clock, {&client, &device}, [&] { return countMessages (server, "\"Subscribe\"") == 1; }));
		uint32_t clientProxy = server.of (JsonMessageEvent::kType).back ().a;

		// The ticking thread: each loss goes out from the device, is renewed by
		// the connection inside the client's tick and answered with a Synchronize.
		constexpr int kLosses = 20;
		std::vector<uint8_t> lost = bytesOf ("{\"id\":\"SubscriptionLost\",\"url\":\"\"}");
		std::vector<uint8_t> sync = bytesOf ("{\"id\":\"Synchronize\",\"url\":\"\"}");
		std::atomic<bool> ticking {true};
		std::atomic<int> renewed {0};
		TestSupport::EventBell passed, sending;
		std::thread ticker ([&] {
			for (int i = 0; i < kLosses; i++)
			{
				JsonMessageEvent loss = jsonMessage (uint32_t (server.id), clientProxy, lost);
				device.manager.sendEvent (&loss, false);
				if (!runLoaded (clock, {&client, &device}, passed, sending,
				                [&] { return countMessages (server, "\"Subscribe\"") == i + 2; }))
					break;
				JsonMessageEvent answer = jsonMessage (uint32_t (server.id), clientProxy, sync);
				device.manager.sendEvent (&answer, false);
				if (!runLoaded (clock, {&client, &device}, passed, sending,
				                [&] { return connection.root->heard == i + 1; }))
					break;
				renewed++;
			}
			ticking = false;
			passed.ring ();
		});
		// Meanwhile this thread sends values through the same connection, one
		// while each pass of the ticking thread runs.
		int sent = 0;
		while (ticking)
		{
			uint64_t seen = passed.count ();
			ParamValueEvent value = paramValue (0, 0, "Speaker/line/ch1/volume", float (sent++ % 100) / 100.f);
			connection.send (value);
			sending.ring ();
			passed.waitPast (seen, std::chrono::seconds (1));
		}
		ticker.join ();
		EXPECT_EQ (renewed, kLosses);
		EXPECT_GT (sent, 0);

		ParamValueEvent last = paramValue (0, 0, "Speaker/line/ch1/volume", 0.25f);
		connection.send (last);
		ASSERT_TRUE (runLoaded (clock, {&client, &device}, passed, sending, [&] {
			auto values = server.of (ParamValueEvent::kType);
			return !values.empty () && values.back ().value == 0.25f;
		}));
		EXPECT_EQ (countMessages (server, "\"Subscribe\""), kLosses + 1);
		EXPECT_TRUE (connection.isLinked ());
		EXPECT_EQ (connection.getServerId (), uint32_t (serverId));
		for (uint32_t type : {JsonMessageEvent::kType, ParamValueEvent::kType})
			for (const Received& entry : server.of (type))
				EXPECT_EQ (entry.a, clientProxy) << "every event from the connection's own endpoint";
		connection.unsubscribe (true);
		run (clock, {&client, &device}, [&] { return countMessages (server, "\"Unsubscribe\"") == 1; });
	}
	ClientConnection::setIdentifierFolder ("");
	(void)!std::system ((std::string ("rm -rf '") + folder + "'").c_str ());
}
