// The speaker inspector follows the speaker list's selection and opens the
// speaker-properties window; Reset EQ and Reset Notch reach the speaker; the
// group inspector follows the room the venue activates.

#include "VenueFilesTestSupport.h"

#include "speaker/app/GroupInspector.h"
#include "speaker/app/SpeakerInspector.h"

#include "platform/gui/WindowManager.h"
#include "speaker/group/GroupSettingsComponent.h"

#include <algorithm>

using namespace AppTest;

namespace {

// Selects speakers, activates rooms and sends commands, then checks what the speaker and group
// inspectors show and what reaches the simulated speaker. A selection or parameter change is
// followed by idle before its effect is read, since the inspector and the speaker's log catch up
// there. Window openings and closings are read from the window manager's list of calls, and the
// inspector's own messages from the recorder in heard. Commands go straight to interpretCommand,
// whose result tells whether they were handled or, with checkOnly set, whether they are enabled.
class Inspectors: public VenueFilesFixture
{
protected:
	void SetUp () override
	{
		VenueFilesFixture::SetUp ();
		speakerInspector->addObserver (heard->asObserver ());
	}
	// The observer comes off before the base tear-down, in reverse order of SetUp, so the
	// inspector holds no recorder when this fixture object and its members go.
	void TearDown () override
	{
		speakerInspector->removeObserver (heard->asObserver ());
		VenueFilesFixture::TearDown ();
	}

	// The test framework builds a new fixture object for each test, so the counts start at zero.
	AutoPtr<Recorder> heard {new Recorder};

	// The whole text must match, as in "open Inspector". An older call in the list matches as
	// well, which is why the window manager is reset before the calls under test.
	bool windowCall (const std::string& call)
	{
		const std::vector<std::string>& calls = GetWindowManager ()->getWindowCalls ();
		return std::find (calls.begin (), calls.end (), call) != calls.end ();
	}
};

} // namespace

TEST_F (Inspectors, TheSpeakerInspectorFollowsTheSelectionAndClosesItsWindowWhenTheSpeakerGoes)
{
	useVenue ();
	SpeakerNetworkItem* a = list ("SIM-A");
	SpeakerNetworkItem* b = list ("SIM-B");
	ASSERT_TRUE (a && b);
	EXPECT_EQ (propertyOf (*speakerInspector, "hasSpeaker"), 0);
	a->setSelected (true, true);
	idle (10);
	EXPECT_EQ (speakerInspector->getFocusItem (), a);
	b->setSelected (true, true);
	idle (10);
	EXPECT_EQ (speakerInspector->getFocusItem (), b);
	EXPECT_EQ (speakerInspector->findChild (String ("focusItem")), b);
	b->setSelected (false, false);
	idle (10);
	EXPECT_EQ (speakerInspector->getFocusItem (), b) << "a deselection keeps the last speaker";

	GetWindowManager ()->reset ();
	Inspector::showProps (*speakerInspector);
	EXPECT_TRUE (windowCall ("open Inspector"));
	EXPECT_EQ (heard->count ("SpeakerProps"), 1);
	EXPECT_TRUE (Inspector::isPropsShown (*speakerInspector));

	// Index 1 is SIM-B, the speaker in focus. Its going empties the inspector and closes the
	// window by itself, and SIM-A, though still there, does not take its place.
	withdraw (1);
	EXPECT_EQ (propertyOf (*speakerInspector, "hasSpeaker"), 0);
	EXPECT_EQ (valueOf (speakerInspector->findParameter ("showSpeakerProps")), 0);
	EXPECT_TRUE (windowCall ("close Inspector"));

	// "closeEditor" closes the window too.
	a->setSelected (true, true);
	idle (10);
	Inspector::showProps (*speakerInspector);
	speakerInspector->findParameter ("closeEditor")->setValue (Variant (int64_t (1)), true);
	EXPECT_FALSE (Inspector::isPropsShown (*speakerInspector));
}

TEST_F (Inspectors, ResetEqAndResetNotchSetTheSpeakersBlocksToTheirDefaults)
{
	useVenue ();
	SpeakerNetworkItem* a = list ("SIM-A");
	ASSERT_TRUE (a);
	// Without a target the resets are not handled.
	EXPECT_FALSE (speakerInspector->interpretCommand (fileCommand ("Reset EQ")));
	EXPECT_FALSE (speakerInspector->interpretCommand (fileCommand ("Reset Notch")));
	// The same command without a target gives false when run and true when merely checked, so the
	// menu entry stays enabled while nothing is selected.
	CommandMsg check = fileCommand ("Reset EQ");
	check.checkOnly = true;
	EXPECT_TRUE (speakerInspector->interpretCommand (check)) << "offered as enabled";

	a->setSelected (true, true);
	idle (10);
	SpeakerComponent* speaker = a->getSpeakerComponent ();
	IParameter* peqOn = speaker->findParameter ("remote_peq_on");
	IParameter* gain = speaker->findParameterByPath (String ("line/ch1/eq/gain1"));
	IParameter* freq = speaker->findParameterByPath (String ("line/ch1/eq/freq2"));
	IParameter* notchGain = speaker->findParameterByPath (String ("line/ch1/notch/gain1"));
	ASSERT_TRUE (peqOn && gain && freq && notchGain);
	// Each value is moved off its default first, so that a reset has something to change and to
	// send.
	peqOn->setValue (Variant (int64_t (1)), true);
	gain->setValue (Variant (6.0), true);
	// A value that float rounding moved just off its default is set again.
	freq->setValue (Variant (freq->getDefault ().asFloat () * 1.0000001), true);
	notchGain->setValue (Variant (-6.0), true);
	idle (100);
	// The lines sent by the set-up above are dropped, so whatever the log shows from here on comes
	// from the resets.
	clearLogs ();

	EXPECT_TRUE (speakerInspector->interpretCommand (fileCommand ("Reset EQ")));
	idle (100);
	EXPECT_EQ (valueOf (peqOn), 0);
	EXPECT_EQ (gain->getValue ().asFloat (), gain->getDefault ().asFloat ());
	EXPECT_FALSE (linesOf (0, "PV Speaker/remote_peq_on ").empty ());
	EXPECT_FALSE (linesOf (0, "PV Speaker/line/ch1/eq/gain1 ").empty ());
	EXPECT_TRUE (linesOf (0, "PV Speaker/line/ch1/notch/").empty ()) << "the notch stays";

	// The log is not cleared in between: it was just seen to hold no notch line, so one found
	// below must come from this command.
	EXPECT_TRUE (speakerInspector->interpretCommand (fileCommand ("Reset Notch")));
	idle (100);
	EXPECT_EQ (notchGain->getValue ().asFloat (), notchGain->getDefault ().asFloat ());
	EXPECT_FALSE (linesOf (0, "PV Speaker/line/ch1/notch/gain1 ").empty ());
}

TEST_F (Inspectors, UnsettledCommandsAreEnabledAndDoNothing)
{
	// The folder's listing is taken beforehand and compared at the end, so a preset added or
	// deleted by one of the commands would show.
	std::vector<std::string> before = DocumentsScope::names (documents->presets ("spk"));
	for (const char* name : {"Delete Preset", "Save Dev Preset", "Load Dev Preset", "Ok Dev Preset"})
	{
		CommandMsg check = fileCommand (name);
		check.checkOnly = true;
		EXPECT_TRUE (speakerInspector->interpretCommand (check)) << name;
		speakerInspector->interpretCommand (fileCommand (name));
	}
	EXPECT_EQ (DocumentsScope::names (documents->presets ("spk")), before);
	EXPECT_EQ (DocumentsScope::names (documents->presets ("developer")), std::vector<std::string> ());
	// Run for real, the command reports itself as not handled, although the check in the loop
	// offered it as enabled.
	EXPECT_FALSE (speakerInspector->interpretCommand (fileCommand ("Delete Preset")));
}

TEST_F (Inspectors, TheGroupInspectorFollowsTheActivatedRoomAndLetsADestroyedOneGo)
{
	VenueManager& manager = makeManager ();
	Venue& venue = manager.getActiveVenue ();
	SpeakerRoom* first = venue.getActiveRoom ();
	ASSERT_NE (first, nullptr);
	venue.activateRoom (first);
	EXPECT_EQ (groupInspector->getRoom (), first);
	EXPECT_EQ (groupInspector->getTarget (), first->getGroupSettings ());
	// The new room becomes the active one at once, and the inspector moves to it without a
	// separate activateRoom call.
	SpeakerRoom* second = venue.newRoom (true);
	EXPECT_EQ (groupInspector->getRoom (), second);
	EXPECT_EQ (groupInspector->findChild (String ("focusItem")), second->getGroupSettings ());
	venue.closeRoom (second, true);
	// The closed room may no longer exist, so its pointer is compared as an address and not
	// followed.
	EXPECT_NE (groupInspector->getRoom (), second);
	venue.closeAllRooms ();
	// With no room left, both room and target must be null, and a preset command finds nothing to
	// act on and is not handled.
	EXPECT_EQ (groupInspector->getRoom (), nullptr);
	EXPECT_EQ (groupInspector->getTarget (), nullptr);
	EXPECT_FALSE (groupInspector->interpretCommand (fileCommand ("Load Preset")));
}
