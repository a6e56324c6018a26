// Rooms, groups and positions: what a Master group stands for, a new room's
// switches and windows, editing through the room editor, and mute all and
// solo against simulated speakers.

#include "AppTestSupport.h"

#include "speaker/app/RoomEditor.h"
#include "speaker/app/SpeakerGroup.h"
#include "speaker/app/SpeakerPosition.h"
#include "speaker/app/SpeakerRoom.h"

#include "core/object/Iterator.h"

#include <algorithm>

using namespace AppTest;

namespace {

// Helpers for building positions, placing simulated speakers and reading back the recorded window
// calls, shared by the room tests.
class Rooms: public SimFixture
{
protected:
	static AutoPtr<SpeakerPosition> position (const char* id)
	{
		AutoPtr<SpeakerPosition> made (new SpeakerPosition);
		made->setSpeakerID (String (id));
		return made;
	}
	// Takes over the iterator it is given and releases it at the end. The cast is unchecked, so
	// pass an iterator that yields positions, not one over a room's groups.
	static std::vector<std::string> idsOf (Iterator* iterator)
	{
		AutoPtr<Iterator> held (iterator);
		std::vector<std::string> ids;
		while (Object* object = iterator->next ())
			ids.push_back (ascii (static_cast<SpeakerPosition*> (object)->getSpeakerID ()));
		return ids;
	}
	// Searches for an exact match in all calls recorded since the window manager's last reset. A
	// call from an earlier step also matches, so reset first where that matters.
	static bool windowCalled (const std::string& call)
	{
		const std::vector<std::string>& calls = GetWindowManager ()->getWindowCalls ();
		return std::find (calls.begin (), calls.end (), call) != calls.end ();
	}
	/** Places listed speakers in the venue's active room, in its first group. */
	std::vector<SpeakerNetworkItem*> placed (std::initializer_list<const char*> pids)
	{
		std::vector<SpeakerNetworkItem*> items;
		SpeakerRoom* room = venue->getActiveRoom ();
		for (const char* pid : pids)
		{
			SpeakerNetworkItem* item = list (pid);
			EXPECT_NE (item, nullptr) << pid;
			// A speaker that could not be listed is reported and skipped, so the result may be
			// shorter than the input; callers check its size before indexing.
			if (!item)
				continue;
			RoomEditor (room).addSpeaker (*room->getGroupAt (0), *item, -1);
			items.push_back (item);
		}
		// The group settings take every speaker in: reset, then the group's values.
		idle (1000);
		return items;
	}
	static IParameter* muteOf (SpeakerNetworkItem* item) { return item->getSpeakerComponent ()->getInputMuteParam (); }
	static IParameter* soloOf (SpeakerNetworkItem* item) { return item->getSpeakerComponent ()->getSoloParam (); }
};

} // namespace

// In a room, a Master group iterates the positions of the other groups in group order and leaves
// out its own. Lookup by speaker id does not follow this and sees just the Master's own positions.
TEST_F (Rooms, AMasterGroupStandsForTheOtherGroupsOfItsRoom)
{
	// A room built directly starts without groups, as the iteration at the end shows, while one
	// from the venue's newRoom starts with an empty Tops group.
	AutoPtr<SpeakerRoom> room (new SpeakerRoom);
	AutoPtr<SpeakerGroup> master (new SpeakerGroup (SpeakerGroup::kMaster));
	AutoPtr<SpeakerGroup> tops (new SpeakerGroup (SpeakerGroup::kTops));
	AutoPtr<SpeakerGroup> subs (new SpeakerGroup (SpeakerGroup::kSubs));
	master->insertPosition (position ("Own"), -1);
	EXPECT_EQ (idsOf (master->createPositionIterator ()), (std::vector<std::string> {"Own"}))
		<< "outside a room a Master group yields its own positions";
	room->addGroup (master);
	room->addGroup (tops);
	room->addGroup (subs);
	tops->insertPosition (position ("Tops 1"), -1);
	tops->insertPosition (position ("Tops 2"), -1);
	AutoPtr<SpeakerPosition> sub = position ("Subs 1");
	subs->insertPosition (sub, -1);

	EXPECT_EQ (idsOf (master->createPositionIterator ()), (std::vector<std::string> {"Tops 1", "Tops 2", "Subs 1"}));
	// Two Tops and one Subs make 3; the Master's "Own" is not counted.
	EXPECT_EQ (room->countSpeakers (), 3);
	EXPECT_EQ (propertyOf (*room, "roomempty"), 0);
	EXPECT_TRUE (master->containsPosition (sub));
	EXPECT_TRUE (room->containsPosition (sub));
	EXPECT_FALSE (master->containsSpeakerID (String ("Subs 1"))) << "not one of its own";
	EXPECT_EQ (room->findPositionBySpeakerID (String ("subs 1")), nullptr) << "ids compare exactly";
	EXPECT_EQ (room->findPositionBySpeakerID (String ("Subs 1")), sub.get ());
	EXPECT_EQ (room->findMasterGroup (), master.get ());

	// The group holds no position with this id, so removing and replacing both return false and
	// leave the count at 2.
	AutoPtr<SpeakerPosition> stranger = position ("X");
	EXPECT_FALSE (tops->removePosition (stranger));
	EXPECT_FALSE (tops->replacePosition (stranger));
	EXPECT_EQ (tops->countPositions (), 2);
	// A different object with the same id: replacePosition finds the place by speaker id, not by
	// pointer.
	AutoPtr<SpeakerPosition> again = position ("Tops 1");
	EXPECT_TRUE (tops->replacePosition (again));
	EXPECT_EQ (tops->getPositionAt (0), again.get ()) << "the new one keeps the old one's place";
	EXPECT_EQ (tops->countPositions (), 2);
	AutoPtr<Iterator> groups (room->newIterator ());
	std::vector<Object*> iterated;
	while (Object* object = groups->next ())
		iterated.push_back (object);
	EXPECT_EQ (iterated, (std::vector<Object*> {master.get (), tops.get (), subs.get ()}))
		<< "a room iterates its groups";
}

// Showing the network browser suspends the room's lock and hiding it restores the lock. The room
// label follows whichever inspector is open, and activating the room closes both inspectors.
TEST_F (Rooms, ANewRoomsSwitchesLabelsAndWindows)
{
	Venue& v = useVenue ();
	SpeakerRoom* room = v.newRoom (false);
	ASSERT_EQ (room->countGroups (), 1);
	EXPECT_EQ (room->getGroupAt (0)->getType (), SpeakerGroup::kTops);
	EXPECT_EQ (room->getGroupAt (0)->countPositions (), 0);
	EXPECT_EQ (propertyOf (*room, "roomempty"), 1);
	IParameter* muteAll = room->findParameter ("muteAll");
	// Mute all has nothing to act on in a room without speakers and stays disabled until one is
	// placed.
	EXPECT_FALSE (muteAll->isEnabled ());
	EXPECT_EQ (valueOf (muteAll), 0);
	EXPECT_EQ (valueOf (room->findParameter ("viewNetwork")), 1);
	v.activateRoom (room);
	EXPECT_EQ (textOf (room->findParameter ("roomLabel")), "Monitor Mode");

	IParameter* viewNetwork = room->findParameter ("viewNetwork");
	IParameter* locked = room->findParameter ("locked");
	// The browser must be hidden before the lock is set, because showing it forces the lock to 0
	// and disables it.
	viewNetwork->setValue (Variant (int32_t (0)), true);
	locked->setValue (Variant (int32_t (1)), true);
	// Clears the recorded calls, so the "open NetworkBrowser" found below comes from the next
	// step.
	GetWindowManager ()->reset ();
	viewNetwork->setValue (Variant (int32_t (1)), true);
	EXPECT_EQ (valueOf (locked), 0);
	EXPECT_FALSE (locked->isEnabled ());
	EXPECT_TRUE (windowCalled ("open NetworkBrowser"));
	// Activating again while the lock is suspended must not store the shown 0 as the user's
	// choice; the 1 set earlier has to survive.
	v.activateRoom (room);
	viewNetwork->setValue (Variant (int32_t (0)), true);
	EXPECT_EQ (valueOf (locked), 1) << "the user's lock comes back, also after a second activation";
	EXPECT_TRUE (locked->isEnabled ());
	EXPECT_TRUE (windowCalled ("close NetworkBrowser"));

	room->findParameter ("viewGroupInspector")->setValue (Variant (int32_t (1)), true);
	EXPECT_EQ (textOf (room->findParameter ("roomLabel")), "Group Edit");
	EXPECT_TRUE (windowCalled ("open GroupInspector"));
	// With the group inspector still open, both inspectors are now shown and the activation has to
	// close both.
	VenueHost::get ().showSpeakerProps ();
	v.activateRoom (room);
	EXPECT_EQ (valueOf (room->findParameter ("viewGroupInspector")), 0);
	EXPECT_TRUE (windowCalled ("close GroupInspector"));
	EXPECT_FALSE (VenueHost::get ().isSpeakerPropsShown ()) << "activation closes the speaker inspector";
	EXPECT_EQ (textOf (room->findParameter ("roomLabel")), "Monitor Mode");
	VenueHost::get ().showSpeakerProps ();
	EXPECT_EQ (textOf (room->findParameter ("roomLabel")), "Speaker Edit");
	// Setting this parameter to 1 works like pressing a button: it closes the speaker inspector,
	// and the label falls back to "Monitor Mode".
	room->findParameter ("closeInspector")->setValue (Variant (int32_t (1)), true);
	EXPECT_FALSE (VenueHost::get ().isSpeakerPropsShown ());
	EXPECT_EQ (textOf (room->findParameter ("roomLabel")), "Monitor Mode");
}

// The editor keeps a speaker id in one place per room, so inserting it elsewhere removes the
// earlier position.
TEST_F (Rooms, TheEditorPlacesASpeakerOnceAndSwapsPlaces)
{
	Venue& v = useVenue ();
	SpeakerRoom* room = v.getActiveRoom ();
	AutoPtr<SpeakerGroup> subs (new SpeakerGroup (SpeakerGroup::kSubs));
	room->addGroup (subs);
	SpeakerGroup* tops = room->getGroupAt (0);
	RoomEditor editor (room);
	AutoPtr<SpeakerPosition> a = position ("A");
	AutoPtr<SpeakerPosition> b = position ("B");
	a->setLocation (1, 2);
	b->setLocation (3, 4);
	editor.insertPosition (*tops, a, -1);
	// Index 0 inserts at the front and -1 appends, so the group now holds B, then A.
	editor.insertPosition (*tops, b, 0);
	EXPECT_EQ (tops->getPositionAt (0), b.get ());

	// A new object with the id of a placed speaker. It has no location set and so stands at (0,
	// 0).
	AutoPtr<SpeakerPosition> moved = position ("A");
	editor.insertPosition (*subs, moved, -1);
	EXPECT_EQ (tops->countPositions (), 1) << "the speaker left its old group";
	EXPECT_EQ (subs->getPositionAt (0), moved.get ());
	EXPECT_EQ (room->countSpeakers (), 2);

	// Swapping a position with itself is refused. Swapping B at (3, 4) with the moved one at (0,
	// 0) leaves B at (0, 0) and the other at (3, 4).
	EXPECT_FALSE (editor.swapLocations (*b, *b));
	EXPECT_TRUE (editor.swapLocations (*b, *moved));
	EXPECT_EQ (b->getLocationX (), 0);
	EXPECT_EQ (moved->getLocationY (), 4);

	EXPECT_FALSE (editor.removeBySpeakerID (String ("nobody")));
	EXPECT_EQ (room->countSpeakers (), 2);
	EXPECT_TRUE (editor.removeBySpeakerID (String ("A")));
	EXPECT_EQ (room->countSpeakers (), 1);
	EXPECT_EQ (RoomEditor (*subs).getRoom (), room) << "a group finds its room in the active venue";
}

// A speaker muted by hand before mute all stays muted after it ends, with or without a Master
// group in the room.
TEST_F (Rooms, MuteAllSparesTheSpeakersMutedBefore)
{
	for (bool withMaster : {false, true})
	{
		SCOPED_TRACE (withMaster ? "with a Master group" : "without a Master group");
		Venue& v = useVenue ();
		SpeakerRoom* room = v.getActiveRoom ();
		if (withMaster)
		{
			AutoPtr<SpeakerGroup> master (new SpeakerGroup (SpeakerGroup::kMaster));
			// Added after the room's first group, so group 0 is still the one that receives the
			// speakers, and the Master does not change the speaker count.
			room->addGroup (master);
		}
		// Each pass lists speakers under ids of its own, so the second does not meet those of the
		// first.
		std::string prefix = withMaster ? "M" : "N";
		// The joined strings are temporaries that live to the end of this statement; keeping their
		// c_str pointers for later would leave them dangling.
		std::vector<SpeakerNetworkItem*> items =
			placed ({(prefix + "-A").c_str (), (prefix + "-B").c_str (), (prefix + "-C").c_str ()});
		ASSERT_EQ (items.size (), 3u);
		EXPECT_EQ (room->countSpeakers (), 3);
		IParameter* muteAll = room->findParameter ("muteAll");
		EXPECT_TRUE (muteAll->isEnabled ());
		muteOf (items[1])->setValue (Variant (int32_t (1)), true);
		idle (50);

		muteAll->setValue (Variant (int32_t (1)), true);
		idle (50);
		for (SpeakerNetworkItem* item : items)
			EXPECT_EQ (valueOf (muteOf (item)), 1);
		muteAll->setValue (Variant (int32_t (0)), true);
		idle (50);
		EXPECT_EQ (valueOf (muteOf (items[0])), 0);
		EXPECT_EQ (valueOf (muteOf (items[1])), 1) << "muted before mute all";
		EXPECT_EQ (valueOf (muteOf (items[2])), 0);
		// The simulation keeps the speakers of earlier passes, so this pass's three are the last
		// ones: 3 - 3 = 0 in the first pass and 6 - 3 = 3 in the second.
		size_t base = sim->speakers.size () - 3;
		EXPECT_FLOAT_EQ (lastValue (base + 0, "Speaker/line/ch1/mute"), 0.f);
		EXPECT_FLOAT_EQ (lastValue (base + 2, "Speaker/line/ch1/mute"), 0.f);

		// The venue goes before the next pass creates its own. The items belong to the speaker
		// list and outlive it, so their mutes can still be cleared.
		venue->terminate ();
		venue = nullptr;
		for (SpeakerNetworkItem* item : items)
			muteOf (item)->setValue (Variant (int32_t (0)), true);
	}
}

// Solo replaces mute all: it switches that off, unmutes the chosen speaker and mutes the others.
// Ending it unmutes all three and does not bring mute all back.
TEST_F (Rooms, SoloMutesTheOthersAndItsEndUnmutesAll)
{
	useVenue ();
	SpeakerRoom* room = venue->getActiveRoom ();
	std::vector<SpeakerNetworkItem*> items = placed ({"S-A", "S-B", "S-C"});
	ASSERT_EQ (items.size (), 3u);
	EXPECT_TRUE (soloOf (items[1])->isEnabled ()) << "a placed speaker may be soloed";
	room->findParameter ("muteAll")->setValue (Variant (int32_t (1)), true);

	soloOf (items[1])->setValue (Variant (int32_t (1)), true);
	idle (50);
	EXPECT_EQ (valueOf (muteOf (items[0])), 1);
	EXPECT_EQ (valueOf (muteOf (items[1])), 0);
	EXPECT_EQ (valueOf (muteOf (items[2])), 1);
	EXPECT_EQ (valueOf (soloOf (items[0])), 0);
	EXPECT_EQ (valueOf (soloOf (items[1])), 1);
	EXPECT_EQ (valueOf (soloOf (items[2])), 0);
	EXPECT_EQ (valueOf (room->findParameter ("muteAll")), 0);
	// The mute has also arrived at the first simulated speaker, not just at its parameter.
	EXPECT_FLOAT_EQ (lastValue (0, "Speaker/line/ch1/mute"), 1.f);

	soloOf (items[1])->setValue (Variant (int32_t (0)), true);
	idle (50);
	for (SpeakerNetworkItem* item : items)
		EXPECT_EQ (valueOf (muteOf (item)), 0);

	// Without a soloed speaker, a clear that is not forced changes no mute.
	muteOf (items[2])->setValue (Variant (int32_t (1)), true);
	room->clearSolo (false);
	EXPECT_EQ (valueOf (muteOf (items[2])), 1);
}

// Mute all does not touch a speaker that is listed but not placed; placing it in the room applies
// the mute.
TEST_F (Rooms, ASpeakerPlacedWhileMuteAllIsOnIsMutedAtOnce)
{
	useVenue ();
	SpeakerRoom* room = venue->getActiveRoom ();
	std::vector<SpeakerNetworkItem*> items = placed ({"P-A"});
	ASSERT_EQ (items.size (), 1u);
	room->findParameter ("muteAll")->setValue (Variant (int32_t (1)), true);
	SpeakerNetworkItem* late = list ("P-B");
	ASSERT_NE (late, nullptr);
	EXPECT_EQ (valueOf (muteOf (late)), 0);
	// Calls the editor directly because placed would idle first, and the next check must show the
	// mute without any idle time.
	RoomEditor (room).addSpeaker (*room->getGroupAt (0), *late, -1);
	EXPECT_EQ (valueOf (muteOf (late)), 1);
	// The parameter is set already; the idle time lets the value reach the second simulated
	// speaker, index 1.
	idle (50);
	EXPECT_FLOAT_EQ (lastValue (1, "Speaker/line/ch1/mute"), 1.f);
}
