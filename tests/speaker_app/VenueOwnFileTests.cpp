// Venue files as a user meets them: names of any length cut in the file
// names only, a venue written back to the file it came from (copies and
// venues without id keep files of their own), the room's lock and title
// edits kept and autosaved, File/New writing the venue it leaves, and a
// venue file that cannot be read failing to open where the user sees it.

#include "VenueFilesTestSupport.h"

#include "speaker/app/SpeakerRoom.h"

#include "speaker/group/GroupSettingsComponent.h"

#include "platform/gui/AlertBox.h"
#include "platform/system/Logger.h"

#include <algorithm>
#include <functional>

using namespace AppTest;

namespace {

// The count is in units, not bytes: a two-byte character repeated 104 times gives 208 bytes, and a
// count of zero gives an empty text.
std::string repeated (const std::string& unit, int count)
{
	std::string text;
	for (int i = 0; i < count; i++)
		text += unit;
	return text;
}

/** Whether the bytes are whole UTF-8 characters. */
bool isUtf8 (const std::string& bytes)
{
	// Decodes the bytes and encodes them again. A name cut in the middle of a character does not
	// come back byte for byte, so comparing the two finds the bad cut.
	String decoded (TextEncoding::kUTF8, bytes.c_str ());
	return MutableCString (decoded, TextEncoding::kUTF8).str () == bytes;
}

// Compares whole lines, so "rooms=[2]" is not found in a longer line that merely holds it.
bool contains (const std::vector<std::string>& lines, const std::string& line)
{
	return std::find (lines.begin (), lines.end (), line) != lines.end ();
}

// Adds a clean alert record to the venue files fixture. The record is shared by the whole process,
// so it is cleared on both sides of a test; the tests count alerts from zero.
class VenueOwnFiles: public VenueFilesFixture
{
protected:
	void SetUp () override
	{
		VenueFilesFixture::SetUp ();
		AlertTestHooks::reset ();
	}
	void TearDown () override
	{
		AlertTestHooks::reset ();
		VenueFilesFixture::TearDown ();
	}
	/** The history item of the venue file of that name (with extension). */
	VenueHistoryItem* itemOf (const std::string& fileName)
	{
		for (int32_t i = 0; i < venues->getHistory ().countChildren (); i++)
		{
			VenueHistoryItem* item = historyItem (i);
			String name;
			item->getLocation ().getName (name, true);
			if (item && ascii (name) == fileName)
				return item;
		}
		// Marks the test as failed without ending it. The null answer makes open do nothing, so
		// the checks after it still run.
		ADD_FAILURE () << "no history item for " << fileName;
		return nullptr;
	}
	// Opens a venue the way the list does, by the item's Load command. It reports no failure of
	// the load itself, so callers look at the active venue or at isShowVenue. The item must be in
	// the history already, which is why tests that write files by hand rebuild it first.
	void open (const std::string& fileName)
	{
		if (VenueHistoryItem* item = itemOf (fileName))
			item->interpretCommand (fileCommand ("Load"));
	}
	std::vector<std::string> venueNames () const { return DocumentsScope::names (documents->venues ()); }
};

} // namespace

TEST_F (VenueOwnFiles, LongNamesAreCutInTheFileNamesOnlyAndSaveAndRenameWhole)
{
	VenueManager& manager = makeManager ();
	Venue& venue = manager.getActiveVenue ();
	manager.setShowVenue (true);
	// Characters of two, three and four bytes, so that a cut counted in bytes can fall inside one.
	const std::string e = "\xC3\xA9", kanji = "\xE6\xBC\xA2", clef = "\xF0\x9D\x84\x9E";
	// The names have 193, 200, 209, 210, 241 and 600 bytes. With an id of 38 characters the tail
	// takes 45 bytes, and a file name of at most 237 leaves 192 for the name, so 193 is just too
	// long. The single letters in front shift the character borders: after "c", 192 bytes would
	// split a two-byte character, and the longest whole beginning has 191.
	const std::string names[] = {std::string (193, 'a'), std::string (200, 'b'),    "c" + repeated (e, 104),
	                             repeated (kanji, 70),   "d" + repeated (clef, 60), repeated (e, 300)};
	// A failed ASSERT in here leaves the lambda, not the test, so the remaining names are still
	// tried.
	auto checkFiles = [&] (const std::string& name) {
		std::vector<std::string> files = venueNames ();
		ASSERT_EQ (files.size (), 1u) << "a renamed venue moves its file";
		const std::string& file = files[0];
		std::string tail = "_" + idOf (venue) + ".venue";
		EXPECT_LE (file.size () + 18, 255u) << "the temporary name beside it fits too";
		EXPECT_TRUE (isUtf8 (file));
		ASSERT_GT (file.size (), tail.size ());
		// Id and extension have to survive whole; what is shortened is the name in front of them.
		EXPECT_EQ (file.substr (file.size () - tail.size ()), tail);
		// Searching backwards from position 0 can match nowhere but at the start, so this asks
		// whether the name begins with the file's first part.
		EXPECT_EQ (name.rfind (file.substr (0, file.size () - tail.size ()), 0), 0u) << "the name's beginning";
		// Takes off the 6 characters of ".venue"; the summary in the cache has the same base name.
		std::string base = file.substr (0, file.size () - 6);
		EXPECT_TRUE (contains (probe (venueFile (base)), "venueName=\"" + name + "\"")) << "the whole name inside";
		EXPECT_TRUE (contains (probe (cacheFile (base)), "name=\"" + name + "\""));
		// A second summary here would be one left behind under an earlier name.
		EXPECT_EQ (DocumentsScope::names (documents->cache ()).size (), 1u);
	};
	for (const std::string& name : names)
	{
		SCOPED_TRACE (name.size ());
		venue.setVenueName (String (TextEncoding::kUTF8, name.c_str ()));
		EXPECT_TRUE (venue.interpretCommand (fileCommand ("Save")));
		checkFiles (name);
	}
	EXPECT_TRUE (AlertTestHooks::getRuns ().empty ()) << "no save failed";

	// Renamed from the list, to long names as well.
	manager.setShowVenue (false);
	// The short name comes last, so a file with a cut name also has to get back to a plain one.
	for (const std::string& name : {std::string (200, 'x'), repeated (kanji, 300), std::string ("Hall")})
	{
		SCOPED_TRACE (name.size ());
		ASSERT_EQ (manager.getHistory ().countChildren (), 1);
		setText (historyItem (0)->findParameter ("name"), name);
		// Counting after a rebuild shows that the rename did not leave the old file beside the new
		// one.
		manager.rebuildHistory ();
		ASSERT_EQ (manager.getHistory ().countChildren (), 1);
		std::string file = venueNames ()[0];
		Url location (historyItem (0)->getLocation ());
		AutoPtr<Venue> stored (new Venue);
		// Reads the file into a venue of its own, so the name compared is the stored one and not
		// the text the list still holds.
		ASSERT_TRUE (manager.loadDetachedVenue (*stored, location));
		EXPECT_EQ (ascii (stored->getVenueName ()), name);
		EXPECT_LE (file.size () + 18, 255u);
	}
}

TEST_F (VenueOwnFiles, AVenueGoesBackToTheFileItCameFromAndCopiesKeepTheirOwn)
{
	VenueManager& manager = makeManager ();
	// Both files carry the same name and id, so a file name made from these would be Hall_X for
	// either. The number of rooms, one against two, tells which of them was opened or written.
	const std::string hall = R"({"venueName":"Hall","venueID":"X","rooms":[{"roomID":"R1"}]})";
	const std::string backup = R"({"venueName":"Hall","venueID":"X","rooms":[{"roomID":"R1"},{"roomID":"R2"}]})";
	const std::string same = R"({"venueName":"Same","rooms":[{},{}]})";
	DocumentsScope::write (venueFile ("Hall_X"), hall);
	DocumentsScope::write (venueFile ("Hall_X (backup 2019)"), backup);
	DocumentsScope::write (venueFile ("NoId"), same);
	DocumentsScope::write (venueFile ("NoId copy"), same);
	std::vector<std::string> files = venueNames ();
	// The order in which a folder lists its files is not fixed, so both lists are sorted before
	// they are compared.
	std::sort (files.begin (), files.end ());
	manager.rebuildHistory ();

	// Opened and closed without an edit: the original stays as it was.
	open ("Hall_X (backup 2019).venue");
	ASSERT_EQ (manager.getActiveVenue ().countRooms (), 2);
	manager.setShowVenue (false);
	// Compared byte for byte: closing the backup must not even rewrite the original with equal
	// content.
	EXPECT_EQ (DocumentsScope::read (venueFile ("Hall_X")), hall);
	EXPECT_TRUE (contains (probe (venueFile ("Hall_X (backup 2019)")), "rooms=[2]"));

	// An edit of the original goes to the original.
	open ("Hall_X.venue");
	// One room and the new one make two, which the original can reach only by being written
	// itself.
	manager.getActiveVenue ().newRoom (false);
	manager.setShowVenue (false);
	EXPECT_TRUE (contains (probe (venueFile ("Hall_X")), "rooms=[2]"));
	EXPECT_TRUE (contains (probe (venueFile ("Hall_X (backup 2019)")), "rooms=[2]"));
	manager.getActiveVenue ();

	// Venues without id get one each, and keep their files.
	open ("NoId.venue");
	// The file has no id, so this one was made on loading. It is kept to check that the same id
	// reaches the file.
	std::string id = idOf (manager.getActiveVenue ());
	EXPECT_EQ (id.size (), 38u);
	manager.getActiveVenue ().newRoom (false);
	manager.setShowVenue (false);
	EXPECT_TRUE (contains (probe (venueFile ("NoId")), "venueID=\"" + id + "\""));
	EXPECT_TRUE (contains (probe (venueFile ("NoId")), "rooms=[3]"));
	// The copy has the same name and content as the file just saved, and must still have its old
	// bytes.
	EXPECT_EQ (DocumentsScope::read (venueFile ("NoId copy")), same);
	open ("NoId copy.venue");
	// An id shared by the two would make them one venue to whatever looks venues up by id.
	EXPECT_NE (idOf (manager.getActiveVenue ()), id);
	manager.setShowVenue (false);
	EXPECT_TRUE (contains (probe (venueFile ("NoId")), "rooms=[3]"));
	std::vector<std::string> now = venueNames ();
	std::sort (now.begin (), now.end ());
	EXPECT_EQ (now, files) << "no file was added: none named from the name and id alone";
}

TEST_F (VenueOwnFiles, FileNewWritesTheVenueItLeavesToItsOwnFileAndNoEmptyOne)
{
	VenueManager& manager = makeManager ();
	// The venue the program starts with, changed, is kept under the default name.
	std::string started = idOf (manager.getActiveVenue ());
	// The added room makes this venue one worth keeping; the venue left without an edit further
	// down is the opposite case.
	manager.getActiveVenue ().newRoom (false);
	ASSERT_TRUE (manager.interpretCommand (fileCommand ("New")));
	std::string fresh = idOf (manager.getActiveVenue ());
	std::vector<std::string> files = venueNames ();
	std::sort (files.begin (), files.end ());
	// The new venue has its file already at this point, next to that of the venue just left. Both
	// have the default name, so the ids alone keep the file names apart.
	std::vector<std::string> expected = {"My New Venue_" + fresh + ".venue", "My New Venue_" + started + ".venue"};
	std::sort (expected.begin (), expected.end ());
	EXPECT_EQ (files, expected);
	EXPECT_TRUE (contains (probe (venueFile ("My New Venue_" + started)), "venueName=\"My New Venue\""));
	EXPECT_TRUE (contains (probe (venueFile ("My New Venue_" + started)), "rooms=[2]"));

	// An opened venue goes back to its file; an empty new one is not written.
	DocumentsScope::write (venueFile ("Hall copy"), R"({"venueName":"Hall","venueID":"H","rooms":[{}]})");
	manager.rebuildHistory ();
	open ("Hall copy.venue");
	manager.getActiveVenue ().newRoom (false);
	ASSERT_TRUE (manager.interpretCommand (fileCommand ("New")));
	EXPECT_TRUE (contains (probe (venueFile ("Hall copy")), "rooms=[2]"));
	// This venue gets no edit before the next New leaves it, so no file may carry its id
	// afterwards.
	std::string newest = idOf (manager.getActiveVenue ());
	ASSERT_TRUE (manager.interpretCommand (fileCommand ("New")));
	for (const std::string& file : venueNames ())
	{
		// A file name is the venue's name, an underscore and the id, so a leading underscore would
		// mean a venue written with an empty name.
		EXPECT_NE (file[0], '_') << file;
		EXPECT_EQ (file.find (newest), std::string::npos) << "the empty new venue was thrown away";
	}
	EXPECT_TRUE (AlertTestHooks::getRuns ().empty ());
}

TEST_F (VenueOwnFiles, ALockedRoomKeepsTheUsersLockWhateverTheSpeakerListDoes)
{
	VenueManager& manager = makeManager ();
	DocumentsScope::write (venueFile ("Locked"), R"({"venueName":"Locked","venueID":"L","rooms":[{"locked":1}]})");
	manager.rebuildHistory ();
	// Loads the file anew at each call, so the answer is the lock as stored and not the one the
	// open room shows. The first history item will do, as the test has a single venue file.
	auto storedLock = [&] {
		AutoPtr<Venue> stored (new Venue);
		Url location = historyItem (0)->getLocation ();
		return manager.loadDetachedVenue (*stored, location) &&
		       valueOf (stored->getRoomAt (0)->findParameter ("locked")) == 1;
	};

	open ("Locked.venue");
	SpeakerRoom* room = manager.getActiveVenue ().getActiveRoom ();
	ASSERT_NE (room, nullptr);
	// The room shows 0 here while the file says 1. Saving the shown value would lose the user's
	// lock, which is what the check after closing looks for.
	EXPECT_EQ (valueOf (room->findParameter ("locked")), 0) << "unlocked while the speaker list is shown";
	manager.setShowVenue (false);
	EXPECT_TRUE (storedLock ()) << "opened and closed";

	open ("Locked.venue");
	// The venue was loaded again, so the room is fetched again instead of using the pointer from
	// the first opening.
	room = manager.getActiveVenue ().getActiveRoom ();
	room->findParameter ("viewNetwork")->setValue (Variant (int32_t (0)), true);
	EXPECT_EQ (valueOf (room->findParameter ("locked")), 1);
	// Unlocked while the speaker list is hidden, so the 0 is the user's own choice. Showing the
	// list again before closing must not bring the earlier 1 back into the file.
	room->findParameter ("locked")->setValue (Variant (int32_t (0)), true);
	room->findParameter ("viewNetwork")->setValue (Variant (int32_t (1)), true);
	manager.setShowVenue (false);
	EXPECT_FALSE (storedLock ()) << "the user unlocked it";
}

TEST_F (VenueOwnFiles, EditsOfTitlesCommentsLockAndNameAreAutosaved)
{
	VenueManager& manager = makeManager ();
	Venue& venue = manager.getActiveVenue ();
	venue.setVenueName (String ("Hall"));
	manager.setShowVenue (true);
	SpeakerRoom* room = venue.getActiveRoom ();
	ASSERT_NE (room, nullptr);
	// With the speaker list shown the lock is held at 0, so the list is hidden first for the lock
	// edit below to count.
	room->findParameter ("viewNetwork")->setValue (Variant (int32_t (0)), true);
	const std::pair<const char*, std::function<void ()>> edits[] = {
		{"title", [&] { setText (room->findParameter ("roomTitle"), "Stage"); }},
		{"title through the group's name",
	     [&] {
			 setText (room->getGroupSettings ()->findParameter ("name"), "Hall A");
			 // The group's name reaches the room title through deferred signals. Delivering one
			 // may queue another, so this goes on until none is left.
			 while (GetSignalHandler ()->processPending () > 0)
			 {}
		 }},
		{"comments", [&] { setText (room->findParameter ("comments"), "left wall"); }},
		{"lock", [&] { room->findParameter ("locked")->setValue (Variant (int32_t (1)), true); }},
		{"name", [&] { venue.setVenueName (String ("Arena")); }},
	};
	for (const auto& [what, edit] : edits)
	{
		SCOPED_TRACE (what);
		// Lets a save still due from the setup or the previous edit happen first. Otherwise the
		// change seen below could come from that save and not from this edit.
		handClock () += 10000;
		manager.onTimer ();
		// Without a file yet the old content counts as empty, which differs from whatever the
		// first save writes.
		std::string before = venueNames ().empty ()
		                         ? std::string ()
		                         : DocumentsScope::read (documents->venues () + "/" + venueNames ()[0]);
		edit ();
		handClock () += 1000;
		manager.onTimer ();
		ASSERT_EQ (venueNames ().size (), 1u);
		EXPECT_TRUE (DocumentsScope::read (documents->venues () + "/" + venueNames ()[0]) != before) << "saved again";
	}
	// The last edit renamed the venue, so its file has moved from the Hall name to the Arena name.
	EXPECT_EQ (venueNames ()[0], "Arena_" + idOf (venue) + ".venue");
}

TEST_F (VenueOwnFiles, AVenueFileThatCannotBeReadFailsToOpenWhereTheUserSeesIt)
{
	VenueManager& manager = makeManager ();
	// Ends in the middle of a room, so the text cannot be parsed as a whole document.
	const std::string broken = R"({"venueName":"Broken","venueID":"B","rooms":[{"roomID")";
	DocumentsScope::write (venueFile ("Good_G"), R"({"venueName":"Good","venueID":"G"})");
	DocumentsScope::write (venueFile ("Gone_X"), R"({"venueName":"Gone","venueID":"X"})");
	DocumentsScope::write (venueFile ("Broken_B"), broken);
	manager.rebuildHistory ();
	// Opens a readable venue first, so there is a known active venue that the failed loads have to
	// leave in place.
	open ("Good_G.venue");
	ASSERT_EQ (ascii (manager.getActiveVenue ().getVenueName ()), "Good");
	manager.setShowVenue (false);

	LogCapture log;
	open ("Broken_B.venue");
	EXPECT_FALSE (manager.isShowVenue ()) << "the list stays";
	EXPECT_EQ (ascii (manager.getActiveVenue ().getVenueName ()), "Good");
	ASSERT_EQ (AlertTestHooks::getRuns ().size (), 1u);
	EXPECT_NE (AlertTestHooks::getRuns ()[0].text.find ("Broken_B"), std::string::npos) << "names what failed";
	std::vector<LogRecord> records = log.getRecords ();
	EXPECT_TRUE (std::any_of (records.begin (), records.end (),
	                          [] (const LogRecord& record) { return record.severity == ILogger::kError; }));
	// A failed load must not end in a save that replaces what the user might still repair by hand.
	EXPECT_EQ (DocumentsScope::read (venueFile ("Broken_B")), broken);

	// A file gone since the list was made fails the same way.
	PlatformFiles::NativeFileSystem::removeFile (venueFile ("Gone_X"));
	// The history is not rebuilt after the removal, so the list still offers the item.
	open ("Gone_X.venue");
	// The record was not cleared in between: one alert from the broken file and one from this make
	// two.
	ASSERT_EQ (AlertTestHooks::getRuns ().size (), 2u);
	EXPECT_NE (AlertTestHooks::getRuns ()[1].text.find ("Gone"), std::string::npos);
	EXPECT_FALSE (manager.isShowVenue ());
	EXPECT_EQ (ascii (manager.getActiveVenue ().getVenueName ()), "Good");
}

TEST_F (VenueOwnFiles, AVenueFromAFileOfTheLongestNamesIsSavedBackToIt)
{
	VenueManager& manager = makeManager ();
	// Names of 238 bytes and more, as other tools write them: the temporary
	// file of a replacement beside them once passed the file system's 255.
	const std::string bases[] = {std::string (232, 'a'), std::string (240, 'b'), std::string (249, 'c'),
	                             "d" + repeated ("\xE6\xBC\xA2", 82)};
	for (const std::string& base : bases)
	{
		SCOPED_TRACE (base.size ());
		ASSERT_LE (base.size () + 6, 255u);
		// Name and id would give Long_L.venue, so a save that built its file name from them would
		// miss the file opened here.
		DocumentsScope::write (venueFile (base), R"({"venueName":"Long","venueID":"L","rooms":[{}]})");
		manager.rebuildHistory ();
		open (base + ".venue");
		ASSERT_TRUE (manager.isShowVenue ());
		manager.getActiveVenue ().newRoom (false);
		EXPECT_TRUE (manager.getActiveVenue ().interpretCommand (fileCommand ("Save")));
		EXPECT_TRUE (AlertTestHooks::getRuns ().empty ());
		EXPECT_TRUE (contains (probe (venueFile (base)), "rooms=[2]"));
		EXPECT_TRUE (contains (probe (cacheFile (base)), "numGroups=2"));
		for (const std::string& name : venueNames ())
			EXPECT_NE (name[0], '.') << "no temporary file left";
		manager.setShowVenue (false);
	}
}
