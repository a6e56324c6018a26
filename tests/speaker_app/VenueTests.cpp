// The venue: its rooms, properties, paths and File commands, the speaker
// list's filter, and speakers that leave the network and come back to the
// positions that remember them.

#include "AppTestSupport.h"
#include "DocumentTestSupport.h"

#include "speaker/app/RoomEditor.h"
#include "speaker/app/SpeakerGroup.h"
#include "speaker/app/SpeakerPosition.h"
#include "speaker/app/SpeakerRoom.h"
#include "speaker/app/VenueSpeakerFilter.h"

#include "speaker/group/GroupSettingsComponent.h"

#include "client/ServerDescription.h"
#include "core/streams/MemoryStreamObject.h"
#include "platform/guiapi/ICommandHandler.h"
#include "storage/Attributes.h"
#include "storage/JsonArchive.h"
#include "storage/Storage.h"

#include <algorithm>

using namespace AppTest;

namespace {

// Adds two helpers to the SimFixture the tests share. The tests drive a venue through its
// parameters, properties and File commands, then read the result from its rooms, the host, the
// speaker list or the lines sent to a speaker.
class Venues: public SimFixture
{
protected:
	// Without an invoker, Close acts on the active room. With one, the invoker's name can pick the
	// room, so a test passes the very parameter a button would carry.
	static CommandMsg file (const char* name, IParameter* invoker = nullptr)
	{
		CommandMsg command;
		command.category = "File";
		command.name = name;
		if (invoker)
			command.invoker = unknownCast<Object> (invoker)->asObject ();
		return command;
	}
	// A raw count means little alone, so callers take a baseline first and compare against it.
	static int32_t observersOf (Object& subject) { return GetSignalHandler ()->countObservers (subject.asSubject ()); }
};

} // namespace

TEST_F (Venues, InitializeGivesOneInactiveRoomAndPathsFindRooms)
{
	// A venue that was constructed but not initialized has no room, yet already reports itself
	// configured and answers a lookup of its active room with null.
	AutoPtr<Venue> empty (new Venue);
	EXPECT_EQ (propertyOf (*empty, "numRooms"), 0);
	EXPECT_EQ (propertyOf (*empty, "hasRooms"), 0);
	EXPECT_EQ (propertyOf (*empty, "isConfigured"), 1);
	EXPECT_EQ (empty->findChild (String ("activeRoom")), nullptr);

	Venue& v = useVenue ();
	EXPECT_EQ (v.countRooms (), 1);
	// This second venue is set up by hand, without ensureActiveRoom, so that the state between
	// initialize and activation can be looked at.
	venue = new Venue;
	venue->initialize (nullptr);
	VenueHost::get ().setActiveVenue (venue);
	ASSERT_EQ (venue->countRooms (), 1);
	SpeakerRoom* first = venue->getRoomAt (0);
	EXPECT_EQ (ascii (first->getTitle ()), "New Group...");
	EXPECT_FALSE (first->isActive ());
	// The active room is derived from the list's value and not from the room's own flag, so the
	// two disagree until ensureActiveRoom runs. That call also hands the room to the group
	// inspector.
	EXPECT_EQ (venue->getActiveRoom (), first) << "the list's value already points at it";
	venue->ensureActiveRoom ();
	EXPECT_TRUE (first->isActive ());
	EXPECT_EQ (VenueHost::get ().getGroupInspectorRoom (), first);

	// Passing false adds the room without activating it, which is why "activeRoom" still finds the
	// first room below.
	SpeakerRoom* second = venue->newRoom (false);
	EXPECT_EQ (propertyOf (*venue, "numRooms"), 2);
	EXPECT_EQ (propertyOf (*venue, "hasRooms"), 1);
	EXPECT_EQ (venue->findChild (String ("room[1]")), second);
	EXPECT_EQ (venue->findChild (String ("room[0]")), first);
	// Child names are case-sensitive, and an index must name an existing room. Past the end,
	// negative, or too large for 32 bits, it gives null instead of some other room.
	EXPECT_EQ (venue->findChild (String ("ROOM[1]")), nullptr);
	EXPECT_EQ (venue->findChild (String ("room[7]")), nullptr);
	EXPECT_EQ (venue->findChild (String ("room[-1]")), nullptr);
	EXPECT_EQ (venue->findChild (String ("room[99999999999]")), nullptr);
	EXPECT_EQ (venue->findChild (String ("activeRoom")), first);
	EXPECT_EQ (venue->findRoomByID (second->getRoomID ()), second);
	EXPECT_TRUE (venue->hasRoomWithID (first->getRoomID ()));

	// Changing "roomList" activates the chosen room.
	venue->findParameter ("roomList")->setValue (Variant (int32_t (1)), true);
	EXPECT_EQ (venue->getActiveRoom (), second);
	EXPECT_TRUE (second->isActive ());
	EXPECT_FALSE (first->isActive ());
	EXPECT_EQ (VenueHost::get ().getGroupInspectorRoom (), second);
}

TEST_F (Venues, FileCloseClosesTheActiveOrTheNamedRoom)
{
	Venue& v = useVenue ();
	// The venue is shown first so that closing its last room has something to switch off.
	VenueHost::get ().setShowVenue (true);
	AutoPtr<Recorder> heard (new Recorder);
	v.addObserver (heard->asObserver ());
	EXPECT_TRUE (v.interpretCommand (file ("Close")));
	EXPECT_EQ (v.countRooms (), 0);
	EXPECT_EQ (heard->count ("propertyChanged"), 0) << "closing the only room signals nothing";
	EXPECT_FALSE (VenueHost::get ().isShowVenue ());
	// With no room left, Mono makes one and shows the venue again, so the rest of the test starts
	// from a single room.
	EXPECT_TRUE (v.interpretCommand (file ("Mono")));
	EXPECT_EQ (v.countRooms (), 1);
	EXPECT_TRUE (VenueHost::get ().isShowVenue ());
	v.removeObserver (heard->asObserver ());

	SpeakerRoom* a = v.getRoomAt (0);
	SpeakerRoom* b = v.newRoom (false);
	SpeakerRoom* c = v.newRoom (true);
	ASSERT_EQ (v.getActiveRoom (), c);
	// This extra reference keeps b alive after the venue drops it, so the pointer can still be
	// passed to indexOfRoom.
	AutoPtr<SpeakerRoom> heldB = AutoPtr<SpeakerRoom>::shared (b);
	// The "closeRoom" collection has one entry for each room, in room order, and an entry's name
	// is the room's id. Close finds its room by that name, so id and name must stay equal.
	IParameter* closeB = v.getParams ().collectionParamAt ("closeRoom", 1);
	ASSERT_NE (closeB, nullptr);
	EXPECT_EQ (closeB->getName (), CString (MutableCString (b->getRoomID (), TextEncoding::kASCII)));
	EXPECT_TRUE (v.interpretCommand (file ("Close", closeB)));
	EXPECT_EQ (v.countRooms (), 2);
	EXPECT_EQ (v.indexOfRoom (b), -1);
	EXPECT_EQ (v.getActiveRoom (), c) << "closing another room keeps the active one";
	EXPECT_EQ (v.getParams ().collectionCount ("closeRoom"), 2);

	v.newRoom (false);
	// The plain parameter is called "closeRoom", which is no room's id, so it stands for the
	// active room. The rooms are a, c and a new one with c active; c goes and a, now first,
	// becomes active.
	EXPECT_TRUE (v.interpretCommand (file ("Close", v.findParameter ("closeRoom"))));
	EXPECT_EQ (v.countRooms (), 2);
	EXPECT_EQ (v.getActiveRoom (), a) << "closing the active room activates the first";
	EXPECT_TRUE (a->isActive ());

	IParameter* nobody = v.getParams ().collectionParamAt ("closeRoom", 0);
	// Renaming the entry breaks its link to a room. The command still counts as handled, but it
	// must not fall back to closing the active room.
	nobody->setName ("no-such-room");
	EXPECT_TRUE (v.interpretCommand (file ("Close", nobody)));
	EXPECT_EQ (v.countRooms (), 2) << "a name that matches no room closes nothing";

	CommandMsg check = file ("New");
	// A check-only command asks whether New could run. It answers true and must leave the room
	// count as it was.
	check.checkOnly = true;
	EXPECT_TRUE (v.interpretCommand (check));
	EXPECT_EQ (v.countRooms (), 2);
	EXPECT_TRUE (v.interpretCommand (file ("Save")));
	EXPECT_FALSE (v.interpretCommand (file ("Load"))) << "no row: other handlers take it";
	// The category check accepts a File command even when interpretCommand declines it, so the two
	// answers must not be taken for the same thing.
	EXPECT_TRUE (v.checkCommandCategory (file ("Load")));
}

// A room's id doubles as the name of its close button, so ids that are empty, repeated or equal to
// the plain parameter's name would make Close hit the wrong room.
TEST_F (Venues, LoadedRoomsWithEmptyTakenOrReservedIdsGetNewOnesAndEachCloseButtonClosesItsRoom)
{
	Venue& v = useVenue ();
	// Room a keeps "R" and b repeats it, c has no id, d takes the reserved name and e is empty.
	// The ids of f and g differ only in letters that ASCII lacks, while button names are made in
	// ASCII.
	ASSERT_TRUE (loadText (v,
	                       R"({"rooms":[{"roomID":"R","roomTitle":"a"},{"roomID":"R","roomTitle":"b"},)"
	                       R"({"roomTitle":"c"},{"roomID":"closeRoom","roomTitle":"d"},{"roomID":"","roomTitle":"e"},)"
	                       R"({"roomID":"é","roomTitle":"f"},{"roomID":"ü","roomTitle":"g"}]})"));
	ASSERT_EQ (v.countRooms (), 7);
	EXPECT_EQ (ascii (v.getRoomAt (0)->getRoomID ()), "R") << "the first of a repeated id keeps it";
	std::vector<std::string> names;
	for (int32_t i = 0; i < 7; i++)
	{
		IParameter* close = v.getParams ().collectionParamAt ("closeRoom", i);
		ASSERT_NE (close, nullptr);
		std::string name = close->getName ().str ();
		EXPECT_EQ (name, ascii (v.getRoomAt (i)->getRoomID ())) << i;
		EXPECT_NE (name, "") << i;
		EXPECT_NE (name, "closeRoom") << i;
		// The name is looked up before it is added to the list, so a count above zero means an
		// earlier room already has it.
		EXPECT_EQ (std::count (names.begin (), names.end (), name), 0) << name;
		names.push_back (name);
	}
	// Each room's close button closes that room, whichever is active.
	const char* titles = "abcdefg";
	// The order is mixed so that a room's first index and its current one drift apart. Once d and
	// b are closed the rooms are a, c, e, f, g, and f has moved from index 5 to 3.
	for (int32_t i : {3, 1, 5, 0, 4, 2})
	{
		// The expected titles are gathered before the command runs: those of the remaining rooms,
		// in their present order.
		std::string expected;
		for (int32_t r = 0; r < v.countRooms (); r++)
			if (textOf (v.getRoomAt (r)->findParameter ("roomTitle")) != std::string (1, titles[i]))
				expected += textOf (v.getRoomAt (r)->findParameter ("roomTitle"));
		// The index is searched again by title in each round, because earlier closings have
		// shifted the rooms.
		int32_t index = -1;
		for (int32_t r = 0; r < v.countRooms (); r++)
			if (textOf (v.getRoomAt (r)->findParameter ("roomTitle")) == std::string (1, titles[i]))
				index = r;
		ASSERT_GE (index, 0);
		EXPECT_TRUE (v.interpretCommand (file ("Close", v.getParams ().collectionParamAt ("closeRoom", index))));
		std::string left;
		for (int32_t r = 0; r < v.countRooms (); r++)
			left += textOf (v.getRoomAt (r)->findParameter ("roomTitle"));
		EXPECT_EQ (left, expected) << "closing " << titles[i];
	}
}

TEST_F (Venues, TheRoomListShowsEachRoomsTitleAndFollowsItsRenames)
{
	Venue& v = useVenue ();
	IParameter* rooms = v.findParameter ("roomList");
	ASSERT_NE (rooms, nullptr);
	// Reads the list as a view would, turning each value from minimum to maximum into text, so it
	// catches a wrong range as well as a wrong title.
	auto shown = [rooms] {
		std::vector<std::string> texts;
		for (int64_t i = rooms->getMin ().asInt (); i <= rooms->getMax ().asInt (); i++)
		{
			String text;
			rooms->toString (text, Variant (i));
			texts.push_back (ascii (text));
		}
		return texts;
	};
	// New rooms are told apart: a title a room of the venue has is not given again.
	SpeakerRoom* a = v.getActiveRoom ();
	SpeakerRoom* b = v.newRoom (false);
	v.newRoom (true);
	// The first room gets the bare title; the next two find it taken and get the numbers 2 and 3.
	EXPECT_EQ (shown (), (std::vector<std::string> {"New Group...", "New Group... 2", "New Group... 3"}));
	EXPECT_EQ (textOf (b->findParameter ("roomTitle")), "New Group... 2");

	// Renamed in the room row, and through its group's name: the list follows
	// and tells its views.
	AutoPtr<Recorder> heard (new Recorder);
	auto* listObject = unknownCast<Object> (rooms);
	listObject->addObserver (heard->asObserver ());
	a->findParameter ("roomTitle")->fromString (String ("Stage"), true);
	EXPECT_EQ (shown (), (std::vector<std::string> {"Stage", "New Group... 2", "New Group... 3"}));
	// The signal is looked for after some idle time, so a deferred one counts too. More than one
	// is allowed.
	idle (10);
	EXPECT_GE (heard->count ("changed"), 1);
	// Emptied so that the next count can come only from the rename through the group.
	heard->heard.clear ();
	// The title can also be changed from the group settings: text set on this parameter has to
	// reach both the room's title and the list.
	IParameter* groupName = b->getGroupSettings ()->getParameterByTag (20);
	ASSERT_NE (groupName, nullptr);
	groupName->fromString (String ("Foyer"), true);
	EXPECT_EQ (textOf (b->findParameter ("roomTitle")), "Foyer");
	EXPECT_EQ (shown (), (std::vector<std::string> {"Stage", "Foyer", "New Group... 3"}));
	idle (10);
	EXPECT_GE (heard->count ("changed"), 1);
	listObject->removeObserver (heard->asObserver ());
	// The first free title again, once no room has it.
	v.newRoom (false);
	// The rooms are now Stage, Foyer and "New Group... 3", so the bare title is free and is given
	// out again instead of a number 4.
	EXPECT_EQ (shown ().back (), "New Group...");

	// A loaded venue lists the stored titles, whatever its rooms' component titles.
	ASSERT_TRUE (loadText (v, R"({"rooms":[{"roomID":"A","roomTitle":"Hall","title":"New Group..."},)"
	                          R"({"roomID":"B","roomTitle":"Bar"}]})"));
	// Room A stores both a "roomTitle" and a "title"; the list must show the first, Hall, and not
	// "New Group...".
	EXPECT_EQ (shown (), (std::vector<std::string> {"Hall", "Bar"}));
	v.getRoomAt (1)->findParameter ("roomTitle")->fromString (String ("Lounge"), true);
	EXPECT_EQ (shown (), (std::vector<std::string> {"Hall", "Lounge"}));
}

TEST_F (Venues, EveryActivatedRoomOfALoadedVenueShowsItsMode)
{
	Venue& v = useVenue ();
	ASSERT_TRUE (loadText (v, R"({"rooms":[{"roomID":"A","roomTitle":"Hall"},{"roomID":"B","roomTitle":"Bar"}]})"));
	ASSERT_EQ (v.countRooms (), 2);
	EXPECT_EQ (textOf (v.getActiveRoom ()->findParameter ("roomLabel")), "Monitor Mode");
	// Room B was not active after loading, so this checks that its label is right once activated,
	// not just that of the room the load activated.
	v.findParameter ("roomList")->setValue (Variant (int32_t (1)), true);
	EXPECT_EQ (textOf (v.getRoomAt (1)->findParameter ("roomLabel")), "Monitor Mode");
	// While the speaker's properties are open the mode says so, in a room
	// made from its record as well.
	VenueHost::get ().showSpeakerProps ();
	// The mode is set before the room is constructed, so the label must be taken from the host's
	// current state and cannot wait for a later change.
	AutoPtr<SpeakerRoom> room (new SpeakerRoom);
	EXPECT_EQ (textOf (room->findParameter ("roomLabel")), "Speaker Edit");
}

TEST_F (Venues, ReinitializingLeavesOneHandlerOnTheSpeakerList)
{
	Venue& v = useVenue ();
	// The baseline already includes the handler of the initialized venue.
	int32_t once = observersOf (*manager);
	// Initialize runs again with no terminate in between. A handler added each time would leave
	// the count three higher and let the venue react several times to one change.
	for (int i = 0; i < 3; i++)
		v.initialize (nullptr);
	EXPECT_EQ (observersOf (*manager), once);
	EXPECT_EQ (v.countRooms (), 1);
	EXPECT_EQ (manager->getCollection ().getFilter (), v.getFilter ());
	// Terminate must undo both ties to the speaker list: one observer fewer, and no filter left
	// pointing at the venue.
	v.terminate ();
	EXPECT_EQ (observersOf (*manager), once - 1);
	EXPECT_EQ (manager->getCollection ().getFilter (), nullptr);
	// The venue is already terminated, so the fixture's pointer is let go here.
	venue = nullptr;
}

TEST_F (Venues, ALeavingSpeakerKeepsItsPlaceAndComesBackWithItsSettings)
{
	Venue& v = useVenue ();
	SpeakerRoom* room = v.getActiveRoom ();
	SpeakerNetworkItem* item = list ("SIM-R");
	ASSERT_NE (item, nullptr);
	RoomEditor (room).addSpeaker (*room->getGroupAt (0), *item, -1);
	SpeakerPosition* position = room->findPositionForItem (item);
	ASSERT_NE (position, nullptr);
	IParameter* volume = item->getSpeakerComponent ()->findParameterByPath (String ("line/ch1/volume"));
	ASSERT_NE (volume, nullptr);
	// The volume is moved by hand so that there is a setting worth storing when the speaker
	// leaves.
	volume->setValue (Variant (-6.0), true);
	idle (100);

	withdraw (0);
	// The position loses its item but keeps the speaker's id and settings. The id is what lets the
	// returning speaker find its place again.
	EXPECT_EQ (position->getItem (), nullptr);
	EXPECT_FALSE (position->getStoredSettings ().isEmpty ()) << "its settings were stored";
	EXPECT_EQ (room->findPositionBySpeakerID (String ("SIM-R")), position) << "its place is kept";

	// The speaker comes back with its factory values.
	SpeakerNetworkItem* back = list ("SIM-R");
	ASSERT_NE (back, nullptr);
	EXPECT_EQ (position->getItem (), back);
	EXPECT_FALSE (back->isSelected ());
	// It is not enough that the position is bound again: the stored volume must also go out to the
	// returned speaker, whose lines are read under index 1.
	EXPECT_FALSE (linesOf (1, "PV Speaker/line/ch1/volume").empty ()) << "the stored values were sent";
	EXPECT_TRUE (back->getSpeakerComponent ()->getSoloParam ()->isEnabled ());
}

TEST_F (Venues, AReopenedVenueGivesItsSpeakersTheirStoredSettingsAndKeepsThem)
{
	Venue& v = useVenue ();
	SpeakerRoom* room = v.getActiveRoom ();
	SpeakerNetworkItem* item = list ("SIM-S");
	ASSERT_NE (item, nullptr);
	RoomEditor (room).addSpeaker (*room->getGroupAt (0), *item, -1);
	// Placing the speaker gets time to settle before its values are changed.
	idle (1000);
	const char* volumePath = "line/ch1/volume";
	const char* gainPath = "line/ch1/eq/gain1";
	item->getSpeakerComponent ()->findParameterByPath (String (volumePath))->setValue (Variant (-6.0), true);
	item->getSpeakerComponent ()->findParameterByPath (String (gainPath))->setValue (Variant (4.5), true);
	idle (100);
	// Taken after both edits, so the text holds a volume of -6.0 and a gain of 4.5.
	std::string saved = saveText (v);

	// The speaker comes back with its factory values and the venue is opened
	// again in place, as the venue files open it.
	withdraw (0);
	// The rooms are reset before the speaker returns, so the values checked below have to come
	// from the saved text and not from a position still in memory.
	v.resetRooms ();
	v.ensureActiveRoom ();
	SpeakerNetworkItem* back = list ("SIM-S");
	ASSERT_NE (back, nullptr);
	// Cleared just before loading, so the last values read below were sent by the load or after
	// it.
	clearLogs ();
	ASSERT_TRUE (loadText (v, saved));
	ASSERT_EQ (v.getActiveRoom ()->findPositionForItem (back)->getItem (), back);
	// Long past the building of the room's group settings and its deferred signals.
	idle (1500);

	SpeakerComponent* speaker = back->getSpeakerComponent ();
	EXPECT_DOUBLE_EQ (speaker->findParameterByPath (String (volumePath))->getValue ().asFloat (), -6.0);
	EXPECT_DOUBLE_EQ (speaker->findParameterByPath (String (gainPath))->getValue ().asFloat (), 4.5);
	// Values travel scaled to the range 0 to 1. Volume runs from -80 to 10, so -6.0 becomes 74/90,
	// about 0.822; gain runs from -15 to 15, so 4.5 becomes 19.5/30, or 0.65.
	EXPECT_NEAR (lastValue (1, std::string ("Speaker/") + volumePath), (-6.0 + 80.0) / 90.0, 1e-3);
	EXPECT_NEAR (lastValue (1, std::string ("Speaker/") + gainPath), (4.5 + 15.0) / 30.0, 1e-3);
	// Comparing the whole text also catches a setting that loading changed, added or dropped but
	// that is not checked by name above.
	EXPECT_TRUE (saveText (v) == saved) << "saving again writes the same settings";
}

TEST_F (Venues, TheFilterOffersOnlyFreeSpeakersThatAreNoLinkedSlaves)
{
	Venue& v = useVenue ();
	SpeakerRoom* room = v.getActiveRoom ();
	SpeakerNetworkItem* a = list ("F-A");
	SpeakerNetworkItem* b = list ("F-B");
	ASSERT_TRUE (a && b);
	VenueSpeakerFilter* filter = v.getFilter ();
	ASSERT_NE (filter, nullptr);
	EXPECT_TRUE (filter->accepts (a->asUnknown ()));

	RoomEditor (room).addSpeaker (*room->getGroupAt (0), *a, -1);
	// A speaker that has a place in a room is no longer offered; removing it below makes it free
	// again.
	EXPECT_FALSE (filter->accepts (a->asUnknown ()));
	// The filter goes by the placeable flag here, since b has no place in a room. The answer
	// follows the flag both ways.
	b->setPlaceable (false);
	EXPECT_FALSE (filter->accepts (b->asUnknown ()));
	b->setPlaceable (true);
	EXPECT_TRUE (filter->accepts (b->asUnknown ()));

	EXPECT_TRUE (RoomEditor (room).removeSpeaker (a));
	EXPECT_TRUE (filter->accepts (a->asUnknown ()));
	AutoPtr<Object> other (new Object);
	// The filter is handed plain unknowns, so it must refuse null and objects that are no speaker
	// item.
	EXPECT_FALSE (filter->accepts (other->asUnknown ()));
	EXPECT_FALSE (filter->accepts (nullptr));
}

TEST_F (Venues, ADetachedLoadBindsNothingAndTellsNoWindowOrInspector)
{
	Venue& v = useVenue ();
	SpeakerNetworkItem* item = list ("DET-A");
	ASSERT_NE (item, nullptr);
	SpeakerRoom* inspected = VenueHost::get ().getGroupInspectorRoom ();
	ASSERT_EQ (inspected, v.getActiveRoom ());
	// Earlier window calls are wiped so that the list checked below holds just those of the
	// detached load.
	GetWindowManager ()->reset ();
	std::string text =
		R"({"venueID":"T","rooms":[{"roomID":"R","groups":[{"type":3,"positions":[{"speakerID":"DET-A"}]}]}]})";
	{
		AutoPtr<Venue> temporary (new Venue);
		AutoPtr<Core::IO::MemoryStreamObject> stream (new Core::IO::MemoryStreamObject);
		stream->write (text.data (), int32_t (text.size ()));
		// Writing leaves the stream at its end, so it has to go back to the start before the
		// archive reads it.
		stream->seek (0, 0);
		JsonArchive archive (stream);
		AutoPtr<Attributes> list (new Attributes);
		ASSERT_TRUE (archive.readAttributes (CString (), *list));
		// The detached load takes attributes that were already parsed, while the usual load
		// further down goes through the archive's loadObject. Both use the same text.
		EXPECT_TRUE (temporary->loadDetached (Storage (*list)));
		EXPECT_TRUE (temporary->isDetached ());
		ASSERT_EQ (temporary->countRooms (), 1);
		SpeakerPosition* position = temporary->getRoomAt (0)->findPositionBySpeakerID (String ("DET-A"));
		ASSERT_NE (position, nullptr);
		// DET-A is listed on the network, so a usual load could bind it. Here the position knows
		// the id and must still hold no item.
		EXPECT_EQ (position->getItem (), nullptr) << "a detached venue binds no speaker";
		EXPECT_EQ (VenueHost::get ().getGroupInspectorRoom (), inspected);
		EXPECT_TRUE (GetWindowManager ()->getWindowCalls ().empty ());
	}

	// A room of a venue that was read the usual way goes with its venue:
	// the group inspector lets it go.
	{
		AutoPtr<Venue> other (new Venue);
		AutoPtr<Core::IO::MemoryStreamObject> stream (new Core::IO::MemoryStreamObject);
		stream->write (text.data (), int32_t (text.size ()));
		stream->seek (0, 0);
		JsonArchive archive (stream);
		ASSERT_TRUE (archive.loadObject (CString (), *other));
		// The usual load makes its own room the inspected one, replacing the room of the fixture's
		// venue.
		EXPECT_EQ (VenueHost::get ().getGroupInspectorRoom (), other->getRoomAt (0));
	}
	// The inspector ends up empty and does not go back to the room it showed before.
	EXPECT_EQ (VenueHost::get ().getGroupInspectorRoom (), nullptr);
}

TEST_F (Venues, AServerWithoutModelHasTheUnknownIconAndMayHaveNoSpeaker)
{
	AutoPtr<ServerDescription> description (new ServerDescription);
	ServerRecord record {sizeof (ServerRecord), "", "SPK", "", "NOMODEL", 0};
	description->setServerId (91);
	description->assign (record);
	description->makeUniqueKey ();
	// The server is announced to the manager directly, after its id, record and key are set.
	manager->onServerAvailable (description);
	ASSERT_EQ (manager->countSpeakerItems (), 1);
	SpeakerNetworkItem* item = manager->getSpeakerItemAt (0);
	EXPECT_EQ (ascii (item->getIconName ()), "SpeakerIcon:Unknown");
	// The item may come with or without a component, and these checks apply only when there is
	// none. Selecting then has no parameter to act on, so the item must stay unselected.
	if (item->getSpeakerComponent () == nullptr)
	{
		EXPECT_EQ (item->getSelectParam (), nullptr);
		EXPECT_FALSE (item->isSelected ());
		item->setSelected (true, true);
		EXPECT_FALSE (item->isSelected ());
		EXPECT_EQ (ascii (item->getIconName ()), "SpeakerIcon:Unknown");
		EXPECT_EQ (item->findChild (String ("component")), nullptr);
		EXPECT_EQ (item->appendContextMenu (nullptr), kNotImplemented);
	}
	useVenue ();
	// Dragging depends on the venue being shown, so the same item is asked in both states.
	VenueHost::get ().setShowVenue (false);
	EXPECT_FALSE (item->canDrag ());
	VenueHost::get ().setShowVenue (true);
	EXPECT_TRUE (item->canDrag ());
	venue->getActiveRoom ()->findParameter ("viewNetwork")->setValue (Variant (int32_t (0)), true);
	// The venue is still shown at this point, so the refusal comes from the room's own values.
	venue->getActiveRoom ()->findParameter ("locked")->setValue (Variant (int32_t (1)), true);
	EXPECT_FALSE (item->canDrag ()) << "a locked room takes no speaker";
}
