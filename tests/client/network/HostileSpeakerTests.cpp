// Two speakers on the network, one of them hostile: the simspeaker program
// twice in the test's own namespace, each on a connection of its own. The
// hostile one writes records whose target ids name endpoints of the client's
// node other than its own client, as the wire lets any device: the link to
// the other speaker, its own link, and the other speaker's client. Nothing
// of it may reach the other speaker or its mirrored tree, while what the
// honest speaker sends, from any of its endpoint ids, still arrives.

#include "MirroringItem.h"

#include "devicenet/ZQNet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace NetworkListTest;

namespace {

class HostileSpeaker: public PeerTest
{
protected:
	const char* skipReason () const override { return nullptr; }
	void SetUp () override
	{
		PeerTest::SetUp ();
		ASSERT_TRUE (SocketTest::insidePrivateNamespace ());
		network = std::make_unique<BellNetworkManager> (*ZQGetNetworkManager ());
		manager = std::make_unique<MirroringManager> (*network, *ZQGetFileTransferManager ());
		manager->startNetwork ();
		ASSERT_TRUE (manager->isRunning ());
		honestProgram = start ("SIM-HONEST");
		hostileProgram = start ("SIM-HOSTILE");
		ASSERT_TRUE (honestProgram && hostileProgram);
		ASSERT_TRUE (runUntil (
			*network, [&] { return (honest = find ("SIM-HONEST")) && (hostile = find ("SIM-HOSTILE")); }, 20));
		ASSERT_TRUE (runUntil (
			*network,
			[&] {
				return honest->text ("Speaker/id") == "SIM-HONEST" && hostile->text ("Speaker/id") == "SIM-HOSTILE";
			},
			20));
	}
	void TearDown () override
	{
		if (manager)
			manager->stopNetwork ();
		honestProgram.reset ();
		hostileProgram.reset ();
		PeerTest::TearDown ();
	}

	static std::unique_ptr<SimSpeaker::SpeakerProcess> start (const char* pid)
	{
		auto program = std::make_unique<SimSpeaker::SpeakerProcess> (
			ZC_SIMSPEAKER, std::vector<std::string> {"--type", "ZeltJ5/1.4", "--pid", pid, "--quiet"});
		if (program->readLine () != "ready 1")
			return nullptr;
		return program;
	}
	MirroringItem* find (const char* pid) const
	{
		for (int32_t i = 0; i < manager->getCollection ().countChildren (); i++)
			if (ascii (manager->speakerAt (i)->getDescription ()->getPid ()) == pid)
				return static_cast<MirroringItem*> (manager->speakerAt (i));
		return nullptr;
	}
	static std::string to (uint32_t target, const std::string& command)
	{
		return "to " + std::to_string (target) + " " + command;
	}
	/** The hostile speaker sends each line, then a temperature to its own
	    client; true once that arrived, and with it everything sent before. */
	bool hostileSends (const std::vector<std::string>& lines)
	{
		for (const std::string& line : lines)
			if (hostileProgram->command (line) != std::vector<std::string> {"ok"})
				return false;
		if (hostileProgram->command ("pv Speaker/amp_temp 0.5") != std::vector<std::string> {"ok"})
			return false;
		return runUntil (
			*network, [&] { return hostile->text ("Speaker/amp_temp") == "60 C"; }, 20);
	}
	/** The client changes a value of the speaker's tree; true once the
	    speaker has it, and with it everything the client's node sent it before. */
	bool reaches (MirroringItem& item, SimSpeaker::SpeakerProcess& program)
	{
		IParameter* mute = item.root->findParameterByPath (String ("Speaker/line/ch1/mute"));
		if (mute == nullptr)
			return false;
		mute->setValue (Variant (int32_t (1)), true);
		return runUntil (
			*network, [&] { return logHas (program, "PV Speaker/line/ch1/mute"); }, 20);
	}
	static bool logHas (SimSpeaker::SpeakerProcess& program, const std::string& start)
	{
		for (const std::string& line : program.command ("log"))
			if (line.rfind (start, 0) == 0)
				return true;
		return false;
	}
	static float positionOf (MirroringItem& item, const char* path)
	{
		IParameter* param = item.root->findParameterByPath (String (path));
		return param ? param->getNormalized () : -1.f;
	}

	std::unique_ptr<BellNetworkManager> network;
	std::unique_ptr<MirroringManager> manager;
	std::unique_ptr<SimSpeaker::SpeakerProcess> honestProgram;
	std::unique_ptr<SimSpeaker::SpeakerProcess> hostileProgram;
	MirroringItem* honest = nullptr;
	MirroringItem* hostile = nullptr;
};

} // namespace

TEST_F (HostileSpeaker, WhatItAddressesToALinkOfTheClientsNodeGoesNowhere)
{
	uint32_t honestLink = honest->getDescription ()->getServerId ();
	uint32_t ownLink = hostile->getDescription ()->getServerId ();
	ASSERT_EQ (honestProgram->command ("clearlog"), std::vector<std::string> {"ok"});
	ASSERT_EQ (hostileProgram->command ("clearlog"), std::vector<std::string> {"ok"});

	ASSERT_TRUE (hostileSends (
		{to (honestLink, "pv Speaker/line/ch1/volume 0.9"), to (ownLink, "pv Speaker/line/ch1/volume 0.8")}));
	ASSERT_TRUE (reaches (*honest, *honestProgram));
	ASSERT_TRUE (reaches (*hostile, *hostileProgram));
	EXPECT_FALSE (logHas (*honestProgram, "PV Speaker/line/ch1/volume")) << "not relayed to the other speaker";
	EXPECT_FALSE (logHas (*hostileProgram, "PV Speaker/line/ch1/volume")) << "nor back to the sender";
}

TEST_F (HostileSpeaker, WhatItAddressesToAnotherSpeakersClientLeavesThatMirrorAlone)
{
	float volume = positionOf (*honest, "Speaker/line/ch1/volume");
	std::string name = honest->text ("Speaker/name");
	uint32_t honestClient = honest->root->getEndpointId ();
	ASSERT_TRUE (hostileSends (
		{to (honestClient, "pv Speaker/line/ch1/volume 0.9"), to (honestClient, "ps Speaker/name HACKED")}));
	EXPECT_FLOAT_EQ (positionOf (*honest, "Speaker/line/ch1/volume"), volume);
	EXPECT_EQ (honest->text ("Speaker/name"), name);

	// The honest speaker is still heard, from its server and from another of its ids.
	ASSERT_EQ (honestProgram->command ("pv Speaker/line/ch1/volume 0.25"), std::vector<std::string> {"ok"});
	EXPECT_TRUE (runUntil (
		*network, [&] { return std::abs (positionOf (*honest, "Speaker/line/ch1/volume") - 0.25f) < 1e-4f; }, 20));
	ASSERT_EQ (honestProgram->command ("foreign 4242"), std::vector<std::string> {"ok"});
	EXPECT_TRUE (runUntil (
		*network, [&] { return std::abs (positionOf (*honest, "Speaker/line/ch1/volume") - 1.f) < 1e-4f; }, 20));
}
