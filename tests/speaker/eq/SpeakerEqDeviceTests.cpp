// The speaker EQ blocks of a Zelt speaker built from our definitions,
// against a simulated speaker in this process.

#include "speaker/SpeakerRootComponent.h"
#include "speaker/ZeltSpeakerComponent.h"
#include "speaker/eq/SpeakerEqComponents.h"

#include "EqTestSupport.h"
#include "InProcessSpeakers.h"
#include "TestSpeakerAppServices.h"

#include "storage/Storage.h"

#include <cstdlib>
#include <string>

using namespace SimSpeaker;
using namespace eqtest;

namespace {

// Each test gets its own identifier folder and simulated network, and calls connect() first:
// idle() and the tests work on the root component that connect() makes. Time passes on the
// simulation's clock.
class SpeakerEqDevice: public ::testing::Test
{
protected:
	static void SetUpTestSuite ()
	{
		EQComponent::registerClasses ();
		ASSERT_TRUE (SpeakerRootComponent::loadComponentDefinitions ());
	}
	static void TearDownTestSuite () { EQComponent::registerClasses (false); }
	void SetUp () override
	{
		// mkdtemp overwrites the X's in place, so the name has to be a writable array.
		char name[] = "/tmp/speaker-eq-XXXXXX";
		ASSERT_NE (mkdtemp (name), nullptr);
		folder = name;
		ClientConnection::setIdentifierFolder (folder + "/settings");
	}
	void TearDown () override
	{
		// The setting is cleared before the folder it points into is deleted.
		ClientConnection::setIdentifierFolder ("");
		std::string command = "rm -rf '" + folder + "'";
		(void)!system (command.c_str ());
	}

	std::string folder;
	TestSpeakerAppServices services;
	InProcessSpeakers sim;
	// Declared after sim, so it is released first: the component is given pointers to the manager
	// and the file transfer manager inside sim.
	AutoPtr<SpeakerRootComponent> root;

	SpeakerComponent& connect (const char* type, const char* family)
	{
		EXPECT_NE (sim.add (type, "SIM-0049", familyImage (family)), nullptr);
		root = AutoPtr<SpeakerRootComponent> (new SpeakerRootComponent (String (family), &sim.client.manager,
		                                                                &sim.client.manager.getFileTransferManager ()));
		root->initialize (nullptr);
		EXPECT_TRUE (sim.subscribeRoot (*root, 0));
		idle (200);
		return *root->getSpeaker ();
	}
	void idle (int64_t milliseconds)
	{
		// Each round moves the network on, delivers the signals raised so far and only then runs
		// the root's idle pass, so the idle work sees parameters that are up to date.
		const int64_t end = sim.clock.now () + milliseconds;
		while (sim.clock.now () < end)
		{
			sim.step ();
			deliver ();
			root->onIdle ();
		}
	}
	int received (const std::string& path)
	{
		int n = 0;
		// rfind from position 0 tests for a prefix. The space after the path keeps gain1 from
		// counting lines of gain10.
		for (const std::string& line : sim.speaker ().getLog ())
			n += line.rfind ("PV " + path + " ", 0) == 0;
		return n;
	}
};

} // namespace

TEST_F (SpeakerEqDevice, CompositeOverEqAndNotchSignalsTheNotchsChangesAfterTheEqBands)
{
	SpeakerComponent& speaker = connect ("ZeltJ5/1.4", "ZeltJ5");
	auto* eq = unknownCast<ZeltEqComponent> (static_cast<IObject*> (speaker.getEqComponent ()));
	auto* notch = unknownCast<TolvaEqComponent> (static_cast<IObject*> (speaker.getNotchComponent ()));
	ASSERT_NE (eq, nullptr);
	ASSERT_NE (notch, nullptr);
	ObjectNode* node = speaker.findChild (String ("compeq"));
	ASSERT_NE (node, nullptr);
	ASSERT_TRUE (node->canCast (EqCompositeComponent::classRecord));
	auto* composite = static_cast<EqCompositeComponent*> (node);
	EXPECT_EQ (composite->countSources (), 2);
	EXPECT_EQ (composite->getBandCount (), eq->getBandCount () + notch->getBandCount ());
	EXPECT_EQ (eq->getBandCount (), 5);
	EXPECT_FLOAT_EQ (composite->getDisplayRange ().maxFreq, 20000.f);

	AutoPtr<SignalLog> log (new SignalLog);
	addObserverTo (composite->asUnknown (), log->asObserver ());
	composite->attachDisplay (nullptr);
	// 0.25 is a normalized value: on a linear range of -15 to 15 it gives -15 + 0.25 * 30 = -7.5.
	sim.speaker ().sendValue ("Speaker/line/ch1/notch/gain1", 0.25f, 0);
	idle (100);
	EXPECT_NEAR (notch->getBandGain (0), -7.5f, 0.01);
	ASSERT_GE (log->count ("eqBandChanged"), 1);
	// The notch's band 0 follows the EQ's five bands, so the composite reports it as 5 + 0 = 5.
	EXPECT_EQ (log->args.back (), eq->getBandCount ());
	composite->detachDisplay (nullptr);
	removeObserverFrom (composite->asUnknown (), log->asObserver ());
	root->unsubscribe (true);
}

TEST_F (SpeakerEqDevice, StoredSettingsReachTheDeviceInTwoSteps)
{
	SpeakerComponent& speaker = connect ("ZeltJ5/1.4", "ZeltJ5");
	auto* eq = unknownCast<ZeltEqComponent> (static_cast<IObject*> (speaker.getEqComponent ()));
	ASSERT_NE (eq, nullptr);
	IParameter* type = eq->findParameter ("eqtype1");
	IParameter* gain = eq->findParameter ("gain1");
	ASSERT_NE (type, nullptr);
	ASSERT_NE (gain, nullptr);
	type->setValue (Variant (int32_t (1)), false);
	gain->setValue (Variant (6.), false);
	AutoPtr<Attributes> stored (new Attributes);
	ASSERT_TRUE (eq->save (Storage (*stored)));
	type->setValue (Variant (int32_t (0)), false);
	gain->setValue (Variant (0.), false);
	// Lets the overwritten values go out before the log is cleared, so that the counts below cover
	// only what load() causes.
	idle (50);

	sim.speaker ().clearLog ();
	eq->load (Storage (*stored));
	idle (100);
	EXPECT_EQ (received ("Speaker/line/ch1/eq/eqtype1"), 1);
	EXPECT_EQ (received ("Speaker/line/ch1/eq/gain1"), 0);

	// The device adapts the band's Q range to the shelf.
	sim.speaker ().sendRange ("Speaker/line/ch1/eq/q1", 0.5f, 0.3f, 1.25f, 0.7f, 0.7f, "log", "float");
	// A new range for q1 alone is enough to bring back the gain held since load().
	idle (100);
	EXPECT_EQ (received ("Speaker/line/ch1/eq/gain1"), 1);
	EXPECT_NEAR (gain->getValue ().asFloat (), 6., 1e-4);
	root->unsubscribe (true);
}
