// A speaker on another host whose link goes away, end to end: the simspeaker
// program runs in a second network namespace (peer-namespace.sh), the server
// list runs on the process's network manager and its network thread, and the
// link is taken down under an open, subscribed connection. The failure
// travels from the network thread through a posted message to the list on
// the loop's thread, as in the program. These run in real time: the waits end
// on what they wait for, or at the next idle pass.

#include "NetworkListHarness.h"
#include "SocketTestSupport.h"
#include "SpeakerProcess.h"
#include "support/EventBell.h"

#include "client/ClientConnection.h"
#include "devicenet/ZQNet.h"
#include "params/IParameter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>

using namespace NetworkListTest;

namespace {

const std::string kPeerScript = ZC_SOURCE_DIR "/tests/support/peer-namespace.sh";

bool logged (const std::vector<std::string>& log, const std::string& line)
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

class KeptAliveManager: public TestNetworkManager
{
public:
	using TestNetworkManager::TestNetworkManager;
	NetworkItem* createItem (ServerDescription* description) override
	{
		if (description == nullptr || description->getCategory () != String ("SPK"))
			return nullptr;
		return new KeptAliveItem (description, network, transfers);
	}
};

/** The longest the test waits for a report before the next idle pass. */
constexpr std::chrono::milliseconds kPassPeriod (10);

class LinkLoss: public ::testing::Test
{
protected:
	void SetUp () override
	{
		if (std::getenv ("ZC_PEER_NAMESPACE") == nullptr)
			GTEST_SKIP () << "runs beside a peer namespace: ctest -R client_link_loss";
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
	std::string folder;
};

} // namespace

TEST_F (LinkLoss, DISABLED_ALinkLostUnderAnOpenConnectionIsShownUntilRescanAll)
{
	ASSERT_TRUE (SocketTest::insidePrivateNamespace ());
	BellNetworkManager network (*ZQGetNetworkManager ());
	KeptAliveManager manager (network, *ZQGetFileTransferManager ());
	manager.startNetwork ();
	ASSERT_TRUE (manager.isRunning ());

	SimSpeaker::SpeakerProcess program (kPeerScript,
	                                    {"--in-peer", ZC_SIMSPEAKER, "--type", "ZeltJ5/1.4", "--pid", "SIM-LINK"});
	ASSERT_EQ (program.readLine (), "ready 1");
	ASSERT_TRUE (runUntil (
		network, [&] { return !manager.isEmpty (); }, 20))
		<< "the speaker is found";
	SpeakerItem* item = manager.speakerAt (0);
	ASSERT_EQ (ascii (item->getDescription ()->getAddress ()), "10.250.0.2");
	ASSERT_TRUE (runUntil (
		network,
		[&] {
			for (const std::string& line : program.command ("log"))
				if (line.rfind ("Subscribe ", 0) == 0)
					return true;
			return false;
		},
		20))
		<< "the speaker hears the subscription over TCP";
	EXPECT_FALSE (manager.hasError ());

	ASSERT_EQ (std::system ((kPeerScript + " --drop-link").c_str ()), 0);
	// The open connection fails once its retransmissions give up: it is tried
	// again, and given up after the retries fail as well.
	ASSERT_TRUE (runUntil (
		network, [&] { return logged (item->log, "onNetworkError 1003"); }, 20));
	EXPECT_TRUE (manager.hasError ());
	std::string hostname = paramText (*item, "hostname");
	EXPECT_NE (hostname.find ("10.250.0.2"), std::string::npos) << hostname;
	std::string message = "Limited or no connectivity to \"ZeltJ5 " + hostname + "\".";
	EXPECT_EQ (ascii (manager.getErrorMessage ()), message);
	Variant hasErrors;
	manager.getProperty (hasErrors, "hasErrors");
	EXPECT_EQ (hasErrors.asInt (-1), 1);
	ASSERT_TRUE (runUntil (
		network, [&] { return logged (item->log, "onNetworkError 1004"); }, 30));
	EXPECT_TRUE (manager.hasError ());

	CommandMsg rescan;
	rescan.category = "Network";
	rescan.name = "Rescan All";
	EXPECT_TRUE (manager.interpretCommand (rescan));
	EXPECT_FALSE (manager.hasError ());
	EXPECT_EQ (ascii (manager.getErrorMessage ()), message) << "the message stays, only the state is cleared";
	EXPECT_EQ (network.count ("rescanServers purge"), 1);
	manager.stopNetwork ();
}
