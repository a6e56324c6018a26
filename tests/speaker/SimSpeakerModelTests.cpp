// Speaker roots against simulated speakers in this process: subscription
// with the meter streams, synchronization, commands read back as the values
// the speaker received, and the meter stream driving the speaker's meters.

#include "speaker/SpeakerRootComponent.h"
#include "speaker/ZeltSpeakerComponent.h"

#include "InProcessSpeakers.h"
#include "TestSpeakerAppServices.h"

#include "core/values/Variant.h"
#include "params/IParameter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

using namespace SimSpeaker;

namespace {

class SimSpeakerModel: public ::testing::Test
{
protected:
	static void SetUpTestSuite () { ASSERT_TRUE (SpeakerRootComponent::loadComponentDefinitions ()); }
	void SetUp () override
	{
		char name[] = "/tmp/speaker-model-XXXXXX";
		ASSERT_NE (mkdtemp (name), nullptr);
		folder = name;
		ClientConnection::setIdentifierFolder (folder + "/settings");
	}
	void TearDown () override
	{
		ClientConnection::setIdentifierFolder ("");
		std::string command = "rm -rf '" + folder + "'";
		(void)!system (command.c_str ());
	}

	std::string folder;
	TestSpeakerAppServices services;

	/** A root for the simulated speaker at index, subscribed and synchronized. */
	static AutoPtr<SpeakerRootComponent> connect (InProcessSpeakers& sim, size_t index, const char* type)
	{
		AutoPtr<SpeakerRootComponent> root (new SpeakerRootComponent (String (type), &sim.client.manager,
		                                                              &sim.client.manager.getFileTransferManager ()));
		root->initialize (nullptr);
		root->getSpeaker ()->getNameParam ()->fromString (String (sim.speaker (index).getPid ().c_str ()), false);
		root->subscribe (uint32_t (sim.serverId (index)));
		sim.client.manager.setExternalConnectionValue (&sim.speakers[index].pair->first (),
		                                               int32_t (root->getEndpointId ()));
		EXPECT_TRUE (sim.run ([&] { return sim.speaker (index).hasClients (); }));
		idle (sim, *root, 200);
		return root;
	}
	/** Steps the speakers and gives the root its idle passes for the time given. */
	static void idle (InProcessSpeakers& sim, SpeakerRootComponent& root, int64_t milliseconds)
	{
		int64_t end = sim.clock.now () + milliseconds;
		while (sim.clock.now () < end)
		{
			sim.step ();
			while (GetSignalHandler ()->processPending () > 0)
			{}
			root.onIdle ();
		}
	}
	/** The position the speaker last received for the path. */
	static float receivedPosition (SimulatedSpeaker& speaker, const std::string& path)
	{
		float position = -1.f;
		for (const std::string& line : speaker.getLog ())
			if (line.rfind ("PV " + path + " ", 0) == 0)
				position = std::strtof (line.c_str () + 4 + path.size (), nullptr);
		return position;
	}
	static int countOf (const std::vector<std::string>& log, const std::string& prefix)
	{
		int n = 0;
		for (const std::string& line : log)
			n += line.rfind (prefix, 0) == 0;
		return n;
	}
	static CommandMsg command (const char* name)
	{
		CommandMsg message;
		message.category = "Speaker";
		message.name = name;
		return message;
	}
};

} // namespace

TEST_F (SimSpeakerModel, SubscribesForTheMetersSynchronizesAndRenewsOnlyALostSubscription)
{
	InProcessSpeakers sim;
	ASSERT_NE (sim.add ("ZeltJ5/1.4", "SIM-0001", familyImage ("ZeltJ5")), nullptr);
	AutoPtr<SpeakerRootComponent> root = connect (sim, 0, "ZeltJ5");
	SpeakerComponent& speaker = *root->getSpeaker ();
	EXPECT_EQ (sim.speaker ().getLastSubscribe ().textOf ("clientOptions"), "levl redu");
	EXPECT_EQ (sim.speaker ().getMeters (uint32_t (sim.speakers[0].clientProxy)).size (), 2u);
	ASSERT_NE (speaker.getVolumeParam (), nullptr);
	EXPECT_NEAR (speaker.getVolumeParam ()->getValue ().asFloat (), 0.0, 1e-4);
	String pid;
	speaker.getNameParam ()->getString (pid);
	EXPECT_TRUE (pid == String ("SIM-0001"));

	sim.speaker ().clearLog ();
	for (int32_t code : {1004, 1005})
		root->onConnectionMessage (code);
	idle (sim, *root, 100);
	EXPECT_EQ (countOf (sim.speaker ().getLog (), "Subscribe"), 0);
	root->onConnectionMessage (1003);
	idle (sim, *root, 100);
	EXPECT_EQ (countOf (sim.speaker ().getLog (), "Subscribe"), 1);
	root->unsubscribe (true);
}

TEST_F (SimSpeakerModel, StepsAndUnityArriveAsTheSpeakersValues)
{
	InProcessSpeakers sim;
	ASSERT_NE (sim.add ("ZeltJ6/2.0", "SIM-0002", familyImage ("ZeltJ6")), nullptr);
	AutoPtr<SpeakerRootComponent> root = connect (sim, 0, "ZeltJ6");
	SpeakerComponent& speaker = *root->getSpeaker ();
	IParameter* volume = speaker.getVolumeParam ();
	ASSERT_NE (volume, nullptr);
	const std::string path = "Speaker/line/ch1/volume";
	struct Case
	{
		double from;
		const char* command;
		double to;
	};
	for (Case test : {Case {2.34, "Increase Volume", 2.4}, Case {-2.34, "Decrease Volume", -2.4},
	                  Case {-3.0, "Increase Volume", -2.9}, Case {5.0, "Volume Unity", 0.0}})
	{
		volume->setValue (Variant (test.from), false);
		EXPECT_TRUE (speaker.interpretCommand (command (test.command)));
		idle (sim, *root, 50);
		EXPECT_NEAR (receivedPosition (sim.speaker (), path), volume->valueToNormalized (Variant (test.to)), 1e-5)
			<< test.command << " from " << test.from;
	}
	// Unity on the -80..+10 dB range.
	EXPECT_NEAR (receivedPosition (sim.speaker (), path), 0.8888889, 1e-5);
	root->unsubscribe (true);
}

TEST_F (SimSpeakerModel, TheMeterStreamMovesTheMeterAndItRestsWhenTheSpeakerGoes)
{
	InProcessSpeakers sim;
	ASSERT_NE (sim.add ("ZeltJ5/1.4", "SIM-0003", familyImage ("ZeltJ5")), nullptr);
	ASSERT_NE (sim.add ("KV2/1.0", "SIM-0004", familyImage ("KV2")), nullptr);
	AutoPtr<SpeakerRootComponent> zelt = connect (sim, 0, "ZeltJ5");
	AutoPtr<SpeakerRootComponent> kv = connect (sim, 1, "KV2");
	bool moved = false;
	for (int i = 0; i < 100 && !moved; i++)
	{
		idle (sim, *zelt, 10);
		kv->onIdle ();
		moved = zelt->getSpeaker ()->getMeterParam ()->getValue ().asFloat () > 0.;
	}
	EXPECT_TRUE (moved);
	zelt->unsubscribe (true);
	idle (sim, *zelt, 2000);
	EXPECT_EQ (zelt->getSpeaker ()->getMeterParam ()->getValue ().asFloat (), 0.);
	kv->unsubscribe (true);
}
