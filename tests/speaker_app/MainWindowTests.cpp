// The main window's fixed layout, its panels shown and hidden by window name,
// and the speakers' meter strips.

#include "speaker/app/MainWindow.h"

#include "audioviews/graphics/ViewEvents.h"
#include "platform/gui/GraphicsRecordingPort.h"
#include "platform/gui/View.h"
#include "platform/gui/UserControlView.h"
#include "platform/gui/WindowManager.h"
#include "storage/Attributes.h"
#include "storage/Settings.h"

#include <gtest/gtest.h>

namespace {

using Layout = MainWindowLayout;

TEST (MainWindowLayout, PanelsTakeTheirFixedSizesAndShrinkInSmallWindows)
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
		{"narrow",
	     400,
	     120,
	     {},
	     {0, 0, 240, 120},
	     {240, 0, 240, 44},
	     {240, 44, 240, 84},
	     {240, 84, 240, 84},
	     {240, 0, 400, 120},
	     {240, 84, 240, 120}},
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
		window->addMeterStrip (meter, scale, name);
		meters.push_back (meter);
		if (i == 0)
		{
			EXPECT_EQ (scale->getSize (), Rect (261, 701, 305, 784));
		}
	}
	EXPECT_EQ (window->countMeterStrips (), 20);
	// Each strip names its speaker in the row under its meter and scale.
	EXPECT_EQ (meters[0]->getSize (), Rect (241, 701, 261, 784));
	EXPECT_EQ (window->getMeterStripNameRect (0), Rect (241, 784, 305, 800));
	EXPECT_TRUE (window->getMeterStripName (1) == String ("Speaker 1"));
	EXPECT_EQ (meters[1]->getSize (), Rect (305, 701, 325, 784));
	// 719 units inside the frame hold 11 whole strips and part of one; the
	// rest get no room.
	EXPECT_EQ (meters[10]->getSize ().getWidth (), 20);
	EXPECT_EQ (meters[11]->getSize ().getWidth (), 15);
	EXPECT_EQ (meters[12]->getSize ().getWidth (), 0);

	root->setSize (Rect (0, 0, 1600, 900), false);
	queryAs<IUserControlViewDriver> (root)->injectEvent (
		ViewEvents::viewEvent (GuiEvent::kSizeChanged, GuiEvent::wordOf (Point {1600, 900})));
	EXPECT_EQ (meters[0]->getSize (), Rect (241, 801, 261, 884));
	EXPECT_EQ (meters[13]->getSize ().getWidth (), 20);

	// The strips' names are drawn there, each once.
	AutoPtr<GraphicsRecordingPort> port (new GraphicsRecordingPort);
	queryAs<IUserControlViewDriver> (root)->injectEvent (ViewEvents::draw (port));
	int32_t named = 0;
	for (const GraphicsRecordingPort::Call& call : port->getCalls ())
		if (call.kind == GraphicsRecordingPort::Call::kDrawText && call.text == String ("Speaker 3"))
		{
			named++;
			EXPECT_EQ (call.rect, Rect (435, 884, 495, 900));
		}
	EXPECT_EQ (named, 1);
	window->setMeterStripName (3, String ("Left Top"));
	EXPECT_TRUE (window->getMeterStripName (3) == String ("Left Top"));
	window->clearMeterStrips ();
	EXPECT_EQ (root->countChildViews (), 0);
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
