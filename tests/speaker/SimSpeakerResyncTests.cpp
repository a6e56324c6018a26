// A speaker renamed while its client could not hear it: the renewed
// subscription brings the device's id into the mirrored tree, while the title
// that the speaker list wrote from the announcement stays as it was and is
// never sent to the device.

#include "SimSpeakerTestSupport.h"

namespace {

class SimSpeakerResync: public SimSpeakerModel
{};

std::string textOf (IParameter* param)
{
	String text;
	if (param)
		param->getString (text);
	return MutableCString (text, TextEncoding::kUTF8).str ();
}

} // namespace

TEST_F (SimSpeakerResync, ARenamedDevicesIdArrivesWithTheRenewedSubscriptionAndTheTitleStaysTheAnnouncedOne)
{
	InProcessSpeakers sim;
	ASSERT_NE (sim.add ("ZeltJ5/1.4", "SIM-0001", familyImage ("ZeltJ5")), nullptr);
	AutoPtr<SpeakerRootComponent> root = connect (sim, 0, "ZeltJ5");
	SpeakerComponent& speaker = *root->getSpeaker ();
	int32_t index = sim.speaker ().getImage ().find ("Speaker/id");
	ASSERT_GE (index, 0);
	sim.speaker ().getImage ().parameter (index).text = "RENAMED";
	sim.speaker ().clearLog ();

	root->onConnectionMessage (1003);
	idle (sim, *root, 300);
	ASSERT_EQ (countOf (sim.speaker ().getLog (), "Subscribe"), 1);
	EXPECT_EQ (textOf (root->findParameterByPath (String ("Speaker/id"))), "RENAMED");
	EXPECT_EQ (MutableCString (speaker.getPersistentID ()).str (), std::string ("RENAMED"));
	EXPECT_EQ (textOf (speaker.getNameParam ()), "SIM-0001");
	EXPECT_EQ (countOf (sim.speaker ().getLog (), "PS Speaker/id"), 0);
	root->unsubscribe (true);
}
