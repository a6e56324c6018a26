// The main window's venue panels driven through their controls: the stored
// venues listed, one opened by its name, renamed and deleted in their steps,
// a new one named and opened, and the open venue renamed from the editor's
// header with its files; which venues are thrown away (only a new one left
// unchanged) and which names are taken, each path ending with the files on
// disk.

#include "../RoomViewSupport.h"
#include "../VenueFilesTestSupport.h"

#include "speaker/app/MainWindowContent.h"
#include "speaker/app/ScrollBar.h"
#include "speaker/app/VenuePanels.h"
#include "speaker/group/GroupSettingsComponent.h"

#include "audioviews/graphics/ViewEvents.h"
#include "platform/gui/AlertBox.h"
#include "platform/gui/StandardControl.h"
#include "platform/gui/UserControlView.h"
#include "platform/gui/View.h"

#include <functional>
#include <map>

using namespace AppTest;

namespace {

using Panel = MainWindow::Panel;

// The fixture lets a test act as a user does. push and type look a control up afresh through
// window, act on it and then settle, so that the signals it caused are delivered before the next
// check. window refreshes the content each time it is asked, and that may replace the list: a
// pointer from list or control should be fetched again after a step that changes the venues. The
// state under test is both the manager's and the files', which the file helpers read without the
// window.
class VenuePanels: public VenueFilesFixture
{
protected:
	// Declared before content, so it is made first and destroyed last: the views never outlive the
	// theme scope.
	RoomViewTest::ThemeScope theme;
	// Null until window is first called; a test may change the manager and the files before that.
	std::unique_ptr<MainWindowContent> content;

	void SetUp () override
	{
		VenueFilesFixture::SetUp ();
		// The tests compare the count of alerts with fixed numbers, so each one has to start with
		// none.
		AlertTestHooks::reset ();
	}
	void TearDown () override
	{
		AlertTestHooks::reset ();
		// The window goes before the base fixture's TearDown runs, in the same order as at a quit:
		// first the views, then what they show.
		content.reset ();
		VenueFilesFixture::TearDown ();
	}
	/** No window, no manager, no venue files: as a first start. */
	void startAfresh ()
	{
		// Used between the cases of one test, where SetUp does not run again. The order matters:
		// window, manager, files. The files are deleted last, so that whatever the manager writes
		// while it terminates is deleted too.
		AlertTestHooks::reset ();
		content.reset ();
		// Null on a test's first call, when no manager has been made yet.
		if (venues)
		{
			venues->terminate ();
			venues = nullptr;
		}
		// Just the venues and their cached summaries are cleared; the program's other folders stay
		// as they are.
		for (const std::string& folder : {documents->venues (), documents->cache ()})
			for (const std::string& name : DocumentsScope::names (folder))
				PlatformFiles::NativeFileSystem::removeFile (folder + "/" + name);
	}
	/** The venue files: their names and contents. */
	std::map<std::string, std::string> venueFiles () const
	{
		// Two of these maps are equal only if the same files exist with the same bytes, so one
		// taken before a step and one after it prove that the step wrote, renamed and deleted
		// nothing.
		std::map<std::string, std::string> files;
		for (const std::string& name : DocumentsScope::names (documents->venues ()))
			files[name] = DocumentsScope::read (documents->venues () + "/" + name);
		return files;
	}
	/** The venue stored in the file, read apart from the program (null when it does not read). */
	AutoPtr<Venue> storedVenue (const std::string& fileName)
	{
		// Read into a venue of its own, apart from the active one, so a check sees what is on disk
		// and not what is still in memory. It needs a living manager: after a quit, make a new one
		// first.
		AutoPtr<Venue> venue (new Venue);
		Url location (venues->getVenuesFolder ());
		// The name is the full one with its extension, as venueFiles gives it, for example "Club_X
		// 2.venue"; venueFile by contrast is given the name without ".venue".
		location.descend (String (TextEncoding::kUTF8, fileName.c_str ()), Url::kFile);
		return venues->loadDetachedVenue (*venue, location) ? venue : AutoPtr<Venue> ();
	}

	/** The manager with the venues stored as named, each with so many rooms. */
	VenueManager& storedVenues (std::initializer_list<std::pair<const char*, int32_t>> stored)
	{
		// The history is rebuilt after the files are stored, so that it lists them. An empty list
		// of venues gives a running manager with nothing stored.
		VenueManager& manager = makeManager ();
		for (auto [name, rooms] : stored)
			storeVenue (name, rooms);
		manager.rebuildHistory ();
		return manager;
	}
	MainWindowContent& window ()
	{
		if (!content)
		{
			// The places the tests expect rest on this size: the list spans 240 to 1280, so it is
			// 1040 units wide and 800 high.
			content = std::make_unique<MainWindowContent> (Rect (0, 0, 1280, 800));
			content->setOnScreen (true);
		}
		// Refreshed at every call, not just the first, so the caller sees the panels as they are
		// after the latest change of the manager.
		content->refresh ();
		return *content;
	}
	VenueListView* list ()
	{
		// Null while the editor is shown instead of the list. The pointer returned is borrowed:
		// the panel owns the view, and a list made anew leaves an older pointer dangling.
		AutoPtr<IUserControlView> view = queryAs<IUserControlView> (window ().getWindow ().getContent (Panel::kVenues));
		return view ? unknownCast<VenueListView> (view->getCallback ()) : nullptr;
	}
	/** The controls below the view, in order. */
	static void collect (IView* view, std::vector<IStandardControl*>& out)
	{
		// Goes depth first in the order of the child views. A view that is a control is taken
		// whole and not searched further, so its inner views are not counted. A null view adds
		// nothing.
		for (int32_t i = 0; view && i < view->countChildViews (); i++)
		{
			IView* child = view->getChildView (i);
			if (IStandardControl* control = StandardControls::find (child))
				out.push_back (control);
			else
				collect (child, out);
		}
	}
	// Gives the first match in view order, or null. A null title matches any control of the kind.
	// With several rows, "Rename" or "Delete" therefore means the first row that has such a
	// button, and a venue's name finds the button that opens it.
	IStandardControl* control (Panel panel, const char* title, int32_t kind = StandardControlState::kButton)
	{
		std::vector<IStandardControl*> all;
		collect (window ().getWindow ().getContent (panel), all);
		for (IStandardControl* found : all)
			if (found->getKind () == kind && (!title || found->getState ().title == String (title)))
				return found;
		return nullptr;
	}
	void push (Panel panel, const char* title)
	{
		IStandardControl* button = control (panel, title);
		// A failed ASSERT leaves this helper only; the calling test goes on with its next step.
		ASSERT_NE (button, nullptr) << title;
		// The push may replace the list and this button with it, so the pointer is not used again
		// afterwards.
		button->push ();
		settle ();
	}
	/** The signals posted meanwhile delivered, as the GUI's next pass does. */
	static void settle ()
	{
		// Repeated until a pass handles nothing, because a signal's receiver may post further
		// signals.
		while (GetSignalHandler ()->processPending () > 0)
		{}
	}
	void type (Panel panel, const char* text)
	{
		// Takes the first entry of the panel. The list offers one entry at a time, either for the
		// row being renamed or for the new venue, so no title is needed to tell them apart.
		IStandardControl* entry = control (panel, nullptr, StandardControlState::kEntry);
		ASSERT_NE (entry, nullptr);
		// The text replaces the entry's whole content: "Main Hall" typed over "Hall" gives "Main
		// Hall".
		entry->editText (String (TextEncoding::kUTF8, text));
		settle ();
	}
	std::vector<std::string> rowNames ()
	{
		// Taken from the rows' summaries and not from what is drawn; empty when the list is not
		// shown.
		std::vector<std::string> names;
		if (VenueListView* shown = list ())
			for (const VenueListView::Row& row : shown->getRows ())
				names.push_back (ascii (row.item->getSummary ().name));
		return names;
	}
	/** The texts the panel's rows draw, in order. */
	std::vector<std::string> rowLabels ()
	{
		std::vector<std::string> texts;
		// These are the drawn labels alone. A row's name is a button, so a plain row adds two
		// texts, its groups and its speakers.
		ControlPanel* rows = list () ? list ()->getRowsPanel () : nullptr;
		for (size_t i = 0; rows && i < rows->countLabels (); i++)
			texts.push_back (ascii (rows->getLabelText (i)));
		return texts;
	}
	std::string fileOf (VenueManager& manager, const char* name)
	{
		return venueFile (std::string (name) + "_" + idOf (manager.getActiveVenue ()));
	}
};

TEST_F (VenuePanels, TheListShowsEachStoredVenueAndAClickOnItsNameOpensIt)
{
	VenueManager& manager = storedVenues ({{"Hall", 2}, {"Club", 1}});
	ASSERT_FALSE (manager.isShowVenue ());
	MainWindow& shown = window ().getWindow ();
	EXPECT_TRUE (shown.getLayout ().areVenuesShown ());
	EXPECT_EQ (shown.getContent (Panel::kPlan)->getSize (), Rect ()) << "the list takes the centre";
	ASSERT_NE (list (), nullptr);
	EXPECT_EQ (list ()->getView ()->getSize (), Rect (240, 0, 1280, 800));
	// Hall was stored first but Club is listed first: the rows do not follow the order of storing.
	EXPECT_EQ (rowNames (), (std::vector<std::string> {"Club", "Hall"}));
	// Two texts a row, Club's first: one room reads "1 Group", two read "2 Groups", and none takes
	// the plural as well.
	EXPECT_EQ (rowLabels (), (std::vector<std::string> {"1 Group", "0 Speakers", "2 Groups", "0 Speakers"}));
	EXPECT_NE (control (Panel::kVenues, "Club"), nullptr);
	EXPECT_NE (control (Panel::kVenues, "New Venue"), nullptr);

	push (Panel::kVenues, "Hall");
	EXPECT_TRUE (manager.isShowVenue ());
	EXPECT_EQ (ascii (manager.getActiveVenue ().getVenueName ()), "Hall");
	EXPECT_FALSE (window ().getWindow ().getLayout ().areVenuesShown ());
	EXPECT_EQ (list (), nullptr);
	// The editor's header: the name, the two rooms in the combo box.
	IStandardControl* name = control (Panel::kVenueHeader, nullptr, StandardControlState::kEntry);
	ASSERT_NE (name, nullptr);
	EXPECT_EQ (ascii (name->getState ().text), "Hall");
	IStandardControl* rooms = control (Panel::kVenueHeader, nullptr, StandardControlState::kComboBox);
	ASSERT_NE (rooms, nullptr);
	EXPECT_EQ (rooms->getState ().items.size (), 2u);
	// An index counted from 0: the first of the two rooms is active after opening.
	EXPECT_EQ (rooms->getState ().selected, 0);
	push (Panel::kVenueHeader, "New Room");
	EXPECT_EQ (manager.getActiveVenue ().countRooms (), 3);
	// Read through the pointer fetched before the push: the test relies on the header keeping its
	// combo box when a room is added. Index 2 is the third room.
	EXPECT_EQ (rooms->getState ().selected, 2) << "the new room is the active one";

	// Back to the list: the venue is saved with its new room.
	push (Panel::kVenueHeader, "Venues");
	EXPECT_FALSE (manager.isShowVenue ());
	EXPECT_EQ (rowLabels (), (std::vector<std::string> {"1 Group", "0 Speakers", "3 Groups", "0 Speakers"}));
}

TEST_F (VenuePanels, AVenueIsRenamedAndDeletedInItsStepsFromItsRow)
{
	VenueManager& manager = storedVenues ({{"Hall", 1}});
	ASSERT_EQ (rowNames (), (std::vector<std::string> {"Hall"}));
	// The id stays the same when the name changes, and the files are called name_id, so this one
	// id finds the files before and after the rename.
	std::string id = ascii (list ()->getRows ()[0].item->getSummary ().id);

	push (Panel::kVenues, "Rename");
	ASSERT_EQ (list ()->getRows ()[0].mode, VenueListView::kRenaming);
	// A new venue takes the entry; Rename gives it back to the row, whose
	// switch was left on.
	push (Panel::kVenues, "New Venue");
	EXPECT_EQ (list ()->getRows ()[0].mode, VenueListView::kPlain);
	EXPECT_NE (list ()->getNewVenue (), nullptr);
	push (Panel::kVenues, "Rename");
	ASSERT_EQ (list ()->getRows ()[0].mode, VenueListView::kRenaming);
	// The first entry found holds "Hall" and not the new venue's name, which shows that the entry
	// has gone back to the row.
	EXPECT_EQ (ascii (control (Panel::kVenues, nullptr, StandardControlState::kEntry)->getState ().text), "Hall");
	type (Panel::kVenues, "Stage");
	// Checked before Done is pushed: the typed name renames the venue's file and its cache file at
	// once, and Done merely ends the row's renaming.
	EXPECT_TRUE (DocumentsScope::exists (venueFile ("Stage_" + id)));
	EXPECT_TRUE (DocumentsScope::exists (cacheFile ("Stage_" + id)));
	EXPECT_FALSE (DocumentsScope::exists (venueFile ("Hall_" + id)));
	push (Panel::kVenues, "Done");
	EXPECT_EQ (list ()->getRows ()[0].mode, VenueListView::kPlain);
	EXPECT_EQ (rowNames (), (std::vector<std::string> {"Stage"}));

	// Delete asks first; Cancel keeps the venue.
	push (Panel::kVenues, "Delete");
	ASSERT_EQ (list ()->getRows ()[0].mode, VenueListView::kAskingDelete);
	EXPECT_EQ (rowLabels (), (std::vector<std::string> {"Delete \xE2\x80\x9CStage\xE2\x80\x9D?"}));
	push (Panel::kVenues, "Cancel");
	EXPECT_EQ (list ()->getRows ()[0].mode, VenueListView::kPlain);
	EXPECT_TRUE (DocumentsScope::exists (venueFile ("Stage_" + id)));
	// Two pushes of the same title reach two different buttons: the first is the plain row's and
	// makes it ask, the second is the one that confirms.
	push (Panel::kVenues, "Delete");
	push (Panel::kVenues, "Delete");
	EXPECT_FALSE (DocumentsScope::exists (venueFile ("Stage_" + id)));
	EXPECT_FALSE (DocumentsScope::exists (cacheFile ("Stage_" + id)));
	// The list read anew holds the new venue made on the way.
	EXPECT_EQ (rowNames (), (std::vector<std::string> {"My New Venue"}));
	EXPECT_FALSE (manager.isShowVenue ());
	push (Panel::kVenues, "Delete");
	push (Panel::kVenues, "Delete");
	// With no rows left, the panel draws one text in their place.
	EXPECT_EQ (rowLabels (), (std::vector<std::string> {"No venues yet: New Venue makes one."}));
}

TEST_F (VenuePanels, ANewVenueIsNamedAboveTheListAndOpenedOrCancelled)
{
	VenueManager& manager = storedVenues ({{"Hall", 1}});
	window ();
	push (Panel::kVenues, "New Venue");
	ASSERT_NE (list (), nullptr);
	ASSERT_NE (list ()->getNewVenue (), nullptr);
	EXPECT_EQ (rowNames (), (std::vector<std::string> {"Hall"})) << "listed once it is saved with the list";
	push (Panel::kVenues, "Cancel");
	EXPECT_EQ (list ()->getNewVenue (), nullptr);
	// The one file left is Hall's.
	EXPECT_EQ (DocumentsScope::names (documents->venues ()).size (), 1u) << "its files went again";

	push (Panel::kVenues, "New Venue");
	type (Panel::kVenues, "Gig");
	push (Panel::kVenues, "Open");
	EXPECT_TRUE (manager.isShowVenue ());
	EXPECT_EQ (ascii (manager.getActiveVenue ().getVenueName ()), "Gig");
	EXPECT_EQ (ascii (control (Panel::kVenueHeader, nullptr, StandardControlState::kEntry)->getState ().text), "Gig");
	push (Panel::kVenueHeader, "Venues");
	// Going back to the list saves the new venue, so now it has a row of its own.
	EXPECT_EQ (rowNames (), (std::vector<std::string> {"Gig", "Hall"}));
}

TEST_F (VenuePanels, TheHeadersNameRenamesTheOpenVenueWithItsFiles)
{
	VenueManager& manager = storedVenues ({{"Hall", 1}});
	push (Panel::kVenues, "Hall");
	// Read while the venue is open, as the id comes from the active venue; the files are then
	// followed by it through each rename.
	std::string id = idOf (manager.getActiveVenue ());
	ASSERT_TRUE (DocumentsScope::exists (venueFile ("Hall_" + id)));

	type (Panel::kVenueHeader, "Main Hall");
	EXPECT_EQ (ascii (manager.getActiveVenue ().getVenueName ()), "Main Hall");
	EXPECT_TRUE (DocumentsScope::exists (venueFile ("Main Hall_" + id)));
	EXPECT_TRUE (DocumentsScope::exists (cacheFile ("Main Hall_" + id)));
	EXPECT_FALSE (DocumentsScope::exists (venueFile ("Hall_" + id)));
	EXPECT_FALSE (DocumentsScope::exists (cacheFile ("Hall_" + id)));

	// An empty name is refused; the entry shows the name the venue has.
	struct Case
	{
		const char* typed;
		// What both the venue and the entry must show afterwards. The second case types the name
		// the venue already has, which must change nothing.
		const char* name;
	} cases[] = {{"", "Main Hall"}, {"Main Hall", "Main Hall"}};
	for (const Case& entry : cases)
	{
		SCOPED_TRACE (entry.typed);
		type (Panel::kVenueHeader, entry.typed);
		EXPECT_EQ (ascii (manager.getActiveVenue ().getVenueName ()), entry.name);
		EXPECT_EQ (ascii (control (Panel::kVenueHeader, nullptr, StandardControlState::kEntry)->getState ().text),
		           entry.name);
	}
	// A name that is no file name is kept; its file's name is made legal and
	// stays in the venues folder.
	type (Panel::kVenueHeader, "../Stage");
	EXPECT_EQ (ascii (manager.getActiveVenue ().getVenueName ()), "../Stage");
	// The slash becomes an underscore: "../Stage" gives ".._Stage" followed by the id.
	EXPECT_TRUE (DocumentsScope::exists (venueFile (".._Stage_" + id)));
	EXPECT_EQ (DocumentsScope::names (documents->venues ()).size (), 1u);
	// Had the typed "../" been followed as a path, the file would have landed here, one folder
	// above the venues.
	for (const std::string& entry : DocumentsScope::names (documents->program ()))
		EXPECT_TRUE (entry == "Venues" || entry == "Cache" || entry == "Presets") << entry;

	push (Panel::kVenueHeader, "Venues");
	EXPECT_EQ (rowNames (), (std::vector<std::string> {"../Stage"}));
}

TEST_F (VenuePanels, RowsThatDoNotFitScrollInTheirPart)
{
	// Padded with a zero, so that the order of the texts is also that of the numbers and row 19 is
	// V20.
	static const char* const kNames[] = {"V01", "V02", "V03", "V04", "V05", "V06", "V07", "V08", "V09", "V10",
	                                     "V11", "V12", "V13", "V14", "V15", "V16", "V17", "V18", "V19", "V20"};
	VenueManager& manager = makeManager ();
	for (const char* name : kNames)
		storeVenue (name, 1);
	manager.rebuildHistory ();
	VenueListView* shown = list ();
	ASSERT_NE (shown, nullptr);
	ASSERT_EQ (shown->getRows ().size (), 20u);
	IView* part = shown->getViewport ();
	// The scroll bar takes its room at the rows' right edge.
	const int32_t rowsRight = 1040 - ScrollBar::kThickness;
	// The part starts one row height down: the strip above it, with New Venue, does not scroll.
	EXPECT_EQ (part->getSize (), Rect (0, VenueListView::kRowHeight, rowsRight, 800));
	EXPECT_EQ (shown->getRowRect (0).top, VenueListView::kRowHeight);
	ScrollBar* bar = shown->getBar ();
	ASSERT_NE (bar, nullptr);
	EXPECT_EQ (bar->getView ()->getSize (), Rect (rowsRight, VenueListView::kRowHeight, 1040, 800));
	// A press on its track below the thumb scrolls a page down: here to the
	// last row, which the 756 units of the part leave 124 units below.
	Rect thumb = bar->getThumbRect ();
	AutoPtr<IUserControlViewDriver> barDriver = queryAs<IUserControlViewDriver> (bar->getView ());
	// The point is in the bar's own coordinates, as the thumb's rectangle is.
	EXPECT_TRUE (barDriver->injectEvent (ViewEvents::mouseDown ({6, thumb.bottom + 10}, ViewEvents::kLeftButton)));
	// The rows' whole height less the part's: 20 * 44 = 880, less 756, gives 124. A full page
	// would go beyond that, so the scroll stops there.
	EXPECT_EQ (shown->getScroll (), 20 * VenueListView::kRowHeight - (800 - VenueListView::kRowHeight));
	// List and bar each hold an offset; the two must agree whichever of them started the scroll.
	EXPECT_EQ (bar->getOffset (), shown->getScroll ());
	shown->scrollTo (0);

	AutoPtr<IUserControlViewDriver> driver = queryAs<IUserControlViewDriver> (shown->getView ());
	GuiEvent wheel;
	wheel.eventClass = GuiEvent::kWheel;
	// One step of the wheel, which moves the rows by one row height.
	wheel.subCode = 1;
	driver->injectEvent (wheel);
	EXPECT_EQ (shown->getScroll (), VenueListView::kRowHeight);
	// A row's rectangle is in the list's coordinates with the scroll taken off: scrolled by one
	// row, row 1 stands where row 0 stood.
	EXPECT_EQ (shown->getRowRect (1).top, VenueListView::kRowHeight);
	// Down to the last row at the bottom, no further; up to the first.
	shown->scrollTo (100000);
	// The offset is held at 124: the last row ends at 44 + 880 - 124 = 800, the lower edge of the
	// list.
	EXPECT_EQ (shown->getRowRect (19).bottom, 800);
	EXPECT_EQ (bar->getThumbRect ().bottom, bar->getView ()->getSize ().getHeight ()) << "the thumb at the track's end";
	shown->scrollTo (-5);
	EXPECT_EQ (shown->getScroll (), 0);

	// A list made anew keeps its place.
	shown->scrollTo (2 * VenueListView::kRowHeight);
	push (Panel::kVenues, "Delete");
	// From here on the old pointer serves just for comparing addresses; the list it pointed to has
	// been replaced.
	EXPECT_NE (list (), shown);
	// The new list takes over the offset of 88 units, two rows, so the user does not lose the
	// place by pushing a row's button.
	EXPECT_EQ (list ()->getScroll (), 2 * VenueListView::kRowHeight);
}

TEST_F (VenuePanels, InANarrowWindowARowTakesTwoLinesAndItsControlsStayInside)
{
	storedVenues ({{"Main Hall", 1}, {"Stage", 2}, {"Foyer", 1}});
	ASSERT_NE (list (), nullptr);
	// The least size, the speaker's properties open beside the list: 300 units.
	window ().getWindow ().showWindow (String ("Inspector"), true);
	IView* root = window ().getRootView ();
	// The size goes to the root view and also into the event that follows; both must be the same,
	// or the panels would be laid out for another size than the view has.
	root->setSize (Rect (0, 0, MainWindowLayout::kMinimumWidth, MainWindowLayout::kMinimumHeight), false);
	queryAs<IUserControlViewDriver> (root)->injectEvent (ViewEvents::viewEvent (
		GuiEvent::kSizeChanged,
		GuiEvent::wordOf (Point {MainWindowLayout::kMinimumWidth, MainWindowLayout::kMinimumHeight})));
	// Fetched after the resize, since the list may have been made anew for it.
	VenueListView* shown = list ();
	ASSERT_EQ (shown->getView ()->getSize ().getWidth (), 300);
	ASSERT_EQ (shown->getRows ().size (), 3u);
	for (int32_t row = 0; row < 3; row++)
	{
		Rect rect = shown->getRowRect (row);
		EXPECT_EQ (rect.getHeight (), 2 * VenueListView::kRowHeight) << row;
		// Rows of 88 units below the strip of 44: their tops are at 44, 132 and 220.
		EXPECT_EQ (rect.top, VenueListView::kRowHeight + row * 2 * VenueListView::kRowHeight) << row;
	}
	std::vector<IStandardControl*> controls;
	collect (shown->getView (), controls);
	EXPECT_EQ (controls.size (), 1u + 3u * 3u) << "New Venue; each row's name, Rename and Delete";
	for (IStandardControl* control : controls)
	{
		const Rect& place = control->getControlView ()->getSize ();
		// The least width is checked as well, because a control squeezed to nothing would also lie
		// inside.
		EXPECT_TRUE (place.left >= 0 && place.right <= 300 && place.getWidth () >= VenueListView::kButtonWidth)
			<< ascii (control->getState ().title);
	}
	// The counts are drawn inside too.
	ControlPanel* rows = shown->getRowsPanel ();
	// Two counts for each of the three rows.
	ASSERT_EQ (rows->countLabels (), 6u);
	for (size_t i = 0; i < rows->countLabels (); i++)
	{
		const Rect& place = rows->getLabelPlace (i);
		EXPECT_TRUE (place.left >= 0 && place.right <= 300) << ascii (rows->getLabelText (i));
	}
}

// Each path goes from empty folders through one way of leaving a venue and looks at the files at
// the end. Together they show what decides: a new venue goes again if nothing in it was changed,
// while a stored one stays even if it has the default name or no name.
TEST_F (VenuePanels, OnlyANewVenueLeftUnchangedIsThrownAwayAndEveryOtherKeepsItsFile)
{
	auto roomTitleOf = [&] (const std::string& fileName) {
		AutoPtr<Venue> stored = storedVenue (fileName);
		SpeakerRoom* room = stored ? stored->getRoomAt (0) : nullptr;
		// "(none)" tells a file that is missing, does not read or has no room from one whose room
		// has an empty title.
		return room ? textOf (room->findParameter ("roomTitle")) : std::string ("(none)");
	};
	/** The only room of the active venue given a title in its entry. */
	auto typeRoomTitle = [&] (const char* title) {
		// Asks the fixture's current manager at each call, as every path makes one of its own. An
		// ASSERT that fails here returns from this lambda alone.
		SpeakerRoom* room = venues->getActiveVenue ().getActiveRoom ();
		ASSERT_NE (room, nullptr);
		setText (room->findParameter ("roomTitle"), title);
		settle ();
	};
	/** A venue of that name stored by the program: one room with a title,
	    comments, the lock on and the group's volume at -6 dB, no speaker. */
	auto storeDefaultNamed = [&] (const char* name) {
		// Made and saved apart from the active venue, so the manager meets it later as a stored
		// file and not as the new venue it has just made itself.
		AutoPtr<Venue> made (new Venue);
		made->setVenueName (String (name));
		SpeakerRoom* room = made->newRoom (false);
		// Each of these values is set on purpose, so that a venue replaced by a fresh one on the
		// way would be noticed.
		setText (room->findParameter ("roomTitle"), "Stage");
		setText (room->findParameter ("comments"), "left wall");
		room->findParameter ("locked")->setValue (Variant (int32_t (1)), false);
		room->getGroupSettings ()->findParameterByPath (String ("line/ch1/volume"))->setValue (Variant (-6.0), false);
		// The file's address is derived from the venue itself, so the name has to be set before
		// this.
		venues->saveVenue (venues->getVenueFileUrl (*made), *made, true);
		made->terminate ();
		return ascii (made->getVenueID ());
	};
	// All three are well-formed JSON, so they are refused for their shape: an array at the top, an
	// object with nothing in it, and rooms that are an object where a venue has an array.
	const std::string notAVenue[] = {"[1,2,3]", "{}", R"({"venueName":"Odd","venueID":"O","rooms":{"roomTitle":"x"}})"};

	struct Path
	{
		std::string what;
		std::function<void ()> walk; ///< ends with the files on disk checked
	};
	std::vector<Path> paths = {
		{"list: New Venue, then Open with the default name",
	     [&] {
			 VenueManager& manager = storedVenues ({{"Hall", 1}});
			 window ();
			 push (Panel::kVenues, "New Venue");
			 // The new venue is the active one already while it is being named above the list, so
			 // its id and its file's name are known before Open.
			 std::string made = "My New Venue_" + idOf (manager.getActiveVenue ()) + ".venue";
			 push (Panel::kVenues, "Open");
			 EXPECT_TRUE (AlertTestHooks::getRuns ().empty ()) << "it opens";
			 EXPECT_TRUE (manager.isShowVenue ());
			 EXPECT_EQ (ascii (manager.getActiveVenue ().getVenueName ()), "My New Venue");
			 EXPECT_EQ (venueFiles ().count (made), 1u) << "its file stays while it is edited";
			 // Left as it was made, it goes again; the stored venue stays.
			 push (Panel::kVenueHeader, "Venues");
			 // What remains is Hall's file.
			 EXPECT_EQ (venueFiles ().size (), 1u);
			 EXPECT_EQ (venueFiles ().count (made), 0u);
		 }},
		{"list: New Venue, Open, a room title typed, back to the list",
	     [&] {
			 VenueManager& manager = storedVenues ({});
			 window ();
			 push (Panel::kVenues, "New Venue");
			 std::string made = "My New Venue_" + idOf (manager.getActiveVenue ()) + ".venue";
			 push (Panel::kVenues, "Open");
			 typeRoomTitle ("Stage");
			 push (Panel::kVenueHeader, "Venues");
			 ASSERT_EQ (venueFiles ().size (), 1u);
			 // One changed title is enough to keep the venue, although its name is still the
			 // default one.
			 EXPECT_EQ (roomTitleOf (made), "Stage");
		 }},
		{"stored venues of the default name and of no name, opened and left",
	     [&] {
			 makeManager ();
			 std::vector<std::string> ids = {storeDefaultNamed ("My New Venue"), storeDefaultNamed ("")};
			 venues->rebuildHistory ();
			 std::map<std::string, std::string> before = venueFiles ();
			 ASSERT_EQ (before.size (), 2u);
			 for (int32_t row = 0; row < 2; row++)
			 {
				 ASSERT_NE (historyItem (row), nullptr) << "listed still";
				 historyItem (row)->interpretCommand (fileCommand ("Load"));
				 ASSERT_TRUE (venues->isShowVenue ());
				 window ();
				 push (Panel::kVenueHeader, "Venues");
			 }
			 ASSERT_EQ (venueFiles ().size (), 2u);
			 // Of the snapshot just the file names are used. Opening and leaving may write a file
			 // again, so the contents are compared value by value and not as text.
			 for (const auto& [file, content] : before)
			 {
				 SCOPED_TRACE (file);
				 AutoPtr<Venue> stored = storedVenue (file);
				 ASSERT_TRUE (stored);
				 SpeakerRoom* room = stored->getRoomAt (0);
				 ASSERT_NE (room, nullptr);
				 EXPECT_EQ (textOf (room->findParameter ("roomTitle")), "Stage");
				 EXPECT_EQ (textOf (room->findParameter ("comments")), "left wall");
				 EXPECT_EQ (valueOf (room->findParameter ("locked")), 1);
				 EXPECT_DOUBLE_EQ (room->getGroupSettings ()
			                           ->findParameterByPath (String ("line/ch1/volume"))
			                           ->getValue ()
			                           .asFloat (),
			                       -6.0);
			 }
		 }},
		{"a stored venue renamed to the default name in the header, then left",
	     [&] {
			 VenueManager& manager = storedVenues ({{"Hall", 1}});
			 push (Panel::kVenues, "Hall");
			 std::string id = idOf (manager.getActiveVenue ());
			 type (Panel::kVenueHeader, "My New Venue");
			 push (Panel::kVenueHeader, "Venues");
			 // The same id and now the default name: the name alone does not get a stored venue
			 // thrown away.
			 EXPECT_EQ (venueFiles ().count ("My New Venue_" + id + ".venue"), 1u);
			 EXPECT_EQ (venueFiles ().size (), 1u);
		 }},
		{"the only room of a stored venue closed",
	     [&] {
			 VenueManager& manager = storedVenues ({{"Hall", 1}});
			 push (Panel::kVenues, "Hall");
			 // Noted before the close, while the active venue is still Hall.
			 std::string file = "Hall_" + idOf (manager.getActiveVenue ()) + ".venue";
			 EXPECT_TRUE (manager.getActiveVenue ().interpretCommand (fileCommand ("Close")));
			 settle ();
			 EXPECT_FALSE (manager.isShowVenue ()) << "the editor closes";
			 EXPECT_EQ (venueFiles ().count (file), 1u);
			 AutoPtr<Venue> stored = storedVenue (file);
			 ASSERT_TRUE (stored);
			 EXPECT_EQ (ascii (stored->getVenueName ()), "Hall");
			 EXPECT_EQ (stored->countRooms (), 1) << "read again, the venue without rooms has a new one";
			 push (Panel::kVenues, "Hall");
			 EXPECT_TRUE (manager.isShowVenue ()) << "it opens again";
			 EXPECT_TRUE (AlertTestHooks::getRuns ().empty ());
		 }},
		{"files in the venues folder that are no venue",
	     [&] {
			 VenueManager& manager = storedVenues ({});
			 for (size_t i = 0; i < std::size (notAVenue); i++)
				 DocumentsScope::write (venueFile ("Odd_" + std::to_string (i)), notAVenue[i]);
			 manager.rebuildHistory ();
			 // Holds the contents too: neither the failed opening nor the refused renaming may
			 // write to a file that is no venue.
			 const std::map<std::string, std::string> before = venueFiles ();
			 ASSERT_EQ (manager.getHistory ().countChildren (), 3);
			 for (int32_t row = 0; row < 3; row++)
			 {
				 SCOPED_TRACE (row);
				 // Counted from where the row before left off. Each row adds two alerts, one for
				 // opening and one for renaming, so the third goes from 4 to 6.
				 size_t told = AlertTestHooks::getRuns ().size ();
				 // Opened: it fails as a damaged file does, where the user sees it.
				 ASSERT_NE (historyItem (row), nullptr) << "listed still";
				 historyItem (row)->interpretCommand (fileCommand ("Load"));
				 EXPECT_FALSE (manager.isShowVenue ());
				 EXPECT_EQ (AlertTestHooks::getRuns ().size (), told + 1);
				 // Had it opened, the user would go back to the list now.
				 manager.setShowVenue (false);
				 // Going back to the list is where an open venue is saved, so a venue read by half
				 // would have overwritten its file by now.
				 EXPECT_EQ (venueFiles (), before);
				 // Its row renamed: refused, and the user told why.
				 ASSERT_NE (historyItem (row), nullptr) << "listed still";
				 setText (historyItem (row)->findParameter ("name"), "Renamed");
				 EXPECT_EQ (AlertTestHooks::getRuns ().size (), told + 2);
				 EXPECT_EQ (venueFiles (), before);
			 }
		 }},
		{"first start: a room title typed, 6 s, quit",
	     [&] {
			 VenueManager& manager = storedVenues ({});
			 // What the window does at a first start: a new venue in the editor.
			 manager.resetActiveVenue ();
			 manager.setShowVenue (true);
			 window ();
			 std::string file = "My New Venue_" + idOf (manager.getActiveVenue ()) + ".venue";
			 typeRoomTitle ("Stage");
			 // The clock is moved by hand, in milliseconds, and the timer is called directly, so
			 // the test does not wait.
			 handClock () += 6000;
			 manager.onTimer ();
			 EXPECT_EQ (roomTitleOf (file), "Stage") << "autosaved";
			 // Quit: the window goes first, then the program's components.
			 content.reset ();
			 venues->terminate ();
			 venues = nullptr;
			 // Needed for the check below: the file is read through a manager, and the one before
			 // has just ended.
			 makeManager ();
			 EXPECT_EQ (roomTitleOf (file), "Stage") << "kept at the end";
		 }},
		{"first start left unchanged, quit",
	     [&] {
			 VenueManager& manager = storedVenues ({});
			 manager.resetActiveVenue ();
			 manager.setShowVenue (true);
			 window ();
			 handClock () += 6000;
			 manager.onTimer ();
			 settle ();
			 // A second pass once the signals are delivered: had one of them marked the venue as
			 // changed, this pass could store it.
			 manager.onTimer ();
			 // Quit: the window goes first, then the program's components.
			 content.reset ();
			 venues->terminate ();
			 venues = nullptr;
			 EXPECT_TRUE (venueFiles ().empty ()) << "nothing to keep";
		 }},
	};
	for (const Path& path : paths)
	{
		SCOPED_TRACE (path.what);
		// Also resets the alerts, so each path counts its own from none.
		startAfresh ();
		// An ASSERT that fails inside a path ends that path alone; the next one still runs, and
		// the trace names the one that failed.
		path.walk ();
	}
}

TEST_F (VenuePanels, AButtonWhoseActionMakesTheListAnewMeanwhileTouchesNothingOfTheOldOne)
{
	VenueManager& manager = storedVenues ({{"Hall", 1}});
	// The venue's file breaks off after a key and cannot be read, while its summary in the cache
	// is whole.
	DocumentsScope::write (venueFile ("Broken_B"), R"({"venueName":"Broken","venueID":"B","rooms":[{"roomID")");
	DocumentsScope::write (cacheFile ("Broken_B"), R"({"numGroups":1,"numSpeakers":0,"name":"Broken","id":"B"})");
	manager.rebuildHistory ();
	VenueListView* before = list ();
	ASSERT_NE (before, nullptr);
	// The alert's modal loop runs the window's passes, in which the list is made anew.
	AlertTestHooks::setWhileShown ([&] {
		manager.rebuildHistory ();
		window ();
	});
	push (Panel::kVenues, "Broken");
	// Taken away again, so that no later alert runs it: it refers to this test's locals.
	AlertTestHooks::setWhileShown (nullptr);
	EXPECT_EQ (AlertTestHooks::getRuns ().size (), 1u) << "the damaged file failed to open";
	EXPECT_NE (list (), before);
	EXPECT_EQ (rowNames (), (std::vector<std::string> {"Broken", "Hall"}));
}

TEST_F (VenuePanels, ATypedNameIsKeptWhereverItIsTypedAndOnlyTheFileNameIsMadeLegal)
{
	struct Case
	{
		const char* typed;
		// The underscore before the id is included. A slash becomes one underscore, "A/B" giving
		// "A_B_". In a name of dots alone each dot becomes one: ".." gives two and with the
		// separator "___". "..." and "___" therefore start their files alike, while the names
		// stored inside differ.
		const char* fileStart; ///< the venue file's name before the id
	} cases[] = {{"A/B", "A_B_"}, {"..", "___"}, {"...", "____"}, {"___", "____"}, {"Stage", "Stage_"}};
	auto entryText = [&] (Panel panel) {
		IStandardControl* entry = control (panel, nullptr, StandardControlState::kEntry);
		return entry ? ascii (entry->getState ().text) : std::string ("(no entry)");
	};
	auto expectFiles = [&] (const std::string& fileName, const char* name) {
		std::map<std::string, std::string> files = venueFiles ();
		// Exactly one venue file and one cache file: the old name's files must be gone, not left
		// beside the new ones.
		ASSERT_EQ (files.size (), 1u);
		EXPECT_EQ (files.begin ()->first, fileName);
		EXPECT_EQ (DocumentsScope::names (documents->cache ()).size (), 1u);
		AutoPtr<Venue> stored = storedVenue (fileName);
		ASSERT_TRUE (stored);
		EXPECT_EQ (ascii (stored->getVenueName ()), name) << "the name as typed, inside";
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.typed);
		{
			SCOPED_TRACE ("renamed in its row");
			// Ends the manager of the block before, so a reference to it must not be used past its
			// block; each block takes its own.
			startAfresh ();
			storedVenues ({{"Old", 1}});
			std::string id = ascii (list ()->getRows ()[0].item->getSummary ().id);
			push (Panel::kVenues, "Rename");
			type (Panel::kVenues, c.typed);
			// The entry shows what was typed and not the form made legal for the file.
			EXPECT_EQ (entryText (Panel::kVenues), c.typed);
			push (Panel::kVenues, "Done");
			expectFiles (c.fileStart + id + ".venue", c.typed);
			EXPECT_EQ (rowNames (), (std::vector<std::string> {c.typed}));
		}
		{
			SCOPED_TRACE ("a new venue named and opened");
			startAfresh ();
			VenueManager& manager = storedVenues ({});
			window ();
			push (Panel::kVenues, "New Venue");
			// Taken before the naming; the id does not change with the name, so the file expected
			// at the end can be built from it.
			std::string id = idOf (manager.getActiveVenue ());
			type (Panel::kVenues, c.typed);
			push (Panel::kVenues, "Open");
			EXPECT_TRUE (manager.isShowVenue ()) << "it opens";
			EXPECT_EQ (ascii (manager.getActiveVenue ().getVenueName ()), c.typed);
			expectFiles (c.fileStart + id + ".venue", c.typed);
		}
		{
			SCOPED_TRACE ("renamed in the editor's header");
			startAfresh ();
			VenueManager& manager = storedVenues ({{"Old", 1}});
			push (Panel::kVenues, "Old");
			std::string id = idOf (manager.getActiveVenue ());
			type (Panel::kVenueHeader, c.typed);
			EXPECT_EQ (ascii (manager.getActiveVenue ().getVenueName ()), c.typed);
			EXPECT_EQ (entryText (Panel::kVenueHeader), c.typed);
			expectFiles (c.fileStart + id + ".venue", c.typed);
			push (Panel::kVenueHeader, "Venues");
			EXPECT_EQ (rowNames (), (std::vector<std::string> {c.typed}));
		}
		EXPECT_TRUE (AlertTestHooks::getRuns ().empty ());
	}
}

TEST_F (VenuePanels, ANameThatCannotBeTakenIsRefusedAndTheUserToldWhy)
{
	// No name at all: each entry shows the name the venue keeps.
	VenueManager& manager = storedVenues ({{"Old", 1}});
	std::map<std::string, std::string> before = venueFiles ();
	push (Panel::kVenues, "Rename");
	type (Panel::kVenues, "");
	// The alerts add up through this test: one for each of the three places where an empty name is
	// typed.
	ASSERT_EQ (AlertTestHooks::getRuns ().size (), 1u);
	EXPECT_EQ (ascii (control (Panel::kVenues, nullptr, StandardControlState::kEntry)->getState ().text), "Old");
	push (Panel::kVenues, "Done");
	// Names and contents are both as before: a refused name does not even write the file again.
	EXPECT_EQ (venueFiles (), before);

	push (Panel::kVenues, "New Venue");
	type (Panel::kVenues, "");
	ASSERT_EQ (AlertTestHooks::getRuns ().size (), 2u);
	EXPECT_EQ (ascii (control (Panel::kVenues, nullptr, StandardControlState::kEntry)->getState ().text),
	           "My New Venue");
	push (Panel::kVenues, "Cancel");
	// The new venue is cancelled, so the stored one is again the only file, unchanged.
	EXPECT_EQ (venueFiles (), before);

	push (Panel::kVenues, "Old");
	type (Panel::kVenueHeader, "");
	ASSERT_EQ (AlertTestHooks::getRuns ().size (), 3u);
	EXPECT_EQ (ascii (manager.getActiveVenue ().getVenueName ()), "Old");
	EXPECT_EQ (ascii (control (Panel::kVenueHeader, nullptr, StandardControlState::kEntry)->getState ().text), "Old");
	push (Panel::kVenueHeader, "Venues");
	// Just the count is compared here, since going back to the list saves the venue that was open.
	EXPECT_EQ (venueFiles ().size (), 1u);
}

TEST_F (VenuePanels, TheNameOfAnotherFileOfTheSameIdGivesTheRenamedVenueAFileOfItsOwn)
{
	// Another file of the same id (a copy): the venue takes the name, its
	// file a name of its own; the other file stays as it was.
	makeManager ();
	// Kept as a string, so that the file can be compared with it byte for byte after the rename.
	const std::string club = R"({"venueName":"Club","venueID":"X","rooms":[{"roomTitle":"Bar"}]})";
	DocumentsScope::write (venueFile ("Hall_X"), R"({"venueName":"Hall","venueID":"X","rooms":[{}]})");
	DocumentsScope::write (venueFile ("Club_X"), club);
	venues->rebuildHistory ();
	ASSERT_EQ (rowNames (), (std::vector<std::string> {"Club", "Hall"}));
	// Hall's row is set to renaming through its own parameter: push would find the first row's
	// Rename button, and that is Club's.
	historyItem (1)->findParameter ("editVenue")->setValue (Variant (int64_t (1)), true);
	type (Panel::kVenues, "Club");
	EXPECT_EQ (DocumentsScope::read (venueFile ("Club_X")), club);
	std::map<std::string, std::string> files = venueFiles ();
	ASSERT_EQ (files.size (), 2u);
	// "Club_X.venue" is taken, so the renamed venue's file gets " 2" after the id.
	EXPECT_EQ (files.count ("Club_X 2.venue"), 1u);
	AutoPtr<Venue> renamed = storedVenue ("Club_X 2.venue");
	ASSERT_TRUE (renamed);
	EXPECT_EQ (ascii (renamed->getVenueName ()), "Club");
	// The count is asked first, so that a lost row fails as an empty name instead of reading an
	// item that is not there.
	EXPECT_EQ (ascii (venues->getHistory ().countChildren () > 1 ? historyItem (1)->getSummary ().name : String ()),
	           "Club");
	// The name itself is accepted, so the user is told nothing.
	EXPECT_EQ (AlertTestHooks::getRuns ().size (), 0u);
}

} // namespace
