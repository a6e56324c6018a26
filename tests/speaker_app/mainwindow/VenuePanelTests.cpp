// The main window's venue panels driven through their controls: the stored
// venues listed, one opened by its name, renamed and deleted in their steps,
// a new one named and opened, and the open venue renamed from the editor's
// header with its files.

#include "../RoomViewSupport.h"
#include "../VenueFilesTestSupport.h"

#include "speaker/app/MainWindowContent.h"
#include "speaker/app/ScrollBar.h"
#include "speaker/app/VenuePanels.h"

#include "audioviews/graphics/ViewEvents.h"
#include "platform/gui/StandardControl.h"
#include "platform/gui/UserControlView.h"
#include "platform/gui/View.h"

using namespace AppTest;

namespace {

using Panel = MainWindow::Panel;

class VenuePanels: public VenueFilesFixture
{
protected:
	RoomViewTest::ThemeScope theme;
	std::unique_ptr<MainWindowContent> content;

	void TearDown () override
	{
		content.reset ();
		VenueFilesFixture::TearDown ();
	}

	/** The manager with the venues stored as named, each with so many rooms. */
	VenueManager& storedVenues (std::initializer_list<std::pair<const char*, int32_t>> stored)
	{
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
			content = std::make_unique<MainWindowContent> (Rect (0, 0, 1280, 800));
			content->setOnScreen (true);
		}
		content->refresh ();
		return *content;
	}
	VenueListView* list ()
	{
		AutoPtr<IUserControlView> view = queryAs<IUserControlView> (window ().getWindow ().getContent (Panel::kVenues));
		return view ? unknownCast<VenueListView> (view->getCallback ()) : nullptr;
	}
	/** The controls below the view, in order. */
	static void collect (IView* view, std::vector<IStandardControl*>& out)
	{
		for (int32_t i = 0; view && i < view->countChildViews (); i++)
		{
			IView* child = view->getChildView (i);
			if (IStandardControl* control = StandardControls::find (child))
				out.push_back (control);
			else
				collect (child, out);
		}
	}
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
		ASSERT_NE (button, nullptr) << title;
		button->push ();
		settle ();
	}
	/** The signals posted meanwhile delivered, as the GUI's next pass does. */
	static void settle ()
	{
		while (GetSignalHandler ()->processPending () > 0)
		{}
	}
	void type (Panel panel, const char* text)
	{
		IStandardControl* entry = control (panel, nullptr, StandardControlState::kEntry);
		ASSERT_NE (entry, nullptr);
		entry->editText (String (TextEncoding::kUTF8, text));
		settle ();
	}
	std::vector<std::string> rowNames ()
	{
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
	EXPECT_EQ (rowNames (), (std::vector<std::string> {"Club", "Hall"}));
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
	EXPECT_EQ (rooms->getState ().selected, 0);
	push (Panel::kVenueHeader, "New Room");
	EXPECT_EQ (manager.getActiveVenue ().countRooms (), 3);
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
	EXPECT_EQ (ascii (control (Panel::kVenues, nullptr, StandardControlState::kEntry)->getState ().text), "Hall");
	type (Panel::kVenues, "Stage");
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
	push (Panel::kVenues, "Delete");
	push (Panel::kVenues, "Delete");
	EXPECT_FALSE (DocumentsScope::exists (venueFile ("Stage_" + id)));
	EXPECT_FALSE (DocumentsScope::exists (cacheFile ("Stage_" + id)));
	// The list read anew holds the new venue made on the way.
	EXPECT_EQ (rowNames (), (std::vector<std::string> {"My New Venue"}));
	EXPECT_FALSE (manager.isShowVenue ());
	push (Panel::kVenues, "Delete");
	push (Panel::kVenues, "Delete");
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
	EXPECT_EQ (DocumentsScope::names (documents->venues ()).size (), 1u) << "its files went again";

	push (Panel::kVenues, "New Venue");
	type (Panel::kVenues, "Gig");
	push (Panel::kVenues, "Open");
	EXPECT_TRUE (manager.isShowVenue ());
	EXPECT_EQ (ascii (manager.getActiveVenue ().getVenueName ()), "Gig");
	EXPECT_EQ (ascii (control (Panel::kVenueHeader, nullptr, StandardControlState::kEntry)->getState ().text), "Gig");
	push (Panel::kVenueHeader, "Venues");
	EXPECT_EQ (rowNames (), (std::vector<std::string> {"Gig", "Hall"}));
}

TEST_F (VenuePanels, TheHeadersNameRenamesTheOpenVenueWithItsFiles)
{
	VenueManager& manager = storedVenues ({{"Hall", 1}});
	push (Panel::kVenues, "Hall");
	std::string id = idOf (manager.getActiveVenue ());
	ASSERT_TRUE (DocumentsScope::exists (venueFile ("Hall_" + id)));

	type (Panel::kVenueHeader, "Main Hall");
	EXPECT_EQ (ascii (manager.getActiveVenue ().getVenueName ()), "Main Hall");
	EXPECT_TRUE (DocumentsScope::exists (venueFile ("Main Hall_" + id)));
	EXPECT_TRUE (DocumentsScope::exists (cacheFile ("Main Hall_" + id)));
	EXPECT_FALSE (DocumentsScope::exists (venueFile ("Hall_" + id)));
	EXPECT_FALSE (DocumentsScope::exists (cacheFile ("Hall_" + id)));

	// Names that cannot be file names are refused or made legal; the entry
	// shows the name the venue has.
	struct Case
	{
		const char* typed;
		const char* name;
	} cases[] = {{"", "Main Hall"}, {"___", "Main Hall"}, {"Main Hall", "Main Hall"}};
	for (const Case& entry : cases)
	{
		SCOPED_TRACE (entry.typed);
		type (Panel::kVenueHeader, entry.typed);
		EXPECT_EQ (ascii (manager.getActiveVenue ().getVenueName ()), entry.name);
		EXPECT_EQ (ascii (control (Panel::kVenueHeader, nullptr, StandardControlState::kEntry)->getState ().text),
		           entry.name);
	}
	type (Panel::kVenueHeader, "../Stage");
	std::string legal = ascii (manager.getActiveVenue ().getVenueName ());
	EXPECT_EQ (legal.find ('/'), std::string::npos) << legal;
	EXPECT_TRUE (DocumentsScope::exists (venueFile (legal + "_" + id)));
	EXPECT_EQ (DocumentsScope::names (documents->venues ()).size (), 1u);

	push (Panel::kVenueHeader, "Venues");
	EXPECT_EQ (rowNames (), (std::vector<std::string> {legal}));
}

TEST_F (VenuePanels, RowsThatDoNotFitScrollInTheirPart)
{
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
	EXPECT_EQ (part->getSize (), Rect (0, VenueListView::kRowHeight, rowsRight, 800));
	EXPECT_EQ (shown->getRowRect (0).top, VenueListView::kRowHeight);
	ScrollBar* bar = shown->getBar ();
	ASSERT_NE (bar, nullptr);
	EXPECT_EQ (bar->getView ()->getSize (), Rect (rowsRight, VenueListView::kRowHeight, 1040, 800));
	// A press on its track below the thumb scrolls a page down: here to the
	// last row, which the 756 units of the part leave 124 units below.
	Rect thumb = bar->getThumbRect ();
	AutoPtr<IUserControlViewDriver> barDriver = queryAs<IUserControlViewDriver> (bar->getView ());
	EXPECT_TRUE (barDriver->injectEvent (ViewEvents::mouseDown ({6, thumb.bottom + 10}, ViewEvents::kLeftButton)));
	EXPECT_EQ (shown->getScroll (), 20 * VenueListView::kRowHeight - (800 - VenueListView::kRowHeight));
	EXPECT_EQ (bar->getOffset (), shown->getScroll ());
	shown->scrollTo (0);

	AutoPtr<IUserControlViewDriver> driver = queryAs<IUserControlViewDriver> (shown->getView ());
	GuiEvent wheel;
	wheel.eventClass = GuiEvent::kWheel;
	wheel.subCode = 1;
	driver->injectEvent (wheel);
	EXPECT_EQ (shown->getScroll (), VenueListView::kRowHeight);
	EXPECT_EQ (shown->getRowRect (1).top, VenueListView::kRowHeight);
	// Down to the last row at the bottom, no further; up to the first.
	shown->scrollTo (100000);
	EXPECT_EQ (shown->getRowRect (19).bottom, 800);
	EXPECT_EQ (bar->getThumbRect ().bottom, bar->getView ()->getSize ().getHeight ()) << "the thumb at the track's end";
	shown->scrollTo (-5);
	EXPECT_EQ (shown->getScroll (), 0);

	// A list made anew keeps its place.
	shown->scrollTo (2 * VenueListView::kRowHeight);
	push (Panel::kVenues, "Delete");
	EXPECT_NE (list (), shown);
	EXPECT_EQ (list ()->getScroll (), 2 * VenueListView::kRowHeight);
}

TEST_F (VenuePanels, InANarrowWindowARowTakesTwoLinesAndItsControlsStayInside)
{
	storedVenues ({{"Main Hall", 1}, {"Stage", 2}, {"Foyer", 1}});
	ASSERT_NE (list (), nullptr);
	// The least size, the speaker's properties open beside the list: 300 units.
	window ().getWindow ().showWindow (String ("Inspector"), true);
	IView* root = window ().getRootView ();
	root->setSize (Rect (0, 0, MainWindowLayout::kMinimumWidth, MainWindowLayout::kMinimumHeight), false);
	queryAs<IUserControlViewDriver> (root)->injectEvent (ViewEvents::viewEvent (
		GuiEvent::kSizeChanged,
		GuiEvent::wordOf (Point {MainWindowLayout::kMinimumWidth, MainWindowLayout::kMinimumHeight})));
	VenueListView* shown = list ();
	ASSERT_EQ (shown->getView ()->getSize ().getWidth (), 300);
	ASSERT_EQ (shown->getRows ().size (), 3u);
	for (int32_t row = 0; row < 3; row++)
	{
		Rect rect = shown->getRowRect (row);
		EXPECT_EQ (rect.getHeight (), 2 * VenueListView::kRowHeight) << row;
		EXPECT_EQ (rect.top, VenueListView::kRowHeight + row * 2 * VenueListView::kRowHeight) << row;
	}
	std::vector<IStandardControl*> controls;
	collect (shown->getView (), controls);
	EXPECT_EQ (controls.size (), 1u + 3u * 3u) << "New Venue; each row's name, Rename and Delete";
	for (IStandardControl* control : controls)
	{
		const Rect& place = control->getControlView ()->getSize ();
		EXPECT_TRUE (place.left >= 0 && place.right <= 300 && place.getWidth () >= VenueListView::kButtonWidth)
			<< ascii (control->getState ().title);
	}
	// The counts are drawn inside too.
	ControlPanel* rows = shown->getRowsPanel ();
	ASSERT_EQ (rows->countLabels (), 6u);
	for (size_t i = 0; i < rows->countLabels (); i++)
	{
		const Rect& place = rows->getLabelPlace (i);
		EXPECT_TRUE (place.left >= 0 && place.right <= 300) << ascii (rows->getLabelText (i));
	}
}

} // namespace
