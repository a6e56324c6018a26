// The speaker's crossover displays over the blocks of a speaker tree built
// from its definition, and a simulated speaker's change reaching them.

#include "speaker/SpeakerComponent.h"
#include "speaker/SpeakerRootComponent.h"
#include "speaker/blocks/XOverComponent.h"
#include "speaker/blocks/XOverDisplay.h"

#include "InProcessSpeakers.h"

#include "platform/gui/UserControlView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace SimSpeaker;

namespace {

class CrossoverViews: public ::testing::Test
{
protected:
	static void SetUpTestSuite () { ASSERT_TRUE (SpeakerRootComponent::loadComponentDefinitions ()); }
	void SetUp () override
	{
		char name[] = "/tmp/speaker-xover-XXXXXX";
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
};

/** The display behind a view the speaker made. */
XOverDisplay* displayOf (IUnknown* view)
{
	AutoPtr<IUserControlView> v = queryAs<IUserControlView> (view);
	return v ? unknownCast<XOverDisplay> (v->getCallback ()) : nullptr;
}

} // namespace

TEST_F (CrossoverViews, DisplaysShowTheSpeakersCrossoversAndRepaintOnADeviceChange)
{
	InProcessSpeakers sim;
	ASSERT_NE (sim.add ("ZeltJ6/2.0", "SIM-0047", familyImage ("ZeltJ6")), nullptr);
	AutoPtr<SpeakerRootComponent> root (new SpeakerRootComponent (String ("ZeltJ6"), &sim.client.manager,
	                                                              &sim.client.manager.getFileTransferManager ()));
	root->initialize (nullptr);
	root->getSpeaker ()->getNameParam ()->fromString (String (sim.speaker ().getPid ().c_str ()), false);
	root->subscribe (uint32_t (sim.serverId (0)));
	sim.client.manager.setExternalConnectionValue (&sim.speakers[0].pair->first (), int32_t (root->getEndpointId ()));
	ASSERT_TRUE (sim.run ([&] { return sim.speaker ().hasClients (); }));
	idle (sim, *root, 200);
	SpeakerComponent& speaker = *root->getSpeaker ();

	const Rect bounds {0, 0, 200, 80};
	AutoPtr<IUnknown> all (speaker.createView ("XOverDisplay", Variant (), bounds));
	AutoPtr<IUnknown> out3 (speaker.createView ("FilterDisplayOut3", Variant (), bounds));
	AutoPtr<IUnknown> in (speaker.createView ("FilterDisplayIn", Variant (), bounds));
	XOverDisplay* display = displayOf (all);
	ASSERT_NE (display, nullptr);
	ASSERT_NE (displayOf (out3), nullptr);
	ASSERT_NE (displayOf (in), nullptr);
	EXPECT_EQ (display->countSources (), speaker.getOutputCount ());

	ObjectNode* node = &speaker;
	for (const char* name : {"output", "ch3", "xover"})
		node = node ? node->findChild (String (name)) : nullptr;
	XOverComponent* xover3 = node ? unknownCast<XOverComponent> (node->asUnknown ()) : nullptr;
	ASSERT_NE (xover3, nullptr);
	ASSERT_EQ (displayOf (out3)->countSources (), 1);
	EXPECT_EQ (displayOf (out3)->getSource (0), static_cast<IXOverBands*> (xover3));
	EXPECT_EQ (displayOf (in)->countSources (), 1);

	// The definition gave the block its range and its type tables.
	const XOverDisplayRange* range = displayOf (out3)->getSource (0)->getDisplayRange ();
	EXPECT_EQ (range->minLevel, -36.f);
	EXPECT_EQ (range->maxFreq, 20000.f);

	AutoPtr<IView> view = queryAs<IView> (all);
	const int32_t before = view->countInvalidates ();
	sim.speaker ().sendValue ("Speaker/output/ch1/xover/lpffreq", 0.25f, 0);
	idle (sim, *root, 100);
	EXPECT_GT (view->countInvalidates (), before);
	root->unsubscribe (true);
}
