// The venue document: its keys in order (checked by Python's own JSON
// reader), the round trip through save and load, and the reading rules for
// values of the wrong kind or missing.

#include "AppTestSupport.h"
#include "DocumentTestSupport.h"

#include "speaker/app/SpeakerGroup.h"
#include "speaker/app/SpeakerPosition.h"
#include "speaker/app/SpeakerRoom.h"

#include "speaker/group/GroupSettingsComponent.h"
#include "storage/Attributes.h"
#include "storage/Storage.h"

#include <cstdio>
#include <fstream>

using namespace AppTest;

namespace {

// Checks what the venue document contains and how forgiving its reader is. Venues are built
// through their own methods or read from JSON text with read(), then written with saveText() and
// compared as text, as key orders or as the values of a second venue. keyOrders() passes the text
// through a file to Python, so the order is judged by a reader other than the program's. A venue
// from read() is not the one in use; the tests end it with terminate() once they are done with it.
class VenueDocument: public SimFixture
{
protected:
	/** Key orders of the document, one line per object, as Python reads them. */
	std::vector<std::string> keyOrders (const std::string& text)
	{
		std::string path = folder + "/venue.json";
		// The stream is a temporary, closed and flushed at the end of this statement, so the file
		// is complete before Python opens it.
		std::ofstream (path) << text;
		std::string command =
			"/usr/bin/python3 '" + std::string (ZC_SOURCE_DIR) + "/tests/speaker_app/venue_keys.py' '" + path + "'";
		std::vector<std::string> lines;
		FILE* pipe = popen (command.c_str (), "r");
		// Without a pipe the list stays empty, and the caller's check of the number of lines
		// fails.
		if (pipe == nullptr)
			return lines;
		char buffer[4096];
		while (fgets (buffer, sizeof (buffer), pipe))
		{
			std::string line (buffer);
			// fgets() keeps the line's end; it is cut off so the lines compare equal to plain
			// texts.
			if (!line.empty () && line.back () == '\n')
				line.pop_back ();
			lines.push_back (line);
		}
		// pclose() waits for the script and gives its status. A script that fails therefore fails
		// the test, whatever lines it printed before.
		EXPECT_EQ (pclose (pipe), 0);
		return lines;
	}

	/** A fresh venue (not in use) read from the text. */
	AutoPtr<Venue> read (const std::string& text)
	{
		// The venue is returned even when loading failed. The check is an EXPECT because a fatal
		// ASSERT cannot be used in a function that returns a value.
		AutoPtr<Venue> loaded (new Venue);
		EXPECT_TRUE (loadText (*loaded, text)) << text;
		return loaded;
	}

	// Makes a position that belongs to no group yet and holds only an identifier and a location;
	// the caller inserts it where the test needs it.
	AutoPtr<SpeakerPosition> position (const char* id, int32_t x, int32_t y)
	{
		AutoPtr<SpeakerPosition> made (new SpeakerPosition);
		made->setSpeakerID (String (id));
		made->setLocation (x, y);
		return made;
	}
};

} // namespace

// Builds one object of each sort: a venue, a room, a group named by its type with two positions,
// and a custom group with a name of its own. That gives six lines, in document order, each object
// before what it contains.
TEST_F (VenueDocument, KeysComeInTheDocumentsOrder)
{
	Venue& v = useVenue ();
	v.setVenueName (String ("Hall"));
	SpeakerRoom* room = v.getActiveRoom ();
	ASSERT_NE (room, nullptr);
	EXPECT_EQ (ascii (room->getTitle ()), "New Group...");
	EXPECT_EQ (textOf (room->findParameter ("roomTitle")), "New Group...");
	SpeakerGroup* tops = room->getGroupAt (0);
	ASSERT_NE (tops, nullptr);
	tops->insertPosition (position ("SIM-1", 10, -20), -1);
	tops->insertPosition (position ("SIM-2", 30, 40), -1);
	AutoPtr<SpeakerGroup> foyer (new SpeakerGroup (SpeakerGroup::kCustom));
	foyer->setName (String ("Foyer"));
	room->addGroup (foyer);

	std::string text = saveText (v);
	std::string settingsKey = ascii (room->getGroupSettings ()->getName ());
	std::vector<std::string> orders = keyOrders (text);
	ASSERT_EQ (orders.size (), 6u) << text;
	EXPECT_EQ (orders[0], "venue venueName,name,venueID,title,rooms");
	std::string roomKeys = "room0 roomTitle,locked,comments,";
	// The settings key may be there or not, and both are accepted, but its place is fixed: after
	// comments and before roomID. The commas on both sides make the search match a whole key and
	// not part of a longer one.
	if (orders[1].find ("," + settingsKey + ",") != std::string::npos)
		roomKeys += settingsKey + ",";
	EXPECT_EQ (orders[1], roomKeys + "roomID,title,groups");
	// This group has type 3 and takes its name from the type, so no title is written. The custom
	// group in the last line has to store its title.
	EXPECT_EQ (orders[2], "group0.0 type,positions");
	EXPECT_EQ (orders[3], "position0.0.0 speakerID,locationX,locationY,speaker");
	EXPECT_EQ (orders[4], "position0.0.1 speakerID,locationX,locationY,speaker");
	EXPECT_EQ (orders[5], "group0.1 type,title,positions");
	// The venue's title and its venueName are separate values: naming the venue "Hall" leaves the
	// title at "Venue".
	EXPECT_NE (text.find ("\"title\": \"Venue\""), std::string::npos) << text;
	EXPECT_NE (text.find ("\"venueName\": \"Hall\""), std::string::npos) << text;
	EXPECT_NE (text.find ("\"type\": 4,\"title\": \"Foyer\""), std::string::npos) << text;
	EXPECT_NE (text.find ("\"type\": 3,"), std::string::npos) << text;
}

// Two rooms with different content go through a save, a load and another save. Equal texts show
// that nothing is lost, added or reordered; the single checks after it cover what the text cannot
// show, such as the active room and the change times.
TEST_F (VenueDocument, SaveLoadSaveGivesTheSameText)
{
	Venue& v = useVenue ();
	v.setVenueName (String ("Hall"));
	v.getActiveRoom ()->getGroupAt (0)->insertPosition (position ("SIM-1", 1, 2), -1);
	SpeakerRoom* second = v.newRoom (true);
	AutoPtr<SpeakerGroup> master (new SpeakerGroup (SpeakerGroup::kMaster));
	second->addGroup (master);
	second->findParameter ("comments")->fromString (String ("by the stage"), false);
	ASSERT_EQ (v.getActiveRoom (), second);
	// The edits above have left their mark, so the 0 found in the loaded venue comes from loading
	// and not from a venue that records nothing.
	EXPECT_NE (v.getLastChangeTime (), -1);

	std::string text = saveText (v);
	AutoPtr<Venue> loaded = read (text);
	EXPECT_EQ (saveText (*loaded), text);
	EXPECT_EQ (loaded->getVenueID (), v.getVenueID ());
	ASSERT_EQ (loaded->countRooms (), 2);
	EXPECT_EQ (loaded->getRoomAt (0)->getRoomID (), v.getRoomAt (0)->getRoomID ());
	EXPECT_EQ (loaded->getRoomAt (1)->getRoomID (), second->getRoomID ());
	// The second room was active when the venue was saved. Which room was active does not survive
	// the round trip.
	EXPECT_EQ (loaded->getActiveRoom (), loaded->getRoomAt (0)) << "the first room is active after loading";
	EXPECT_TRUE (loaded->getRoomAt (0)->isActive ());
	// Reading sets names, comments and rooms, yet the change times stand at 0 afterwards: loading
	// is not taken for an edit.
	EXPECT_EQ (loaded->getLastChangeTime (), 0);
	EXPECT_EQ (loaded->getRoomAt (0)->getLastChangeTime (), 0);
	EXPECT_EQ (loaded->getRoomAt (1)->getLastChangeTime (), 0);
	EXPECT_EQ (ascii (loaded->getVenueName ()), "Hall");
	EXPECT_EQ (textOf (loaded->getRoomAt (1)->findParameter ("comments")), "by the stage");
	loaded->terminate ();
}

TEST_F (VenueDocument, ValuesAreReadByTheDocumentsRules)
{
	struct Case
	{
		const char* what;
		const char* group; ///< the group object of a one-room venue
		int32_t type;
		const char* name;
		int32_t x; ///< of the group's first position; -1000 without one
	};
	// The rules behind the table: a type is cut to a whole number and held between 0 and 4, so 9
	// gives 4, -2 gives 0 and 2.9 gives 2. Text is not turned into a number. Only type 4 takes its
	// name from the title; for the others a title such as "x" is ignored. Locations are cut
	// towards zero, so -12.9 gives -12 and not -13, and 1e30 stops at the largest int32_t.
	const Case cases[] = {
		{"type 9 is custom, named from title", R"({"type":9,"title":"Foyer"})", 4, "Foyer", -1000},
		{"type -2 is Master", R"({"type":-2,"title":"x"})", 0, "Master", -1000},
		{"no type is Master", R"({"positions":[]})", 0, "Master", -1000},
		{"type as text is Master", R"({"type":"3"})", 0, "Master", -1000},
		{"type 2.9 is Mids", R"({"type":2.9})", 2, "Mids", -1000},
		{"custom without title", R"({"type":4})", 4, "", -1000},
		{"locationX 12.9 is 12", R"({"type":3,"positions":[{"speakerID":"A","locationX":12.9}]})", 3, "Tops", 12},
		{"locationX -12.9 is -12", R"({"type":3,"positions":[{"speakerID":"A","locationX":-12.9}]})", 3, "Tops", -12},
		{"locationX as text is 0", R"({"type":3,"positions":[{"speakerID":"A","locationX":"7"}]})", 3, "Tops", 0},
		{"locationX huge is clamped", R"({"type":3,"positions":[{"locationX":1e30}]})", 3, "Tops", INT32_MAX},
		{"unknown keys are ignored", R"({"type":1,"what":[1,{"x":2}],"positions":[{"locationX":5,"z":1}]})", 1, "Subs",
	     5},
	};
	for (const Case& c : cases)
	{
		std::string text = std::string (R"({"venueID":"V1","rooms":[{"roomID":"R1","groups":[)") + c.group + "]}]}";
		AutoPtr<Venue> loaded = read (text);
		ASSERT_EQ (loaded->countRooms (), 1) << c.what;
		SpeakerRoom* room = loaded->getRoomAt (0);
		ASSERT_EQ (room->countGroups (), 1) << c.what;
		SpeakerGroup* group = room->getGroupAt (0);
		EXPECT_EQ (group->getType (), c.type) << c.what;
		EXPECT_EQ (ascii (group->getName ()), c.name) << c.what;
		// -1000 marks the cases without a position; no case uses it as a location.
		if (c.x != -1000)
		{
			ASSERT_EQ (group->countPositions (), 1) << c.what;
			EXPECT_EQ (group->getPositionAt (0)->getLocationX (), c.x) << c.what;
			// No case gives a locationY, so this also checks its default.
			EXPECT_EQ (group->getPositionAt (0)->getLocationY (), 0) << c.what;
		}
		loaded->terminate ();
	}
}

TEST_F (VenueDocument, MissingPartsGiveTheirDefaults)
{
	AutoPtr<Venue> noRooms = read (R"({"venueName":"X","title":"T"})");
	ASSERT_EQ (noRooms->countRooms (), 1) << "a venue without rooms gets one new room";
	EXPECT_EQ (noRooms->getActiveRoom (), noRooms->getRoomAt (0));
	EXPECT_TRUE (noRooms->getRoomAt (0)->isActive ());
	EXPECT_EQ (noRooms->getVenueID ().length (), 38) << "no venueID gives a new one: the venue's files are its own";
	EXPECT_EQ (ascii (noRooms->getTitle ()), "T");
	noRooms->terminate ();

	// A missing "groups" and one that is text both leave the room empty. Unlike a venue without
	// rooms, a room without groups is not given a new one.
	AutoPtr<Venue> noGroups = read (R"({"venueID":12,"rooms":[{"roomID":"R"},{"roomID":"S","groups":"x"}]})");
	ASSERT_EQ (noGroups->countRooms (), 2);
	EXPECT_EQ (noGroups->getRoomAt (0)->countGroups (), 0);
	EXPECT_EQ (noGroups->getRoomAt (1)->countGroups (), 0);
	EXPECT_EQ (ascii (noGroups->getVenueID ()), "12") << "a number reads as its text";
	noGroups->terminate ();

	// A "rooms" that is an object instead of an array counts as missing, so the venue gets its one
	// new room. An array as venueID is no identifier, and a new one is made.
	AutoPtr<Venue> wrongKinds = read (R"({"venueName":5,"venueID":[1],"title":{"a":1},"rooms":{"roomID":"R"}})");
	EXPECT_EQ (wrongKinds->countRooms (), 1);
	EXPECT_EQ (wrongKinds->getVenueID ().length (), 38);
	// The first venue was terminated, but its pointer still holds it, so its identifier can be
	// read. Two made-up identifiers must differ, or two venues would share their files.
	EXPECT_NE (wrongKinds->getVenueID (), noRooms->getVenueID ());
	wrongKinds->terminate ();
}

TEST_F (VenueDocument, AnArrayEntryThatIsNoObjectIsSkippedAndTheEntriesAfterItLoad)
{
	const std::string p = R"({"speakerID":"P","locationX":1})";
	const std::string q = R"({"speakerID":"Q","locationX":2})";
	// Foreign entries stand before, between and after the good ones at each level: two rooms among
	// five entries, two groups among four, two positions among five. Stopping at the first bad
	// entry, or counting it, would give other numbers.
	AutoPtr<Venue> loaded =
		read (R"({"venueID":"V","rooms":[null,{"roomID":"A","groups":[5,{"type":3,"positions":[null,)" + p +
	          R"(,"x",7.5,)" + q + R"(]},null,{"type":1}]},7,{"roomID":"B"},[]]})");
	ASSERT_EQ (loaded->countRooms (), 2);
	EXPECT_EQ (ascii (loaded->getRoomAt (1)->getRoomID ()), "B");
	SpeakerRoom* a = loaded->getRoomAt (0);
	ASSERT_EQ (a->countGroups (), 2);
	// The skipped null leaves no gap: the group behind it takes index 1.
	EXPECT_EQ (a->getGroupAt (1)->getType (), SpeakerGroup::kSubs);
	SpeakerGroup* tops = a->getGroupAt (0);
	ASSERT_EQ (tops->countPositions (), 2);
	EXPECT_EQ (ascii (tops->getPositionAt (1)->getSpeakerID ()), "Q");

	// Written back whole: the skipped entries only.
	AutoPtr<Venue> again = read (saveText (*loaded));
	ASSERT_EQ (again->countRooms (), 2);
	EXPECT_EQ (again->getRoomAt (0)->countGroups (), 2);
	EXPECT_EQ (again->getRoomAt (0)->getGroupAt (0)->countPositions (), 2);
	loaded->terminate ();
	again->terminate ();
}

TEST_F (VenueDocument, TheStoredRoomTitleHoldsAndTheGroupSettingsTakeItOver)
{
	// The title stored in the room wins over the name in the group settings, whichever key comes
	// first in the text. The settings then carry the room's title, so the two names cannot drift
	// apart.
	const char* rooms[] = {
		R"({"roomTitle":"Stage"})",
		R"({"roomTitle":"Stage","Speaker":{"nickname":"n"}})",
		R"({"roomTitle":"Stage","Speaker":{"name":"Other"}})",
		R"({"Speaker":{"name":"Other"},"roomTitle":"Stage"})",
	};
	for (const char* room : rooms)
	{
		AutoPtr<Venue> loaded = read (std::string (R"({"rooms":[)") + room + "]}");
		ASSERT_EQ (loaded->countRooms (), 1);
		// From here to the end of the loop body this name hides the fixture's read(), so the
		// loading has to come before it.
		SpeakerRoom* read = loaded->getRoomAt (0);
		EXPECT_EQ (textOf (read->findParameter ("roomTitle")), "Stage") << room;
		EXPECT_EQ (textOf (read->getGroupSettings ()->findParameter ("name")), "Stage") << room;
		std::string text = saveText (*loaded);
		EXPECT_NE (text.find (R"("roomTitle": "Stage")"), std::string::npos) << room;
		// The losing name must be gone from the saved text as well, or the next load would meet it
		// again.
		EXPECT_EQ (text.find ("Other"), std::string::npos) << room;
		loaded->terminate ();
	}
	// Without a stored title the group settings' name still names the room.
	AutoPtr<Venue> untitled = read (R"({"rooms":[{"Speaker":{"name":"Other"}}]})");
	EXPECT_EQ (textOf (untitled->getRoomAt (0)->findParameter ("roomTitle")), "Other");
	untitled->terminate ();
}

TEST_F (VenueDocument, TextsOfAnotherKindReadAsEmptyOrAsTheNumbersText)
{
	// Values of the wrong kind are placed at each level, beside good ones. A number reads as its
	// text, 5 as "5" and 2.5 as "2.5", while an array or an object reads as empty.
	AutoPtr<Venue> loaded = read (
		R"({"venueName":[1,2],"rooms":[{"roomTitle":5,"comments":{"a":1},"locked":1,)"
		R"("Speaker":{"nickname":[3],"name":5,"line":{"ch1":{"volume":-6.0}}}},{"roomTitle":null,"comments":2.5}]})");
	EXPECT_EQ (ascii (loaded->getVenueName ()), "");
	ASSERT_EQ (loaded->countRooms (), 2);
	SpeakerRoom* first = loaded->getRoomAt (0);
	EXPECT_EQ (textOf (first->findParameter ("roomTitle")), "5");
	EXPECT_EQ (textOf (first->findParameter ("comments")), "");
	EXPECT_EQ (textOf (first->getGroupSettings ()->findParameter ("nickname")), "");
	EXPECT_EQ (textOf (loaded->getRoomAt (1)->findParameter ("comments")), "2.5");
	std::string text = saveText (*loaded);
	// An object read as text must not leave a placeholder behind, which would then be saved as if
	// someone had typed it.
	EXPECT_EQ (text.find ("[OBJECT]"), std::string::npos) << text.substr (0, 300);
	EXPECT_NE (text.find (R"("volume": -6.0)"), std::string::npos) << "the rest is kept";
	EXPECT_NE (text.find (R"("locked": 1)"), std::string::npos) << "the rest is kept";
	loaded->terminate ();
}

TEST_F (VenueDocument, ASpeakerThatIsNoObjectKeepsTheStoredSettings)
{
	// One position is loaded again and again on purpose: what a load leaves alone is still there
	// from the load before. In this test the name hides the fixture's position().
	AutoPtr<SpeakerPosition> position (new SpeakerPosition);
	ASSERT_TRUE (loadText (*position, R"({"speakerID":"A","speaker":{"volume":0.5}})"));
	EXPECT_FALSE (position->getStoredSettings ().isEmpty ());
	for (const char* speaker : {"5", "\"text\"", "[1,2]", "null"})
	{
		std::string text = std::string (R"({"speakerID":"B","speaker":)") + speaker + "}";
		ASSERT_TRUE (loadText (*position, text)) << text;
		// The identifier has changed from "A" to "B", so the text was read, while the settings of
		// the first load are still there. A number, a text, an array and null are all treated this
		// way.
		EXPECT_TRUE (position->getStoredSettings ().contains ("volume")) << text;
		EXPECT_EQ (ascii (position->getSpeakerID ()), "B");
	}
}
