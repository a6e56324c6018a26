// The main window filled from the program's state: the speaker list, the
// active room's plan, the focus speaker's curve displays and one meter strip
// per placed speaker, each in its panel, as the same root view renders
// headless; panels follow the venue in use.

#include "../RoomViewSupport.h"
#include "../VenueFilesTestSupport.h"

#include "speaker/app/MainWindowContent.h"
#include "speaker/app/MainWindowParts.h"
#include "speaker/app/RoomEditor.h"
#include "speaker/app/ScrollBar.h"
#include "speaker/app/ScenarioRunner.h"
#include "speaker/app/SpeakerGroup.h"
#include "speaker/app/SpeakerInspector.h"
#include "speaker/app/SpeakerPosition.h"
#include "speaker/app/SpeakerRoom.h"
#include "speaker/app/PresetList.h"
#include "speaker/eq/EQComponent.h"
#include "audioviews/displays/DynamicsCurveDisplay.h"
#include "audioviews/displays/ParamEqCurveDisplay.h"
#include "app/ListViewItem.h"

#include "app/Component.h"
#include "app/ViewBox.h"
#include "audioviews/graphics/ViewEvents.h"
#include "core/object/Message.h"
#include "params/IParameter.h"
#include "params/ParamCurve.h"

#include "speaker/app/SpeakerView.h"

#include "platform/gui/ContextMenu.h"
#include "platform/gui/GraphicsImagePort.h"
#include "platform/gui/GraphicsObjects.h"
#include "platform/gui/DragDriver.h"
#include "platform/gui/PopupSelector.h"
#include "platform/gui/ScreenHooks.h"
#include "platform/gui/StandardControl.h"
#include "platform/gui/Tooltip.h"
#include "platform/gui/UserControlView.h"
#include "platform/gui/View.h"

#include <functional>
#include <map>

#include <set>
#include <tuple>

using namespace AppTest;

namespace {

using Panel = MainWindow::Panel;

// Declared ahead because the list's wheel test uses it before its definition further down.
void resizeWindow (MainWindowContent& content, int32_t width, int32_t height);

// Goes from a view to the object that draws and handles it: the view's user control host, then the
// host's callback, then a cast to the class asked for. Gives null when the view is no such host.
// The result is a plain pointer that holds no reference.
template<class Control>
Control* controlOfView (IView* view)
{
	AutoPtr<IUserControlView> host = queryAs<IUserControlView> (view);
	return host ? unknownCast<Control> (host->getCallback ()) : nullptr;
}

/** What a part of the window that scrolls shows: the plan, an inspector's panel. */
IView* contentOf (IView* part)
{
	// Null when the part does not scroll, so a caller has to check the result before using it. The
	// content's rectangle is in the part's coordinates and moves as the part scrolls.
	ScrollPart* scroller = controlOfView<ScrollPart> (part);
	return scroller ? scroller->getContent () : nullptr;
}

/** Where the inspector's panel in the part lays its parts out. */
InspectorLayout::Geometry layoutOf (IView* part)
{
	// Returned by value, so it describes the layout at the time of the call: after a resize it has
	// to be asked for again. Without an inspector panel it is the geometry of an empty area, whose
	// places match no control.
	InspectorPanel* panel = controlOfView<InspectorPanel> (contentOf (part));
	return panel ? panel->getGeometry () : InspectorLayout::Geometry (0, 0);
}

class MainWindowContents: public VenueFilesFixture
{
protected:
	// The program registers the EQ classes at start, which give the
	// speaker's EQ its curve display.
	static void SetUpTestSuite ()
	{
		EQComponent::registerClasses ();
		VenueFilesFixture::SetUpTestSuite ();
	}
	static void TearDownTestSuite ()
	{
		// Undone in the reverse order of the set-up: the fixture's own suite first, then the EQ
		// classes it was set up with.
		VenueFilesFixture::TearDownTestSuite ();
		EQComponent::registerClasses (false);
	}

	/** The distinct colours inside the rectangle of the picture. */
	static size_t coloursIn (const GraphicsImagePort& image, const Rect& area)
	{
		// One colour means the area is evenly filled, more than two that something beyond a
		// background and one other colour is drawn there. Alpha is not looked at, and right and
		// bottom are exclusive.
		std::set<std::tuple<int, int, int>> colours;
		for (int32_t y = area.top; y < area.bottom; y++)
			for (int32_t x = area.left; x < area.right; x++)
			{
				Colour c = image.getPixel (x, y);
				colours.insert ({c.red, c.green, c.blue});
			}
		return colours.size ();
	}
};

// Takes one speaker through the whole window: placed in the active room and selected, it has to
// appear in the list, the plan, the inspector and the meter strips. The views are checked by their
// rectangles first, then by the pixels they draw.
TEST_F (MainWindowContents, APlacedSpeakerIsListedPlannedInspectedAndMeteredInItsPanels)
{
	RoomViewTest::ThemeScope theme;
	Venue& venue = useVenue ();
	SpeakerNetworkItem* item = list ("SIM-0001");
	ASSERT_NE (item, nullptr);
	SpeakerRoom* room = venue.getActiveRoom ();
	ASSERT_NE (room, nullptr);
	RoomEditor (room).addSpeaker (*room->getGroupAt (0), *item, -1);
	item->setSelected (true, true);
	// Time for the selection and the speaker's answers to go through before the inspector's target
	// is read.
	idle (1000);
	ASSERT_EQ (speakerInspector->getTarget (), item->getSpeakerComponent ());
	// Called before the window is made: a window takes over whether the properties are open when
	// it is built.
	Inspector::showProps (*speakerInspector);

	MainWindowContent content (Rect (0, 0, 1280, 800));
	content.setOnScreen (true);
	content.refresh ();
	MainWindow& window = content.getWindow ();

	IView* listView = window.getContent (Panel::kList);
	IView* plan = window.getContent (Panel::kPlan);
	IView* part = window.getContent (Panel::kInspector);
	IView* inspector = contentOf (part);
	ASSERT_TRUE (listView && plan && inspector);
	// The three columns add up to the window's width: 240 for the list, 720 for the plan, 320 for
	// the inspector. Below the plan 100 units stay for the meter strips.
	EXPECT_EQ (listView->getSize (), Rect (0, 0, 240, 800));
	EXPECT_EQ (plan->getSize (), Rect (240, 84, 960, 700));
	EXPECT_EQ (part->getSize (), Rect (960, 0, 1280, 800));
	// Each curve display in its own slot: the EQ's, then the dynamics', as
	// high as the other parts leave of the window's height.
	const InspectorLayout::Geometry geometry = layoutOf (part);
	// The fixed space above and below the curves is taken off the 800, and the two displays share
	// the rest evenly.
	EXPECT_EQ (geometry.getCurveHeight (), (800 - InspectorLayout::kCurvesTop - InspectorLayout::kBelowCurves) / 2);
	EXPECT_EQ (inspector->getSize (), Rect (0, 0, 320, 800)) << "its parts fit: it does not scroll";
	// Curve displays are found by place, not by type. The outer loop goes over the slots, so
	// curves[0] belongs to the first slot whatever order the child views have.
	std::vector<IView*> curves;
	for (int32_t slot = 0; slot < InspectorLayout::kCurveCount; slot++)
		for (int32_t i = 0; i < inspector->countChildViews (); i++)
			if (inspector->getChildView (i)->getSize () == geometry.curveRect (slot))
				curves.push_back (inspector->getChildView (i));
	ASSERT_EQ (curves.size (), 2u);
	auto controlOf = [] (IView* view) {
		AutoPtr<IUserControlView> host = queryAs<IUserControlView> (view);
		return host ? host->getCallback () : nullptr;
	};
	EXPECT_NE (unknownCast<ParamEqCurveDisplay> (controlOf (curves[0])), nullptr);
	EXPECT_NE (unknownCast<DynamicsCurveDisplay> (controlOf (curves[1])), nullptr);
	EXPECT_EQ (window.countMeterStrips (), 1);

	idle (500); // meters stream
	AutoPtr<GraphicsImagePort> image (new GraphicsImagePort (1280, 800));
	// White first, so a place that no view paints has one known colour and counts as such.
	image->fillRect ({0, 0, 1280, 800}, Brush::solid ({255, 255, 255, 255}));
	ScenarioRunner::renderTree (content.getRootView (), *image);
	// The selected speaker's row: highlighted, with its name and identifier.
	Colour row = image->getPixel (236, 2);
	EXPECT_EQ (std::make_tuple (row.red, row.green, row.blue), std::make_tuple (0xCC, 0xDD, 0xF5));
	// Two colours would be the highlight and one more; a row with its icon and its smoothed text
	// has a good deal more than that.
	EXPECT_GT (coloursIn (*image, Rect (0, 0, 240, SpeakerListView::kRowHeight)), 2u);
	EXPECT_EQ (coloursIn (*image, Rect (1, 40, 238, 60)), 1u) << "one speaker, one row";
	// The plan, the curves and the meter strip draw in their panels.
	EXPECT_GT (coloursIn (*image, Rect (241, 33, 959, 699)), 2u);
	for (int32_t slot = 0; slot < InspectorLayout::kCurveCount; slot++)
	{
		// The slot is in the panel's coordinates. The inspector starts at 960 in the window, so a
		// slot from 10 to 310 is looked for at 970 to 1270. No vertical shift is needed, as the
		// panel starts at the top and is not scrolled.
		Rect curve = geometry.curveRect (slot);
		EXPECT_GT (coloursIn (*image, Rect (960 + curve.left, curve.top, 960 + curve.right, curve.bottom)), 2u)
			<< "curve display " << slot;
	}
	// The one strip is looked for in the first 64 units right of the list, from 240 to 304. The
	// area from 308 on must be evenly filled.
	EXPECT_GT (coloursIn (*image, Rect (240, 700, 304, 800)), 2u);
	EXPECT_EQ (coloursIn (*image, Rect (308, 702, 959, 799)), 1u) << "no second strip";

	// Without a venue in use the plan and the strips go; the list stays.
	VenueHost::get ().setActiveVenue (nullptr);
	// The panels follow on a refresh and not by the change of venue alone. The list is compared by
	// pointer, so it must be the same view and not a new one.
	content.refresh ();
	EXPECT_EQ (window.getContent (Panel::kPlan), nullptr);
	EXPECT_EQ (window.countMeterStrips (), 0);
	EXPECT_EQ (window.getContent (Panel::kList), listView);
}

// Three speakers of one model have the same name, so the strips' identifiers are the one thing
// that tells them apart.
TEST_F (MainWindowContents, MeterStripsOfSpeakersOfOneModelAreToldApartByTheirIdentifiers)
{
	RoomViewTest::ThemeScope theme;
	Venue& venue = useVenue ();
	SpeakerRoom* room = venue.getActiveRoom ();
	ASSERT_NE (room, nullptr);
	for (const char* pid : {"SIM-0001", "SIM-0002", "SIM-0003"})
	{
		SpeakerNetworkItem* item = list (pid);
		ASSERT_NE (item, nullptr);
		RoomEditor (room).addSpeaker (*room->getGroupAt (0), *item, -1);
	}
	idle (500);
	MainWindowContent content (Rect (0, 0, 1280, 800));
	content.setOnScreen (true);
	content.refresh ();
	MainWindow& window = content.getWindow ();
	ASSERT_EQ (window.countMeterStrips (), 3);
	std::vector<std::string> names, ids;
	for (int32_t i = 0; i < 3; i++)
	{
		names.push_back (ascii (window.getMeterStripName (i)));
		ids.push_back (ascii (window.getMeterStripID (i)));
	}
	// The names are checked to be equal on purpose: if they differed, the identifiers would not be
	// needed. The identifiers come in the order in which the speakers were placed.
	EXPECT_EQ (names, (std::vector<std::string> (3, "ZeltJ5")));
	EXPECT_EQ (ids, (std::vector<std::string> {"SIM-0001", "SIM-0002", "SIM-0003"}));
}

// Sends presses straight to the list's view and reads the speakers' selection after each. Whether
// a press turns into a drag is decided by the scripted classifier, and where the drag ends by the
// scripted driver.
TEST_F (MainWindowContents, AClickOnARowTogglesItsSpeakerAloneAndADragPlacesItWhileTheVenueIsShown)
{
	RoomViewTest::ThemeScope theme;
	Venue& venue = useVenue ();
	SpeakerNetworkItem* first = list ("SIM-0001");
	SpeakerNetworkItem* second = list ("SIM-0002");
	ASSERT_TRUE (first && second);
	MainWindowContent content (Rect (0, 0, 1280, 800));
	content.setOnScreen (true);
	content.refresh ();
	IView* rows = content.getWindow ().getContent (Panel::kList);
	IView* plan = content.getWindow ().getContent (Panel::kPlan);
	ASSERT_TRUE (rows && plan);
	AutoPtr<IUserControlViewDriver> driver = queryAs<IUserControlViewDriver> (rows);
	// The point is in the list's own coordinates. The result tells whether the list took the
	// press.
	auto press = [&] (int32_t y) { return driver->injectEvent (ViewEvents::mouseDown ({100, y}, 1)); };
	// Both keep their answers and counts outside the window, so they are reset before use and
	// again at the end of the test.
	DragDriver::reset ();
	PressClassifier::reset ();

	struct Click
	{
		int32_t y;
		bool firstSelected, secondSelected;
	} clicks[] = {{5, true, false},
	              {SpeakerListView::kRowHeight + 5, false, true},
	              {SpeakerListView::kRowHeight + 19, false, false}};
	// The rows build on each other: the first press selects the first speaker, the second moves
	// the selection to the second speaker, and the third, elsewhere in the same row, takes it
	// away, so none is left selected.
	for (const Click& click : clicks)
	{
		SCOPED_TRACE (click.y);
		EXPECT_TRUE (press (click.y));
		EXPECT_EQ (first->isSelected (), click.firstSelected);
		EXPECT_EQ (second->isSelected (), click.secondSelected);
	}
	// Two speakers are listed, so a press three rows down meets no row and is left to others.
	EXPECT_FALSE (press (3 * SpeakerListView::kRowHeight)) << "below the rows";
	EXPECT_EQ (DragDriver::countRuns (), 0);
	// The rows show the theme's speaker icons, of the speakers' selection
	// after the clicks.
	IImage* icon = first->getIcon ();
	ASSERT_NE (icon, nullptr);
	EXPECT_EQ (icon->getWidth (), 32);
	// Neither speaker is selected after the third click, so both show the very same image.
	EXPECT_EQ (second->getIcon (), icon);

	// A press that becomes a drag takes the speaker along only while the
	// venue is shown; then it lands on the plan, in the grid cell.
	PressClassifier::setAnswers (rows, true, false);
	// The scripted drag ends over the plan's content, at 70, 50 in its coordinates.
	DragDriver::setTarget (contentOf (plan), {{70, 50}});
	VenueHost::get ().setShowVenue (false);
	// The press is still taken as one on the row, but no drag may run while the venue is hidden.
	EXPECT_TRUE (press (5));
	EXPECT_EQ (DragDriver::countRuns (), 0);
	VenueHost::get ().setShowVenue (true);
	EXPECT_TRUE (press (5));
	EXPECT_EQ (DragDriver::countRuns (), 1);
	SpeakerPosition* placed = venue.getActiveRoom ()->findPositionForItem (first);
	ASSERT_NE (placed, nullptr);
	// The cell holds the drop point (the default grid steps are 40).
	EXPECT_TRUE (placed->getLocationX () <= 70 && 70 < placed->getLocationX () + 40) << placed->getLocationX ();
	// Tested as a cell that holds the drop point: the grid need not start at 0, so the exact place
	// depends on the plan's size.
	EXPECT_TRUE (placed->getLocationY () <= 50 && 50 < placed->getLocationY () + 40) << placed->getLocationY ();
	DragDriver::reset ();
	PressClassifier::reset ();
}

// The window exists before the new venue does, so the refresh has to put the new venue's plan in
// the old one's place. A drop on it then proves that the new plan, its size and its grid belong
// together.
TEST_F (MainWindowContents, AfterFileNewTheNewVenuesPlanTakesADraggedSpeakerUnderThePointer)
{
	RoomViewTest::ThemeScope theme;
	VenueManager& manager = makeManager ();
	// Needed for the drag at the end: a row's speaker is taken along only while the venue is
	// shown.
	manager.setShowVenue (true);
	SpeakerNetworkItem* item = list ("SIM-0001");
	ASSERT_NE (item, nullptr);
	MainWindowContent content (Rect (0, 0, 1280, 800));
	content.setOnScreen (true);
	content.refresh ();
	EXPECT_TRUE (manager.interpretCommand (fileCommand ("New")));
	content.refresh ();

	// The new venue's plan: it and its layer cover the plan's panel.
	MainWindow& window = content.getWindow ();
	// Fetched after the refresh, since the view from before the command showed the former venue.
	IView* plan = window.getContent (Panel::kPlan);
	ASSERT_NE (contentOf (plan), nullptr);
	ASSERT_GT (contentOf (plan)->countChildViews (), 0);
	const Rect& panel = plan->getSize ();
	// Compared at 0, 0 because the content lies in the panel's coordinates while the panel's own
	// rectangle is in the window's.
	EXPECT_EQ (contentOf (plan)->getSize (), Rect (0, 0, panel.getWidth (), panel.getHeight ()));
	EXPECT_EQ (contentOf (plan)->getChildView (0)->getSize (), Rect (0, 0, panel.getWidth (), panel.getHeight ()));

	// A speaker dragged from its row lands in the grid cell under the pointer.
	IView* rows = window.getContent (Panel::kList);
	AutoPtr<IUserControlViewDriver> driver = queryAs<IUserControlViewDriver> (rows);
	PressClassifier::setAnswers (rows, true, false);
	// Traced through the grid: 616 holds 15 cells of 40 with 16 units over, 8 of them above the
	// first cell. For y = 400 that leaves 392 and so nine full cells, and the cell starts at 8 + 9
	// * 40 = 368. For x, 600 is itself the start of a cell.
	DragDriver::setTarget (contentOf (plan), {{600, 400}});
	EXPECT_TRUE (driver->injectEvent (ViewEvents::mouseDown ({100, 5}, 1)));
	SpeakerPosition* placed = manager.getActiveVenue ().getActiveRoom ()->findPositionForItem (item);
	ASSERT_NE (placed, nullptr);
	// 720 x 616 units: the grid's cells of 40 start at 0 and 8.
	EXPECT_EQ ((Point {placed->getLocationX (), placed->getLocationY ()}), (Point {600, 368}));
	DragDriver::reset ();
	PressClassifier::reset ();
}

/** The centre of the plan's item of the speaker, in window units; false when
    it has none. */
bool placedCentre (IView* view, Point origin, SpeakerNetworkItem* speaker, Point& centre)
{
	// A view's rectangle is in its parent's coordinates, so origin has to be the parent's place in
	// the window. For an item from 40 to 80 in a parent at 240 the centre is 240 + 60 = 300.
	const Rect& size = view->getSize ();
	auto* item = controlOfView<SpeakerView> (view);
	if (item && item->getSpeaker () == speaker)
	{
		centre = {origin.x + (size.left + size.right) / 2, origin.y + (size.top + size.bottom) / 2};
		return true;
	}
	// Goes depth first and stops at the first item of the speaker. Each level adds its own left
	// and top to the origin; centre is left as it was when nothing is found.
	for (int32_t i = 0; i < view->countChildViews (); i++)
		if (placedCentre (view->getChildView (i), {origin.x + size.left, origin.y + size.top}, speaker, centre))
			return true;
	return false;
}

// Opens menus at points of the window's root, as a right press would, and lets the scripted popup
// choose an entry by its title. The effects are then read from the selection and from what the
// simulated speakers were sent.
TEST_F (MainWindowContents, ARightPressOnARowOrAPlacedSpeakerShowsItsMenuWhoseEntriesLinkAndSoloSpeakers)
{
	RoomViewTest::ThemeScope theme;
	Venue& venue = useVenue ();
	SpeakerNetworkItem* a = list ("SIM-0001");
	SpeakerNetworkItem* b = list ("SIM-0002");
	ASSERT_TRUE (a && b);
	// The other speaker is selected first, so the right press has a selection to move.
	a->setSelected (true, true);
	MainWindowContent content (Rect (0, 0, 1280, 800));
	content.setOnScreen (true);
	content.refresh ();
	IView* root = content.getRootView ();
	PopupRecords::reset ();

	// The second row: its speaker selected alone, its menu shown; "Select
	// Slave" makes it the candidate.
	PopupRecords::chooseNext ("Select Slave");
	// The list starts at the window's top left corner, so a row's place in the list is also its
	// place in the window.
	EXPECT_TRUE (ContextMenus::open (root, {100, SpeakerListView::kRowHeight + 5}));
	EXPECT_TRUE (b->isSelected ());
	EXPECT_FALSE (a->isSelected ());
	ASSERT_EQ (PopupRecords::count (), 1);
	// Each entry is recorded as its title and the command it sends, with "-" for a separator. The
	// speaker is not placed in the room yet, and no solo entry is offered.
	EXPECT_EQ (PopupRecords::last ().items,
	           (std::vector<std::string> {"-", "Mute Speaker -> Speaker/Mute Speaker", "-",
	                                      "Select Slave -> Speaker/Select Slave", "Unslave -> Speaker/Unslave"}));
	// A choice of 0 or more means the title asked for was found in the menu and taken.
	EXPECT_GE (PopupRecords::last ().chosen, 0);

	// The first row's "Add Slave" makes its speaker the master of the second.
	clearLogs ();
	PopupRecords::chooseNext ("Add Slave");
	EXPECT_TRUE (ContextMenus::open (root, {100, 5}));
	EXPECT_TRUE (a->isSelected ());
	EXPECT_GE (PopupRecords::last ().chosen, 0);
	idle (100);
	// The master itself gets its identifier as the controlling one too, not just the speaker
	// linked to it. Exactly one line each: the link is not sent twice.
	EXPECT_EQ (linesOf (0, "PS Speaker/ctrl_id 'SIM-0001'").size (), 1u);
	EXPECT_EQ (linesOf (1, "PS Speaker/ctrl_id 'SIM-0001'").size (), 1u);

	// Below the rows nothing is shown.
	EXPECT_FALSE (ContextMenus::open (root, {100, 3 * SpeakerListView::kRowHeight + 5}));
	// Still the two menus from before, so the press below the rows did not open an empty one.
	EXPECT_EQ (PopupRecords::count (), 2);

	// Both placed: a right press on the first one's item in the plan selects
	// it and offers "Solo Speaker", which mutes the other one.
	SpeakerRoom* room = venue.getActiveRoom ();
	ASSERT_NE (room, nullptr);
	// The two items are placed 80 units apart, so the centre of the first one is not covered by
	// the second.
	int32_t x = 40;
	for (SpeakerNetworkItem* item : {a, b})
	{
		AutoPtr<SpeakerPosition> position (new SpeakerPosition);
		position->setItem (item, false);
		position->setLocation (x, 40);
		RoomEditor (room).insertPosition (*room->getGroupAt (0), position, -1);
		x += 80;
	}
	// Selects the speaker that will not be pressed, so the press on the first one's item has to
	// change the selection.
	b->setSelected (true, true);
	idle (500);
	content.refresh ();
	Point centre;
	// The centre is taken from the view tree and not from the position's 40, 40, as the plan's own
	// place in the window comes on top.
	ASSERT_TRUE (placedCentre (root, {0, 0}, a, centre));
	// The mute values read below must come from the solo command alone.
	clearLogs ();
	PopupRecords::chooseNext ("Solo Speaker");
	EXPECT_TRUE (ContextMenus::open (root, centre));
	EXPECT_TRUE (a->isSelected ());
	EXPECT_FALSE (b->isSelected ());
	ASSERT_EQ (PopupRecords::count (), 3);
	const std::vector<std::string>& items = PopupRecords::last ().items;
	EXPECT_NE (std::find (items.begin (), items.end (), "Solo Speaker -> Speaker/Solo Speaker"), items.end ());
	idle (100);
	EXPECT_EQ (lastValue (1, "Speaker/line/ch1/mute"), 1.f) << "the other speaker muted";
	// Tested as not muted and not as equal to 0, since the soloed speaker need not be sent a mute
	// value at all.
	EXPECT_NE (lastValue (0, "Speaker/line/ch1/mute"), 1.f);
	PopupRecords::reset ();
}

// Changes mute and solo from the inspector and from the device, and opens the menu anew after each
// change to read the checks. The cases run in order on one speaker, so each starts from the state
// the one before left.
TEST_F (MainWindowContents, TheMenusMuteAndSoloEntriesAreCheckedWhileTheSpeakerIsMutedOrSoloed)
{
	RoomViewTest::ThemeScope theme;
	Venue& venue = useVenue ();
	SpeakerNetworkItem* a = list ("SIM-0001");
	SpeakerNetworkItem* b = list ("SIM-0002");
	ASSERT_TRUE (a && b);
	SpeakerRoom* room = venue.getActiveRoom ();
	ASSERT_NE (room, nullptr);
	int32_t x = 40;
	for (SpeakerNetworkItem* item : {a, b})
	{
		AutoPtr<SpeakerPosition> position (new SpeakerPosition);
		position->setItem (item, false);
		position->setLocation (x, 40);
		RoomEditor (room).insertPosition (*room->getGroupAt (0), position, -1);
		x += 80;
	}
	idle (500);
	MainWindowContent content (Rect (0, 0, 1280, 800));
	content.setOnScreen (true);
	content.refresh ();
	IView* root = content.getRootView ();
	Point centre;
	ASSERT_TRUE (placedCentre (root, {0, 0}, a, centre));
	SpeakerComponent* speaker = a->getSpeakerComponent ();
	ASSERT_NE (speaker, nullptr);

	// The check each entry shows, by title; none for an entry without one.
	auto checks = [&] {
		// No entry is chosen in advance, so opening the menu here changes nothing and just records
		// what it shows.
		PopupRecords::reset ();
		EXPECT_TRUE (ContextMenus::open (root, centre));
		const PopupRecords::Record& shown = PopupRecords::last ();
		std::map<std::string, int32_t> out;
		EXPECT_EQ (shown.checks.size (), shown.items.size ());
		// Limited by both sizes, because the check above does not stop the lambda when they
		// differ. An entry "Mute Speaker -> Speaker/Mute Speaker" is kept under "Mute Speaker".
		for (size_t i = 0; i < shown.items.size () && i < shown.checks.size (); i++)
			if (shown.items[i] != "-")
				out[shown.items[i].substr (0, shown.items[i].find (" -> "))] = shown.checks[i];
		return out;
	};
	// A change to make, then the checks expected after it: 1 for checked and 0 for unchecked.
	struct Case
	{
		const char* what;
		std::function<void ()> change;
		int32_t mute, solo;
	};
	// The case before the solo leaves the speaker muted, and the solo expects mute at 0: soloing a
	// speaker ends its own mute. Ending the solo does not bring the mute back.
	const Case cases[] = {
		{"neither", [] {}, 0, 0},
		{"muted in the inspector", [&] { speaker->getInputMuteParam ()->setValue (Variant (int32_t (1)), true); }, 1,
	     0},
		{"unmuted by the device",
	     [&] {
			 // A value sent by the device has to travel to the client first, hence the steps after
			 // it. Changes in the inspector act on the parameter at once and need none.
			 sim->speaker (0).sendValue ("Speaker/line/ch1/mute", 0.f, 4);
			 idle (200);
		 },
	     0, 0},
		{"muted by the device",
	     [&] {
			 sim->speaker (0).sendValue ("Speaker/line/ch1/mute", 1.f, 4);
			 idle (200);
		 },
	     1, 0},
		{"soloed in the inspector", [&] { speaker->getSoloParam ()->setValue (Variant (int32_t (1)), true); }, 0, 1},
		{"solo ended", [&] { speaker->getSoloParam ()->setValue (Variant (int32_t (0)), true); }, 0, 0},
	};
	for (const Case& test : cases)
	{
		test.change ();
		std::map<std::string, int32_t> shown = checks ();
		EXPECT_EQ (shown["Mute Speaker"], test.mute) << test.what;
		EXPECT_EQ (shown["Solo Speaker"], test.solo) << test.what;
		EXPECT_EQ (shown["Select Slave"], -1) << test.what << ": a command without a state shows no check";
	}

	// The entry itself toggles the value it shows.
	PopupRecords::reset ();
	// The last case left the speaker unmuted, so choosing the entry once has to give 1, and the
	// next menu must show it checked.
	PopupRecords::chooseNext ("Mute Speaker");
	EXPECT_TRUE (ContextMenus::open (root, centre));
	EXPECT_EQ (valueOf (speaker->getInputMuteParam ()), 1);
	EXPECT_EQ (checks ()["Mute Speaker"], 1);
	PopupRecords::reset ();
}

// Follows the properties through the ways they open and close: a double click, the panel's Close,
// "Edit Speaker", and a second window made while they are open. Opening is put off to a later
// pass, closing takes effect at once.
TEST_F (MainWindowContents, ASpeakersPropertiesOpenByADoubleClickOrEditSpeakerAndCloseByTheirButton)
{
	RoomViewTest::ThemeScope theme;
	VenueManager& manager = makeManager ();
	manager.setShowVenue (true);
	SpeakerNetworkItem* a = list ("SIM-0001");
	SpeakerNetworkItem* b = list ("SIM-0002");
	ASSERT_TRUE (a && b);
	a->setSelected (true, true);
	MainWindowContent content (Rect (0, 0, 1280, 800));
	content.setOnScreen (true);
	content.refresh ();
	MainWindow& window = content.getWindow ();
	EXPECT_FALSE (window.getLayout ().isShown (Panel::kInspector)) << "closed until it is opened";

	// A double click on a row selects its speaker alone and opens its
	// properties a moment later.
	IView* rows = window.getContent (Panel::kList);
	AutoPtr<IUserControlViewDriver> driver = queryAs<IUserControlViewDriver> (rows);
	// The classifier's two answers are drag and double click: here the press is no drag but the
	// first half of a double click.
	PressClassifier::setAnswers (rows, false, true);
	EXPECT_TRUE (driver->injectEvent (ViewEvents::mouseDown ({100, SpeakerListView::kRowHeight + 5}, 1)));
	// Without this the next press on the list would be taken as a double click as well.
	PressClassifier::reset ();
	EXPECT_TRUE (b->isSelected ());
	EXPECT_FALSE (a->isSelected ());
	// The click just asks for the properties. They open in the pass after the clock has moved on,
	// so both steps are needed before the checks.
	handClock () += 10;
	pass ();
	EXPECT_TRUE (Inspector::isPropsShown (*speakerInspector));
	EXPECT_TRUE (window.getLayout ().isShown (Panel::kInspector));
	// The inspector's target is read after a refresh, by which the speaker selected by the click
	// has become the one shown.
	content.refresh ();
	EXPECT_EQ (speakerInspector->getTarget (), b->getSpeakerComponent ());

	// The panel's Close button closes them.
	IView* panel = contentOf (window.getContent (Panel::kInspector));
	ASSERT_NE (panel, nullptr);
	// Found by its title among the panel's children, since this test has no layout place for it.
	IStandardControl* close = nullptr;
	for (int32_t i = 0; i < panel->countChildViews (); i++)
		if (IStandardControl* control = StandardControls::find (panel->getChildView (i)))
			if (control->getState ().title == String ("Close"))
				close = control;
	ASSERT_NE (close, nullptr);
	close->push ();
	EXPECT_FALSE (Inspector::isPropsShown (*speakerInspector));
	EXPECT_FALSE (window.getLayout ().isShown (Panel::kInspector));

	// "Edit Speaker" at the list's foot does the same for the selected
	// speaker; without one it is disabled.
	auto* listView = unknownCast<SpeakerListView> (queryAs<IUserControlView> (rows)->getCallback ());
	ASSERT_NE (listView, nullptr);
	IStandardControl* edit = StandardControls::find (listView->getEditButton ());
	ASSERT_NE (edit, nullptr);
	// The button belongs to the list's foot: it ends 5 units above the list's lower edge, so it
	// stays put whatever the number of rows.
	EXPECT_EQ (edit->getControlView ()->getSize ().bottom, rows->getSize ().getHeight () - 5);
	// The double click had already taken the selection from the other speaker, so none is selected
	// after this.
	b->setSelected (false, false);
	content.refresh ();
	EXPECT_FALSE (edit->getState ().enabled);
	a->setSelected (true, true);
	content.refresh ();
	EXPECT_TRUE (edit->getState ().enabled);
	edit->push ();
	handClock () += 10;
	pass ();
	EXPECT_TRUE (window.getLayout ().isShown (Panel::kInspector));
	content.refresh ();
	EXPECT_EQ (speakerInspector->getTarget (), a->getSpeakerComponent ());

	// A window made while they are open shows them.
	Inspector::showProps (*speakerInspector);
	MainWindowContent second (Rect (0, 0, 1280, 800));
	// Read without a refresh: the window's constructor alone has to take over the open state.
	EXPECT_TRUE (second.getWindow ().getLayout ().isShown (Panel::kInspector));
}

// Six rows meet an area that is 6 units higher than five of them. That makes the list scroll by a
// known distance, and clicks, menus and the scroll bar are then checked against the scrolled rows.
TEST_F (MainWindowContents, SpeakerRowsBelowTheListsPartComeIntoViewByTheWheel)
{
	std::vector<SpeakerNetworkItem*> items;
	for (const char* pid : {"SIM-0001", "SIM-0002", "SIM-0003", "SIM-0004", "SIM-0005", "SIM-0006"})
		items.push_back (list (pid));
	// Checked once for all six, as the pointers are used without further checks below.
	ASSERT_EQ (std::count (items.begin (), items.end (), nullptr), 0);
	// Five rows and a part of one above the foot.
	MainWindowContent content (Rect (0, 0, 1280, SpeakerListView::kFootHeight + 5 * SpeakerListView::kRowHeight + 6));
	content.setOnScreen (true);
	content.refresh ();
	IView* rows = content.getWindow ().getContent (Panel::kList);
	auto* shown = controlOfView<SpeakerListView> (rows);
	ASSERT_NE (shown, nullptr);
	// The foot's height is taken off the window's, which leaves the five rows and 6 units for the
	// list.
	EXPECT_EQ (shown->getRowsRect ().bottom, 5 * SpeakerListView::kRowHeight + 6);
	AutoPtr<IUserControlViewDriver> driver = queryAs<IUserControlViewDriver> (rows);
	GuiEvent wheel;
	wheel.eventClass = GuiEvent::kWheel;
	// 1 turns towards the end of the list, 0 back to its beginning.
	wheel.subCode = 1;
	EXPECT_TRUE (driver->injectEvent (wheel));
	EXPECT_TRUE (driver->injectEvent (wheel));
	// Six rows less the visible five rows and 6 units: one row height less 6. The two turns ask
	// for more and are held at this limit.
	EXPECT_EQ (shown->getScroll (), SpeakerListView::kRowHeight - 6) << "no further than the last row";
	EXPECT_EQ (shown->getRowRect (5).bottom, shown->getRowsRect ().bottom);
	// The scroll bar beside the rows shows how far.
	ScrollBar* bar = shown->getBar ();
	ASSERT_NE (bar, nullptr);
	// The bar takes its width from the rows, so the two stand side by side and do not cover each
	// other.
	EXPECT_EQ (shown->getRowsRect ().right, rows->getSize ().getWidth () - ScrollBar::kThickness);
	EXPECT_EQ (bar->getOffset (), shown->getScroll ());

	// A click on the row shown there is a click on the sixth speaker; none
	// reaches a row through the foot.
	EXPECT_TRUE (driver->injectEvent (ViewEvents::mouseDown ({100, shown->getRowRect (5).top + 5}, 1)));
	EXPECT_TRUE (items[5]->isSelected ());
	EXPECT_FALSE (items[0]->isSelected ());
	// 2 units below the rows' area, and so in the foot. The sixth speaker, selected by the click
	// before, has to stay selected.
	driver->injectEvent (ViewEvents::mouseDown ({100, shown->getRowsRect ().bottom + 2}, 1));
	EXPECT_TRUE (items[5]->isSelected ());
	// So is a right press: its menu is the sixth speaker's.
	items[0]->setSelected (true, true);
	PopupRecords::reset ();
	// The point comes from the scrolled row's rectangle. Were the scroll left out when the row is
	// looked up, the press would hit the fifth speaker, which is why that one is checked too.
	EXPECT_TRUE (ContextMenus::open (content.getRootView (), {100, shown->getRowRect (5).top + 5}));
	EXPECT_TRUE (items[5]->isSelected ());
	EXPECT_FALSE (items[4]->isSelected ());
	EXPECT_FALSE (ContextMenus::open (content.getRootView (), {100, shown->getRowsRect ().bottom + 2}));
	// The press in the foot opened no menu, so the count is that of the sixth speaker's alone.
	EXPECT_EQ (PopupRecords::count (), 1);
	PopupRecords::reset ();
	wheel.subCode = 0;
	EXPECT_TRUE (driver->injectEvent (wheel));
	EXPECT_EQ (shown->getScroll (), 0);

	// A list that fits leaves the wheel to the window, and shows no bar.
	resizeWindow (content, 1280, 800);
	// At 800 units all six rows fit, so the event is refused and can go on to the window.
	EXPECT_FALSE (driver->injectEvent (wheel));
	EXPECT_EQ (shown->getBar (), nullptr);
}

/** Counts the edit brackets a parameter signals. */
class EditCounter: public Object
{
public:
	int begins = 0;
	int ends = 0;
	// The two ids are counted apart, so a test can see whether an edit that began also ended.
	// Other messages of the parameter are ignored.
	void notify (ISubject*, IMessage& message) override
	{
		if (messageIdEquals (message, "beginEdit"))
			begins++;
		else if (messageIdEquals (message, "endEdit"))
			ends++;
	}
};

// Starts each test with one speaker placed, selected and shown in the inspector of a 1280 x 800
// window, and offers helpers that find controls by their layout place and work them as a mouse
// does.
class InspectorControls: public MainWindowContents
{
protected:
	// A member, so it is made before SetUp runs and goes after TearDown: the theme outlasts the
	// window that draws with it.
	RoomViewTest::ThemeScope theme;
	// Not owned: it belongs to the speaker's channel and must not be used once the fixture has
	// torn the speaker down.
	IParameter* volume = nullptr;
	// Held by pointer because the window can be built only at the end of SetUp, once the speaker
	// and its properties are there to be shown.
	std::unique_ptr<MainWindowContent> content;

	void SetUp () override
	{
		MainWindowContents::SetUp ();
		Venue& venue = useVenue ();
		SpeakerNetworkItem* item = list ("SIM-0001");
		ASSERT_NE (item, nullptr);
		SpeakerRoom* room = venue.getActiveRoom ();
		RoomEditor (room).addSpeaker (*room->getGroupAt (0), *item, -1);
		item->setSelected (true, true);
		idle (1000);
		Inspector::showProps (*speakerInspector);
		// The inspector's first slider works on the volume of the channel "ch1" under "line". The
		// tests change and read this parameter directly to compare it with the slider.
		auto* channel =
			unknownCast<Component> (findChild (item->getSpeakerComponent ()->asUnknown (), {"line", "ch1"}));
		ASSERT_NE (channel, nullptr);
		volume = channel->findParameter (CString ("volume"));
		ASSERT_NE (volume, nullptr);
		content = std::make_unique<MainWindowContent> (Rect (0, 0, 1280, 800));
		content->setOnScreen (true);
		content->refresh ();
	}
	void TearDown () override
	{
		// The window goes first, since its views show the venue and the speakers that the base
		// fixture then takes down.
		content.reset ();
		MainWindowContents::TearDown ();
	}

	// Goes down one name at a time: {"line", "ch1"} is the child "ch1" of the child "line". A name
	// that is not found gives null for the whole path.
	static IUnknown* findChild (IUnknown* start, std::initializer_list<const char*> names)
	{
		IUnknown* object = start;
		for (const char* name : names)
		{
			AutoPtr<IObjectNode> node = queryAs<IObjectNode> (object);
			object = node ? node->findChildNode (String (name)) : nullptr;
		}
		return object;
	}

	/** The control of the panel at the place, or null. */
	static IStandardControl* controlAt (IView* panel, const Rect& place)
	{
		// The rectangles must be equal to the unit, so the place has to come from the layout of
		// the panel's present size. One from before a resize finds nothing.
		for (int32_t i = 0; panel && i < panel->countChildViews (); i++)
			if (panel->getChildView (i)->getSize () == place)
				return StandardControls::find (panel->getChildView (i));
		return nullptr;
	}

	/** A press and release inside the control, as a mouse does it. */
	static void click (IStandardControl* control)
	{
		// A failed ASSERT leaves just this helper: the test is marked as failed but goes on after
		// the call.
		ASSERT_NE (control, nullptr);
		AutoPtr<IUserControlView> host = queryAs<IUserControlView> (control->getControlView ());
		MouseEvent event;
		// The point is in the control's own coordinates, near its upper left corner, so it hits
		// controls of any usual size.
		event.where = Point {4, 4};
		AutoPtr<IMouseHandler> handler (host->getCallback ()->createMouseHandler (event));
		ASSERT_NE (handler, nullptr);
		handler->begin (event);
		event.subCode = MouseEvent::kUp;
		// false ends the press normally; true would cancel it, as the Escape case of the slider
		// test does.
		handler->finish (event, false);
	}

	/** The speaker inspector's panel, and where it lays its parts out. */
	IView* inspectorPanel () const { return contentOf (content->getWindow ().getContent (Panel::kInspector)); }
	// Asked for anew on each call, as the geometry changes with the window's size.
	InspectorLayout::Geometry inspectorLayout () const
	{
		return layoutOf (content->getWindow ().getContent (Panel::kInspector));
	}

	/** The inspector's volume slider: the control in the first row. */
	IView* volumeSlider () const
	{
		IView* panel = inspectorPanel ();
		for (int32_t i = 0; panel && i < panel->countChildViews (); i++)
			if (panel->getChildView (i)->getSize () == inspectorLayout ().controlRect (0))
				return panel->getChildView (i);
		return nullptr;
	}

	/** The window's pixel column of the slider's thumb at the position. */
	int32_t thumbX (double position) const
	{
		Rect place = inspectorLayout ().controlRect (0);
		// The track runs from 6 to 6 short of the value text at the slider's right. With a track
		// end of 206, for example, position 0.25 lies at 6 + 0.25 * 200 = 56 within the slider.
		int32_t trackRight = place.getWidth () - StandardControls::kSliderTextWidth - 6;
		// 960 is the inspector's left edge in the 1280 wide window, so this holds for the opening
		// size and not after a resize.
		return 960 + place.left + 6 + int32_t (std::lround (position * (trackRight - 6)));
	}

	AutoPtr<GraphicsImagePort> render () const
	{
		AutoPtr<GraphicsImagePort> image (new GraphicsImagePort (1280, 800));
		image->fillRect ({0, 0, 1280, 800}, Brush::solid ({255, 255, 255, 255}));
		ScenarioRunner::renderTree (content->getRootView (), *image);
		return image;
	}

	// The colour the slider's thumb is painted in; alpha is not compared.
	static bool isAccent (Colour c) { return c.red == 66 && c.green == 120 && c.blue == 200; }
};

/** Counts the areas the views ask to be painted again while it is the
    screen's redraw listener. */
class RedrawCounter final: public IViewRedrawListener
{
public:
	// Takes the listener's place and remembers the one before. Calls are not passed on to it
	// meanwhile, and the destructor puts it back, so two counters have to end in the reverse order
	// of their making.
	RedrawCounter ()
	: before (ScreenHooks::getRedrawListener ())
	{
		ScreenHooks::setRedrawListener (this);
	}
	~RedrawCounter () { ScreenHooks::setRedrawListener (before); }
	// A copy would restore the former listener a second time when it goes, so copying is ruled
	// out.
	RedrawCounter (const RedrawCounter&) = delete;
	RedrawCounter& operator= (const RedrawCounter&) = delete;

	void onInvalidate (IView*, const Rect&) override { invalidated++; }
	void onUpdate (IView*) override { invalidated++; }

	// Both kinds of request add to the one number, because the test asks for none of either.
	int32_t invalidated = 0;

private:
	IViewRedrawListener* before;
};

// A refresh that repainted unchanged parts would redraw the window over and over while it idles.
// Two sizes are tested, as the scrolling layout has bars to update that the large one lacks.
TEST_F (InspectorControls, ARefreshThatFindsNothingChangedPaintsNothingAgain)
{
	// At the least size the parts scroll and show their bars; at the
	// opening size they show all they have.
	for (Point size : {Point {MainWindowLayout::kMinimumWidth, MainWindowLayout::kMinimumHeight}, Point {1280, 800}})
	{
		SCOPED_TRACE (size.x);
		resizeWindow (*content, size.x, size.y);
		// This refresh takes up what the resize changed and runs before the counter exists. Just
		// the three after it must be silent.
		content->refresh ();
		RedrawCounter counter;
		for (int pass = 0; pass < 3; pass++)
			content->refresh ();
		EXPECT_EQ (counter.invalidated, 0);
	}
}

// Sets the volume behind the slider's back and compares what the control reports and what is
// painted with the parameter.
TEST_F (InspectorControls, TheVolumeSliderShowsTheSpeakersVolumeAndFollowsItsChanges)
{
	IView* slider = volumeSlider ();
	IStandardControl* control = StandardControls::find (slider);
	ASSERT_NE (control, nullptr);
	EXPECT_EQ (control->getKind (), StandardControlState::kSlider);
	// The panel starts at the window's top and is not scrolled, so the row's middle can serve as
	// the pixel row in the picture.
	int32_t middle = inspectorLayout ().controlRect (0).top + InspectorLayout::kControlHeight / 2;

	for (double value : {-6.0, -30.0})
	{
		SCOPED_TRACE (value);
		volume->setValue (Variant (value), true);
		idle (50);
		// The slider's position is the normalized value put through the parameter's curve, so -6
		// and -30 need not lie in proportion to the range.
		double position = toNormalizedCurve (volume, volume->getNormalized ());
		EXPECT_NEAR (control->getState ().position, position, 1e-6);
		String text;
		volume->getString (text);
		EXPECT_EQ (control->getState ().text, text);
		AutoPtr<GraphicsImagePort> image = render ();
		EXPECT_TRUE (isAccent (image->getPixel (thumbX (position), middle))) << "the thumb";
		// 10 pixels to the right there must be no accent colour. This tells a thumb in the right
		// place from a bar painted along the whole track.
		EXPECT_FALSE (isAccent (image->getPixel (thumbX (position) + 10, middle))) << "the track right of it";
	}
}

// Plays a drag event by event on the slider's mouse handler. However many moves it has, it must
// count as one edit, and the speaker has to end up with the last value; a canceled drag has to
// restore the old one.
TEST_F (InspectorControls, ADragOnTheVolumeSliderSetsTheVolumeInsideOneEditAndReachesTheSpeaker)
{
	IView* slider = volumeSlider ();
	AutoPtr<IUserControlView> host = queryAs<IUserControlView> (slider);
	ASSERT_TRUE (host && host->getCallback ());
	EditCounter counter;
	addObserverTo (volume, counter.asObserver ());
	// A start value away from the positions used below, sent and cleared from the logs before the
	// drag.
	volume->setValue (Variant (-40.0), true);
	idle (50);
	clearLogs ();

	int32_t width = slider->getSize ().getWidth ();
	// The reverse of reading a position: it gives the point on the track for a value from 0 to 1,
	// with the same margins as thumbX but in the slider's coordinates. A release carries no held
	// button.
	auto at = [&] (double position, uint32_t subCode) {
		MouseEvent event;
		event.subCode = subCode;
		event.keys = subCode == MouseEvent::kUp ? 0u : uint32_t (MouseEvent::kPrimaryButton);
		int32_t trackRight = width - StandardControls::kSliderTextWidth - 6;
		event.where = Point {6 + int32_t (std::lround (position * (trackRight - 6))), 12};
		return event;
	};
	AutoPtr<IMouseHandler> handler (host->getCallback ()->createMouseHandler (at (0.25, MouseEvent::kDown)));
	ASSERT_NE (handler, nullptr);
	handler->begin (at (0.25, MouseEvent::kDown));
	// The edit opens with the press, before the first move, and stays open until finish.
	EXPECT_TRUE (volume->hasFlag (IParameter::kEditing));
	for (double position : {0.4, 0.6, 0.8})
		EXPECT_TRUE (handler->trigger (at (position, MouseEvent::kMove), IMouseHandler::kPositionChanged));
	handler->finish (at (0.8, MouseEvent::kUp), false);

	EXPECT_EQ (counter.begins, 1);
	EXPECT_EQ (counter.ends, 1);
	EXPECT_FALSE (volume->hasFlag (IParameter::kEditing));
	// The pointer lies on whole pixels, so 0.8 is met only to within a small part of the track.
	EXPECT_NEAR (toNormalizedCurve (volume, volume->getNormalized ()), 0.8, 0.01);
	idle (200);
	// The last value the speaker got is compared with the normalized one and not with the value in
	// dB.
	EXPECT_NEAR (lastValue (0, "Speaker/line/ch1/volume"), volume->getNormalized (), 0.001)
		<< "the speaker takes normalized values";
	EXPECT_NEAR (StandardControls::find (slider)->getState ().position, 0.8, 0.01);

	// Escape in the middle of a drag puts the volume back, still in one edit.
	double before = volume->getValue ().asFloat ();
	// A new handler for the new press; the first one ended with its release.
	handler = AutoPtr<IMouseHandler> (host->getCallback ()->createMouseHandler (at (0.1, MouseEvent::kDown)));
	handler->begin (at (0.1, MouseEvent::kDown));
	handler->trigger (at (0.3, MouseEvent::kMove), IMouseHandler::kPositionChanged);
	// Ends with true while the button is still down, which is how a drag is broken off. The counts
	// of 2 show that going back belongs to the same edit.
	handler->finish (at (0.3, MouseEvent::kMove), true);
	EXPECT_EQ (counter.begins, 2);
	EXPECT_EQ (counter.ends, 2);
	EXPECT_NEAR (volume->getValue ().asFloat (), before, 0.05);
	// The counter lives on this test's stack, so the parameter must let go of it before it does.
	removeObserverFrom (volume, counter.asObserver ());
}

// First checks the kind of control at each place of the room row, then works the row's switches
// and reads their effect on the panels and on the room.
TEST_F (InspectorControls, TheRoomRowShowsTheActiveRoomsParametersAndEditsThem)
{
	MainWindow& window = content->getWindow ();
	IView* row = window.getContent (Panel::kRoomRow);
	ASSERT_NE (row, nullptr);
	EXPECT_EQ (row->getSize (), Rect (240, MainWindowLayout::kVenueHeaderHeight, 960,
	                                  MainWindowLayout::kVenueHeaderHeight + MainWindowLayout::kRoomRowHeight));
	for (size_t index = 0; index < RoomRowLayout::kItemCount; index++)
	{
		const RoomRowLayout::Item& item = RoomRowLayout::kItems[index];
		SCOPED_TRACE (item.name);
		// 720 is the width of the centre column, from 240 to 960.
		IStandardControl* control = controlAt (row, RoomRowLayout::placeOf (index, 720));
		if (index == RoomRowLayout::kRoomLabelItem)
		{
			EXPECT_EQ (control, nullptr) << "the mode text is drawn";
			continue;
		}
		ASSERT_NE (control, nullptr);
		// Two items take typed text, one is a push button, and what is left are switches.
		bool text = std::string (item.name) == "roomTitle" || std::string (item.name) == "comments";
		EXPECT_EQ (control->getKind (), text                                 ? StandardControlState::kEntry
		                                : index == RoomRowLayout::kCloseItem ? StandardControlState::kButton
		                                                                     : StandardControlState::kCheckButton);
	}
	SpeakerRoom* room = VenueHost::get ().getActiveVenue ()->getActiveRoom ();
	// The row is as wide as the centre: 720 units, then 960 without the list.
	auto place = [&row] (const char* name) {
		// Reads the row's width on each call, so the places stay right after the list is hidden
		// and the row has grown. A name that is not among the items gives an empty rectangle.
		for (size_t index = 0; index < RoomRowLayout::kItemCount; index++)
			if (std::string (RoomRowLayout::kItems[index].name) == name)
				return RoomRowLayout::placeOf (index, row->getSize ().getWidth ());
		return Rect ();
	};

	// The plan cannot be locked while the speaker list is shown.
	EXPECT_FALSE (controlAt (row, place ("locked"))->getState ().enabled);
	// Switches the speaker list off, which is what makes the lock available to the click that
	// follows.
	click (controlAt (row, place ("viewNetwork")));
	idle (50);
	EXPECT_FALSE (window.getLayout ().isShown (Panel::kList));
	click (controlAt (row, place ("locked")));
	EXPECT_TRUE (room->isLocked ());
	// Typed text goes straight to the room's parameter, so no step is needed before it is read
	// back.
	controlAt (row, place ("roomTitle"))->editText (String ("Stage"));
	EXPECT_EQ (textOf (room->findParameter (CString ("roomTitle"))), "Stage");

	// The group switch opens the group inspector in the right column, with
	// the room's group settings and the room's mode text in the row.
	groupInspector->setRoom (room); // as the venue manager tells it
	click (controlAt (row, place ("viewGroupInspector")));
	idle (50);
	content->refresh ();
	EXPECT_TRUE (window.getLayout ().isShown (Panel::kGroupInspector));
	IView* group = window.getContent (Panel::kGroupInspector);
	ASSERT_NE (group, nullptr);
	EXPECT_EQ (group->getSize (), Rect (960, 0, 1280, 800));
	EXPECT_NE (controlAt (contentOf (group), layoutOf (group).savePreset), nullptr);
	AutoPtr<GraphicsImagePort> image = render ();
	const Rect label = place ("roomLabel");
	int32_t left = row->getSize ().left; // 0 now that the speaker list is hidden
	// Background and text make at least two colours; a label without text would be one.
	EXPECT_GT (coloursIn (*image, Rect (left + label.left, label.top, left + label.right, label.bottom)), 1u)
		<< "the room's mode text";
	click (controlAt (row, place ("viewGroupInspector")));
	idle (50);
	EXPECT_FALSE (window.getLayout ().isShown (Panel::kGroupInspector));

	// Close, a push button, closes the inspectors each time it is pushed,
	// and leaves its switch off.
	IParameter* closing = room->getParameterByTag (SpeakerRoom::kCloseInspectorTag);
	// The second round is the real test: had the close switch stayed on after the first push,
	// pushing it again would change nothing and the inspector would stay open.
	for (int push = 0; push < 2; push++)
	{
		SCOPED_TRACE (push);
		click (controlAt (row, place ("viewGroupInspector")));
		idle (50);
		EXPECT_TRUE (window.getLayout ().isShown (Panel::kGroupInspector));
		click (controlAt (row, place ("closeInspector")));
		idle (50);
		EXPECT_FALSE (window.getLayout ().isShown (Panel::kGroupInspector));
		EXPECT_EQ (closing->getValue ().asInt (), 0);
	}
}

// Saves the volume as a preset, changes the volume and loads the preset again. The name entry is
// there only between the Save click and the typed name.
TEST_F (InspectorControls, APresetIsSavedUnderATypedNameListedAndLoadedAgain)
{
	const InspectorLayout::Geometry at = inspectorLayout ();
	IView* panel = inspectorPanel ();
	EXPECT_EQ (controlAt (panel, at.presetName), nullptr) << "no name entry until Save";
	// The value to be saved; -30 is set before loading, so getting -12 back can only come from the
	// preset.
	volume->setValue (Variant (-12.0), true);
	click (controlAt (panel, at.savePreset));
	idle (50);
	content->refresh ();
	// Asked for again after the refresh, in place of relying on the pointer from before it.
	panel = inspectorPanel ();
	IStandardControl* name = controlAt (panel, at.presetName);
	ASSERT_NE (name, nullptr);
	EXPECT_EQ (name->getState ().text, String ("My Speaker"));
	// Entering the text is what completes the save; no further button is clicked.
	name->editText (String ("Loud"));
	idle (50);
	content->refresh ();
	panel = inspectorPanel ();
	EXPECT_EQ (controlAt (panel, at.presetName), nullptr) << "the entry goes once the preset is saved";

	// The list shows it; a click selects it and Load brings its volume back.
	IView* list = nullptr;
	for (int32_t i = 0; i < panel->countChildViews (); i++)
		if (panel->getChildView (i)->getSize () == at.presets.list)
			list = panel->getChildView (i);
	ASSERT_NE (list, nullptr);
	GuiEvent press;
	press.eventClass = GuiEvent::kMouse;
	press.subCode = MouseEvent::kDown;
	// A point 5 units down is in the first row, where the one saved preset stands. Event words
	// carry the point packed into one value.
	press.first = GuiEvent::wordOf (Point {20, 5});
	EXPECT_TRUE (queryAs<IUserControlViewDriver> (list)->injectEvent (press));
	EXPECT_NE (speakerInspector->getPresetList ().getSelectedItem (), nullptr);
	EXPECT_EQ (speakerInspector->getPresetList ().getSelectedItem ()->getTitle (), String ("Loud"));
	volume->setValue (Variant (-30.0), true);
	click (controlAt (panel, at.loadPreset));
	EXPECT_NEAR (volume->getValue ().asFloat (), -12.0, 0.01);
}

/** The view of the panel at the place, or null. */
IView* viewAt (IView* panel, const Rect& place)
{
	// Unlike controlAt this gives the view itself, so it also finds lists and curve displays that
	// are no standard controls.
	for (int32_t i = 0; panel && i < panel->countChildViews (); i++)
		if (panel->getChildView (i)->getSize () == place)
			return panel->getChildView (i);
	return nullptr;
}

/** A left press at the point, as a list view gets it. */
bool press (IView* view, Point where)
{
	GuiEvent event;
	event.eventClass = GuiEvent::kMouse;
	event.subCode = MouseEvent::kDown;
	event.first = GuiEvent::wordOf (where);
	event.second = ViewEvents::kLeftButton;
	AutoPtr<IUserControlViewDriver> driver = queryAs<IUserControlViewDriver> (view);
	// False as well when the view takes no events at all, so a missing view's press counts as not
	// taken.
	return driver && driver->injectEvent (event);
}

// Pairs each button's place with the parameter it works on. The title shows that the right control
// is there, and the observer that a click reaches just that parameter as one edit.
TEST_F (InspectorControls, TheInspectorsCommandsAreButtonsOnItsParameters)
{
	struct Button
	{
		Rect place;
		const char* param;
		const char* title;
	};
	const InspectorLayout::Geometry at = inspectorLayout ();
	const Button buttons[] = {{at.resetEq, "resetEQ", "Reset EQ"},
	                          {at.resetNotch, "resetNotch", "Reset Notch"},
	                          {at.saveDevPreset, "saveDevPreset", "Save"},
	                          {at.loadDevPreset, "loadDevPreset", "Load"},
	                          {at.okDevPreset, "okDevPreset", "OK"}};
	IView* panel = inspectorPanel ();
	for (const Button& button : buttons)
	{
		SCOPED_TRACE (button.param);
		IStandardControl* control = controlAt (panel, button.place);
		ASSERT_NE (control, nullptr);
		EXPECT_EQ (control->getKind (), StandardControlState::kButton);
		EXPECT_EQ (control->getState ().title, String (button.title));
		// One counter per button, taken off again before the round ends and the counter goes with
		// it.
		EditCounter counter;
		IParameter* param = speakerInspector->findParameter (CString (button.param));
		addObserverTo (param, counter.asObserver ());
		click (control);
		EXPECT_EQ (counter.ends, 1) << "a click is one edit of its parameter";
		removeObserverFrom (param, counter.asObserver ());
	}
	IView* devList = viewAt (panel, at.devPresets.list);
	ASSERT_NE (devList, nullptr);
	// The list has no caption to check, so it is told by the title its view carries.
	EXPECT_EQ (ViewBox (devList).getTitle (), String ("speakerDevPresetsList"));

	// The group inspector resets its room's group settings; the developer
	// presets are the speaker inspector's alone.
	SpeakerRoom* room = VenueHost::get ().getActiveVenue ()->getActiveRoom ();
	// Set by hand, as the group inspector needs a room before its panel has settings to show.
	groupInspector->setRoom (room);
	content->getWindow ().showWindow (String ("GroupInspector"), true);
	content->refresh ();
	IView* groupPart = content->getWindow ().getContent (Panel::kGroupInspector);
	IView* group = contentOf (groupPart);
	ASSERT_NE (group, nullptr);
	const InspectorLayout::Geometry groupAt = layoutOf (groupPart);
	EXPECT_NE (controlAt (group, groupAt.resetEq), nullptr);
	EXPECT_NE (controlAt (group, groupAt.resetNotch), nullptr);
	// The same layout has places for the developer presets in both inspectors, but here nothing
	// may stand in them.
	EXPECT_EQ (controlAt (group, groupAt.saveDevPreset), nullptr);
	EXPECT_EQ (viewAt (group, groupAt.devPresets.list), nullptr);
	EXPECT_EQ (group->getSize ().getHeight (), 800) << "as high as its part: without developer presets it fits";
}

// Changes one EQ gain and one notch gain, then resets one kind: the other must keep its value and
// send nothing. The second round does the same the other way round.
TEST_F (InspectorControls, ResetButtonsSetTheSpeakersFiltersToTheirDefaultsAtTheSpeaker)
{
	SpeakerComponent* speaker = speakerInspector->getTarget ();
	ASSERT_NE (speaker, nullptr);
	IParameter* peqOn = speaker->findParameter ("remote_peq_on");
	ASSERT_NE (peqOn, nullptr);
	// Switched on first, so that finding it off at the end shows what Reset EQ did.
	peqOn->setValue (Variant (int64_t (1)), true);
	struct Reset
	{
		Rect button;
		const char* changed;
		const char* kept;
	};
	const InspectorLayout::Geometry at = inspectorLayout ();
	const Reset resets[] = {{at.resetEq, "line/ch1/eq/gain1", "line/ch1/notch/gain1"},
	                        {at.resetNotch, "line/ch1/notch/gain1", "line/ch1/eq/gain1"}};
	IView* panel = inspectorPanel ();
	for (const Reset& reset : resets)
	{
		SCOPED_TRACE (reset.changed);
		IParameter* changed = speaker->findParameterByPath (String (reset.changed));
		IParameter* kept = speaker->findParameterByPath (String (reset.kept));
		ASSERT_TRUE (changed && kept);
		// Both are moved off their defaults and sent before the logs are cleared, so what is found
		// afterwards comes from the reset.
		changed->setValue (Variant (-6.0), true);
		kept->setValue (Variant (-6.0), true);
		idle (100);
		clearLogs ();

		click (controlAt (panel, reset.button));
		idle (100);
		EXPECT_EQ (changed->getValue ().asFloat (), changed->getDefault ().asFloat ());
		EXPECT_NEAR (lastValue (0, std::string ("Speaker/") + reset.changed), changed->getNormalized (), 0.001)
			<< "the default reaches the speaker";
		EXPECT_EQ (kept->getValue ().asFloat (), -6.0);
		// The blank after the path closes the name, so a parameter like gain10 would not be taken
		// for gain1.
		EXPECT_TRUE (linesOf (0, std::string ("PV Speaker/") + reset.kept + " ").empty ());
	}
	EXPECT_EQ (peqOn->getValue ().asInt (), 0) << "Reset EQ turns the speaker's own EQ off";
}

// Runs the same clicks on both preset lists of the inspector. A delete needs the row selected,
// then a click to ask and one to confirm, and choosing another row in between calls it off.
TEST_F (InspectorControls, APresetIsDeletedFromItsListByTwoClicksOnTheSelectedRowsDeleteCell)
{
	SpeakerComponent* speaker = speakerInspector->getTarget ();
	ASSERT_NE (speaker, nullptr);
	struct List
	{
		// The place of the list on the panel, the presets behind it, and the folder their files
		// are kept in.
		Rect place;
		PresetList& presets;
		const char* folder;
	};
	const InspectorLayout::Geometry at = inspectorLayout ();
	const List lists[] = {{at.presets.list, speakerInspector->getPresetList (), "spk"},
	                      {at.devPresets.list, speakerInspector->getDevPresetList (), "developer"}};
	for (const List& list : lists)
	{
		SCOPED_TRACE (list.folder);
		Url saved;
		ASSERT_TRUE (list.presets.save (*speaker, String ("Alpha"), saved));
		ASSERT_TRUE (list.presets.save (*speaker, String ("Beta"), saved));
		content->refresh ();
		std::vector<std::string> both = DocumentsScope::names (documents->presets (list.folder));
		ASSERT_EQ (both.size (), 2u);
		IView* view = viewAt (inspectorPanel (), list.place);
		ASSERT_NE (view, nullptr);
		// The name column is 195 wide, the delete cell 60 right of it; rows of 20.
		const Point betaDelete {220, 25}, alphaDelete {220, 5};

		// 220 lies in the delete cell, which spans 195 to 255. 25 falls in the second row, 20 to
		// 40, and 5 in the first. The presets are listed as Alpha, then Beta.
		EXPECT_TRUE (press (view, betaDelete));
		EXPECT_EQ (list.presets.getSelectedItem ()->getTitle (), String ("Beta")) << "the first click selects";
		EXPECT_EQ (list.presets.getDeleteState (), PresetList::kIdle);
		EXPECT_TRUE (press (view, betaDelete));
		// The row was selected by the click before, so this one asks for the delete. No file has
		// gone yet.
		EXPECT_EQ (list.presets.getDeleteState (), PresetList::kConfirming);
		// Another row taken meanwhile ends the confirmation there.
		press (view, alphaDelete);
		EXPECT_EQ (list.presets.getSelectedItem ()->getTitle (), String ("Alpha"));
		EXPECT_EQ (list.presets.getDeleteState (), PresetList::kIdle);
		// Both files are still there: neither the asking nor the change of row deleted anything.
		EXPECT_EQ (DocumentsScope::names (documents->presets (list.folder)), both);

		// The first row's preset goes; the second row's moves up and stays unselected.
		press (view, alphaDelete);
		// One click is enough to ask here, because Alpha was already selected by the click that
		// ended Beta's confirmation.
		EXPECT_EQ (list.presets.getDeleteState (), PresetList::kConfirming);
		press (view, alphaDelete);
		std::vector<std::string> left = DocumentsScope::names (documents->presets (list.folder));
		ASSERT_EQ (left.size (), 1u);
		// Compared up to the dot, so the test does not depend on the file's extension.
		EXPECT_EQ (left[0].rfind ("Beta.", 0), 0u);
		EXPECT_EQ (list.presets.countItemsInList (), 1);
		EXPECT_EQ (list.presets.getSelectedItem (), nullptr) << "no other preset takes the deleted one's selection";
		EXPECT_EQ (list.presets.getDeleteState (), PresetList::kIdle);
	}
}

/** The window resized, as the desktop's window tells its root view. */
void resizeWindow (MainWindowContent& content, int32_t width, int32_t height)
{
	// Two steps, as the view's rectangle and the event that makes the content lay itself out again
	// are separate. The event carries the new size packed into one word.
	content.getRootView ()->setSize (Rect (0, 0, width, height), false);
	queryAs<IUserControlViewDriver> (content.getRootView ())
		->injectEvent (ViewEvents::viewEvent (GuiEvent::kSizeChanged, GuiEvent::wordOf (Point {width, height})));
}

Rect offsetBy (const Rect& rect, const Rect& by)
{
	// Just the left and top of the second rectangle count; its size plays no part. This turns a
	// child's place into its parent's surroundings.
	return Rect (rect.left + by.left, rect.top + by.top, rect.right + by.left, rect.bottom + by.top);
}

bool overlap (const Rect& a, const Rect& b)
{
	// Strict comparisons: controls that merely touch, such as 0 to 10 and 10 to 20, do not
	// overlap.
	return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool inside (const Rect& inner, const Rect& outer)
{
	// Shared edges count as inside, but an empty rectangle does not, so a control squeezed to
	// nothing is not passed as visible.
	return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
	       inner.bottom <= outer.bottom && !inner.isEmpty ();
}

/** The standard controls among the view's children, in its parent's coordinates. */
std::vector<std::pair<IStandardControl*, Rect>> controlsIn (IView* view)
{
	// Looks at the direct children only. For a scrolled panel the view's top is negative, so the
	// shift gives the controls' places as the part around it sees them.
	std::vector<std::pair<IStandardControl*, Rect>> found;
	for (int32_t i = 0; view && i < view->countChildViews (); i++)
		if (IStandardControl* control = StandardControls::find (view->getChildView (i)))
			found.push_back ({control, offsetBy (view->getChildView (i)->getSize (), view->getSize ())});
	return found;
}

// Shrinks the window to its least size and checks that no control is out of reach: those in the
// fixed rows must fit, those in the inspector must come into view by scrolling. Growing the window
// afterwards has to undo the scrolling.
TEST_F (InspectorControls, AtTheLeastSizeEveryControlIsInsideTheWindowOrComesInsideByTheWheel)
{
	MainWindow& window = content->getWindow ();
	IView* part = window.getContent (Panel::kInspector);
	// A copy of the first curve's place at the opening size, kept to compare with the large window
	// at the end.
	const Rect opening = layoutOf (part).curveRect (0);
	resizeWindow (*content, MainWindowLayout::kMinimumWidth, MainWindowLayout::kMinimumHeight);
	const Rect whole (0, 0, MainWindowLayout::kMinimumWidth, MainWindowLayout::kMinimumHeight);

	// The rows at the top: each control inside its panel, none over another.
	for (Panel panel : {Panel::kVenueHeader, Panel::kRoomRow, Panel::kList})
	{
		SCOPED_TRACE (panel);
		IView* view = window.getContent (panel);
		ASSERT_NE (view, nullptr);
		auto controls = controlsIn (view);
		// A least number of controls, as an empty panel would pass the checks below without
		// testing anything.
		EXPECT_GE (controls.size (), panel == Panel::kList ? 1u : 4u);
		for (size_t i = 0; i < controls.size (); i++)
		{
			EXPECT_TRUE (inside (controls[i].second, view->getSize ())) << i;
			// Each pair is compared once: with j below i, neither a control with itself nor a pair
			// twice.
			for (size_t j = 0; j < i; j++)
				EXPECT_FALSE (overlap (controls[i].second, controls[j].second)) << i << " over " << j;
		}
	}

	// The inspector is higher than its part: the wheel brings each of its
	// controls inside, the curve displays keep their least height.
	ScrollPart* scroller = controlOfView<ScrollPart> (part);
	IView* panel = contentOf (part);
	ASSERT_TRUE (scroller && panel);
	EXPECT_TRUE (inside (part->getSize (), whole));
	// The curves take the height that is left, but here too little is: they stay at their least
	// height and the panel becomes higher than its part instead.
	EXPECT_EQ (layoutOf (part).getCurveHeight (), InspectorLayout::kCurveHeight);
	EXPECT_GT (panel->getSize ().getHeight (), part->getSize ().getHeight ());
	std::vector<IStandardControl*> unseen;
	for (auto& [control, rect] : controlsIn (panel))
		unseen.push_back (control);
	// Makes sure there are controls to look for; with an empty list the loop would end at once.
	EXPECT_GE (unseen.size (), 14u);
	AutoPtr<IUserControlViewDriver> wheel = queryAs<IUserControlViewDriver> (part);
	// First strikes off the controls now fully inside, then turns the wheel by one. The break
	// comes after the look, so the last position is examined as well, and 40 turns bound the loop.
	for (int turn = 0; turn < 40 && !unseen.empty (); turn++)
	{
		for (auto& [control, rect] : controlsIn (panel))
			if (inside (rect, Rect (0, 0, part->getSize ().getWidth (), part->getSize ().getHeight ())))
				std::erase (unseen, control);
		GuiEvent down;
		down.eventClass = GuiEvent::kWheel;
		down.subCode = 1;
		int32_t before = scroller->getScroll ().y;
		// The part takes the wheel even when it is at its end and cannot move further.
		EXPECT_EQ (wheel->injectEvent (down), true);
		if (scroller->getScroll ().y == before)
			break;
	}
	for (IStandardControl* control : unseen)
		ADD_FAILURE () << "never inside: " << ascii (control->getState ().title);
	// The panel's rectangle is in the part's coordinates, so at the end its bottom meets the
	// part's height exactly.
	EXPECT_EQ (panel->getSize ().bottom, part->getSize ().getHeight ()) << "scrolled to the end, no further";

	// A scroll bar at the part's right edge shows that there is more; the
	// panel takes what it leaves. Its thumb dragged to the top scrolls back.
	ScrollBar* bar = scroller->getBar (true);
	ASSERT_NE (bar, nullptr);
	EXPECT_EQ (scroller->getBar (false), nullptr);
	const int32_t width = part->getSize ().getWidth ();
	EXPECT_EQ (bar->getView ()->getSize (),
	           Rect (width - ScrollBar::kThickness, 0, width, part->getSize ().getHeight ()));
	EXPECT_EQ (panel->getSize ().getWidth (), width - ScrollBar::kThickness);
	Rect thumb = bar->getThumbRect ();
	EXPECT_EQ (thumb.bottom, part->getSize ().getHeight ()) << "the thumb at the end";
	MouseEvent press;
	// A point on the thumb, 2 units below its upper edge, in the bar's own coordinates.
	press.where = Point {4, thumb.top + 2};
	AutoPtr<IMouseHandler> drag (bar->createMouseHandler (press));
	ASSERT_NE (drag, nullptr);
	drag->begin (press);
	MouseEvent moved = press;
	// Far above the bar: the drag asks for more than there is, and the scroll has to stop at 0.
	moved.where.y = -200;
	drag->trigger (moved, IMouseHandler::kPositionChanged);
	drag->finish (moved, false);
	EXPECT_EQ (scroller->getScroll (), Point ());
	EXPECT_EQ (panel->getSize ().top, 0);

	// In a large window the side column and its curve displays grow, and
	// the panel fits without scrolling.
	resizeWindow (*content, 1920, 1200);
	// The side column keeps its share of the width: 320 of 1280 before, 480 of 1920 now, a quarter
	// in both.
	EXPECT_EQ (part->getSize (), Rect (1440, 0, 1920, 1200));
	Rect large = layoutOf (part).curveRect (0);
	EXPECT_GT (large.getWidth (), opening.getWidth ());
	EXPECT_GT (large.getHeight (), opening.getHeight ());
	EXPECT_EQ (scroller->getScroll (), Point ());
	EXPECT_EQ (panel->getSize ().getHeight (), 1200);
	EXPECT_EQ (scroller->getBar (true), nullptr) << "all of it shows";
	// Without the bar the panel has the part's full width again.
	EXPECT_EQ (panel->getSize ().getWidth (), 480);
	// Looked up by the larger slot's rectangle, so it is found only if the display has really been
	// resized to it.
	IView* curve = viewAt (panel, large);
	ASSERT_NE (curve, nullptr) << "the EQ display takes its larger slot";
}

} // namespace
