// Speaker roots against simulated speakers in this process: subscription
// with the meter streams, synchronization, commands read back as the values
// the speaker received, and the meter stream driving the speaker's meters.

#include "SimSpeakerTestSupport.h"

// These tests run a real speaker root against simulated speakers and compare what the root does
// with what the speaker logged. Time passes only through idle(), which steps the simulation,
// delivers pending signals and calls the root's onIdle, so a check on the log or a meter needs an
// idle() after the action. Each test ends by unsubscribing its roots.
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
	// Neither code may lead to a new Subscribe; 1003 below does, exactly once.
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
	// A step goes to the next tenth in its direction: 2.34 rises to 2.4, not 2.44, while -3.0
	// already stands on a tenth and moves a whole one to -2.9.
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
	// Waits at most 100 passes of 10 ms and stops at the first level above zero.
	for (int i = 0; i < 100 && !moved; i++)
	{
		idle (sim, *zelt, 10);
		// idle() serves only the root it is given, so the second root needs its own pass.
		kv->onIdle ();
		moved = zelt->getSpeaker ()->getMeterParam ()->getValue ().asFloat () > 0.;
	}
	EXPECT_TRUE (moved);
	zelt->unsubscribe (true);
	idle (sim, *zelt, 2000);
	// The comparison is exact: the meter must come fully to rest, not just fall low.
	EXPECT_EQ (zelt->getSpeaker ()->getMeterParam ()->getValue ().asFloat (), 0.);
	kv->unsubscribe (true);
}
