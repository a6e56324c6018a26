// A speaker on another host whose link goes away, end to end: the simspeaker
// program runs in a second network namespace (peer-namespace.sh), the server
// list runs on the process's network manager and its network thread, and the
// link is taken down under an open, subscribed connection. The failure
// travels from the network thread through a posted message to the list on
// the loop's thread, as in the program. These run in real time: the waits end
// on what they wait for, or at the next idle pass.

#include "PeerHarness.h"

#include "devicenet/ZQNet.h"
#include "params/IParameter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace NetworkListTest;

namespace {

class LinkLoss: public PeerTest
{
protected:
	const char* skipReason () const override { return "runs beside a peer namespace: ctest -R client_link_loss"; }
};

} // namespace

TEST_F (LinkLoss, DISABLED_ALinkLostUnderAnOpenConnectionIsShownUntilRescanAll)
{
	BellNetworkManager network (*ZQGetNetworkManager ());
	KeptAliveManager manager (network, *ZQGetFileTransferManager ());
	std::unique_ptr<SimSpeaker::SpeakerProcess> started = startListed (network, manager, "SIM-LINK");
	ASSERT_TRUE (started);
	SimSpeaker::SpeakerProcess& program = *started;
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
