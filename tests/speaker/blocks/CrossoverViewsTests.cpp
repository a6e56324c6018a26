// The speaker's crossover displays over the blocks of a speaker tree built
// from its definition, and a simulated speaker's change reaching them.

#include "speaker/SpeakerComponent.h"
#include "speaker/SpeakerRootComponent.h"
#include "speaker/blocks/XOverComponent.h"
#include "speaker/blocks/XOverDisplay.h"

#include "../SimSpeakerTestSupport.h"

#include "params/IParameter.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/UserControlView.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

/** The simulated-speaker fixture, for the crossover displays of a ZeltJ6. */
class CrossoverViews: public SimSpeakerModel
{
protected:
	static AutoPtr<SpeakerRootComponent> connect (InProcessSpeakers& sim)
	{
		return SimSpeakerModel::connect (sim, 0, "ZeltJ6");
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
	AutoPtr<SpeakerRootComponent> root = connect (sim);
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

TEST_F (CrossoverViews, OutputBlocksCopyPasteAndTheirPregainAlias)
{
	InProcessSpeakers sim;
	ASSERT_NE (sim.add ("ZeltJ6/2.0", "SIM-0047", familyImage ("ZeltJ6")), nullptr);
	AutoPtr<SpeakerRootComponent> root = connect (sim);
	SpeakerComponent& speaker = *root->getSpeaker ();
	// Output ch2's pre-gain alias stands for the input's tag-101 parameter
	// and is stored with the output block.
	Component* output2 = speaker.getOutputChannel (1);
	IParameter* pregain = speaker.getInputChannel () ? speaker.getInputChannel ()->getParameterByTag (101) : nullptr;
	ASSERT_NE (output2, nullptr);
	ASSERT_NE (pregain, nullptr);
	IParameter* alias = output2->findParameter ("pregainAlias");
	ASSERT_NE (alias, nullptr);
	EXPECT_TRUE (alias->hasFlag (IParameter::kStorable));
	pregain->setValue (pregain->getMax (), false);
	EXPECT_EQ (alias->getValue (), pregain->getValue ());
	pregain->setValue (pregain->getMin (), false);
	EXPECT_EQ (alias->getValue (), pregain->getValue ());

	// Copy output ch1, paste into ch2: the speaker hears exactly the storable
	// values of ch2 that differed from ch1's.
	auto* ch1 = unknownCast<UniversalComponent> (speaker.getOutputChannel (0)->asUnknown ());
	auto* ch2 = unknownCast<UniversalComponent> (output2->asUnknown ());
	ASSERT_TRUE (ch1 && ch2);
	ch1->findParameterByPath (String ("xover/lpffreq"))->setValue (Variant (5000.), true);
	ch1->findParameterByPath (String ("xover/hpftype"))->setValue (Variant (int32_t (2)), true);
	idle (sim, *root, 50);
	std::set<std::string> expected;
	std::function<void (UniversalComponent&, UniversalComponent&)> differing = [&] (UniversalComponent& a,
	                                                                                UniversalComponent& b) {
		for (int32_t i = 0; i < b.countParameters (); i++)
		{
			IParameter* param = b.getParameterAt (i);
			IParameter* source = a.findParameter (param->getName ());
			if (param->hasFlag (IParameter::kStorable) && source && source->getValue () != param->getValue ())
			{
				// The pre-gain alias reaches the device as the input's parameter it stands for.
				String path;
				if (param == alias)
					unknownCast<UniversalComponent> (speaker.getInputChannel ()->asUnknown ())
						->makeParamPath (path, pregain);
				else
					b.makeParamPath (path, param);
				expected.insert (std::string (MutableCString (path).str ()));
			}
		}
		for (int32_t i = 0; i < b.countChildren (); i++)
		{
			auto* child = unknownCast<UniversalComponent> (b.getChild (i));
			ObjectNode* other = a.findChild (b.getChild (i)->getName ());
			auto* peer = other ? unknownCast<UniversalComponent> (other->asUnknown ()) : nullptr;
			if (child && peer)
				differing (*peer, *child);
		}
	};
	differing (*ch1, *ch2);
	EXPECT_FALSE (expected.empty ());
	sim.speaker ().clearLog ();
	GetClipboard ()->reset ();
	ch1->findParameter ("devPresetCopy")->setValue (Variant (int32_t (1)), true);
	ch2->findParameter ("devPresetPaste")->setValue (Variant (int32_t (1)), true);
	idle (sim, *root, 100);
	std::set<std::string> heard;
	for (const std::string& line : sim.speaker ().getLog ())
		if (line.rfind ("PV ", 0) == 0)
			heard.insert (line.substr (3, line.find (' ', 3) - 3));
	std::set<std::string> expectedOnDevice;
	for (const std::string& path : expected)
		expectedOnDevice.insert ("Speaker/" + path);
	EXPECT_EQ (heard.size (), expected.size ());
	for (const std::string& path : heard)
		EXPECT_TRUE (expected.count (path) || expectedOnDevice.count (path)) << path;
	GetClipboard ()->reset ();
	root->unsubscribe (true);
}
