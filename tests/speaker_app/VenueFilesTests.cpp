// Venue documents on disk: File/New, closing an unchanged new venue, saving,
// the autosave tick, the history list with its texts, deleting in two steps,
// opening, and renaming with its files.

#include "VenueFilesTestSupport.h"

#include "speaker/app/RoomEditor.h"
#include "speaker/group/GroupSettingsComponent.h"

#include "storage/IFileSystem.h"

#include <algorithm>
#include <functional>

using namespace AppTest;

namespace {

using VenueFiles = VenueFilesFixture;

} // namespace

// Follows a new venue from the command to its removal. File/New writes the venue file and its
// summary at once, before anything is edited, and marks the venue as pending. Closing the pending
// item's editor with nothing changed has to take both files away again.
TEST_F (VenueFiles, FileNewWritesTheVenueAndItsSummaryAndClosingItUnchangedRemovesBoth)
{
	VenueManager& manager = makeManager ();
	EXPECT_TRUE (DocumentsScope::names (documents->venues ()).empty ()) << "the folders are made, empty";
	ASSERT_TRUE (manager.interpretCommand (fileCommand ("New")));
	std::string id = idOf (manager.getActiveVenue ());
	// Both files share this base, the name and the identifier joined by an underscore; only folder
	// and extension differ.
	std::string base = "My New Venue_" + id;
	EXPECT_EQ (DocumentsScope::names (documents->venues ()), (std::vector<std::string> {base + ".venue"}));
	EXPECT_EQ (DocumentsScope::names (documents->cache ()), (std::vector<std::string> {base + ".cache"}));
	// The whole list is compared, so the order of the pairs counts too. Other tests rely on it
	// when they take the speaker count at index 1 and the name at index 2.
	EXPECT_EQ (probe (cacheFile (base)), (std::vector<std::string> {"numGroups=1", "numSpeakers=0",
	                                                                "name=\"My New Venue\"", "id=\"" + id + "\""}));
	std::vector<std::string> venuePairs = probe (venueFile (base));
	EXPECT_NE (std::find (venuePairs.begin (), venuePairs.end (), "venueName=\"My New Venue\""), venuePairs.end ());
	EXPECT_NE (std::find (venuePairs.begin (), venuePairs.end (), "rooms=[1]"), venuePairs.end ());
	AutoPtr<Venue> stored (new Venue);
	Url location = manager.getVenueFileUrl (manager.getActiveVenue ());
	// Reads the file into a venue of the test's own, which leaves the manager's active venue as it
	// is.
	ASSERT_TRUE (manager.loadDetachedVenue (*stored, location));
	ASSERT_EQ (stored->countRooms (), 1);
	EXPECT_EQ (textOf (stored->getRoomAt (0)->findParameter ("roomTitle")), "New Group...");

	// The pending item's editor is open; closing it throws the venue away.
	VenueHistoryItem* pending = manager.getPendingNewVenue ();
	ASSERT_NE (pending, nullptr);
	EXPECT_EQ (manager.getInspectorItem (), pending);
	EXPECT_EQ (propertyOf (manager, "isCreatingVenue"), 1);
	// The true makes the parameter announce the change, and the files are gone when the call
	// returns.
	pending->findParameter ("closeVenueEditor")->setValue (Variant (int64_t (1)), true);
	EXPECT_TRUE (DocumentsScope::names (documents->venues ()).empty ());
	EXPECT_TRUE (DocumentsScope::names (documents->cache ()).empty ());
	EXPECT_EQ (propertyOf (manager, "isCreatingVenue"), 0);
}

TEST_F (VenueFiles, ClosingTheEditorKeepsAVenueNamedLikeTheDefaultInOtherCaseAndDropsAnEmptyOne)
{
	VenueManager& manager = makeManager ();
	manager.interpretCommand (fileCommand ("New"));
	// Showing and hiding the venue stands for opening its editor and closing it again. Nothing is
	// edited in between, so the files that File/New wrote are removed.
	manager.setShowVenue (true);
	manager.setShowVenue (false);
	EXPECT_TRUE (DocumentsScope::names (documents->venues ()).empty ()) << "the empty new venue is thrown away";

	manager.interpretCommand (fileCommand ("New"));
	std::string id = idOf (manager.getActiveVenue ());
	manager.setShowVenue (true);
	// Differs from the default name in letter case alone. The comparison with the default is
	// exact, so this counts as a name someone gave, and the venue stays.
	manager.getActiveVenue ().setVenueName (String ("my new venue"));
	// Closing also stores the venue: no timer tick and no Save comes before the checks, yet the
	// files are there under the new name.
	manager.setShowVenue (false);
	EXPECT_TRUE (DocumentsScope::exists (venueFile ("my new venue_" + id)));
	EXPECT_TRUE (DocumentsScope::exists (cacheFile ("my new venue_" + id)));
	EXPECT_EQ (propertyOf (manager, "hasHistory"), 1);
}

// Time comes from the hand-driven clock, and onTimer() is called directly, so each tick falls
// where the test puts it. The file is removed before each step; whether it exists afterwards tells
// whether that step wrote.
TEST_F (VenueFiles, AutosaveWritesAChangeOnlyWhileTheEditorIsShownAndSaveWritesAtOnce)
{
	VenueManager& manager = makeManager ();
	Venue& venue = manager.getActiveVenue ();
	venue.setVenueName (String ("Hall"));
	std::string file = venueFile ("Hall_" + idOf (venue));

	handClock () += 1000;
	manager.onTimer ();
	EXPECT_FALSE (DocumentsScope::exists (file)) << "the venue list is shown: nothing is written";

	manager.setShowVenue (true);
	handClock () += 3000;
	manager.onTimer ();
	ASSERT_TRUE (DocumentsScope::exists (file));
	EXPECT_EQ (probe (cacheFile ("Hall_" + idOf (venue)))[2], "name=\"Hall\"");

	// A room's change counts as the venue's.
	PlatformFiles::NativeFileSystem::removeFile (file);
	handClock () += 10000;
	// The clock moves before the change, so the change is later than the last save. Marking the
	// room is enough, although the venue itself was not touched.
	venue.getRoomAt (0)->markChanged ();
	manager.onTimer ();
	EXPECT_TRUE (DocumentsScope::exists (file));

	// File/Save of the venue writes at once.
	PlatformFiles::NativeFileSystem::removeFile (file);
	handClock () += 10000;
	// Nothing has changed since the last write, so the tick leaves the file missing however much
	// time has passed.
	manager.onTimer ();
	EXPECT_FALSE (DocumentsScope::exists (file));
	// Save does not ask whether anything changed: the tick before it had nothing to write, and the
	// file still comes back.
	EXPECT_TRUE (venue.interpretCommand (fileCommand ("Save")));
	EXPECT_TRUE (DocumentsScope::exists (file));

	// The menu bar's File/Save reaches the venue through the manager: its
	// check enables the item without writing, the command writes.
	PlatformFiles::NativeFileSystem::removeFile (file);
	CommandMsg check = fileCommand ("Save");
	// With checkOnly the command only answers whether it could run. Writing here would save the
	// venue whenever a menu is looked at.
	check.checkOnly = true;
	EXPECT_TRUE (manager.interpretCommand (check));
	EXPECT_FALSE (DocumentsScope::exists (file));
	EXPECT_TRUE (manager.interpretCommand (fileCommand ("Save")));
	EXPECT_TRUE (DocumentsScope::exists (file));
}

TEST_F (VenueFiles, TheHistoryListsVenueFilesWithTheirCountsAndDeletesInTwoSteps)
{
	VenueManager& manager = makeManager ();
	// The second argument is the number of rooms, which the list shows as groups. The files are
	// written through the manager's own save, so their names and summaries are those the program
	// makes.
	storeVenue ("A", 1);
	storeVenue ("B", 2);
	storeVenue ("C", 0);
	// Without its summary the counts come from the venue file, read detached.
	for (const std::string& name : DocumentsScope::names (documents->cache ()))
		if (name.rfind ("B_", 0) == 0)
			PlatformFiles::NativeFileSystem::removeFile (documents->cache () + "/" + name);
	DocumentsScope::write (documents->venues () + "/notes.txt", "x");
	// Neither file may appear in the list. The extension is compared with its letter case, so
	// ".VENUE" is not a venue file, and the list has three entries out of five files.
	DocumentsScope::write (documents->venues () + "/D_2.VENUE", "{}");
	clearLogs ();
	// Forgets earlier window calls, so the check after the rebuild sees only those that listing
	// itself would make. Reading a venue file for its counts must not open its windows.
	GetWindowManager ()->reset ();
	manager.rebuildHistory ();
	ASSERT_EQ (manager.getHistory ().countChildren (), 3);
	// The two texts count differently: "Group" takes its plural only from two on, so none gives "0
	// Group", while no speakers gives "0 Speakers".
	struct Expected
	{
		const char* name;
		const char* groups;
		const char* speakers;
	} expected[] = {{"A", "1 Group", "0 Speakers"}, {"B", "2 Groups", "0 Speakers"}, {"C", "0 Group", "0 Speakers"}};
	for (int32_t i = 0; i < 3; i++)
	{
		VenueHistoryItem* item = historyItem (i);
		ASSERT_NE (item, nullptr);
		EXPECT_EQ (textOf (item->findParameter ("name")), expected[i].name);
		EXPECT_EQ (textOf (item->findParameter ("groups")), expected[i].groups);
		EXPECT_EQ (textOf (item->findParameter ("speakers")), expected[i].speakers);
	}
	EXPECT_TRUE (GetWindowManager ()->getWindowCalls ().empty ()) << "listing opens no window";
	EXPECT_EQ (propertyOf (manager, "hasHistory"), 1);

	VenueHistoryItem* b = historyItem (1);
	// The path is taken now because the item is removed from the list with its file, and must not
	// be used after the deletion.
	std::string bFile = ascii (b->getName ());
	// Delete only raises the question; the file goes with DeleteConfirm, and DeleteCancel takes
	// the question back.
	EXPECT_TRUE (b->interpretCommand (fileCommand ("Delete")));
	EXPECT_EQ (valueOf (b->findParameter ("promptDeleteConfirm")), 1);
	EXPECT_TRUE (b->interpretCommand (fileCommand ("DeleteCancel")));
	EXPECT_EQ (valueOf (b->findParameter ("promptDeleteConfirm")), 0);
	// The question was just cancelled and is not asked again: DeleteConfirm deletes on its own, so
	// showing the question first is up to the caller.
	EXPECT_TRUE (b->interpretCommand (fileCommand ("DeleteConfirm")));
	EXPECT_FALSE (DocumentsScope::exists (bFile));
	ASSERT_EQ (manager.getHistory ().countChildren (), 2);
	EXPECT_EQ (textOf (historyItem (1)->findParameter ("name")), "C");

	// Opening a row does what File/Load does.
	auto* model = queryAs<IItemModel> (manager.getHistory ().asUnknown ()).get ();
	ASSERT_NE (model, nullptr);
	// Two rows are left after the deletion, 0 and 1, so row 2 is just behind the end. The default
	// index names no row at all. Both must be refused before a valid row is opened.
	EXPECT_FALSE (model->openItem (ItemIndex::row (2)));
	EXPECT_FALSE (model->openItem (ItemIndex ()));
	EXPECT_TRUE (model->openItem (ItemIndex::row (0)));
	EXPECT_EQ (ascii (manager.getActiveVenue ().getVenueName ()), "A");
	EXPECT_TRUE (manager.isShowVenue ());
	manager.setShowVenue (false);
	// The same way as opening the row, this time through the item's own command; both end with the
	// item's venue as the active one.
	ASSERT_TRUE (historyItem (1)->interpretCommand (fileCommand ("Load")));
	EXPECT_EQ (ascii (manager.getActiveVenue ().getVenueName ()), "C");

	// Deleting the active venue leaves a fresh one.
	manager.setShowVenue (false);
	VenueHistoryItem* c = historyItem (1);
	ASSERT_EQ (textOf (c->findParameter ("name")), "C");
	// This row's venue is the active one. The manager must not keep working with a venue whose
	// file is gone, so a new one with the default name takes its place.
	c->interpretCommand (fileCommand ("DeleteConfirm"));
	EXPECT_EQ (ascii (manager.getActiveVenue ().getVenueName ()), "My New Venue");
	// Only "A" remains: the fresh venue is in use but has no entry in the history.
	EXPECT_EQ (manager.getHistory ().countChildren (), 1);
}

// One item goes through all the renames. Its identifier stays the same and keeps its place at the
// end of the file name, while the part before it follows the name that was typed.
TEST_F (VenueFiles, RenamingMovesTheFilesAndWritesTheNewNameInside)
{
	VenueManager& manager = makeManager ();
	storeVenue ("Old", 1);
	manager.rebuildHistory ();
	ASSERT_EQ (manager.getHistory ().countChildren (), 1);
	VenueHistoryItem* item = historyItem (0);
	std::string id = ascii (item->getSummary ().id);
	IParameter* name = item->findParameter ("name");

	setText (name, "Hall");
	// The whole folder is compared, so this also shows that the file under the old name is gone
	// and not just copied.
	EXPECT_EQ (DocumentsScope::names (documents->venues ()), (std::vector<std::string> {"Hall_" + id + ".venue"}));
	EXPECT_EQ (DocumentsScope::names (documents->cache ()), (std::vector<std::string> {"Hall_" + id + ".cache"}));
	// Moving the files is not enough: the name is also stored inside the venue file and inside the
	// summary, and the list would show the old one again after a rebuild.
	std::vector<std::string> pairs = probe (venueFile ("Hall_" + id));
	EXPECT_NE (std::find (pairs.begin (), pairs.end (), "venueName=\"Hall\""), pairs.end ());
	EXPECT_EQ (probe (cacheFile ("Hall_" + id))[2], "name=\"Hall\"");

	// Another letter case moves the files again.
	setText (name, "hall");
	// "Hall" and "hall" are different names here. On a file system that ignores letter case both
	// paths mean the same file, which a rename must not mistake for a name already taken.
	EXPECT_EQ (DocumentsScope::names (documents->venues ()), (std::vector<std::string> {"hall_" + id + ".venue"}));

	// Only underscores: a name like any other.
	setText (name, "___");
	// Three underscores from the name and one that joins it to the identifier make four.
	EXPECT_EQ (DocumentsScope::names (documents->venues ()), (std::vector<std::string> {"____" + id + ".venue"}));
	EXPECT_EQ (textOf (name), "___");

	// Names that would leave the folder stay inside it.
	for (const char* typed : {"../../escape", "a/b", "..", "/"})
	{
		setText (name, typed);
		// The program's folder may hold only its own three folders, so a file that a typed ".." or
		// "/" let out of the venues folder would be found here.
		for (const std::string& entry : DocumentsScope::names (documents->program ()))
			EXPECT_TRUE (entry == "Venues" || entry == "Cache" || entry == "Presets") << entry;
		// Still a single file: the venue was moved within the folder, neither lost nor doubled.
		EXPECT_EQ (DocumentsScope::names (documents->venues ()).size (), 1u) << typed;
	}
	EXPECT_FALSE (DocumentsScope::exists (documents->documents () + "/escape_" + id + ".venue"));
}

TEST_F (VenueFiles, RenamingTheActiveVenueLeavesAFreshOneAndABadSourceOrTargetChangesNothing)
{
	VenueManager& manager = makeManager ();
	storeVenue ("Stage", 1);
	manager.rebuildHistory ();
	historyItem (0)->interpretCommand (fileCommand ("Load"));
	std::string id = idOf (manager.getActiveVenue ());
	ASSERT_EQ (ascii (manager.getActiveVenue ().getVenueName ()), "Stage");
	// Back to the list, where renaming takes place, while the loaded venue stays the active one.
	manager.setShowVenue (false);
	VenueHistoryItem* item = historyItem (0);
	setText (item->findParameter ("name"), "Arena");
	EXPECT_EQ (ascii (manager.getActiveVenue ().getVenueName ()), "My New Venue");
	// The names alone would not prove it; the new identifier shows that this is another venue and
	// not the old one with its name reset.
	EXPECT_NE (idOf (manager.getActiveVenue ()), id);
	EXPECT_TRUE (DocumentsScope::exists (venueFile ("Arena_" + id)));

	// An unreadable venue file: nothing moves, nothing is written.
	DocumentsScope::write (venueFile ("Arena_" + id), "not json");
	setText (item->findParameter ("name"), "Club");
	EXPECT_EQ (DocumentsScope::read (venueFile ("Arena_" + id)), "not json");
	EXPECT_FALSE (DocumentsScope::exists (venueFile ("Club_" + id)));
	// The parameter had already taken "Club" when the rename failed, so it must be set back, or
	// the list would show a name no file has.
	EXPECT_EQ (textOf (item->findParameter ("name")), "Arena") << "the entry shows the name it keeps";
}

// Each file gets an entry, whatever it holds, and listing only reads. A summary that does not hold
// what it should is passed over for the venue file; when that tells nothing either, the entry
// shows an empty name and no groups. Case "g" nests 100000 brackets, which a reader that goes one
// call deeper for each would not survive.
TEST_F (VenueFiles, SummariesAndVenueFilesOfAnyContentListWithoutHarm)
{
	VenueManager& manager = makeManager ();
	struct Case
	{
		const char* base;
		std::string venue;   ///< the venue file's content
		std::string summary; ///< empty: no summary file
		const char* name;    ///< what the list shows
		const char* groups;
	} cases[] = {
		{"a_x", "{\"venueName\":\"Kinds\",\"venueID\":\"x\",\"rooms\":[{},{}]}",
	     "{\"numGroups\":2.9,\"numSpeakers\":1,\"name\":\"Kinds\",\"id\":\"x\"}", "Kinds", "2 Groups"},
		// Neither file reads as what it should be (a venue file of no venue
		// key, a summary that is none): the values of a new venue.
		{"b", "{}", "{\"numGroups\":\"3\",\"name\":7}", "", "0 Group"},
		{"c", "{}", "{\"numGroups\":1e300}", "", "0 Group"},
		{"d", "not json", "not json", "", "0 Group"},
		{"e", "{\"venueName\":\"Trunc", "", "", nullptr},
		{"f", "[1,2,3]", "[]", "", nullptr},
		{"g", std::string (100000, '['), std::string (100000, '{'), "", nullptr},
		{"h", "{\"venueName\":\"Ok\",\"venueID\":\"i\",\"rooms\":[7,\"x\",{}]}", "", "Ok", nullptr},
	};
	for (const Case& c : cases)
	{
		DocumentsScope::write (venueFile (c.base), c.venue);
		// An empty text means no summary file at all, which is not the same as an empty one.
		if (!c.summary.empty ())
			DocumentsScope::write (cacheFile (c.base), c.summary);
	}
	manager.rebuildHistory ();
	ASSERT_EQ (manager.getHistory ().countChildren (), int32_t (std::size (cases)));
	// Row i is compared with case i, so the cases have to stay in the order of their base names,
	// the order in which the list shows them.
	for (int32_t i = 0; i < int32_t (std::size (cases)); i++)
	{
		VenueHistoryItem* item = historyItem (i);
		EXPECT_EQ (textOf (item->findParameter ("name")), cases[i].name) << cases[i].base;
		// A null means the count is left unchecked for that case.
		if (cases[i].groups)
		{
			EXPECT_EQ (textOf (item->findParameter ("groups")), cases[i].groups) << cases[i].base;
		}
	}
	// Nothing was written beside them.
	EXPECT_EQ (DocumentsScope::names (documents->venues ()).size (), std::size (cases));
}

TEST_F (VenueFiles, TheStartingVenuesRoomsFollowTheProgramsSpeakerInspector)
{
	VenueManager& manager = makeManager ();
	Venue& venue = manager.getActiveVenue ();
	// The label is read from the active room, so there has to be one first.
	venue.ensureActiveRoom ();
	SpeakerRoom* room = venue.getActiveRoom ();
	ASSERT_NE (room, nullptr);
	// No pass runs between showing the properties and reading the label: the room follows the
	// inspector at once, and goes back at once when the inspector is reset.
	Inspector::showProps (*speakerInspector);
	EXPECT_EQ (textOf (room->findParameter ("roomLabel")), "Speaker Edit");
	Inspector::resetParam (*speakerInspector);
	EXPECT_EQ (textOf (room->findParameter ("roomLabel")), "Monitor Mode");
}

TEST_F (VenueFiles, ASummaryThatIsNoneOfItsVenueFilesIsRebuiltFromTheVenueFile)
{
	VenueManager& manager = makeManager ();
	// The venue file holds one room with one speaker, named "Real".
	auto venueText = [] (const std::string& id) {
		// The identifier is put into the text because a summary is held against its own venue's
		// identifier. This content gives "1 Group" and "1 Speaker".
		return R"({"venueName":"Real","venueID":")" + id +
		       R"(","rooms":[{"groups":[{"type":3,"positions":[{"speakerID":"S"}]}]}]})";
	};
	// The good summaries say "Sum" and the venue files say "Real", so the name shown tells which
	// of the two was used. To be used, a summary needs a text as name, the venue's own identifier,
	// and two counts that are numbers, not negative and not huge. Fractions are cut, 2.9 to 2, but
	// -0.5 is refused although cutting it would give 0: the sign is checked before the cut.
	struct Case
	{
		const char* summary; ///< "ID" stands for the venue's own id
		const char* name;    ///< what the list shows
		const char* groups;
		const char* speakers;
	} cases[] = {
		// Good summaries are trusted, counts from integers and floating values.
		{R"({"numGroups":3,"numSpeakers":0,"name":"Sum","id":"ID"})", "Sum", "3 Groups", "0 Speakers"},
		{R"({"numGroups":2.9,"numSpeakers":1.0,"name":"Sum","id":"ID"})", "Sum", "2 Groups", "1 Speaker"},
		// Nonsense: the venue file tells.
		{"[1,2,3]", "Real", "1 Group", "1 Speaker"},
		{"\"text\"", "Real", "1 Group", "1 Speaker"},
		{R"({"numGroups":1,"numSpeakers":1,"name":7,"id":"ID"})", "Real", "1 Group", "1 Speaker"},
		{R"({"numGroups":1,"numSpeakers":1,"name":"Sum","id":[]})", "Real", "1 Group", "1 Speaker"},
		{R"({"numGroups":1,"numSpeakers":-5,"name":"Sum","id":"ID"})", "Real", "1 Group", "1 Speaker"},
		{R"({"numGroups":-0.5,"numSpeakers":1,"name":"Sum","id":"ID"})", "Real", "1 Group", "1 Speaker"},
		{R"({"numGroups":"3","numSpeakers":1,"name":"Sum","id":"ID"})", "Real", "1 Group", "1 Speaker"},
		{R"({"numGroups":1,"numSpeakers":2147483647,"name":"Sum","id":"ID"})", "Real", "1 Group", "1 Speaker"},
		{R"({"numGroups":2147483647,"numSpeakers":1,"name":"Sum","id":"ID"})", "Real", "1 Group", "1 Speaker"},
		{R"({"numGroups":1e300,"numSpeakers":1,"name":"Sum","id":"ID"})", "Real", "1 Group", "1 Speaker"},
		{R"({"numGroups":1,"numSpeakers":1,"name":"Sum"})", "Real", "1 Group", "1 Speaker"},
		{R"({"numGroups":1,"numSpeakers":1,"name":"Sum","id":"Other"})", "Real", "1 Group", "1 Speaker"},
	};
	for (size_t i = 0; i < std::size (cases); i++)
	{
		// The cases become V10 to V23. Two digits throughout keep their names in the order of the
		// cases.
		std::string id = "V" + std::to_string (10 + i);
		std::string summary = cases[i].summary;
		// The search includes the quotes, so only the value "ID" matches and not the key "id". at
		// + 1 steps over the opening quote, and the two letters behind it are replaced: "ID"
		// becomes "V10".
		if (size_t at = summary.find ("\"ID\""); at != std::string::npos)
			summary.replace (at + 1, 2, id);
		DocumentsScope::write (venueFile ("Real_" + id), venueText (id));
		DocumentsScope::write (cacheFile ("Real_" + id), summary);
	}
	// A name made unique keeps its summary: the id is still the one named.
	DocumentsScope::write (venueFile ("Real_U 2"), venueText ("U"));
	// Four groups, where the venue file would give one, show that this summary was used. The file
	// name ends in "U 2" while the identifier is "U", so the two need not match to the letter.
	DocumentsScope::write (cacheFile ("Real_U 2"), R"({"numGroups":4,"numSpeakers":0,"name":"Sum","id":"U"})");
	manager.rebuildHistory ();
	ASSERT_EQ (manager.getHistory ().countChildren (), int32_t (std::size (cases)) + 1);
	// Finds an entry by its full path instead of its row, so the test does not depend on where
	// "Real_U 2" is sorted in. The function returns a reference and has to return something, so
	// after a miss it reports the failure and gives the first entry.
	auto itemOf = [&] (const std::string& base) -> VenueHistoryItem& {
		for (int32_t i = 0; i < manager.getHistory ().countChildren (); i++)
			if (ascii (historyItem (i)->getName ()) == venueFile (base))
				return *historyItem (i);
		ADD_FAILURE () << base;
		return *historyItem (0);
	};
	for (size_t i = 0; i < std::size (cases); i++)
	{
		VenueHistoryItem& item = itemOf ("Real_V" + std::to_string (10 + i));
		// Adds the summary's text to each failure below, since the checks are the same lines for
		// every case.
		SCOPED_TRACE (cases[i].summary);
		EXPECT_EQ (textOf (item.findParameter ("name")), cases[i].name);
		EXPECT_EQ (textOf (item.findParameter ("groups")), cases[i].groups);
		EXPECT_EQ (textOf (item.findParameter ("speakers")), cases[i].speakers);
	}
	EXPECT_EQ (textOf (itemOf ("Real_U 2").findParameter ("groups")), "4 Groups");
	// Rebuilt in memory: the files are as they were.
	EXPECT_EQ (DocumentsScope::read (cacheFile ("Real_V12")), "[1,2,3]");
}

// Opening a named pipe for reading normally waits until someone writes to it, so a single one in
// the folders could stop the whole program. The kind of a file must therefore be known before it
// is opened.
TEST_F (VenueFiles, NamedPipesInTheFoldersAreListedAroundAndNeverOpened)
{
	VenueManager& manager = makeManager ();
	DocumentsScope::write (venueFile ("Good_G"), R"({"venueName":"Good","venueID":"G","rooms":[{},{}]})");
	// This venue has no rooms, but its summary says three groups, so "3 Groups" can come only from
	// the summary. For "Good" it is the other way round: its summary is a pipe, and the count has
	// to come from the venue file.
	DocumentsScope::write (venueFile ("Summed_S"), R"({"venueName":"Summed","venueID":"S"})");
	DocumentsScope::write (cacheFile ("Summed_S"), R"({"numGroups":3,"numSpeakers":0,"name":"Summed","id":"S"})");
	// A folder may carry the extension as well; it must not be listed as a venue.
	PlatformFiles::NativeFileSystem::createFolder (venueFile ("Folder_F"));
	// A pipe as a venue, one as the summary of a venue, one as a summary alone.
	NamedPipes pipes ({venueFile ("Pipe_P"), cacheFile ("Good_G"), cacheFile ("Pipe_P"), cacheFile ("Lone_L")});
	ASSERT_TRUE (pipes.wereMade ());
	manager.rebuildHistory ();
	AutoPtr<Venue> detached (new Venue);
	Url pipe;
	pipe.setNativePathUTF8 (venueFile ("Pipe_P").c_str (), IUrl::kFile);
	// The loading functions have to refuse a pipe themselves, because they can be handed a
	// location that did not come from the list.
	EXPECT_FALSE (manager.loadDetachedVenue (*detached, pipe));
	EXPECT_FALSE (manager.loadObjectFromFile (*detached, pipe));
	EXPECT_FALSE (pipes.finish ()) << "a pipe was opened";
	ASSERT_EQ (manager.getHistory ().countChildren (), 2) << "the regular venue files only";
	EXPECT_EQ (textOf (historyItem (0)->findParameter ("name")), "Good");
	EXPECT_EQ (textOf (historyItem (0)->findParameter ("groups")), "2 Groups") << "from the venue file";
	EXPECT_EQ (textOf (historyItem (1)->findParameter ("groups")), "3 Groups") << "from its summary";
}

// A change has to be written however long after it the tick comes, and only once. Each edit is
// made on its own, with the venue file removed before it, so the file's return belongs to that
// edit.
TEST_F (VenueFiles, AutosaveWritesWhatChangedSinceTheLastSaveHoweverLateItsTickComes)
{
	VenueManager& manager = makeManager ();
	Venue& venue = manager.getActiveVenue ();
	manager.setShowVenue (true);
	SpeakerRoom* room = venue.getActiveRoom ();
	ASSERT_NE (room, nullptr);
	room->findParameter ("viewNetwork")->setValue (Variant (int32_t (0)), true);
	venue.setVenueName (String ("Hall"));
	std::string file = venueFile ("Hall_" + idOf (venue));
	// The first write takes in the setup's changes, so that the edits below start from a saved
	// venue.
	handClock () += 9000;
	manager.onTimer ();
	ASSERT_TRUE (DocumentsScope::exists (file)) << "a tick that comes late writes the change all the same";

	IParameter* volume = room->getGroupSettings ()->findParameterByPath (String ("line/ch1/volume"));
	ASSERT_NE (volume, nullptr);
	struct Edit
	{
		const char* what;
		std::function<void ()> edit;
		// The delays run from 1000 to 30000 in no order, so a tick that only looked a fixed time
		// back would miss some of the edits.
		int64_t late; ///< how long after the edit the tick comes
	} edits[] = {
		{"comments", [&] { setText (room->findParameter ("comments"), "left wall"); }, 9000},
		{"title", [&] { setText (room->findParameter ("roomTitle"), "Stage"); }, 7000},
		{"lock", [&] { room->findParameter ("locked")->setValue (Variant (int32_t (1)), true); }, 3000},
		{"the group settings of a room without speakers", [&] { volume->setValue (Variant (-6.0), true); }, 1000},
		{"a new room", [&] { venue.newRoom (false); }, 30000},
	};
	for (const Edit& edit : edits)
	{
		SCOPED_TRACE (edit.what);
		PlatformFiles::NativeFileSystem::removeFile (file);
		edit.edit ();
		// Changes may reach the venue through posted signals. They are worked off before the clock
		// moves, so the edit is dated to its own time and not to that of the tick.
		while (GetSignalHandler ()->processPending () > 0)
		{}
		handClock () += edit.late;
		manager.onTimer ();
		EXPECT_TRUE (DocumentsScope::exists (file)) << "written";
		// Nothing changed since: the next ticks write nothing.
		PlatformFiles::NativeFileSystem::removeFile (file);
		// Two ticks, because a write that counted as a change itself would show up only in a later
		// one.
		handClock () += 3000;
		manager.onTimer ();
		handClock () += 3000;
		manager.onTimer ();
		EXPECT_FALSE (DocumentsScope::exists (file)) << "written once";
	}
	venue.interpretCommand (fileCommand ("Save"));
	AutoPtr<Venue> stored (new Venue);
	Url location = manager.getVenueFileUrl (venue);
	ASSERT_TRUE (manager.loadDetachedVenue (*stored, location));
	// The room the venue began with and the one added by the last edit. The other edits went to
	// the first room, so they are looked up there.
	ASSERT_EQ (stored->countRooms (), 2);
	SpeakerRoom* read = stored->getRoomAt (0);
	EXPECT_EQ (textOf (read->findParameter ("comments")), "left wall");
	EXPECT_EQ (textOf (read->findParameter ("roomTitle")), "Stage");
	EXPECT_EQ (valueOf (read->findParameter ("locked")), 1);
	EXPECT_DOUBLE_EQ (
		read->getGroupSettings ()->findParameterByPath (String ("line/ch1/volume"))->getValue ().asFloat (), -6.0);
}

// Without speakers and still under the default name, the venue looks like one that nobody has
// touched. It has been saved with a speaker before, so leaving it out of the autosave would keep
// that speaker in the file.
TEST_F (VenueFiles, AVenueOfTheDefaultNameIsStillAutosavedOnceItsLastSpeakerIsRemoved)
{
	VenueManager& manager = makeManager ();
	Venue& venue = manager.getActiveVenue ();
	venue.ensureActiveRoom ();
	manager.setShowVenue (true);
	SpeakerRoom* room = venue.getActiveRoom ();
	ASSERT_NE (room, nullptr);
	SpeakerNetworkItem* item = list ("SIM-1");
	ASSERT_NE (item, nullptr);
	RoomEditor (room).addSpeaker (*room->getGroupAt (0), *item, -1);
	// Saves the state with one speaker. The check below makes sure the file really holds it, so
	// that the 0 found later must come from a second write.
	ASSERT_TRUE (venue.interpretCommand (fileCommand ("Save")));
	std::string base = "My New Venue_" + idOf (venue);
	ASSERT_EQ (probe (cacheFile (base))[1], "numSpeakers=1");

	// The room gives up the speaker here and nothing else is edited, so this removal alone has to
	// count as a change of the venue.
	EXPECT_TRUE (RoomEditor (room).removeSpeaker (item));
	handClock () += 4000;
	manager.onTimer ();
	// The summary and the venue file are written separately, so both are checked: the summary
	// here, the venue through a detached load.
	EXPECT_EQ (probe (cacheFile (base))[1], "numSpeakers=0");
	AutoPtr<Venue> stored (new Venue);
	Url location = manager.getVenueFileUrl (venue);
	ASSERT_TRUE (manager.loadDetachedVenue (*stored, location));
	EXPECT_EQ (stored->countSpeakers (), 0) << "the speaker is not put back on reopening";
}
