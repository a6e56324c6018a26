// Linked speakers and the speaker commands end to end: what the model does
// is read back as the values and texts the simulated speakers received.

#include "SimSpeakerTestSupport.h"

#include "speaker/SpeakerLinkManager.h"

#include "platform/gui/AlertBox.h"

#include <gtest/gtest.h>

namespace {

class SimSpeakerLinks: public SimSpeakerModel
{
protected:
	InProcessSpeakers sim;
	std::vector<AutoPtr<SpeakerRootComponent>> roots;

	static constexpr const char* kGain = "Speaker/output/ch1/gain";

	void SetUp () override
	{
		SimSpeakerModel::SetUp ();
		AlertTestHooks::reset ();
	}
	void TearDown () override
	{
		for (AutoPtr<SpeakerRootComponent>& root : roots)
			root->unsubscribe (true);
		roots.clear ();
		SimSpeakerModel::TearDown ();
	}

	/** A simulated speaker whose "id" and "ctrl_id" read as given, connected and synchronized.
	    gainPosition, when not negative, is where its output ch1 gain stands. */
	SpeakerComponent& join (const std::string& identity, const std::string& ctrl, float gainPosition = -1.f)
	{
		DeviceImage image = familyImage ("ZeltJ6");
		image.parameter (image.find ("Speaker/id")).text = identity;
		image.parameter (image.find ("Speaker/ctrl_id")).text = ctrl;
		if (gainPosition >= 0.f)
			image.parameter (image.find (kGain)).position = gainPosition;
		EXPECT_NE (sim.add ("ZeltJ6/2.0", identity, image), nullptr);
		roots.push_back (connect (sim, sim.speakers.size () - 1, "ZeltJ6"));
		settle ();
		return *roots.back ()->getSpeaker ();
	}
	/** Steps the speakers and gives every root its idle passes for the time given. */
	void settle (int64_t milliseconds = 100)
	{
		int64_t end = sim.clock.now () + milliseconds;
		while (sim.clock.now () < end)
		{
			sim.step ();
			while (GetSignalHandler ()->processPending () > 0)
			{}
			for (AutoPtr<SpeakerRootComponent>& root : roots)
				root->onIdle ();
		}
	}
	void clearLogs ()
	{
		for (size_t i = 0; i < sim.speakers.size (); i++)
			sim.speaker (i).clearLog ();
	}
	int received (size_t index, const std::string& prefix) { return countOf (sim.speaker (index).getLog (), prefix); }
	static IParameter* gain (SpeakerComponent& speaker)
	{
		Component* output = speaker.getOutputChannel (0);
		return output ? output->findParameter ("gain") : nullptr;
	}
};

} // namespace

TEST_F (SimSpeakerLinks, AMastersLinkableChangeReachesItsSlavesSpeakersAndLateMembersCatchUp)
{
	SpeakerComponent& a = join ("M", "M");
	SpeakerComponent& b = join ("B", "M");
	join ("C", "M");
	ASSERT_EQ (SpeakerLinkManager::instance ().getGroupSize (&a), 3);
	clearLogs ();

	gain (a)->setValue (Variant (-3.0), true);
	settle ();
	const float position = 0.375f; // -3 dB on -12..+12
	for (size_t i : {0u, 1u, 2u})
	{
		EXPECT_EQ (received (i, std::string ("PV ") + kGain), 1) << i;
		EXPECT_NEAR (receivedPosition (sim.speaker (i), kGain), position, 1e-5) << i;
	}

	// A slave's own change stays with it.
	clearLogs ();
	gain (b)->setValue (Variant (-6.0), true);
	settle ();
	EXPECT_NEAR (receivedPosition (sim.speaker (1), kGain), 0.25, 1e-5);
	EXPECT_EQ (received (0, "PV "), 0);
	EXPECT_EQ (received (2, "PV "), 0);

	// A slave that comes later is sent the master's values.
	join ("D", "M");
	EXPECT_NEAR (receivedPosition (sim.speaker (3), kGain), position, 1e-5);

	// A master that comes later pushes its values to the slave already there.
	join ("S", "N");
	join ("N", "N", 0.125f);
	EXPECT_NEAR (receivedPosition (sim.speaker (4), kGain), 0.125, 1e-5);
}

TEST_F (SimSpeakerLinks, SelectAddAndDissolveWriteTheCtrlIdAtEachSpeaker)
{
	SpeakerComponent& d = join ("D", "");
	SpeakerComponent& e = join ("E", "");
	AutoPtr<Object> itemD (new Object), itemE (new Object);
	services.items = {{itemD, &d}, {itemE, &e}};
	clearLogs ();

	EXPECT_TRUE (d.interpretCommand (command ("Select Slave")));
	EXPECT_TRUE (e.interpretCommand (command ("Add Slave")));
	settle ();
	for (size_t i : {0u, 1u})
		EXPECT_EQ (received (i, "PS Speaker/ctrl_id 'E'"), 1) << i;
	EXPECT_EQ (SpeakerLinkManager::instance ().findMaster (&d), &e);
	EXPECT_FALSE (services.placeable[itemD]);

	clearLogs ();
	EXPECT_TRUE (d.interpretCommand (command ("Dissolve Group")));
	settle ();
	for (size_t i : {0u, 1u})
		EXPECT_EQ (received (i, "PS Speaker/ctrl_id ''"), 1) << i;
	EXPECT_EQ (SpeakerLinkManager::instance ().getGroupSize (&e), 0);
	EXPECT_TRUE (services.placeable[itemD]);
	EXPECT_TRUE (services.placeable[itemE]);
}

TEST_F (SimSpeakerLinks, SpeakerCommandsArriveAsTheSpeakersValues)
{
	SpeakerComponent& speaker = join ("SIM-0010", "");
	const std::string mute = "Speaker/line/ch1/mute";
	for (float expected : {1.f, 0.f})
	{
		EXPECT_TRUE (speaker.interpretCommand (command ("Mute Speaker")));
		settle ();
		EXPECT_EQ (receivedPosition (sim.speaker (), mute), expected);
	}

	// Refused, nothing is sent; agreed, the trigger goes out and the speaker resets.
	clearLogs ();
	AlertTestHooks::queueAnswer (1);
	EXPECT_TRUE (speaker.interpretCommand (command ("Factory Reset")));
	settle ();
	EXPECT_EQ (received (0, "PV Speaker/factory_reset"), 0);
	AlertTestHooks::queueAnswer (0);
	EXPECT_TRUE (speaker.interpretCommand (command ("Factory Reset")));
	settle ();
	EXPECT_EQ (receivedPosition (sim.speaker (), "Speaker/factory_reset"), 1.f);
	EXPECT_EQ (received (0, "factory reset"), 1);

	// Reset EQ sends back the EQ and input-filter values to their defaults and
	// nothing else. Positions read from the speaker map back to values a
	// rounding away from their defaults, so those may be sent again as well.
	UniversalComponent* eq = speaker.getEqComponent ();
	ASSERT_NE (eq, nullptr);
	eq->findParameter ("gain2")->setValue (Variant (3.0), true);
	settle ();
	clearLogs ();
	EXPECT_TRUE (speaker.interpretCommand (command ("Reset EQ")));
	settle ();
	DeviceImage& image = sim.speaker ().getImage ();
	bool gainSent = false;
	for (const std::string& line : sim.speaker ().getLog ())
	{
		if (line.rfind ("PV ", 0) != 0)
			continue;
		std::string path = line.substr (3, line.find (' ', 3) - 3);
		gainSent |= path == "Speaker/line/ch1/eq/gain2";
		EXPECT_TRUE (path.rfind ("Speaker/line/ch1/eq/", 0) == 0 ||
		             path.rfind ("Speaker/line/ch1/inputfilters/", 0) == 0 || path.rfind ("Speaker/remote_", 0) == 0)
			<< path;
		int32_t index = image.find (path);
		ASSERT_GE (index, 0) << path;
		EXPECT_NEAR (receivedPosition (sim.speaker (), path), image.parameter (index).defaultPosition, 1e-5) << path;
	}
	EXPECT_TRUE (gainSent);

	// Elastic beyond the top holds the volume at its top.
	IParameter* elastic = speaker.getElasticParam ();
	elastic->setValue (Variant (20.0), true);
	settle ();
	EXPECT_NEAR (receivedPosition (sim.speaker (), "Speaker/line/ch1/volume"), 1.0, 1e-5);
	EXPECT_FLOAT_EQ (elastic->getValue ().asFloat32 (), 20.f);
}

TEST_F (SimSpeakerLinks, LongIdsAndTwoMastersOfOneIdStayBounded)
{
	// Ids of 255 bytes link and travel whole.
	const std::string longMaster (255, 'L');
	SpeakerComponent& master = join (longMaster, longMaster);
	join (std::string (254, 'S') + "1", longMaster);
	EXPECT_EQ (SpeakerLinkManager::instance ().getGroupSize (&master), 2);
	SpeakerComponent& other = join (std::string (255, 'O'), "");
	clearLogs ();
	EXPECT_TRUE (other.interpretCommand (command ("Select Slave")));
	EXPECT_TRUE (master.interpretCommand (command ("Add Slave")));
	settle ();
	EXPECT_EQ (received (2, "PS Speaker/ctrl_id '" + longMaster + "'"), 1);

	// Two speakers claim "T" as master: one change reaches each member once.
	SpeakerComponent& first = join ("T", "T");
	join ("T", "T");
	SpeakerComponent& slave = join ("U", "T");
	SpeakerComponent* chosen = SpeakerLinkManager::instance ().findMaster (&slave);
	EXPECT_TRUE (chosen == &first || chosen == roots[4]->getSpeaker ());
	clearLogs ();
	gain (first)->setValue (Variant (-3.0), true);
	settle ();
	for (size_t i : {3u, 4u, 5u})
		EXPECT_LE (received (i, std::string ("PV ") + kGain), 1) << i;
	EXPECT_EQ (received (3, std::string ("PV ") + kGain), 1);
}
