// The group settings and the speaker clipboard against simulated speakers in
// this process: what each device receives, read from its log.

#include "speaker/SpeakerRootComponent.h"
#include "speaker/ZeltSpeakerComponent.h"
#include "speaker/settings/SpeakerClipboardItem.h"

#include "InProcessSpeakers.h"
#include "TestSpeakerRoom.h"

#include "core/values/Variant.h"
#include "params/IParameter.h"
#include "platform/gui/AlertBox.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/Gui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace SimSpeaker;

namespace {

class SimGroupSettings: public ::testing::Test
{
protected:
	static void SetUpTestSuite () { ASSERT_TRUE (SpeakerRootComponent::loadComponentDefinitions ()); }
	void SetUp () override
	{
		char name[] = "/tmp/speaker-group-XXXXXX";
		ASSERT_NE (mkdtemp (name), nullptr);
		folder = name;
		ClientConnection::setIdentifierFolder (folder + "/settings");
	}
	void TearDown () override
	{
		GetClipboard ()->reset ();
		ClientConnection::setIdentifierFolder ("");
		std::string command = "rm -rf '" + folder + "'";
		(void)!system (command.c_str ());
	}

	std::string folder;
	TestRoomServices services;
	InProcessSpeakers sim;
	std::vector<AutoPtr<SpeakerRootComponent>> roots;

	SpeakerComponent& connect (const char* pid)
	{
		size_t index = sim.speakers.size ();
		EXPECT_NE (sim.add ("ZeltJ6/2.0", pid, familyImage ("ZeltJ6")), nullptr);
		AutoPtr<SpeakerRootComponent> root (new SpeakerRootComponent (String ("ZeltJ6"), &sim.client.manager,
		                                                              &sim.client.manager.getFileTransferManager ()));
		root->initialize (nullptr);
		root->getSpeaker ()->getNameParam ()->fromString (String (pid), false);
		EXPECT_TRUE (sim.subscribeRoot (*root, index));
		roots.push_back (root);
		idle (200);
		return *root->getSpeaker ();
	}
	/** Steps the speakers, the roots and the GUI's idle pass for the time given. */
	void idle (int64_t milliseconds)
	{
		int64_t end = sim.clock.now () + milliseconds;
		while (sim.clock.now () < end)
		{
			sim.step ();
			GetGUI ()->runPass ();
			while (GetSignalHandler ()->processPending () > 0)
			{}
			for (auto& root : roots)
				root->onIdle ();
		}
	}
	static std::vector<std::string> linesFor (SimulatedSpeaker& speaker, const std::string& prefix)
	{
		std::vector<std::string> lines;
		for (const std::string& line : speaker.getLog ())
			if (line.rfind (prefix, 0) == 0)
				lines.push_back (line);
		return lines;
	}
	static std::string path (const char* text) { return std::string (text); }
	/** The program shows the speaker's parameter where its device holds it. */
	static void expectShownAsHeld (SpeakerComponent& speaker, SimulatedSpeaker& device, const char* path)
	{
		IParameter* param = speaker.findParameterByPath (String (path));
		int32_t index = device.getImage ().find (std::string ("Speaker/") + path);
		ASSERT_TRUE (param != nullptr && index >= 0) << path;
		EXPECT_NEAR (param->getNormalized (), device.getImage ().parameter (index).position, 1e-4) << path;
	}
	static double valueOf (UniversalComponent& component, const char* path)
	{
		IParameter* param = component.findParameterByPath (String (path));
		EXPECT_NE (param, nullptr) << path;
		return param ? param->getValue ().asFloat () : -1.0;
	}
	static CommandMsg edit (const char* name, bool checkOnly = false)
	{
		CommandMsg message;
		message.category = "Edit";
		message.name = name;
		message.checkOnly = checkOnly;
		return message;
	}
};

} // namespace

TEST_F (SimGroupSettings, APlacedSpeakerIsResetThenReceivesTheGroupSettingsAndItsOldName)
{
	SpeakerComponent& a = connect ("SIM-0101");
	a.getParameterByTag (20)->fromString (String ("Stage Left"), true);
	idle (100);
	AutoPtr<TestSpeakerRoom> room (new TestSpeakerRoom);
	services.rooms.push_back (room);
	GroupSettingsComponent& group = room->getGroup ();
	group.findParameterByPath (String ("line/ch1/eq/gain2"))->setValue (Variant (4.0), false);
	idle (10);

	sim.speaker (0).clearLog ();
	room->place (a);
	idle (40);
	std::vector<std::string> resets = linesFor (sim.speaker (0), "PV Speaker/factory_reset ");
	ASSERT_EQ (resets.size (), 1u);
	EXPECT_EQ (resets[0].rfind ("PV Speaker/factory_reset 1", 0), 0u) << resets[0];
	EXPECT_TRUE (linesFor (sim.speaker (0), "PV Speaker/line/ch1/eq/gain2").empty ());

	idle (700);
	EXPECT_FALSE (linesFor (sim.speaker (0), "PV Speaker/line/ch1/eq/gain2").empty ());
	EXPECT_NEAR (valueOf (a, "line/ch1/eq/gain2"), 4.0, 1e-3);
	std::vector<std::string> names = linesFor (sim.speaker (0), "PS Speaker/name ");
	ASSERT_FALSE (names.empty ());
	EXPECT_EQ (names.back (), "PS Speaker/name 'Stage Left'");
	EXPECT_TRUE (linesFor (sim.speaker (0), "PS Speaker/ctrl_id").empty ());
	EXPECT_TRUE (linesFor (sim.speaker (0), "PV Speaker/output").empty ());
	EXPECT_EQ (group.countPendingMembers (), 0);

	// A change of the group reaches the member's device.
	sim.speaker (0).clearLog ();
	group.findParameterByPath (String ("line/ch1/volume"))->setValue (Variant (-6.0), true);
	idle (100);
	EXPECT_FALSE (linesFor (sim.speaker (0), "PV Speaker/line/ch1/volume ").empty ());
	room->leave (a);
}

TEST_F (SimGroupSettings, CopyOnOneSpeakerPastesTheCarriedValuesOnAnUnplacedOne)
{
	SpeakerComponent& a = connect ("SIM-0201");
	SpeakerComponent& b = connect ("SIM-0202");
	a.findParameterByPath (String ("line/ch1/eq/gain2"))->setValue (Variant (5.0), true);
	a.findParameter ("remote_peq_on")->setValue (Variant (int32_t (0)), true);
	a.findParameter ("grill_led_on")->setValue (Variant (int32_t (0)), true);
	a.getParameterByTag (20)->fromString (String ("Copied"), true);
	idle (100);

	EXPECT_TRUE (a.copyToClipboard (edit ("Copy")));
	sim.speaker (1).clearLog ();
	EXPECT_TRUE (b.pasteFromClipboard (edit ("Paste")));
	idle (100);
	EXPECT_FALSE (linesFor (sim.speaker (1), "PV Speaker/line/ch1/eq/gain2 ").empty ());
	EXPECT_FALSE (linesFor (sim.speaker (1), "PV Speaker/remote_peq_on ").empty ());
	for (const char* kept : {"PV Speaker/grill_led_on", "PS Speaker/name", "PS Speaker/nickname", "PS Speaker/ctrl_id",
	                         "PV Speaker/output", "PV Speaker/xover"})
		EXPECT_TRUE (linesFor (sim.speaker (1), kept).empty ()) << kept;
	// Only values that differ are sent: the EQ gain of band 1 stayed at its default.
	EXPECT_TRUE (linesFor (sim.speaker (1), "PV Speaker/line/ch1/eq/gain1 ").empty ());

	// Placed in a room of the active venue, a speaker takes no paste.
	AutoPtr<TestSpeakerRoom> room (new TestSpeakerRoom);
	services.rooms.push_back (room);
	room->place (b);
	EXPECT_FALSE (b.pasteFromClipboard (edit ("Paste", true)));
	room->leave (b);
	GetClipboard ()->reset ();
	EXPECT_FALSE (b.pasteFromClipboard (edit ("Paste", true)));
}

TEST_F (SimGroupSettings, APlacedSpeakerKeepsItsSelectionThroughItsReset)
{
	for (bool selected : {true, false})
	{
		SCOPED_TRACE (selected ? "selected when placed" : "not selected when placed");
		SpeakerComponent& a = connect (selected ? "SIM-0111" : "SIM-0112");
		SimulatedSpeaker& device = sim.speaker (sim.speakers.size () - 1);
		AutoPtr<TestSpeakerRoom> room (new TestSpeakerRoom);
		services.rooms.push_back (room);
		room->place (a);
		a.getSelectedSourceParam ()->setValue (Variant (selected ? 1.0 : 0.0), true);
		idle (100);
		ASSERT_EQ (linesFor (device, "PV Speaker/factory_reset 1").size (), 1u);
		EXPECT_EQ (a.getSelectedSourceParam ()->getValue ().asFloat (), 0.0) << "the reset clears it at the device";

		device.clearLog ();
		idle (700);
		EXPECT_EQ (a.getSelectedSourceParam ()->getValue ().asFloat (), selected ? 1.0 : 0.0);
		EXPECT_EQ (linesFor (device, "PV Speaker/select 1").size (), selected ? 1u : 0u);
		EXPECT_EQ (room->getGroup ().countPendingMembers (), 0);
		room->leave (a);
	}
}

// However late the device answers its reset, the placed speaker ends as the
// program shows it, with the group's settings and its selection: the answer
// (the device's values after its reset) brings them once more when it comes
// after they went out. Late: the network stands still (a loaded machine)
// while the member's steps come due, so the reset and what follows it wait
// in the queue; or the device takes its time to reset, taking the settings
// meanwhile, and sets its reset trigger back or keeps it.
TEST_F (SimGroupSettings, APlacedSpeakerAgreesWithItsDeviceHoweverLateTheResetIsAnswered)
{
	enum Late
	{
		kNetworkStandsStill,
		kDeviceResetsLate,
		kDeviceResetsLateKeepingTheTrigger
	};
	for (Late late : {kNetworkStandsStill, kDeviceResetsLate, kDeviceResetsLateKeepingTheTrigger})
	{
		SCOPED_TRACE (late == kNetworkStandsStill ? "the network stands still"
		              : late == kDeviceResetsLate ? "the device resets late"
		                                          : "the device resets late and keeps its trigger");
		SpeakerComponent& a = connect (("SIM-012" + std::to_string (int (late) + 1)).c_str ());
		SimulatedSpeaker& device = sim.speaker (sim.speakers.size () - 1);
		device.setResetDelay (late == kNetworkStandsStill ? 0 : 1500);
		device.setKeepingResetTrigger (late == kDeviceResetsLateKeepingTheTrigger);
		AutoPtr<TestSpeakerRoom> room (new TestSpeakerRoom);
		services.rooms.push_back (room);
		GroupSettingsComponent& group = room->getGroup ();
		group.findParameterByPath (String ("line/ch1/eq/gain2"))->setValue (Variant (4.0), false);
		a.getSelectedSourceParam ()->setValue (Variant (1.0), true);
		idle (50);
		device.clearLog ();
		room->place (a);

		if (late == kNetworkStandsStill)
		{
			group.stepMembers ();
			sim.clock.advance (GroupSettingsComponent::kStepDelay + 100);
			group.stepMembers ();
		}
		else
		{
			// The settings do not wait for the device.
			idle (1000);
			EXPECT_FALSE (linesFor (device, "PV Speaker/line/ch1/eq/gain2 ").empty ()) << "given within 1 s";
			EXPECT_TRUE (linesFor (device, "factory reset").empty ()) << "before the device reset";
		}
		idle (2000);

		EXPECT_EQ (group.countPendingMembers (), 0);
		// What the device did: the reset once, then the settings and the
		// selection (again, where its answer had overwritten them).
		std::vector<std::string> done;
		for (const std::string& line : device.getLog ())
			for (const char* prefix : {"factory reset", "PV Speaker/line/ch1/eq/gain2 ", "PV Speaker/select "})
				if (line.rfind (prefix, 0) == 0)
					done.push_back (line.substr (0, line.find (" flags")));
		EXPECT_EQ (std::count (done.begin (), done.end (), "factory reset"), 1) << ::testing::PrintToString (done);
		auto reset = std::find (done.begin (), done.end (), "factory reset");
		ASSERT_NE (reset, done.end ());
		std::vector<std::string> afterReset (reset + 1, done.end ());
		ASSERT_FALSE (afterReset.empty ()) << ::testing::PrintToString (done);
		EXPECT_EQ (afterReset.back (), "PV Speaker/select 1") << ::testing::PrintToString (done);
		EXPECT_NE (std::find_if (
					   afterReset.begin (), afterReset.end (),
					   [] (const std::string& line) { return line.rfind ("PV Speaker/line/ch1/eq/gain2 ", 0) == 0; }),
		           afterReset.end ())
			<< ::testing::PrintToString (done);
		// The device holds them, and the program shows what the device holds.
		EXPECT_EQ (a.getSelectedSourceParam ()->getValue ().asFloat (), 1.0);
		EXPECT_NEAR (valueOf (a, "line/ch1/eq/gain2"), 4.0, 1e-3);
		for (const char* held : {"line/ch1/eq/gain2", "select", "factory_reset"})
			expectShownAsHeld (a, device, held);
		room->leave (a);
	}
}

// Whatever a device makes of its reset trigger, a placed speaker gets the
// group's settings within a second of its drop: a device that sets the
// trigger back as it resets, and one that keeps it.
TEST_F (SimGroupSettings, APlacedSpeakerGetsTheGroupSettingsWithinASecondWhateverItsDeviceDoesWithTheTrigger)
{
	for (bool keeps : {false, true})
	{
		SCOPED_TRACE (keeps ? "keeps the trigger" : "sets the trigger back");
		SpeakerComponent& a = connect (keeps ? "SIM-0131" : "SIM-0132");
		SimulatedSpeaker& device = sim.speaker (sim.speakers.size () - 1);
		device.setKeepingResetTrigger (keeps);
		AutoPtr<TestSpeakerRoom> room (new TestSpeakerRoom);
		services.rooms.push_back (room);
		room->getGroup ().findParameterByPath (String ("line/ch1/volume"))->setValue (Variant (-6.0), false);
		device.clearLog ();
		room->place (a);
		idle (1000);
		EXPECT_EQ (linesFor (device, "factory reset").size (), 1u);
		EXPECT_FALSE (linesFor (device, "PV Speaker/line/ch1/volume ").empty ());
		EXPECT_NEAR (valueOf (a, "line/ch1/volume"), -6.0, 1e-3);
		for (const char* held : {"line/ch1/volume", "factory_reset"})
			expectShownAsHeld (a, device, held);
		room->leave (a);
	}
}

// A device that keeps its reset trigger at 1 is reset each time it is asked
// to be: placed again, and by the speaker's "Factory Reset".
TEST_F (SimGroupSettings, ADeviceThatKeepsItsResetTriggerIsResetEachTimeItIsAsked)
{
	SpeakerComponent& a = connect ("SIM-0141");
	SimulatedSpeaker& device = sim.speaker (sim.speakers.size () - 1);
	device.setKeepingResetTrigger (true);
	AutoPtr<TestSpeakerRoom> room (new TestSpeakerRoom);
	services.rooms.push_back (room);
	for (size_t placed = 1; placed <= 2; placed++)
	{
		room->place (a);
		idle (1000);
		EXPECT_EQ (linesFor (device, "factory reset").size (), placed);
		room->leave (a);
	}
	AlertTestHooks::queueAnswer (0);
	CommandMsg reset;
	reset.category = "Speaker";
	reset.name = "Factory Reset";
	EXPECT_TRUE (a.interpretCommand (reset));
	idle (100);
	EXPECT_EQ (linesFor (device, "factory reset").size (), 3u);
	expectShownAsHeld (a, device, "factory_reset");
}
