// A speaker on another host whose connection fails and comes back, end to
// end: the simspeaker program runs in a second network namespace
// (peer-namespace.sh), its values change while the client cannot hear it,
// and once the connection is made again the client's renewed subscription
// brings the whole tree back to the device's values, texts included. These
// run in real time: the waits end on what they wait for, or at the next idle
// pass.

#include "MirroringItem.h"

#include "devicenet/ZQNet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NetworkListTest;

namespace {

class Reconnect: public PeerTest
{
protected:
	const char* skipReason () const override { return "runs beside a peer namespace: ctest -R client_reconnect"; }
	void TearDown () override
	{
		if (manager)
			manager->stopNetwork ();
		PeerTest::TearDown ();
	}

	/** The speaker of the pid listed and its first Synchronize applied; null after a failure. */
	MirroringItem* startSynchronized (const char* pid)
	{
		network = std::make_unique<BellNetworkManager> (*ZQGetNetworkManager ());
		manager = std::make_unique<MirroringManager> (*network, *ZQGetFileTransferManager ());
		program = startListed (*network, *manager, pid);
		if (!program)
			return nullptr;
		auto* item = static_cast<MirroringItem*> (manager->speakerAt (0));
		if (!runUntil (
				*network, [&] { return item->text ("Speaker/id") == pid; }, 20))
		{
			ADD_FAILURE () << "the first Synchronize does not arrive";
			return nullptr;
		}
		return item;
	}

	std::unique_ptr<BellNetworkManager> network;
	std::unique_ptr<MirroringManager> manager;
	std::unique_ptr<SimSpeaker::SpeakerProcess> program;
};

std::string joined (const std::vector<std::string>& lines)
{
	std::string text;
	for (const std::string& line : lines)
		text += line + "\n";
	return text;
}

} // namespace

TEST_F (Reconnect, DISABLED_AfterTheLinkComesBackTheTreeHoldsTheDevicesValues)
{
	MirroringItem* item = startSynchronized ("SIM-LINK");
	ASSERT_NE (item, nullptr);

	ASSERT_EQ (std::system ((kPeerScript + " --drop-link").c_str ()), 0);
	ASSERT_EQ (program->command ("ps Speaker/id OUTSIDE"), std::vector<std::string> {"ok"});
	ASSERT_EQ (program->command ("pv Speaker/amp_temp 0.5"), std::vector<std::string> {"ok"});
	ASSERT_TRUE (runUntil (
		*network, [&] { return logged (item->log, "onNetworkError 1003"); }, 20));
	ASSERT_EQ (std::system ((kPeerScript + " --raise-link").c_str ()), 0);

	bool synchronized = runUntil (
		*network, [&] { return item->text ("Speaker/id") == "OUTSIDE" && item->text ("Speaker/amp_temp") == "60 C"; },
		20);
	EXPECT_TRUE (synchronized) << "id '" << item->text ("Speaker/id") << "' amp_temp '"
							   << item->text ("Speaker/amp_temp") << "'\nitem:\n"
							   << joined (item->log) << "speaker:\n"
							   << joined (program->command ("log"));
}

TEST_F (Reconnect, DISABLED_AfterASynchronizeCutByTheSpeakerTheTreeHoldsTheDevicesValues)
{
	MirroringItem* item = startSynchronized ("SIM-CUT");
	ASSERT_NE (item, nullptr);

	ASSERT_EQ (program->command ("keep Speaker/id OUTSIDE"), std::vector<std::string> {"ok"});
	ASSERT_EQ (program->command ("cutsync"), std::vector<std::string> {"ok"});
	bool synchronized = runUntil (
		*network, [&] { return item->text ("Speaker/id") == "OUTSIDE"; }, 20);
	EXPECT_TRUE (synchronized) << "id '" << item->text ("Speaker/id") << "'\nitem:\n"
							   << joined (item->log) << "speaker:\n"
							   << joined (program->command ("log"));
}

TEST_F (Reconnect, DISABLED_AfterAGivenUpLinkAndRescanAllTheTreeHoldsTheDevicesValues)
{
	MirroringItem* item = startSynchronized ("SIM-GONE");
	ASSERT_NE (item, nullptr);

	ASSERT_EQ (std::system ((kPeerScript + " --drop-link").c_str ()), 0);
	ASSERT_EQ (program->command ("keep Speaker/id OUTSIDE"), std::vector<std::string> {"ok"});
	ASSERT_TRUE (runUntil (
		*network, [&] { return logged (item->log, "onNetworkError 1004"); }, 30));
	ASSERT_EQ (std::system ((kPeerScript + " --raise-link").c_str ()), 0);
	CommandMsg rescan;
	rescan.category = "Network";
	rescan.name = "Rescan All";
	EXPECT_TRUE (manager->interpretCommand (rescan));
	bool synchronized = runUntil (
		*network,
		[&] {
			auto* now = manager->isEmpty () ? nullptr : static_cast<MirroringItem*> (manager->speakerAt (0));
			return now && now->text ("Speaker/id") == "OUTSIDE";
		},
		20);
	auto* now = manager->isEmpty () ? nullptr : static_cast<MirroringItem*> (manager->speakerAt (0));
	EXPECT_TRUE (synchronized) << "id '" << (now ? now->text ("Speaker/id") : std::string ("-")) << "'\nspeaker:\n"
							   << joined (program->command ("log"));
}
