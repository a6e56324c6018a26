// A room's group settings over speakers of the recording network manager:
// changes copied to the members, joins stepped by the hand-driven clock,
// name and room title, the factory reset and what is taken over from the
// room's first speaker.

#include "../SpeakerTestSupport.h"

#include "TestSpeakerRoom.h"

#include "core/object/Message.h"
#include "params/ListParam.h"
#include "platform/gui/Gui.h"

#include <gtest/gtest.h>

namespace {

std::string text (IParameter* param)
{
	String value;
	param->getValue ().toString (value);
	return std::string (MutableCString (value, TextEncoding::kUTF8).str ());
}

// A test changes a parameter or places a speaker, moves the hand-driven clock with advance(), and
// reads what went out from network.sent. A room has to be added to rooms.rooms for finishJoins()
// to find its speakers.
class GroupSettings: public SpeakerModel
{
protected:
	TestRoomServices rooms;

	void SetUp () override
	{
		SpeakerModel::SetUp ();
		// The room's own services stand in for the plain ones.
		SpeakerAppServices::install (&rooms);
	}

	/** Moves the clock and runs one GUI pass (idle timers and deferred signals). */
	void advance (int64_t milliseconds)
	{
		// The whole time is one jump followed by a single pass, so work that takes two passes
		// needs two calls.
		handClock += milliseconds;
		GetGUI ()->runPass ();
		pump ();
	}
	/** Lets every pending join finish: the resets go out, the devices answer them. */
	void finishJoins ()
	{
		// The first pass sends the resets, the answers put the triggers back, and 700 ms then
		// clears the 600 ms that the settings wait after a reset. With the answers given before
		// the settings go out, no second round follows.
		advance (31);
		for (TestSpeakerRoom* room : rooms.rooms)
		{
			std::vector<SpeakerComponent*> speakers;
			room->collectSpeakers (speakers);
			for (SpeakerComponent* speaker : speakers)
				answerReset (*speaker);
		}
		advance (700);
	}
	/** What a device reports once it has reset: its reset trigger back at 0. */
	static void answerReset (SpeakerComponent& speaker)
	{
		// Tag 44 is the reset trigger; a speaker without one is passed over.
		if (IParameter* trigger = speaker.getParameterByTag (44))
			trigger->setValue (Variant (0.), false);
	}
	std::vector<RecordingNetwork::Sent> sentTo (uint32_t server, uint32_t type) const
	{
		std::vector<RecordingNetwork::Sent> list;
		for (const RecordingNetwork::Sent& sent : network.sent)
			if (sent.server == server && sent.type == type)
				list.push_back (sent);
		return list;
	}
	static bool hasPath (const std::vector<RecordingNetwork::Sent>& list, const std::string& path)
	{
		for (const RecordingNetwork::Sent& sent : list)
			if (sent.path == path)
				return true;
		return false;
	}
	static CommandMsg speakerCommand (const char* name) { return command (name); }
};

TEST_F (GroupSettings, AChangeOfTheGroupReachesEveryMemberByPath)
{
	AutoPtr<SpeakerRootComponent> rootA = makeRoot ("ZeltJ6", 5);
	AutoPtr<SpeakerRootComponent> rootB = makeRoot ("ZeltJ6", 6);
	AutoPtr<TestSpeakerRoom> room (new TestSpeakerRoom);
	rooms.rooms.push_back (room);
	room->place (*rootA->getSpeaker ());
	room->place (*rootB->getSpeaker ());
	finishJoins ();
	GroupSettingsComponent& group = room->getGroup ();

	// The joins send settings of their own, so the record starts afresh before the change under
	// test.
	network.sent.clear ();
	IParameter* volume = group.findParameterByPath (String ("line/ch1/volume"));
	ASSERT_NE (volume, nullptr);
	volume->setValue (Variant (-6.0), true);
	pump ();
	for (uint32_t server : {5u, 6u})
	{
		std::vector<RecordingNetwork::Sent> values = sentTo (server, ParamValueEvent::kType);
		ASSERT_TRUE (hasPath (values, "Speaker/line/ch1/volume")) << server;
	}
	// The members' own parameters have to show the value too, without a device sending it back.
	for (SpeakerRootComponent* root : {rootA.get (), rootB.get ()})
		EXPECT_DOUBLE_EQ (root->getSpeaker ()->findParameterByPath (String ("line/ch1/volume"))->getValue ().asFloat (),
		                  -6.0);

	// The compressor's master switch turns the group's own block off and every member's.
	network.sent.clear ();
	IParameter* compSwitch = group.getParameterByTag (34);
	ASSERT_NE (compSwitch, nullptr);
	compSwitch->setValue (Variant (int32_t (0)), true);
	pump ();
	EXPECT_EQ (group.findParameterByPath (String ("line/ch1/comp/on"))->getValue ().asInt32 (), 0);
	for (SpeakerRootComponent* root : {rootA.get (), rootB.get ()})
	{
		IParameter* on = root->getSpeaker ()->findParameterByPath (String ("line/ch1/comp/on"));
		ASSERT_NE (on, nullptr);
		EXPECT_EQ (on->getValue ().asInt32 (), 0);
	}

	// Read-only state, identify, an alias exchange and command parameters reach no member.
	network.sent.clear ();
	for (uint32_t tag : {19u, 43u})
		if (IParameter* local = group.getParameterByTag (tag))
			local->setValue (Variant (int32_t (1)), true);
	Message exchanged ("changed", Variant (int32_t (GroupSettingsComponent::kOriginalExchanged)));
	IParameter* gain = group.findParameterByPath (String ("line/ch1/eq/gain2"));
	ASSERT_NE (gain, nullptr);
	gain->setValue (Variant (5.0), false);
	// queryInterface hands out a reference. It is released at once because the parameter stays
	// alive through the group, and the pointer serves just as the sender of the message.
	ISubject* gainSubject = nullptr;
	ASSERT_EQ (gain->queryInterface (ISubject::kIID, reinterpret_cast<void**> (&gainSubject)), kResultOk);
	gainSubject->release ();
	network.sent.clear ();
	group.notify (gainSubject, exchanged);
	// notify() is called directly with each command parameter as the sender, so the test does not
	// depend on what triggers a command.
	for (int32_t i = 0; i < group.countParameters (); i++)
		if (group.getParameterAt (i)->getType () == IParameter::kCommand)
		{
			ISubject* subject = nullptr;
			ASSERT_EQ (group.getParameterAt (i)->queryInterface (ISubject::kIID, reinterpret_cast<void**> (&subject)),
			           kResultOk);
			subject->release ();
			Message changed ("changed");
			group.notify (subject, changed);
		}
	EXPECT_TRUE (network.sent.empty ());
}

TEST_F (GroupSettings, APlacedSpeakerIsResetThenGivenTheGroupSettingsAndItsName)
{
	AutoPtr<SpeakerRootComponent> rootA = makeRoot ("ZeltJ6", 5);
	AutoPtr<SpeakerRootComponent> rootB = makeRoot ("ZeltJ6", 6);
	AutoPtr<SpeakerRootComponent> rootC = makeRoot ("ZeltJ6", 7);
	AutoPtr<TestSpeakerRoom> room (new TestSpeakerRoom);
	rooms.rooms.push_back (room);
	GroupSettingsComponent& group = room->getGroup ();
	// This is the value both members have to end up with: each join keeps the settings as they
	// stand when the speaker is placed.
	group.findParameterByPath (String ("line/ch1/eq/gain2"))->setValue (Variant (4.0), false);
	rootA->getSpeaker ()->getParameterByTag (20)->fromString (String ("Left"), false);
	rootB->getSpeaker ()->getParameterByTag (20)->fromString (String ("Right"), false);

	room->place (*rootA->getSpeaker ());
	room->place (*rootB->getSpeaker ());
	room->place (*rootC->getSpeaker ());
	// Leaving before the first pass cancels the join: two of three stay pending, and no reset goes
	// to server 7.
	room->leave (*rootC->getSpeaker ());
	// Changed after the join: the members get the value of the moment they joined.
	group.findParameterByPath (String ("line/ch1/eq/gain2"))->setValue (Variant (2.0), false);
	EXPECT_EQ (group.countPendingMembers (), 2);

	network.sent.clear ();
	advance (31);
	std::vector<RecordingNetwork::Sent> resets;
	for (const RecordingNetwork::Sent& sent : network.values ())
		if (sent.path == "Speaker/factory_reset")
			resets.push_back (sent);
	ASSERT_EQ (resets.size (), 2u);
	EXPECT_EQ (resets[0].server, 6u); // last added first
	EXPECT_EQ (resets[1].server, 5u);
	EXPECT_FLOAT_EQ (resets[0].value, 1.f);
	// Resets sent by a join go out without asking, unlike the Factory Reset command.
	EXPECT_TRUE (AlertTestHooks::getRuns ().empty ());
	// The devices answer the reset: their reset names, their reset triggers back at 0.
	for (SpeakerRootComponent* root : {rootA.get (), rootB.get ()})
	{
		// The reset replaces the speaker's name in the program, so Left and Right can reach the
		// devices only from names kept before it.
		root->getSpeaker ()->getParameterByTag (20)->fromString (String ("Zelt"), false);
		answerReset (*root->getSpeaker ());
	}

	// Not before 600 ms have passed since the reset.
	network.sent.clear ();
	// Exactly 600 ms is still too early; the next 31 ms bring the total to 631 and the settings go
	// out.
	advance (600);
	EXPECT_TRUE (network.sent.empty ());
	advance (31);
	for (uint32_t server : {5u, 6u})
	{
		std::vector<RecordingNetwork::Sent> values = sentTo (server, ParamValueEvent::kType);
		EXPECT_TRUE (hasPath (values, "Speaker/line/ch1/eq/gain2")) << server;
		for (const RecordingNetwork::Sent& sent : values)
		{
			// The copy to a member leaves out ctrl_id and the paths under output.
			EXPECT_NE (sent.path, "Speaker/ctrl_id");
			EXPECT_EQ (sent.path.find ("Speaker/output"), std::string::npos) << sent.path;
		}
		std::vector<RecordingNetwork::Sent> strings = sentTo (server, ParamStringEvent::kType);
		ASSERT_TRUE (hasPath (strings, "Speaker/name")) << server;
		for (const RecordingNetwork::Sent& sent : strings)
		{
			if (sent.path == "Speaker/name")
			{
				// For Left, substr has to yield the whole payload, so this also requires it to end
				// after four characters; for Right only the first five are compared.
				EXPECT_EQ (sent.bytes.substr (0, 5), server == 5 ? "Left" : "Right");
			}
		}
	}
	for (SpeakerRootComponent* root : {rootA.get (), rootB.get ()})
		EXPECT_DOUBLE_EQ (
			root->getSpeaker ()->findParameterByPath (String ("line/ch1/eq/gain2"))->getValue ().asFloat (), 4.0);
	EXPECT_TRUE (sentTo (7, ParamValueEvent::kType).empty ());
	EXPECT_EQ (group.countPendingMembers (), 0);
}

// The settings go out more than 600 ms after the reset, whether the device
// has answered it or not. An answer that comes after them (the device's
// values after its reset, its trigger back at 0) overwrites them in the
// program: they go out once more, unless the answer comes after the longest
// wait for it.
TEST_F (GroupSettings, APlacedSpeakerGetsTheSettingsOnTimeAndOnceMoreWhenItsDeviceAnswersLate)
{
	AutoPtr<SpeakerRootComponent> root = makeRoot ("ZeltJ6", 5);
	AutoPtr<TestSpeakerRoom> room (new TestSpeakerRoom);
	rooms.rooms.push_back (room);
	GroupSettingsComponent& group = room->getGroup ();
	IParameter* memberGain = root->getSpeaker ()->findParameterByPath (String ("line/ch1/eq/gain2"));
	// The two rounds use different gains, 4.0 and 2.0, so a value left from the first cannot
	// satisfy the second.
	for (bool inTime : {true, false})
	{
		SCOPED_TRACE (inTime ? "answered late" : "answered after the longest wait");
		IParameter* gain = group.findParameterByPath (String ("line/ch1/eq/gain2"));
		gain->setValue (Variant (inTime ? 4.0 : 2.0), false);
		room->place (*root->getSpeaker ());
		// Changed after the join: the member gets the value of the moment it joined.
		gain->setValue (Variant (0.0), false);
		advance (31);
		network.sent.clear ();
		// The delay has to be exceeded, not just reached, so a wait of exactly kStepDelay sends
		// nothing.
		advance (GroupSettingsComponent::kStepDelay);
		EXPECT_TRUE (network.sent.empty ()) << "not before 600 ms";
		advance (31);
		EXPECT_TRUE (hasPath (sentTo (5, ParamValueEvent::kType), "Speaker/line/ch1/eq/gain2"));
		EXPECT_DOUBLE_EQ (memberGain->getValue ().asFloat (), inTime ? 4.0 : 2.0);

		// The device answers the reset: its default, its trigger back at 0.
		network.sent.clear ();
		// In this round the limit passes before the answer, and the join no longer waits for it.
		if (!inTime)
			advance (GroupSettingsComponent::kAnswerLimit);
		// The device's default of 0.0 replaces the setting in the program. Answered in time, the
		// settings go out again and bring 4.0 back; answered too late, 0.0 stands.
		memberGain->setValue (Variant (0.0), false);
		answerReset (*root->getSpeaker ());
		advance (31);
		EXPECT_EQ (hasPath (sentTo (5, ParamValueEvent::kType), "Speaker/line/ch1/eq/gain2"), inTime);
		EXPECT_DOUBLE_EQ (memberGain->getValue ().asFloat (), inTime ? 4.0 : 0.0);
		EXPECT_EQ (group.countPendingMembers (), 0);
		network.sent.clear ();
		advance (GroupSettingsComponent::kAnswerLimit);
		EXPECT_TRUE (network.sent.empty ()) << "once more at most";
		// Placing the speaker again in the next round then counts as a new join.
		room->leave (*root->getSpeaker ());
	}
}

TEST_F (GroupSettings, ASpeakerWhoseItemGoesWhileJoiningIsForgotten)
{
	AutoPtr<TestSpeakerRoom> room (new TestSpeakerRoom);
	rooms.rooms.push_back (room);
	{
		// The inner scope releases the speaker's root before finishJoins() runs, so a pointer the
		// group had kept would be dangling by then.
		AutoPtr<SpeakerRootComponent> root = makeRoot ("ZeltJ6", 5);
		room->place (*root->getSpeaker ());
		// Removing the item is enough to end the join, before the room itself is told that the
		// speaker leaves.
		rooms.removeItem (*root->getSpeaker ());
		pump ();
		EXPECT_EQ (room->getGroup ().countPendingMembers (), 0);
		room->leave (*root->getSpeaker ());
	}
	network.sent.clear ();
	finishJoins ();
	EXPECT_TRUE (network.sent.empty ());
}

TEST_F (GroupSettings, GroupNameAndRoomTitleFollowEachOtherButReachNoSpeaker)
{
	AutoPtr<SpeakerRootComponent> root = makeRoot ("ZeltJ6", 5);
	AutoPtr<TestSpeakerRoom> room (new TestSpeakerRoom);
	rooms.rooms.push_back (room);
	room->place (*root->getSpeaker ());
	// A join sends the speaker's name, so it is finished and the record cleared before the group
	// is renamed.
	finishJoins ();
	GroupSettingsComponent& group = room->getGroup ();
	IParameter* name = group.getParameterByTag (20);
	IParameter* title = room->getTitleParam ();
	ASSERT_TRUE (name && title);

	network.sent.clear ();
	// The name differs from the group's other settings: a change of it goes to the room's title
	// and not to the members.
	name->fromString (String ("Stage"), true);
	pump ();
	EXPECT_EQ (text (title), "Stage");
	title->fromString (String ("Bar"), true);
	pump ();
	EXPECT_EQ (text (name), "Bar");
	EXPECT_TRUE (network.sent.empty ());
}

TEST_F (GroupSettings, FactoryResetAsksThenResetsTheGroupAndItsMembers)
{
	AutoPtr<TestSpeakerRoom> empty (new TestSpeakerRoom);
	// Answer 1 declines the question and answer 0, used below, confirms it. The wording depends on
	// whether the room has speakers.
	AlertTestHooks::queueAnswer (1);
	EXPECT_FALSE (empty->getGroup ().confirmFactoryReset ());
	ASSERT_EQ (AlertTestHooks::getRuns ().size (), 1u);
	EXPECT_EQ (AlertTestHooks::getRuns ()[0].text,
	           "This will reset the group to its default settings.\nAre you sure you want to do this?");

	AutoPtr<SpeakerRootComponent> rootA = makeRoot ("ZeltJ6", 5);
	AutoPtr<SpeakerRootComponent> rootB = makeRoot ("ZeltJ6", 6);
	AutoPtr<TestSpeakerRoom> room (new TestSpeakerRoom);
	rooms.rooms.push_back (room);
	room->place (*rootA->getSpeaker ());
	room->place (*rootB->getSpeaker ());
	finishJoins ();
	GroupSettingsComponent& group = room->getGroup ();
	// Moves the gain off its default, so that the reset is a change that has to reach the members.
	group.findParameterByPath (String ("line/ch1/eq/gain2"))->setValue (Variant (3.0), true);
	pump ();

	// Clears the alert recorded for the empty room, so the count of one below belongs to this
	// command.
	AlertTestHooks::reset ();
	AlertTestHooks::queueAnswer (0);
	network.sent.clear ();
	EXPECT_TRUE (group.interpretCommand (speakerCommand ("Factory Reset")));
	pump ();
	ASSERT_EQ (AlertTestHooks::getRuns ().size (), 1u);
	EXPECT_EQ (AlertTestHooks::getRuns ()[0].text, "This will reset the group and all speakers in the group to "
	                                               "default settings.\nAre you sure you want to do this?");
	EXPECT_EQ (text (group.getParameterByTag (20)), "New Group...");
	EXPECT_EQ (text (room->getTitleParam ()), "New Group...");
	for (uint32_t server : {5u, 6u})
	{
		std::vector<RecordingNetwork::Sent> values = sentTo (server, ParamValueEvent::kType);
		EXPECT_TRUE (hasPath (values, "Speaker/line/ch1/eq/gain2")) << server;
		EXPECT_TRUE (hasPath (values, "Speaker/factory_reset")) << server;
	}

	// Reset once more (no device sets the group's reset trigger back), the
	// members are reset again, those whose devices keep their triggers too.
	answerReset (*rootA->getSpeaker ());
	// The first member's trigger is back at 0 and the second's is still 1, so the second shows
	// that the reset is sent even where the trigger already has that value.
	AlertTestHooks::queueAnswer (0);
	network.sent.clear ();
	EXPECT_TRUE (group.interpretCommand (speakerCommand ("Factory Reset")));
	pump ();
	for (uint32_t server : {5u, 6u})
		EXPECT_TRUE (hasPath (sentTo (server, ParamValueEvent::kType), "Speaker/factory_reset")) << server;
}

TEST_F (GroupSettings, RoomConfiguredTakesOverTheFirstSpeakersListAndHighPass)
{
	AutoPtr<TestSpeakerRoom> room (new TestSpeakerRoom (2));
	rooms.rooms.push_back (room);
	GroupSettingsComponent& group = room->getGroup ();
	EXPECT_EQ (group.getParameterByTag (13)->getValue ().asInt32 (), 1);
	EXPECT_EQ (group.getParameterByTag (13)->getDefault ().asInt32 (), 1);

	AutoPtr<SpeakerRootComponent> root = makeRoot ("ZeltJ6", 5);
	SpeakerComponent& speaker = *root->getSpeaker ();
	EXPECT_TRUE (group.matchesSubwooferKind (speaker));
	Variant puron;
	ASSERT_TRUE (group.getProperty (puron, "isPuron"));
	EXPECT_EQ (puron.asInt32 (), 0);

	IParameter* hpfreq = speaker.findParameterByPath (String ("line/ch1/hpf/hpfreq"));
	IParameter* groupHpfreq = group.findParameterByPath (String ("line/ch1/hpf/hpfreq"));
	ASSERT_TRUE (hpfreq && groupHpfreq);
	// 80 is there before the join and 95 comes after it, so a group value of 95 shows that
	// signalConfigured() reads the speaker afresh.
	hpfreq->setValue (Variant (80.0), false);
	room->place (speaker, 1);
	finishJoins ();
	hpfreq->setValue (Variant (95.0), false);
	room->signalConfigured ();
	pump ();
	EXPECT_DOUBLE_EQ (groupHpfreq->getValue ().asFloat (), 95.0);
	EXPECT_TRUE (group.matchesSubwooferKind (speaker));
	AutoPtr<SpeakerRootComponent> subRoot = makeRoot ("ZeltJ6", 6);
	SpeakerComponent& sub = *subRoot->getSpeaker ();
	ASSERT_NE (sub.getModelParam (), nullptr);
	// Both speakers are of the same family; the model name ZS-12 makes this one fail the match,
	// and the group itself is still no subwoofer.
	sub.getModelParam ()->fromString (String ("ZS-12"), false);
	EXPECT_FALSE (group.matchesSubwooferKind (sub));
	EXPECT_FALSE (group.isSubWoofer ());

	IParameter* theirs = speaker.getParameterByTag (12);
	IParameter* own = group.getParameterByTag (12);
	ASSERT_TRUE (theirs && own);
	EXPECT_EQ (own->getMax ().asInt32 (), theirs->getMax ().asInt32 ());
	// The maximum is the index of the last entry, so the loop includes it. Entries are compared by
	// their text.
	for (int32_t i = 0; i <= theirs->getMax ().asInt32 (); i++)
	{
		String a, b;
		theirs->toString (a, Variant (i));
		own->toString (b, Variant (i));
		EXPECT_TRUE (a == b) << i;
	}

	if (IParameter* state = speaker.getParameterByTag (39))
	{
		// No signalConfigured() or pump() follows, so the group's isPuron has to agree with the
		// speaker at once; a nonzero value of the speaker counts as 1.
		state->setValue (Variant (int32_t (1)), false);
		ASSERT_TRUE (group.getProperty (puron, "isPuron"));
		Variant own;
		speaker.getProperty (own, "isPuron");
		EXPECT_EQ (puron.asInt32 (), own.asInt32 () != 0 ? 1 : 0);
	}
}

TEST_F (GroupSettings, TakingOverAListIsBoundByItsItemsNotByTheMaximumADeviceSends)
{
	AutoPtr<TestSpeakerRoom> room (new TestSpeakerRoom (1));
	rooms.rooms.push_back (room);
	GroupSettingsComponent& group = room->getGroup ();
	AutoPtr<SpeakerRootComponent> root = makeRoot ("ZeltJ6", 5);
	SpeakerComponent& speaker = *root->getSpeaker ();
	room->place (speaker, 0);
	finishJoins ();
	auto* theirs = unknownCast<ListParam> (speaker.getParameterByTag (12));
	auto* own = unknownCast<ListParam> (group.getParameterByTag (12));
	ASSERT_TRUE (theirs && own);
	// Three known items replace the speaker's own, so the copy has to end with 3 entries whatever
	// maximum the list claims.
	theirs->removeAll ();
	for (const char* item : {"Flat", "Speech", "Music"})
		theirs->addString (String (item), -1);

	// A range from the device may give the list any maximum.
	for (int32_t max : {1000, 3000000, INT32_MAX})
	{
		// INT32_MAX also covers a loop bound of maximum + 1, which would overflow. Each round
		// copies again and still ends at 3 entries, so a copy replaces the earlier list and does
		// not append to it.
		theirs->setMax (Variant (max));
		room->signalConfigured ();
		pump ();
		ASSERT_EQ (own->countEntries (), 3) << max;
		// The group's maximum comes from the entries copied: 3 items give a last index of 2.
		EXPECT_EQ (own->getMax ().asInt (), 2) << max;
		String last;
		own->toString (last, Variant (int32_t (2)));
		EXPECT_TRUE (last == String ("Music"));
	}

	// A list of more items than the cap gives the first 256.
	for (int32_t i = 0; i < 300; i++)
		theirs->addString (String (std::to_string (i).c_str ()), -1);
	// The list now holds 3 + 300 = 303 items, and the copy stops at 256.
	room->signalConfigured ();
	pump ();
	EXPECT_EQ (own->countEntries (), 256);
}

} // namespace
