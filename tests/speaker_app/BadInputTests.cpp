// Venue documents and speakers from others: values of every wrong kind,
// huge texts, many rooms and positions, duplicate speaker ids, deep nesting,
// "__typeid" keys; identifiers of any size, two speakers with one id and
// speakers that go while a walk over the room runs.

#include "AppTestSupport.h"
#include "DocumentTestSupport.h"

#include "speaker/app/RoomEditor.h"
#include "speaker/app/SpeakerGroup.h"
#include "speaker/app/SpeakerPosition.h"
#include "speaker/app/SpeakerRoom.h"

#include "client/ServerDescription.h"
#include "core/object/Message.h"
#include "storage/Attributes.h"

using namespace AppTest;

namespace {

// Feeds malformed and extreme venue documents through loadText and saveText, then puts clashing,
// oddly sized and vanishing speakers to the live manager. The document tests build JSON by hand,
// load it into a fresh Venue, look at rooms, groups and positions, and often save it again to see
// that nothing is lost. Such a venue is given terminate before its AutoPtr lets it go. The speaker
// tests work on the fixture's own venue and manager, where the index passed to withdraw follows
// the order of the list calls.
class BadInput: public SimFixture
{
protected:
	// A mismatch is a non-fatal failure, so the venue comes back even when the load was refused
	// and the caller can check what is left in it. The message quotes 200 bytes because some texts
	// run to megabytes.
	AutoPtr<Venue> read (const std::string& text, bool expectLoaded = true)
	{
		AutoPtr<Venue> loaded (new Venue);
		EXPECT_EQ (loadText (*loaded, text), expectLoaded) << text.substr (0, 200);
		return loaded;
	}
	// The walk over rooms ends at the first index for which getRoomAt gives null, so it needs no
	// room count.
	static int32_t countPositions (Venue& venue)
	{
		int32_t n = 0;
		for (int32_t r = 0; SpeakerRoom* room = venue.getRoomAt (r); r++)
			for (int32_t g = 0; g < room->countGroups (); g++)
				n += room->getGroupAt (g)->countPositions ();
		return n;
	}
};

// The count must not be negative, as the cast to size_t would turn it into an enormous
// reservation; zero gives an empty text.
std::string repeated (const std::string& unit, int count)
{
	std::string text;
	text.reserve (unit.size () * size_t (count));
	for (int i = 0; i < count; i++)
		text += unit;
	return text;
}

} // namespace

TEST_F (BadInput, EveryKeyWithValuesOfTheWrongKind)
{
	// These are raw JSON fragments pasted in after the colon, so the text value brings its own
	// quotes. With 20 keys and the doubled room entry below, the 9 values make 189 documents.
	const char* values[] = {
		"null", "true", "-1", "1e300", "\"text\"", "[]", "[1,\"a\",null,{}]", "{}", "{\"__typeid\":\"Venue\"}"};
	const char* venueKeys[] = {"venueName", "name", "uniqueID", "venueID", "title", "rooms"};
	const char* roomKeys[] = {"roomTitle", "locked", "comments", "uniqueID", "roomID", "title", "groups"};
	const char* groupKeys[] = {"type", "title", "positions"};
	const char* positionKeys[] = {"speakerID", "locationX", "locationY", "speaker"};
	// A wrong value must not fail the load. Even {"rooms":null} has to leave at least one room and
	// an active one, and the result must still be savable.
	auto check = [&] (const std::string& text) {
		AutoPtr<Venue> loaded = read (text);
		EXPECT_GE (loaded->countRooms (), 1) << text;
		EXPECT_NE (loaded->getActiveRoom (), nullptr) << text;
		EXPECT_FALSE (saveText (*loaded).empty ()) << text;
		loaded->terminate ();
	};
	for (const char* value : values)
	{
		for (const char* key : venueKeys)
			check (std::string ("{\"") + key + "\":" + value + "}");
		for (const char* key : roomKeys)
			check (std::string ("{\"rooms\":[{\"") + key + "\":" + value + "}]}");
		for (const char* key : groupKeys)
			check (std::string ("{\"rooms\":[{\"groups\":[{\"") + key + "\":" + value + "}]}]}");
		// Type 3 is a valid group type, read back as kTops in the next test, so the bad value
		// under the position's key is the one thing wrong here.
		for (const char* key : positionKeys)
			check (std::string ("{\"rooms\":[{\"groups\":[{\"type\":3,\"positions\":[{\"") + key + "\":" + value +
			       "}]}]}]}");
		// Here the value stands in place of a whole room, twice over, as in {"rooms":[null,null]}.
		check (std::string ("{\"rooms\":[") + value + "," + value + "]}");
	}
}

TEST_F (BadInput, HugeTextsManyPositionsAndTypeIdsAreRead)
{
	// One unit decodes to four characters: é, x, a NUL and a quote. 200000 units give 800000, so
	// the check for more than 600000 fails if reading stops at the first NUL or drops one
	// character of each unit.
	std::string huge = repeated ("\xC3\xA9x\\u0000\\\"", 200000);
	std::string positions;
	// The ids run from S0 to S999 three times over, while locationX differs in each position.
	for (int i = 0; i < 3000; i++)
		positions += std::string (i ? "," : "") + "{\"speakerID\":\"S" + std::to_string (i % 1000) +
		             "\",\"locationX\":" + std::to_string (i) + "}";
	std::string text = "{\"venueName\":\"" + huge + "\",\"rooms\":[{\"__typeid\":\"Venue\",\"roomTitle\":\"" + huge +
	                   "\",\"groups\":[{\"__typeid\":\"SpeakerRoom\",\"type\":3,\"positions\":[" + positions + "]}]}]}";
	AutoPtr<Venue> loaded = read (text);
	ASSERT_EQ (loaded->countRooms (), 1);
	EXPECT_GT (loaded->getVenueName ().length (), 600000);
	SpeakerRoom* room = loaded->getRoomAt (0);
	ASSERT_EQ (room->countGroups (), 1);
	EXPECT_EQ (room->getGroupAt (0)->getType (), SpeakerGroup::kTops) << "a __typeid changes no class";
	EXPECT_EQ (room->getGroupAt (0)->countPositions (), 3000) << "duplicate ids are kept as they were written";
	// The second save is compared with the first, not with the handwritten text, whose spacing and
	// extra keys need not survive.
	std::string again = saveText (*loaded);
	AutoPtr<Venue> reloaded = read (again);
	EXPECT_EQ (saveText (*reloaded), again);
	loaded->terminate ();
	reloaded->terminate ();
}

TEST_F (BadInput, ManyRooms)
{
	std::string rooms;
	// Ids R0 to R9 repeat every ten rooms, so R3 stands at 3, 13, 23 and so on, and the lookup
	// must give index 3. The group of type 0 has no positions, which leaves one position a room.
	for (int i = 0; i < 300; i++)
		rooms += std::string (i ? "," : "") + "{\"roomID\":\"R" + std::to_string (i % 10) +
		         "\",\"groups\":[{\"type\":0},{\"type\":3,\"positions\":[{\"speakerID\":\"A\"}]}]}";
	AutoPtr<Venue> loaded = read ("{\"rooms\":[" + rooms + "]}");
	EXPECT_EQ (loaded->countRooms (), 300);
	EXPECT_EQ (countPositions (*loaded), 300);
	EXPECT_EQ (loaded->findRoomByID (String ("R3")), loaded->getRoomAt (3)) << "the first room of a repeated id";
	loaded->terminate ();
}

TEST_F (BadInput, DeepSpeakerTreesFailOrStayWhole)
{
	// 10000 levels are beyond what the reader accepts. The refused venue has no room at all,
	// unlike the accepted documents above, which end with at least one.
	std::string deep = repeated ("{\"a\":", 10000) + "1" + repeated ("}", 10000);
	AutoPtr<Venue> tooDeep =
		read ("{\"rooms\":[{\"groups\":[{\"type\":3,\"positions\":[{\"speaker\":" + deep + "}]}]}]}", false);
	EXPECT_EQ (tooDeep->countRooms (), 0) << "a document the reader refuses changes nothing";
	tooDeep->terminate ();

	std::string nested = repeated ("{\"a\":", 900) + "1" + repeated ("}", 900);
	AutoPtr<Venue> kept = read (
		"{\"rooms\":[{\"groups\":[{\"type\":3,\"positions\":[{\"speakerID\":\"D\",\"speaker\":" + nested + "}]}]}]}");
	ASSERT_EQ (countPositions (*kept), 1);
	EXPECT_FALSE (kept->getRoomAt (0)->getGroupAt (0)->getPositionAt (0)->getStoredSettings ().isEmpty ());
	std::string text = saveText (*kept);
	// The search text has a blank after the colon, which the input lacks, because it must match
	// the archive's way of writing. Finding all 900 openings in a row shows that no level was cut.
	EXPECT_NE (text.find (repeated ("{\"a\": ", 900)), std::string::npos) << "written back whole";
	kept->terminate ();
}

TEST_F (BadInput, TwoSpeakersWithOneIdBindOnePosition)
{
	Venue& v = useVenue ();
	SpeakerRoom* room = v.getActiveRoom ();
	SpeakerNetworkItem* first = list ("TWIN");
	ASSERT_NE (first, nullptr);
	RoomEditor (room).addSpeaker (*room->getGroupAt (0), *first, -1);
	SpeakerPosition* position = room->findPositionForItem (first);
	ASSERT_NE (position, nullptr);

	SpeakerNetworkItem* second = list ("TWIN");
	ASSERT_NE (second, nullptr);
	EXPECT_EQ (position->getItem (), first) << "the bound position stays with the first";
	EXPECT_EQ (manager->findItemByName (String ("TWIN")), first);
	// The second twin goes first: a binding looked up by id alone would be lost here, one held to
	// the item is not. The position itself outlives both speakers and ends up unbound.
	withdraw (1);
	EXPECT_EQ (position->getItem (), first) << "the other one going leaves it bound";
	withdraw (0);
	EXPECT_EQ (position->getItem (), nullptr);

	// A venue document naming the speaker twice binds one position.
	SpeakerNetworkItem* third = list ("TRIPLE");
	ASSERT_NE (third, nullptr);
	v.closeAllRooms ();
	AutoPtr<Venue> loaded = read (R"({"rooms":[{"groups":[{"type":3,"positions":[{"speakerID":"TRIPLE"},)"
	                              R"({"speakerID":"TRIPLE"}]}]}]})");
	SpeakerGroup* group = loaded->getRoomAt (0)->getGroupAt (0);
	// Document order decides: the first position naming the id takes the speaker and the later one
	// stays empty.
	EXPECT_EQ (group->getPositionAt (0)->getItem (), third);
	EXPECT_EQ (group->getPositionAt (1)->getItem (), nullptr);
	loaded->terminate ();
}

TEST_F (BadInput, IdentifiersOfAnySize)
{
	std::string huge (8000, 'x');
	for (const std::string& pid : {std::string (), huge})
	{
		AutoPtr<ServerDescription> description (new ServerDescription);
		// The record holds a bare pointer into pid, which lives until the end of this round.
		ServerRecord record {sizeof (ServerRecord), "ZeltJ5/1.4", "SPK", "", pid.c_str (), 0};
		description->setServerId (77);
		description->assign (record);
		description->makeUniqueKey ();
		int32_t before = manager->countSpeakerItems ();
		manager->onServerAvailable (description);
		ASSERT_EQ (manager->countSpeakerItems (), before + 1);
		// A new item is appended, so the old count is its index. The lookup uses the item's own id
		// instead of pid, and the name must have text even when pid is empty.
		SpeakerNetworkItem* item = manager->getSpeakerItemAt (before);
		EXPECT_EQ (manager->findItemByName (item->getSpeakerID ()), item);
		EXPECT_EQ (textOf (item->getSpeakerComponent ()->getNameParam ()).empty (), false);
		manager->removeItem (item);
	}
}

TEST_F (BadInput, ASpeakerThatGoesWhileItsChangesAreUnderWay)
{
	Venue& v = useVenue ();
	SpeakerRoom* room = v.getActiveRoom ();
	SpeakerNetworkItem* a = list ("WALK-A");
	SpeakerNetworkItem* b = list ("WALK-B");
	ASSERT_TRUE (a && b);
	RoomEditor (room).addSpeaker (*room->getGroupAt (0), *a, -1);
	RoomEditor (room).addSpeaker (*room->getGroupAt (0), *b, -1);
	// Mute all queues the changes' signals; the speaker goes before they are delivered.
	room->findParameter ("muteAll")->setValue (Variant (int32_t (1)), true);
	manager->serverRemoved (sim->serverId (1));
	pass ();
	// Handling a signal may queue others, so the loop runs until a pass processes none.
	while (GetSignalHandler ()->processPending () > 0)
	{}
	EXPECT_EQ (manager->countSpeakerItems (), 1);
	EXPECT_TRUE (room->hasUnboundPosition ());
	room->findParameter ("muteAll")->setValue (Variant (int32_t (0)), true);
	room->soloSpeaker (*a->getSpeakerComponent ());
	room->clearSolo (true);
	room->setRemoteLayer (true);
	// countSpeakers includes the position that WALK-B left behind, whereas collectSpeakers gives
	// just the components of bound positions: 2 against 1.
	EXPECT_EQ (room->countSpeakers (), 2);
	std::vector<SpeakerComponent*> speakers;
	room->collectSpeakers (speakers);
	EXPECT_EQ (speakers.size (), 1u) << "the unbound position has no speaker";
	// An unbound position still knows its speaker's id, so it can be removed without the speaker.
	EXPECT_TRUE (RoomEditor (room).removeBySpeakerID (String ("WALK-B")));
	EXPECT_FALSE (room->hasUnboundPosition ());
}
