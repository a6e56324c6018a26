// A speaker on this machine, end to end: the simspeaker program in the
// test's own network namespace, found at this machine's first address (a
// local entry, connected through "localhost") or at another of its addresses
// (listed as if on another host).
// Its values change while its connection is broken ("Simulate Errors"); the
// retried connection's report reaches its list item, whose renewed
// subscription brings the device's values, texts included.

#include "MirroringItem.h"

#include "devicenet/ZQNet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

using namespace NetworkListTest;

namespace {

struct Placement
{
	const char* name;
	const char* setUp;    ///< shell commands run in the namespace before the network starts
	const char* tearDown; ///< and after it stopped
	const char* address;  ///< where the speaker is listed
	int32_t kind;         ///< as what: 1 on this machine, 0 as if on another host
};

// Test listings name a placement by its name, not by its bytes.
void PrintTo (const Placement& placement, std::ostream* out)
{
	*out << placement.name;
}

const Placement kPlacements[] = {
	{"first address", "true", "true", "10.250.0.1", 1},
	// Announcements leave by the default route, now through a second link.
	{"second address",
     "ip link add zc2 type veth peer name zc2p && ip addr add 10.249.0.1/24 dev zc2 && ip link set zc2p up && "
     "ip link set zc2 up && ip route replace default dev zc2",
     "ip link del zc2; ip route replace default dev zq0", "10.249.0.1", 0},
};

class LocalSpeaker: public PeerTest,
					public ::testing::WithParamInterface<Placement>
{
protected:
	const char* skipReason () const override { return nullptr; }
	void TearDown () override
	{
		if (manager)
			manager->stopNetwork ();
		program.reset ();
		(void)!std::system (GetParam ().tearDown);
		PeerTest::TearDown ();
	}

	std::unique_ptr<BellNetworkManager> network;
	std::unique_ptr<MirroringManager> manager;
	std::unique_ptr<SimSpeaker::SpeakerProcess> program;
};

} // namespace

TEST_P (LocalSpeaker, ARetriedConnectionRenewsTheSubscriptionAndBringsTheDevicesTexts)
{
	ASSERT_TRUE (SocketTest::insidePrivateNamespace ());
	ASSERT_EQ (std::system (GetParam ().setUp), 0);
	network = std::make_unique<BellNetworkManager> (*ZQGetNetworkManager ());
	manager = std::make_unique<MirroringManager> (*network, *ZQGetFileTransferManager ());
	manager->startNetwork ();
	ASSERT_TRUE (manager->isRunning ());
	program = std::make_unique<SimSpeaker::SpeakerProcess> (
		ZC_SIMSPEAKER, std::vector<std::string> {"--type", "ZeltJ5/1.4", "--pid", "SIM-HERE"});
	ASSERT_EQ (program->readLine (), "ready 1");
	ASSERT_TRUE (runUntil (
		*network, [&] { return !manager->isEmpty (); }, 20));
	auto* item = static_cast<MirroringItem*> (manager->speakerAt (0));
	EXPECT_EQ (ascii (item->getDescription ()->getAddress ()), GetParam ().address);
	EXPECT_EQ (item->getDescription ()->getServerKind (), GetParam ().kind);
	ASSERT_TRUE (runUntil (
		*network, [&] { return item->text ("Speaker/id") == "SIM-HERE"; }, 20));

	ASSERT_EQ (program->command ("keep Speaker/id RENAMED"), std::vector<std::string> {"ok"});
	CommandMsg simulate;
	simulate.category = "Network";
	simulate.name = "Simulate Errors";
	EXPECT_TRUE (manager->interpretCommand (simulate));
	EXPECT_TRUE (runUntil (
		*network, [&] { return item->text ("Speaker/id") == "RENAMED"; }, 20))
		<< "id '" << item->text ("Speaker/id") << "'";
	EXPECT_TRUE (logged (item->log, "onNetworkError 1003"));
}

INSTANTIATE_TEST_SUITE_P (Placements, LocalSpeaker, ::testing::ValuesIn (kPlacements),
                          [] (const ::testing::TestParamInfo<Placement>& info) {
							  std::string name = info.param.name;
							  for (char& c : name)
								  if (c == ' ')
									  c = '_';
							  return name;
						  });
