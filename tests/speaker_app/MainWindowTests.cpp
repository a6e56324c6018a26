// The main window's fixed layout, its panels shown and hidden by window name,
// and the speakers' meter strips.

#include "speaker/app/MainWindow.h"
#include "speaker/app/ScrollBar.h"

#include "audioviews/graphics/ViewEvents.h"
#include "platform/gui/GraphicsRecordingPort.h"
#include "platform/guiapi/IMouseHandler.h"
#include "platform/gui/View.h"
#include "platform/gui/UserControlView.h"
#include "platform/gui/WindowManager.h"
#include "storage/Attributes.h"
#include "storage/Settings.h"

#include <gtest/gtest.h>

namespace {

using Layout = MainWindowLayout;

TEST (MainWindowLayout, PanelsTakeTheirSizesFromTheWindowsAndShrinkInSmallWindows)
{
	struct Case
	{
		const char* name;
		int32_t width;
		int32_t height;
		std::vector<std::pair<const char*, bool>> windows;
		Rect list, header, row, plan, inspector, meters;
	};
	const Case cases[] = {
		{"1280 x 800",
	     1280,
	     800,
	     {},
	     {0, 0, 240, 800},
	     {240, 0, 960, 44},
	     {240, 44, 960, 84},
	     {240, 84, 960, 700},
	     {960, 0, 1280, 800},
	     {240, 700, 960, 800}},
		{"no speaker list",
	     1280,
	     800,
	     {{"NetworkBrowser", false}},
	     {},
	     {0, 0, 960, 44},
	     {0, 44, 960, 84},
	     {0, 84, 960, 700},
	     {960, 0, 1280, 800},
	     {0, 700, 960, 800}},
		{"no inspector",
	     1280,
	     800,
	     {{"Inspector", false}},
	     {0, 0, 240, 800},
	     {240, 0, 1280, 44},
	     {240, 44, 1280, 84},
	     {240, 84, 1280, 700},
	     {},
	     {240, 700, 1280, 800}},
		// The least size: the side columns at their least widths, the
		// header's controls in two lines and the room row's in three.
		{"800 x 540",
	     800,
	     540,
	     {},
	     {0, 0, 200, 540},
	     {200, 0, 500, 88},
	     {200, 88, 500, 208},
	     {200, 208, 500, 440},
	     {500, 0, 800, 540},
	     {200, 440, 500, 540}},
		// The right column takes a quarter of a wide window.
		{"1920 x 1200",
	     1920,
	     1200,
	     {},
	     {0, 0, 240, 1200},
	     {240, 0, 1440, 44},
	     {240, 44, 1440, 84},
	     {240, 84, 1440, 1100},
	     {1440, 0, 1920, 1200},
	     {240, 1100, 1440, 1200}},
		{"narrower than the least",
	     400,
	     120,
	     {},
	     {0, 0, 200, 120},
	     {200, 0, 200, 120},
	     {200, 120, 200, 120},
	     {200, 120, 200, 120},
	     {200, 0, 400, 120},
	     {200, 120, 200, 120}},
		{"1 x 1", 1, 1, {}, {0, 0, 1, 1}, {1, 0, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 1, 1}},
	};
	for (const Case& entry : cases)
	{
		SCOPED_TRACE (entry.name);
		Layout layout;
		for (auto [name, shown] : entry.windows)
			EXPECT_TRUE (layout.showWindow (CString (name), shown));
		EXPECT_EQ (layout.getRect (Layout::kList, entry.width, entry.height), entry.list);
		EXPECT_EQ (layout.getRect (Layout::kVenueHeader, entry.width, entry.height), entry.header);
		EXPECT_EQ (layout.getRect (Layout::kRoomRow, entry.width, entry.height), entry.row);
		EXPECT_EQ (layout.getRect (Layout::kPlan, entry.width, entry.height), entry.plan);
		EXPECT_EQ (layout.getRect (Layout::kInspector, entry.width, entry.height), entry.inspector);
		EXPECT_EQ (layout.getRect (Layout::kMeters, entry.width, entry.height), entry.meters);
		EXPECT_EQ (layout.getRect (Layout::kVenues, entry.width, entry.height), Rect ()) << "the editor is shown";

		// The venue list takes the whole centre in place of the editor's panels.
		layout.showVenues (true);
		Rect centre (entry.header.left, 0, entry.header.right, std::max (entry.height, 0));
		EXPECT_EQ (layout.getRect (Layout::kVenues, entry.width, entry.height), centre);
		for (Layout::Panel panel : {Layout::kVenueHeader, Layout::kRoomRow, Layout::kPlan, Layout::kMeters})
			EXPECT_EQ (layout.getRect (panel, entry.width, entry.height), Rect ()) << panel;
		EXPECT_EQ (layout.getRect (Layout::kList, entry.width, entry.height), entry.list);
	}
	EXPECT_FALSE (Layout ().showWindow (CString ("Preferences"), true));
}

TEST (FlowLayout, ItemsFillLinesAndShareWhatALineLeavesUpToTheirWidths)
{
	const FlowLayout::Item items[] = {{50, 80}, {30, 30}, {50, 60}};
	struct Case
	{
		int32_t width;
		std::vector<FlowLayout::Place> places;
	};
	const Case cases[] = {
		// One line; 54 units left: 27 to the first, then the last takes 10 of the rest.
		{200, {{0, 4, 77}, {0, 85, 30}, {0, 119, 60}}},
		// The third item goes to a second line; each line shares out its own room.
		{100, {{0, 4, 58}, {0, 66, 30}, {1, 4, 60}}},
		// Narrower than the items: one a line, each cut to the line's width.
		{40, {{0, 4, 32}, {1, 4, 30}, {2, 4, 32}}},
	};
	for (const Case& entry : cases)
	{
		SCOPED_TRACE (entry.width);
		std::vector<FlowLayout::Place> places = FlowLayout::place (items, entry.width);
		ASSERT_EQ (places.size (), entry.places.size ());
		for (size_t i = 0; i < places.size (); i++)
		{
			EXPECT_EQ (places[i].line, entry.places[i].line) << i;
			EXPECT_EQ (places[i].left, entry.places[i].left) << i;
			EXPECT_EQ (places[i].width, entry.places[i].width) << i;
		}
		EXPECT_EQ (FlowLayout::countLines (items, entry.width), entry.places.back ().line + 1);
	}
	EXPECT_EQ (FlowLayout::rectOf ({1, 4, 58}, 40, 34), Rect (4, 43, 62, 77));
	EXPECT_EQ (FlowLayout::countLines ({}, 100), 1);

	// The room row's controls lie in one line of the centre at the opening
	// size, and in three at the least size, none beyond the row's edges.
	EXPECT_EQ (RoomRowLayout::placeOf (0, 720), Rect (4, 3, 130, 37));
	EXPECT_EQ (RoomRowLayout::placeOf (RoomRowLayout::kItemCount - 1, 720), Rect (631, 3, 716, 37));
	EXPECT_EQ (RoomRowLayout::heightFor (720), 40);
	EXPECT_EQ (RoomRowLayout::heightFor (300), 120);
	EXPECT_EQ (VenueHeaderLayout::heightFor (720), 44);
	EXPECT_EQ (VenueHeaderLayout::heightFor (300), 88);
	for (size_t item = 0; item < RoomRowLayout::kItemCount; item++)
	{
		Rect place = RoomRowLayout::placeOf (item, 300);
		EXPECT_TRUE (place.left >= 0 && place.right <= 300 && place.bottom <= 120) << item;
	}
}

TEST (MainWindowLayout, TheRightColumnShowsTheInspectorOpenedLast)
{
	Layout layout;
	EXPECT_TRUE (layout.isShown (Layout::kInspector));
	EXPECT_FALSE (layout.isShown (Layout::kGroupInspector));
	layout.showWindow (CString ("GroupInspector"), true);
	EXPECT_FALSE (layout.isShown (Layout::kInspector));
	EXPECT_TRUE (layout.isShown (Layout::kGroupInspector));
	layout.showWindow (CString ("Inspector"), true);
	EXPECT_TRUE (layout.isShown (Layout::kInspector));
	layout.showWindow (CString ("Inspector"), false);
	EXPECT_TRUE (layout.isShown (Layout::kGroupInspector));
	layout.showWindow (CString ("GroupInspector"), false);
	EXPECT_FALSE (layout.isShown (Layout::kGroupInspector));
	EXPECT_EQ (layout.getRect (Layout::kPlan, 1280, 800), Rect (240, 84, 1280, 700));
}

struct MainWindowFixture: ::testing::Test
{
	MainWindow* window = new MainWindow (Rect (0, 0, 1280, 800));
	AutoPtr<IView> root {window->getView ()};

	IView* panelView (MainWindow::Panel panel)
	{
		IView* view = ViewClasses::create (ViewClasses::kPlainView);
		window->setContent (panel, view);
		return view;
	}

	void TearDown () override { GetWindowManager ()->reset (); }
};

TEST_F (MainWindowFixture, WindowsOpenedAndClosedByNameShowAndHideTheirPanels)
{
	ASSERT_TRUE (root);
	IView* list = panelView (MainWindow::Panel::kList);
	IView* inspector = panelView (MainWindow::Panel::kInspector);
	IView* group = panelView (MainWindow::Panel::kGroupInspector);
	IView* plan = panelView (MainWindow::Panel::kPlan);
	EXPECT_EQ (list->getSize (), Rect (0, 0, 240, 800));
	EXPECT_EQ (group->getSize (), Rect ());

	GetWindowManager ()->closeWindow (String ("NetworkBrowser"));
	EXPECT_EQ (list->getSize (), Rect ());
	EXPECT_EQ (plan->getSize (), Rect (0, 84, 960, 700));
	GetWindowManager ()->openWindow (String ("GroupInspector"));
	EXPECT_EQ (inspector->getSize (), Rect ());
	EXPECT_EQ (group->getSize (), Rect (960, 0, 1280, 800));
	GetWindowManager ()->openWindow (String ("NetworkBrowser"));
	EXPECT_EQ (list->getSize (), Rect (0, 0, 240, 800));
	// A hidden panel takes no clicks.
	EXPECT_EQ (ViewClasses::findViewAt (root, Point {1000, 400}), group);
}

TEST_F (MainWindowFixture, MeterStripsLieSideBySideBelowThePlanAndFollowTheWindowsSize)
{
	std::vector<IView*> meters;
	for (int i = 0; i < 20; i++)
	{
		IView* meter = ViewClasses::create (ViewClasses::kPlainView);
		IView* scale = ViewClasses::create (ViewClasses::kPlainView);
		String name ("Speaker ");
		name.appendIntValue (i);
		String id ("SIM-");
		id.appendIntValue (i);
		window->addMeterStrip (meter, scale, name, id);
		meters.push_back (meter);
		if (i == 0)
		{
			EXPECT_EQ (scale->getSize (), Rect (261, 701, 305, 776));
			EXPECT_EQ (window->getMeterBar (), nullptr) << "one strip fits";
		}
	}
	EXPECT_EQ (window->countMeterStrips (), 20);
	// More than fit: the scroll bar takes the panel's foot inside its frame,
	// and each strip names its speaker in two lines under its meter and
	// scale: its name and its identifier, as the speaker list shows them.
	ScrollBar* bar = window->getMeterBar ();
	ASSERT_NE (bar, nullptr);
	EXPECT_EQ (bar->getView ()->getSize (), Rect (241, 787, 960, 799));
	EXPECT_EQ (meters[0]->getSize (), Rect (241, 701, 261, 763));
	EXPECT_EQ (window->getMeterStripNameRect (0), Rect (241, 763, 305, 787));
	EXPECT_TRUE (window->getMeterStripName (1) == String ("Speaker 1"));
	EXPECT_TRUE (window->getMeterStripID (1) == String ("SIM-1"));
	EXPECT_EQ (meters[1]->getSize (), Rect (305, 701, 325, 763));
	// 719 units inside the frame hold 11 whole strips; the rest get no room
	// until the wheel over the panel brings them in, a strip a turn.
	EXPECT_EQ (meters[10]->getSize ().getWidth (), 20);
	EXPECT_EQ (meters[11]->getSize ().getWidth (), 0);
	EXPECT_TRUE (window->getMeterStripNameRect (11).isEmpty ());
	auto wheel = [&] (Point where, uint32_t down) {
		GuiEvent event;
		event.eventClass = GuiEvent::kWheel;
		event.subCode = down;
		event.first = GuiEvent::wordOf (where);
		return queryAs<IUserControlViewDriver> (root)->injectEvent (event);
	};
	EXPECT_FALSE (wheel ({500, 400}, 1)) << "over the plan";
	EXPECT_TRUE (wheel ({500, 750}, 1));
	EXPECT_EQ (window->getMeterScroll (), MainWindow::kStripWidth);
	EXPECT_EQ (meters[0]->getSize ().getWidth (), 0);
	EXPECT_EQ (meters[1]->getSize (), Rect (241, 701, 261, 763));
	EXPECT_EQ (window->getMeterStripNameRect (1), Rect (241, 763, 305, 787));
	EXPECT_EQ (meters[11]->getSize ().getWidth (), 20);
	EXPECT_EQ (bar->getOffset (), MainWindow::kStripWidth) << "the bar follows the wheel";
	EXPECT_TRUE (wheel ({500, 775}, 1)) << "over the strips' names";
	EXPECT_EQ (window->getMeterScroll (), 2 * MainWindow::kStripWidth);
	for (int turn = 0; turn < 20; turn++)
		wheel ({500, 750}, 1);
	EXPECT_EQ (window->getMeterScroll (), 20 * MainWindow::kStripWidth - 719) << "no further than the last strip";
	EXPECT_EQ (meters[19]->getSize (), Rect (896, 701, 916, 763)) << "the last strip at the panel's right edge";
	// The bar's thumb dragged by the pointer moves the strips by whole strips.
	window->scrollMeters (0);
	Rect thumb = bar->getThumbRect ();
	MouseEvent press;
	press.keys = MouseEvent::kPrimaryButton;
	press.where = Point {thumb.left + 4, thumb.top + 4};
	AutoPtr<IMouseHandler> drag (bar->createMouseHandler (press));
	ASSERT_NE (drag, nullptr);
	drag->begin (press);
	MouseEvent moved = press;
	moved.subCode = MouseEvent::kMove;
	moved.where.x += bar->getView ()->getSize ().getWidth () / 3;
	drag->trigger (moved, IMouseHandler::kPositionChanged);
	drag->finish (moved, false);
	EXPECT_GT (window->getMeterScroll (), 2 * MainWindow::kStripWidth);
	EXPECT_EQ (window->getMeterScroll () % MainWindow::kStripWidth, 0);
	window->scrollMeters (0);

	root->setSize (Rect (0, 0, 1600, 900), false);
	queryAs<IUserControlViewDriver> (root)->injectEvent (
		ViewEvents::viewEvent (GuiEvent::kSizeChanged, GuiEvent::wordOf (Point {1600, 900})));
	EXPECT_EQ (meters[0]->getSize (), Rect (241, 801, 261, 863));
	EXPECT_EQ (meters[13]->getSize ().getWidth (), 20);

	// The window's own paint, which runs for every meter frame under it,
	// draws no name: each strip's two lines are drawn by a view of their own
	// in the name row, once each, from texts shortened when they change.
	auto textsDrawn = [] (IView* view) {
		AutoPtr<GraphicsRecordingPort> port (new GraphicsRecordingPort);
		queryAs<IUserControlViewDriver> (view)->injectEvent (ViewEvents::draw (port));
		std::vector<GraphicsRecordingPort::Call> texts;
		for (const GraphicsRecordingPort::Call& call : port->getCalls ())
			if (call.kind == GraphicsRecordingPort::Call::kDrawText)
				texts.push_back (call);
		return texts;
	};
	EXPECT_TRUE (textsDrawn (root).empty ());
	const Rect nameRow = window->getMeterStripNameRect (3);
	EXPECT_EQ (nameRow, Rect (433, 863, 497, 887));
	IView* names = ViewClasses::findViewAt (root, Point {nameRow.left + 5, nameRow.top + 5});
	ASSERT_NE (names, nullptr);
	ASSERT_NE (names, root);
	EXPECT_EQ (names->getSize (), nameRow);
	std::vector<GraphicsRecordingPort::Call> lines = textsDrawn (names);
	ASSERT_EQ (lines.size (), 2u);
	EXPECT_TRUE (lines[0].text == String ("Speaker 3"));
	EXPECT_TRUE (lines[1].text == String ("SIM-3"));
	EXPECT_EQ (lines[0].rect, Rect (2, 0, 62, 12));
	EXPECT_EQ (lines[1].rect, Rect (2, 12, 62, 24));
	window->setMeterStripName (3, String ("Left Top"), String ("SIM-9"));
	EXPECT_TRUE (window->getMeterStripName (3) == String ("Left Top"));
	lines = textsDrawn (names);
	ASSERT_EQ (lines.size (), 2u);
	EXPECT_TRUE (lines[0].text == String ("Left Top"));
	EXPECT_TRUE (lines[1].text == String ("SIM-9"));
	// A line wider than the strip ends in an ellipsis within it.
	window->setMeterStripName (3, String ("A Very Long Speaker Name"), String ("SIM-0003-LONG-ID"));
	lines = textsDrawn (names);
	ASSERT_EQ (lines.size (), 2u);
	for (const GraphicsRecordingPort::Call& line : lines)
	{
		EXPECT_LT (line.text.length (), 20);
		EXPECT_GT (line.text.length (), 3);
		for (int32_t back = 1; back <= 3; back++)
			EXPECT_EQ (line.text.charAt (line.text.length () - back), '.');
	}
	window->clearMeterStrips ();
	EXPECT_EQ (root->countChildViews (), 1) << "the strips' scroll bar alone";
	EXPECT_EQ (window->getMeterBar (), nullptr);
}

} // namespace

namespace {

TEST_F (MainWindowFixture, ShownPanelsAreKeptWithTheWindowStates)
{
	IView* list = panelView (MainWindow::Panel::kList);
	IView* group = panelView (MainWindow::Panel::kGroupInspector);
	GetWindowManager ()->closeWindow (String ("NetworkBrowser"));
	GetWindowManager ()->openWindow (String ("GroupInspector"));
	Settings settings;
	GetWindowManager ()->storeWindowStates (settings);

	GetWindowManager ()->openWindow (String ("NetworkBrowser"));
	GetWindowManager ()->closeWindow (String ("GroupInspector"));
	EXPECT_EQ (group->getSize (), Rect ());
	GetWindowManager ()->restoreWindowStates (settings);
	EXPECT_EQ (list->getSize (), Rect ());
	EXPECT_EQ (group->getSize (), Rect (960, 0, 1280, 800));
	EXPECT_FALSE (window->getLayout ().isShown (MainWindowLayout::kInspector));

	// Values of the wrong kind are passed over.
	Variant text;
	text.fromString (String ("yes"));
	text.share ();
	settings.getAttributes (String ("MainWindow")).setAttribute (CString ("NetworkBrowser"), text);
	GetWindowManager ()->restoreWindowStates (settings);
	EXPECT_FALSE (window->getLayout ().isShown (MainWindowLayout::kList));
}

} // namespace
