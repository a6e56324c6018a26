#pragma once
// The server list against the simspeaker program in a second network
// namespace (peer-namespace.sh), in real time: a network manager whose
// reports ring a bell, so that a test's wait ends when they come, and list
// items that keep their speakers' connections alive on every idle pass, as
// the program's speaker list items do through their roots.

#include "NetworkListHarness.h"
#include "SocketTestSupport.h"
#include "SpeakerProcess.h"
#include "support/EventBell.h"

#include "client/ClientConnection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace NetworkListTest {

inline const std::string kPeerScript = ZC_SOURCE_DIR "/tests/support/peer-namespace.sh";

inline bool logged (const std::vector<std::string>& log, const std::string& line)
{
	return std::find (log.begin (), log.end (), line) != log.end ();
}

/** Passes the network manager's server and error reports on, and rings the
    bell on every one of them, so that the test's wait ends when they come. */
class BellNetworkManager: public RecordingNetworkManager
{
public:
	using RecordingNetworkManager::RecordingNetworkManager;
	TestSupport::EventBell bell;

	int32_t addServerObserver (IServerObserver* o) override
	{
		observer.target = o;
		return RecordingNetworkManager::addServerObserver (&observer);
	}
	int32_t removeServerObserver (IServerObserver*) override
	{
		return RecordingNetworkManager::removeServerObserver (&observer);
	}
	int32_t addErrorListener (INetworkErrorListener* l) override
	{
		errors.target = l;
		return RecordingNetworkManager::addErrorListener (&errors);
	}
	int32_t removeErrorListener (INetworkErrorListener*) override
	{
		return RecordingNetworkManager::removeErrorListener (&errors);
	}

private:
	struct Observer: IServerObserver
	{
		explicit Observer (TestSupport::EventBell& bell)
		: bell (bell)
		{}
		void serverAdded (int32_t id, const ServerRecord* record) override
		{
			target->serverAdded (id, record);
			bell.ring ();
		}
		void serverRemoved (int32_t id) override
		{
			target->serverRemoved (id);
			bell.ring ();
		}
		void serverChanged (int32_t id) override
		{
			target->serverChanged (id);
			bell.ring ();
		}
		TestSupport::EventBell& bell;
		IServerObserver* target = nullptr;
	} observer {bell};
	struct Errors: INetworkErrorListener
	{
		explicit Errors (TestSupport::EventBell& bell)
		: bell (bell)
		{}
		void onNetworkError (const NetworkErrorRecord* record) override
		{
			target->onNetworkError (record);
			bell.ring ();
		}
		TestSupport::EventBell& bell;
		INetworkErrorListener* target = nullptr;
	} errors {bell};
};

/** A list item that keeps its speaker's connection alive on every idle pass,
    as the program's speaker list item does through its root. */
class KeptAliveItem: public SpeakerItem
{
public:
	using SpeakerItem::SpeakerItem;
	void onIdle () override { root->onIdle (); }
};

/** A speaker list whose speakers are listed as items of the test's own
    class (made from a description, the network and the transfers). */
template<class Item>
class SpeakerListManager: public TestNetworkManager
{
public:
	using TestNetworkManager::TestNetworkManager;
	NetworkItem* createItem (ServerDescription* description) override
	{
		if (description == nullptr || description->getCategory () != String ("SPK"))
			return nullptr;
		return new Item (description, network, transfers);
	}
};

using KeptAliveManager = SpeakerListManager<KeptAliveItem>;

/** The longest the test waits for a report before the next idle pass. */
constexpr std::chrono::milliseconds kPassPeriod (10);

/** A test beside the peer namespace, with the device identifier in a folder of its own. */
class PeerTest: public ::testing::Test
{
protected:
	/** Why the test skips when it runs outside its CTest entry; null for a
	    test that needs no peer namespace. */
	virtual const char* skipReason () const = 0;

	void SetUp () override
	{
		if (skipReason () && std::getenv ("ZC_PEER_NAMESPACE") == nullptr)
			GTEST_SKIP () << skipReason ();
		char path[] = "/tmp/zc-linkloss-XXXXXX";
		folder = mkdtemp (path);
		ClientConnection::setIdentifierFolder (folder + "/settings");
	}
	void TearDown () override
	{
		if (folder.empty ())
			return;
		ClientConnection::setIdentifierFolder ("");
		std::string command = "rm -rf '" + folder + "'";
		(void)!system (command.c_str ());
	}

	/** Idle passes until done, each after the next report or the pass period. */
	static bool runUntil (BellNetworkManager& network, const std::function<bool ()>& done, int seconds)
	{
		auto deadline = std::chrono::steady_clock::now () + std::chrono::seconds (seconds);
		while (std::chrono::steady_clock::now () < deadline)
		{
			uint64_t seen = network.bell.count ();
			pass ();
			if (done ())
				return true;
			network.bell.waitPast (seen, kPassPeriod);
		}
		return false;
	}
	/** Starts the network and the simspeaker program playing one speaker of
	    the pid in the peer; the program once the list shows its speaker,
	    else null after a failure. */
	static std::unique_ptr<SimSpeaker::SpeakerProcess> startListed (BellNetworkManager& network,
	                                                                TestNetworkManager& manager, const char* pid)
	{
		EXPECT_TRUE (SocketTest::insidePrivateNamespace ());
		manager.startNetwork ();
		if (!manager.isRunning ())
		{
			ADD_FAILURE () << "the network does not start";
			return nullptr;
		}
		auto program = std::make_unique<SimSpeaker::SpeakerProcess> (
			kPeerScript, std::vector<std::string> {"--in-peer", ZC_SIMSPEAKER, "--type", "ZeltJ5/1.4", "--pid", pid});
		if (program->readLine () != "ready 1")
		{
			ADD_FAILURE () << "the speaker program does not start";
			return nullptr;
		}
		if (!runUntil (
				network, [&] { return !manager.isEmpty (); }, 20))
		{
			ADD_FAILURE () << "the speaker is not found";
			return nullptr;
		}
		return program;
	}

	std::string folder;
};

} // namespace NetworkListTest
