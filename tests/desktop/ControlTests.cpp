// The standard controls as native GTK widgets over the window's views, worked
// by real pointer and key input through XTest: what reaches whoever listens
// to each control, edits inside their brackets, and the widget following the
// control's state.

#include "DesktopSupport.h"

#include "platform/gui/GraphicsImagePort.h"
#include "platform/gui/StandardControl.h"

#include <gtk/gtk.h>

#include <cmath>
#include <filesystem>

using namespace DesktopTest;

namespace {

// A control kind and the rectangle it is created with, as left, top, right, bottom.
struct Placed
{
	int32_t kind;
	Rect place;
};

// The order is part of the tests: they reach the controls by index, 0 slider, 1 check button, 2
// combo box, 3 entry, 4 button, and click at fixed points inside these rectangles. The point (30,
// 72), for instance, lies in the check button's 20 to 220 by 60 to 84. Moving or reordering an
// entry means changing those numbers too.
const Placed kControls[] = {
	{StandardControlState::kSlider, {20, 20, 320, 48}},     {StandardControlState::kCheckButton, {20, 60, 220, 84}},
	{StandardControlState::kComboBox, {20, 100, 220, 128}}, {StandardControlState::kEntry, {20, 140, 220, 166}},
	{StandardControlState::kButton, {20, 180, 140, 208}},
};

// Gives each test a fresh 400 by 300 window whose root view starts at (0, 0), so the place of a
// view directly under the root is also its place in the window. Tests send input in root-window
// pixels, got through screenOf (), and then wait, because X events arrive later through the GTK
// main loop.
class NativeControlsTest: public ::testing::Test
{
public:
	AutoPtr<DesktopWindow> window;
	AutoPtr<IView> root;
	// Same index as kControls. The entries stay null until SetUp () fills them, and they point at
	// controls reached through their views, so an entry must not be used once its view may be
	// gone.
	IStandardControl* controls[std::size (kControls)] = {};
	// One log listens to all the controls, so their lines mix in it. A test that compares whole
	// sequences clears it first or works a single control.
	AutoPtr<EditLog> log {new EditLog};

	void SetUp () override
	{
		// Skipping returns from SetUp () with window still null. The test framework runs TearDown
		// () all the same, which is why that method checks for both the window and the display.
		if (!hasDesktop ())
			GTEST_SKIP () << "no X display";
		window = AutoPtr<DesktopWindow> (DesktopWindow::create (String ("Controls"), 400, 300));
		root = AutoPtr<IView> (ViewClasses::create (ViewClasses::kPlainView));
		root->setSize (Rect (0, 0, 400, 300), false);
		for (size_t i = 0; i < std::size (kControls); i++)
		{
			IView* view = StandardControls::create (kControls[i].kind, kControls[i].place);
			ASSERT_NE (view, nullptr);
			controls[i] = StandardControls::find (view);
			// One state is filled for all the kinds. Later checks build on it: item 0 is selected,
			// so one step down picks item 1, and the entry starts with "text", so an added x makes
			// "textx".
			StandardControlState state;
			state.title = String ("Label");
			state.items = {String ("First"), String ("Second"), String ("Third")};
			state.selected = 0;
			state.text = String ("text");
			controls[i]->setState (state);
			controls[i]->setListener (log);
			root->addChildView (view);
		}
		window->setFrame (Rect (0, 0, 400, 300));
		window->setRootView (root);
		window->show ();
		// Widgets appear some time after show (). Until one is there widgetOf () returns null, and
		// a click sent before it is mapped would miss it.
		ASSERT_TRUE (waitUntil ([&] {
			for (IStandardControl* control : controls)
				if (!widgetOf (control) || !gtk_widget_get_mapped (widgetOf (control)))
					return false;
			return true;
		}));
		// Parks the pointer at (5, 5) in the window, clear of the controls, which begin at (20,
		// 20), so that no test starts with a widget under the pointer.
		moveTo (origin ().x + 5, origin ().y + 5);
		// Lets the main loop run dry before the test begins. The result is dropped on purpose of
		// the limit: a loop that stays busy delays the test but does not fail it.
		waitUntil ([] { return !g_main_context_pending (nullptr); }, 200);
	}

	void TearDown () override
	{
		if (window)
			window->close ();
		// Works off what closing the window left in the main loop, so that it does not run during
		// the next test.
		if (hasDesktop ())
			waitUntil ([] { return !g_main_context_pending (nullptr); }, 200);
	}

	/** The widget over the control's view: the one that covers the view's
	    place (a widget may be larger than its place). */
	GtkWidget* widgetOf (IStandardControl* control) const
	{
		// The view's own rectangle is taken as window coordinates, which holds for direct children
		// of the root. A control inside another view has to be looked up through
		// getNativePlacements () instead.
		const Rect& place = control->getControlView ()->getSize ();
		GtkWidget* found = nullptr;
		for (void* native : nativeWidgets (*window))
		{
			auto* child = static_cast<GtkWidget*> (native);
			Rect box = boxOf (child);
			// The left edge must match exactly while the other three may reach past the place. An
			// entry placed at 140 to 166 whose widget needs a height of 34 lies at 136 to 170 and
			// is still found. The vertical bounds tell apart the controls that share the left edge
			// 20.
			if (box.left == place.left && box.top <= place.top && box.right >= place.right &&
			    box.bottom >= place.bottom)
				found = child;
		}
		return found;
	}

	/** The widget's rectangle in the window's area. */
	Rect boxOf (GtkWidget* widget) const
	{
		gint x = 0;
		gint y = 0;
		// Maps the widget's own corner (0, 0) into the native area, so the result can be compared
		// with view rectangles whatever containers lie between the two.
		gtk_widget_translate_coordinates (widget, static_cast<GtkWidget*> (window->getNativeArea ()), 0, 0, &x, &y);
		return Rect (x, y, x + gtk_widget_get_allocated_width (widget), y + gtk_widget_get_allocated_height (widget));
	}

	// Root-window position of the native area. It is asked for on each call rather than kept,
	// since a window manager may move the window after it is shown.
	Point origin () const
	{
		gint x = 0;
		gint y = 0;
		gdk_window_get_origin (gtk_widget_get_window (static_cast<GtkWidget*> (window->getNativeArea ())), &x, &y);
		return Point {x, y};
	}

	/** Root-window pixels of a point in the window's area. */
	Point screenOf (int32_t x, int32_t y) const { return Point {origin ().x + x, origin ().y + y}; }

	// Sends the click and returns without waiting for it to be handled, so callers wait for the
	// effect they expect.
	void clickAt (int32_t x, int32_t y)
	{
		Point at = screenOf (x, y);
		moveTo (at.x, at.y);
		button (1, true);
		button (1, false);
	}

	/** The slider's trough in window coordinates. */
	Rect trough (IStandardControl* slider) const
	{
		GtkWidget* widget = widgetOf (slider);
		GdkRectangle range;
		// GTK gives this rectangle relative to the widget, so the widget's corner in the window is
		// added below.
		gtk_range_get_range_rect (GTK_RANGE (widget), &range);
		Rect box = boxOf (widget);
		return Rect (box.left + range.x, box.top + range.y, box.left + range.x + range.width,
		             box.top + range.y + range.height);
	}
};

// The cases run one after another on the same window, each on a control of its own. An edit is
// expected as "begin", the change itself and "end", with nothing before, between or after.
TEST_F (NativeControlsTest, EachKindHandsTheUsersEditOnInsideOneBracket)
{
	struct Case
	{
		const char* name;
		size_t control;
		std::function<void (NativeControlsTest&)> act;
		std::vector<std::string> expected;
	};
	const Case cases[] = {
		{"a click switches the check button",
	     1,
	     [] (NativeControlsTest& t) { t.clickAt (30, 72); },
	     {"begin", "position 1.00", "end"}},
		{"a click on the button pushes it",
	     4,
	     [] (NativeControlsTest& t) { t.clickAt (80, 194); },
	     {"begin", "push", "end"}},
		{"a combo box entry picked from its popup by keys",
	     2,
	     [] (NativeControlsTest& t) {
			 t.clickAt (120, 114);
			 GtkWidget* combo = t.widgetOf (t.controls[2]);
			 // The keys must not be sent before the popup is open to take them. A failed assertion
			 // here leaves just this lambda, so the loop still goes on to compare the log.
			 ASSERT_TRUE (waitUntil ([&] {
				 gboolean shown = FALSE;
				 g_object_get (combo, "popup-shown", &shown, nullptr);
				 return shown == TRUE;
			 }));
			 // One step down from the selected "First" reaches "Second", reported by its index
			 // counted from zero as "item 1".
			 tap ("Down");
			 tap ("Return");
		 },
	     {"begin", "item 1", "end"}},
		{"text typed into the entry and Return",
	     3,
	     [] (NativeControlsTest& t) {
			 t.clickAt (200, 153);
			 ASSERT_TRUE (waitUntil ([&] { return gtk_widget_has_focus (t.widgetOf (t.controls[3])) == TRUE; }));
			 // The click may set the caret anywhere in the text. End moves it behind the last
			 // letter, so the typed x gives "textx".
			 tap ("End");
			 tap ("x");
			 tap ("Return");
		 },
	     {"begin", "text textx", "end"}},
	};
	for (const Case& entry : cases)
	{
		SCOPED_TRACE (entry.name);
		log->lines.clear ();
		entry.act (*this);
		EXPECT_TRUE (waitUntil ([&] { return log->done (); }));
		EXPECT_EQ (log->lines, entry.expected);
	}
	// Beyond what the listener heard, the controls' own states must hold the edits once the
	// brackets are closed.
	EXPECT_EQ (controls[1]->getState ().position, 1.0);
	EXPECT_EQ (controls[2]->getState ().selected, 1);
}

TEST_F (NativeControlsTest, AWidgetGetsAtLeastItsMinimumSizeCentredOnItsPlace)
{
	// The places of the slider, the combo box, the entry and the button are
	// lower than the theme's widgets of those kinds (the check warns about
	// its own widget otherwise).
	for (size_t i = 0; i < std::size (kControls); i++)
	{
		SCOPED_TRACE (i);
		GtkWidget* widget = widgetOf (controls[i]);
		ASSERT_NE (widget, nullptr);
		GtkRequisition minimum;
		gtk_widget_get_preferred_size (widget, &minimum, nullptr);
		Rect box = boxOf (widget);
		const Rect& place = kControls[i].place;
		// The width may exceed both the minimum and the place, but the height must be exactly the
		// larger of the two: a place 26 high with a minimum of 34 gives 34, and with a minimum of
		// 20 it stays 26.
		EXPECT_GE (box.getWidth (), std::max (minimum.width, place.getWidth ()));
		EXPECT_EQ (box.getHeight (), std::max (minimum.height, place.getHeight ()));
		// Compares the doubled centres, so a difference of 1 is half a pixel, as an odd surplus
		// leaves. A widget 33 high on the place 140 to 166 may lie at 136 to 169: the sums are 305
		// and 306.
		EXPECT_LE (std::abs ((box.top + box.bottom) - (place.top + place.bottom)), 1) << "centred on its place";
	}
	Rect track = trough (controls[0]);
	EXPECT_GT (track.getHeight (), 0) << "the slider shows its trough";
}

TEST_F (NativeControlsTest, ARealDragOnTheSliderMovesItInsideOneEdit)
{
	IStandardControl* slider = controls[0];
	Rect track = trough (slider);
	ASSERT_GT (track.getWidth (), 40);
	int32_t middle = (track.top + track.bottom) / 2;
	// The drag runs from a quarter to three quarters of the trough at mid height, which is where
	// the expected end position near 0.75 comes from.
	Point from = screenOf (track.left + track.getWidth () / 4, middle);
	Point to = screenOf (track.left + track.getWidth () * 3 / 4, middle);

	moveTo (from.x, from.y);
	button (1, true);
	// The press alone has to open the edit, before the pointer moves. Waiting here also keeps the
	// motion from starting ahead of it.
	ASSERT_TRUE (waitUntil ([&] { return log->count ("begin") == 1; }));
	// Moves in four equal steps so that the slider sees motion on the way rather than one jump.
	// From x 100 to 300 the stops would be 150, 200, 250 and 300.
	for (int32_t step = 1; step <= 4; step++)
		moveTo (from.x + (to.x - from.x) * step / 4, from.y);
	// The button is held until a position past 0.6 has reached the listener, so the drag is known
	// to have been followed before it ends.
	ASSERT_TRUE (waitUntil ([&] { return !log->positions.empty () && log->positions.back () > 0.6; }));
	button (1, false);
	ASSERT_TRUE (waitUntil ([&] { return log->done (); }));

	EXPECT_EQ (log->count ("begin"), 1);
	EXPECT_EQ (log->count ("end"), 1);
	EXPECT_EQ (log->lines.front (), "begin");
	// The tolerance is wide because the pointer's share of the trough is not exactly the slider's
	// value: the knob takes up part of the length. The widget and the control, compared next, must
	// agree almost exactly.
	EXPECT_NEAR (slider->getState ().position, 0.75, 0.1);
	EXPECT_NEAR (gtk_range_get_value (GTK_RANGE (widgetOf (slider))), slider->getState ().position, 1e-9);
}

TEST_F (NativeControlsTest, WidgetsFollowTheControlsStateAndLeaveWithTheirViews)
{
	StandardControlState state = controls[0]->getState ();
	state.position = 0.3;
	state.text = String ("-12.0 dB");
	controls[0]->setState (state);
	// Read without waiting, so setState () has to update the widget before it returns.
	EXPECT_NEAR (gtk_range_get_value (GTK_RANGE (widgetOf (controls[0]))), 0.3, 1e-9);
	state = controls[1]->getState ();
	state.position = 1;
	state.enabled = false;
	controls[1]->setState (state);
	GtkWidget* check = widgetOf (controls[1]);
	EXPECT_TRUE (gtk_toggle_button_get_active (GTK_TOGGLE_BUTTON (check)));
	EXPECT_FALSE (gtk_widget_get_sensitive (check));
	EXPECT_TRUE (log->lines.empty ()) << "state set by the owner is no user edit";

	// A view that moves takes its widget along, one that leaves what holds it
	// hides it, and one taken out takes it away.
	IView* buttonView = controls[4]->getControlView ();
	// Kept from here on because widgetOf () searches by place and cannot find the widget while it
	// is hidden. The pointer also serves to show below that the same widget comes back.
	GtkWidget* button = widgetOf (controls[4]);
	buttonView->setSize (Rect (200, 200, 320, 228), true);
	EXPECT_TRUE (waitUntil ([&] { return widgetOf (controls[4]) != nullptr; }));
	// From x 450 on the view lies wholly past the root's right edge at 400, so its widget must be
	// unmapped.
	buttonView->setSize (Rect (450, 200, 570, 228), true);
	EXPECT_TRUE (waitUntil ([&] { return !gtk_widget_get_mapped (button); }));
	buttonView->setSize (Rect (200, 200, 320, 228), true);
	EXPECT_TRUE (waitUntil ([&] { return gtk_widget_get_mapped (button) && widgetOf (controls[4]) == button; }));
	// The overlay's children are counted just before and after the removal. The list returned by
	// GTK belongs to the caller and is freed, while the widgets in it stay the container's.
	GList* before = gtk_container_get_children (GTK_CONTAINER (window->getNativeOverlay ()));
	guint count = g_list_length (before);
	g_list_free (before);
	GuiEvent removed;
	removed.eventClass = GuiEvent::kView;
	removed.subCode = GuiEvent::kRemoved;
	// The test delivers the removed event itself, ahead of taking the view out of the root.
	// Neither buttonView nor its control is used after that.
	queryAs<IUserControlViewDriver> (buttonView)->injectEvent (removed);
	root->removeChildView (buttonView);
	GList* after = gtk_container_get_children (GTK_CONTAINER (window->getNativeOverlay ()));
	EXPECT_EQ (g_list_length (after), count - 1);
	g_list_free (after);
}

/** How many pixels of the rectangle (window units, scale 1) differ between
    the two pictures: what the screen shows of native widgets over the
    views, which the render leaves out. */
int32_t differingPixels (const GraphicsImagePort& screen, const GraphicsImagePort& render, const Rect& area)
{
	int32_t count = 0;
	// Right and bottom are exclusive, so rectangles that share an edge count no pixel twice.
	for (int32_t y = area.top; y < area.bottom; y++)
		for (int32_t x = area.left; x < area.right; x++)
		{
			Colour a = screen.getPixel (x, y);
			Colour b = render.getPixel (x, y);
			// The comparison binds weaker than the sums, so each pixel adds 1 or 0. Channel
			// differences of 10, 5 and 5 make 20 and do not count; 21 does. Small deviations
			// between screen and render are thereby ignored.
			count += std::abs (a.red - b.red) + std::abs (a.green - b.green) + std::abs (a.blue - b.blue) > 20;
		}
	return count;
}

TEST_F (NativeControlsTest, AWidgetPartlyOutsideWhatHoldsItShowsClippedToIt)
{
	// A panel holding a button that reaches past its right edge and its
	// foot, as a part that scrolls cuts the controls at its edges.
	IView* holder = ViewClasses::create (ViewClasses::kPlainView);
	holder->setSize (Rect (240, 60, 380, 120), false);
	root->addChildView (holder);
	// This place is relative to the holder at (240, 60), which puts the button at (300, 90, 440,
	// 124) in the window.
	IView* buttonView = StandardControls::create (StandardControlState::kButton, Rect (60, 30, 200, 64));
	ASSERT_NE (buttonView, nullptr);
	StandardControlState state;
	state.title = String ("Clipped");
	StandardControls::find (buttonView)->setState (state);
	holder->addChildView (buttonView);
	GuiEvent attached;
	attached.eventClass = GuiEvent::kView;
	attached.subCode = GuiEvent::kAttached;
	// The fixture's controls were in the root before it was given to the window. This one joins a
	// tree already shown, and the test hands it the attached event itself.
	queryAs<IUserControlViewDriver> (buttonView)->injectEvent (attached);
	window->invalidate (Rect (0, 0, 400, 300));
	EXPECT_TRUE (waitUntil ([&] { return window->getNativePlacements ().size () == std::size (kControls) + 1; }))
		<< "the cut button is shown";
	std::filesystem::path folder = std::filesystem::path (testing::TempDir ()) / "clipped";
	std::filesystem::create_directories (folder);
	std::string shotPath = (folder / "screen.png").string ();
	std::string renderPath = (folder / "render.png").string ();
	// The render holds the views without their native widgets, so it is the picture the screen
	// would show if no widget were there. Differences from it mark the widget's pixels.
	ASSERT_TRUE (ViewRendering::writePng (root, 400, 300, 1, renderPath.c_str ()));
	AutoPtr<GraphicsImagePort> render = GraphicsImagePort::readPng (renderPath.c_str ());
	ASSERT_TRUE (render);
	// The button lies at (300, 90, 440, 124) in the window, the panel ends at
	// x 380 and y 120: the part inside shows, nothing of it outside. The
	// screen is read again until the widget is drawn there.
	int32_t inside = 0, right = -1, below = -1;
	// The result is not checked here; the expectations below judge the last measurement taken.
	waitUntil ([&] {
		Point at = origin ();
		GdkPixbuf* shot = gdk_pixbuf_get_from_window (gdk_get_default_root_window (), at.x, at.y, 400, 300);
		if (!shot || !gdk_pixbuf_save (shot, shotPath.c_str (), "png", nullptr, nullptr))
			return false;
		g_object_unref (shot);
		AutoPtr<GraphicsImagePort> screen = GraphicsImagePort::readPng (shotPath.c_str ());
		if (!screen)
			return false;
		// The first area is the 80 by 30 part the panel leaves visible. The next two are strips
		// just past the panel's right edge and foot, a little larger than the cut-off button, to
		// catch a widget that outgrew its place.
		inside = differingPixels (*screen, *render, Rect (300, 90, 380, 120));
		right = differingPixels (*screen, *render, Rect (380, 86, 400, 128));
		below = differingPixels (*screen, *render, Rect (296, 120, 380, 128));
		return inside > 100;
	});
	EXPECT_GT (inside, 100) << "the part inside shows";
	EXPECT_EQ (right, 0) << "nothing right of the panel";
	EXPECT_EQ (below, 0) << "nothing below the panel";

	// The pointer reaches it where it shows only.
	StandardControls::find (buttonView)->setListener (log);
	log->lines.clear ();
	// The first two points lie within the button's full rectangle but outside the panel: x 392 is
	// past 380, and y 122 is past 120. The third is on the visible part. A single bracket in the
	// log therefore shows that the first two clicks did not reach it.
	clickAt (392, 105);
	clickAt (340, 122);
	clickAt (340, 105);
	EXPECT_TRUE (waitUntil ([&] { return log->done (); }));
	EXPECT_EQ (log->lines, (std::vector<std::string> {"begin", "push", "end"}));

	// Inside it whole, it is placed whole; outside it wholly, it goes.
	buttonView->setSize (Rect (10, 10, 130, 44), true);
	// With the holder's offset of (240, 60) the new place is (250, 70, 370, 104), wholly inside
	// the panel.
	EXPECT_TRUE (waitUntil ([&] {
		auto placements = window->getNativePlacements ();
		return std::any_of (placements.begin (), placements.end (), [] (const DesktopWindow::NativePlacement& widget) {
			return widget.place == Rect (250, 70, 370, 104);
		});
	}));
	// The left edge is now at 240 + 150 = 390, past the panel's edge at 380, so the count of
	// placements falls back to the fixture's controls.
	buttonView->setSize (Rect (150, 10, 270, 44), true);
	EXPECT_TRUE (waitUntil ([&] { return window->getNativePlacements ().size () == std::size (kControls); }));
}

// Relative luminance, from 0 for black to 1 for white. The channels are first taken back from the
// sRGB curve to linear light, since the weights apply to linear values.
double luminance (Colour colour)
{
	auto linear = [] (int channel) {
		double value = channel / 255.0;
		return value <= 0.04045 ? value / 12.92 : std::pow ((value + 0.055) / 1.055, 2.4);
	};
	return 0.2126 * linear (colour.red) + 0.7152 * linear (colour.green) + 0.0722 * linear (colour.blue);
}

TEST_F (NativeControlsTest, AnEnabledSlidersValueTextReadsAsBodyTextOnTheScreen)
{
	StandardControlState state = controls[0]->getState ();
	state.text = String ("-44.6 dB");
	state.position = 0.2;
	controls[0]->setState (state);
	waitUntil ([] { return !g_main_context_pending (nullptr); }, 300);
	// The value text right of the trough, on the window's white ground.
	Rect box = boxOf (widgetOf (controls[0]));
	// Starts 4 pixels past the trough so that the trough's own dark edge is not taken for text.
	Rect text (trough (controls[0]).right + 4, box.top, box.right, box.bottom);
	ASSERT_GT (text.getWidth (), 20);
	Point at = screenOf (text.left, text.top);
	GdkPixbuf* shot =
		gdk_pixbuf_get_from_window (gdk_get_default_root_window (), at.x, at.y, text.getWidth (), text.getHeight ());
	ASSERT_NE (shot, nullptr);
	// Glyph edges are blended with the ground and come out lighter, so the darkest pixel stands
	// for the text's colour. The search starts at white, which means an empty area yields a
	// contrast of 1 and fails.
	double darkest = 1;
	const guchar* pixels = gdk_pixbuf_get_pixels (shot);
	for (int y = 0; y < gdk_pixbuf_get_height (shot); y++)
		for (int x = 0; x < gdk_pixbuf_get_width (shot); x++)
		{
			// Rows may be padded, so the offset goes by the rowstride, and the channel count
			// covers pictures with and without alpha.
			const guchar* pixel = pixels + y * gdk_pixbuf_get_rowstride (shot) + x * gdk_pixbuf_get_n_channels (shot);
			darkest = std::min (darkest, luminance (Colour {pixel[0], pixel[1], pixel[2], 255}));
		}
	g_object_unref (shot);
	// Against the white ground, as body text: 4.5:1 at least.
	double contrast = (1.0 + 0.05) / (darkest + 0.05);
	// For grey text on white the limit falls between two neighbouring values: 118 gives about 4.54
	// and passes, 119 gives about 4.48 and fails.
	EXPECT_GE (contrast, 4.5) << "the value text's darkest pixels";
}

/** A label outside our windows: its height follows GTK's font settings. */
int32_t settingsTextHeight ()
{
	GtkWidget* label = gtk_label_new ("Speaker Edit");
	// A new widget has a floating reference. Sinking it makes the reference this function's own,
	// so the unref below destroys the label, which never had a parent.
	g_object_ref_sink (label);
	gtk_widget_show (label);
	GtkRequisition size;
	gtk_widget_get_preferred_size (label, &size, nullptr);
	g_object_unref (label);
	return size.height;
}

TEST (NativeControlsFonts, LargeFontsInGtksSettingsKeepEachWidgetInsidePlacesOfTheProgramsSize)
{
	if (!hasDesktop ())
		GTEST_SKIP () << "no X display";
	// Places as high as the program gives its controls, as wide as their
	// texts need at the size the views draw text.
	const Placed placed[] = {
		{StandardControlState::kSlider, {20, 20, 340, 54}},    {StandardControlState::kCheckButton, {20, 60, 160, 94}},
		{StandardControlState::kComboBox, {180, 60, 340, 94}}, {StandardControlState::kEntry, {20, 100, 180, 134}},
		{StandardControlState::kButton, {200, 100, 340, 134}}, {StandardControlState::kList, {20, 140, 340, 260}},
	};
	// These settings belong to the whole process, so the values read here are put back at the end
	// of each case; otherwise the second case and later tests would start with enlarged text.
	GtkSettings* settings = gtk_settings_get_default ();
	gint dpi = 0;
	gchar* font = nullptr;
	g_object_get (settings, "gtk-xft-dpi", &dpi, "gtk-font-name", &font, nullptr);
	std::string normalFont = font ? font : "Sans 10";
	g_free (font);
	const struct
	{
		const char* name;
		std::function<void ()> enlarge;
	} cases[] = {
		{"a raised resolution",
	     [&] { g_object_set (settings, "gtk-xft-dpi", (dpi > 0 ? dpi : 96 * 1024) * 3 / 2, nullptr); }},
		{"a larger font", [&] { g_object_set (settings, "gtk-font-name", "Sans 15", nullptr); }},
	};
	for (const auto& entry : cases)
	{
		SCOPED_TRACE (entry.name);
		AutoPtr<DesktopWindow> window (DesktopWindow::create (String ("Fonts"), 360, 280));
		AutoPtr<IView> root (ViewClasses::create (ViewClasses::kPlainView));
		root->setSize (Rect (0, 0, 360, 280), false);
		for (const Placed& control : placed)
		{
			IView* view = StandardControls::create (control.kind, control.place);
			ASSERT_NE (view, nullptr);
			StandardControlState state;
			state.title = String ("Speaker Edit");
			state.text = String ("-12.0 dB");
			state.items = {String ("Analog"), String ("Digital")};
			state.selected = 0;
			state.columns = {String ("Name"), String ("Speaker")};
			state.rows = {StandardListRow {{String ("ZeltJ5"), String ("SIM-0001")}}};
			StandardControls::find (view)->setState (state);
			root->addChildView (view);
		}
		window->setFrame (Rect (0, 0, 360, 280));
		window->setRootView (root);
		window->show ();
		ASSERT_TRUE (waitUntil ([&] { return window->getNativePlacements ().size () == std::size (placed); }));

		int32_t normalHeight = settingsTextHeight ();
		// Enlarges the text while the window is already shown, so widgets that were laid out at
		// the normal size have to adapt. The normal height must be measured before this.
		entry.enlarge ();
		// Demands clear growth, so the test cannot pass on a setting that had no effect. With a
		// normal height of 17 the limit is 17 * 5 / 4 = 21, and the label must reach 22.
		EXPECT_TRUE (waitUntil ([&] { return settingsTextHeight () > normalHeight * 5 / 4; }))
			<< "the setting enlarges GTK's text";
		waitUntil ([] { return !g_main_context_pending (nullptr); }, 200);
		auto inside = [] (const Rect& inner, const Rect& outer) {
			return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
			       inner.bottom <= outer.bottom;
		};
		auto text = [] (const Rect& rect) {
			return "(" + std::to_string (rect.left) + ", " + std::to_string (rect.top) + ", " +
			       std::to_string (rect.right) + ", " + std::to_string (rect.bottom) + ")";
		};
		std::string outside;
		EXPECT_TRUE (waitUntil ([&] {
			// Cleared on each try, so a failure message lists the widgets still outside at the
			// last one, with the area they got and the place they were meant to keep.
			outside.clear ();
			for (const DesktopWindow::NativePlacement& widget : window->getNativePlacements ())
				if (!inside (widget.allocation, widget.place) || !inside (widget.allocation, Rect (0, 0, 360, 280)))
					outside += " " + text (widget.allocation) + " for " + text (widget.place);
			return outside.empty ();
		})) << "widgets past their places:"
			<< outside;
		// From enlarging the text to this line the checks are EXPECTs, which do not return early.
		// An ASSERT between them could leave the settings enlarged.
		g_object_set (settings, "gtk-xft-dpi", dpi, "gtk-font-name", normalFont.c_str (), nullptr);
		window->close ();
		waitUntil ([] { return !g_main_context_pending (nullptr); }, 200);
	}
}

} // namespace

TEST_F (NativeControlsTest, AShortcutRunsItsCommandWhileAnEntryHasTheFocus)
{
	ProbeShortcut shortcut;
	CommandRecorder& recorder = *shortcut.recorder;
	IStandardControl* entry = controls[3];
	GtkWidget* widget = widgetOf (entry);
	const Rect& place = entry->getControlView ()->getSize ();
	clickAt ((place.left + place.right) / 2, (place.top + place.bottom) / 2);
	ASSERT_TRUE (waitUntil ([&] { return gtk_widget_has_focus (widget); }));
	tap ("k", {"Control_L"});
	EXPECT_TRUE (waitUntil ([&] { return recorder.calls.size () >= 2; }));
	// The command is first asked whether it can run and then performed, once each, though the
	// entry has the keyboard focus.
	EXPECT_EQ (recorder.calls, (std::vector<std::string> {"check Edit/Probe", "perform Edit/Probe"}));
	// Keys that are no shortcut go on to the entry.
	tap ("End");
	tap ("x");
	EXPECT_TRUE (waitUntil ([&] { return std::string (gtk_entry_get_text (GTK_ENTRY (widget))) == "textx"; }));
	// The count still stands at two after End and x, so neither key was passed to the command.
	EXPECT_EQ (recorder.calls.size (), 2u);
}

TEST_F (NativeControlsTest, AShortcutRunsItsCommandAfterTheFocusedControlWentAway)
{
	ProbeShortcut shortcut;
	CommandRecorder& recorder = *shortcut.recorder;
	auto* native = GTK_WINDOW (window->getNativeWindow ());
	struct Case
	{
		const char* name;
		size_t control;
		Point click;
		std::function<void (IView* view)> away;
	};
	// The second case takes the entry's view off the window, so each case has a control of its own
	// and none is used again after it went away.
	const Case cases[] = {
		{"the button's view placed nowhere (its widget hidden)",
	     4,
	     {80, 194},
	     [] (IView* view) { view->setSize (Rect (), true); }},
		{"the entry's view taken off the window (its widget gone)",
	     3,
	     {200, 153},
	     [this] (IView* view) { root->removeChildView (view); }},
	};
	for (const Case& entry : cases)
	{
		SCOPED_TRACE (entry.name);
		recorder.calls.clear ();
		GtkWidget* widget = widgetOf (controls[entry.control]);
		ASSERT_NE (widget, nullptr);
		clickAt (entry.click.x, entry.click.y);
		ASSERT_TRUE (waitUntil ([&] { return gtk_widget_has_focus (widget) == TRUE; }));
		entry.away (controls[entry.control]->getControlView ());
		// Asks the window for its focus instead of looking at the old widget, which may no longer
		// exist. Either no focus or a hidden focus widget will do, as the shortcut has to work in
		// both situations.
		ASSERT_TRUE (waitUntil ([&] {
			GtkWidget* focus = gtk_window_get_focus (native);
			return !focus || !gtk_widget_is_visible (focus);
		}));
		tap ("k", {"Control_L"});
		EXPECT_TRUE (waitUntil ([&] { return recorder.calls.size () >= 2; }));
		EXPECT_EQ (recorder.calls, (std::vector<std::string> {"check Edit/Probe", "perform Edit/Probe"}));
	}
}

TEST_F (NativeControlsTest, ALabelsTextReachesAssistiveTechnologyAndFollowsItsState)
{
	IView* view = StandardControls::create (StandardControlState::kLabel, Rect (240, 60, 390, 90));
	ASSERT_NE (view, nullptr);
	IStandardControl* label = StandardControls::find (view);
	StandardControlState state;
	state.title = String ("Zelt Control 1.5");
	state.heading = true;
	label->setState (state);
	root->addChildView (view);
	GuiEvent attached;
	attached.eventClass = GuiEvent::kView;
	attached.subCode = GuiEvent::kAttached;
	queryAs<IUserControlViewDriver> (view)->injectEvent (attached);
	GtkWidget* widget = nullptr;
	ASSERT_TRUE (waitUntil ([&] {
		widget = widgetOf (label);
		return widget && gtk_widget_get_mapped (widget);
	}));
	ASSERT_TRUE (GTK_IS_LABEL (widget));
	AtkObject* accessible = gtk_widget_get_accessible (widget);
	EXPECT_EQ (atk_object_get_role (accessible), ATK_ROLE_LABEL);
	EXPECT_STREQ (atk_object_get_name (accessible), "Zelt Control 1.5");
	// The window's accessible holds it, as a reader walks the tree.
	std::function<bool (AtkObject*, int)> holds = [&] (AtkObject* node, int depth) {
		if (node == accessible)
			return true;
		bool found = false;
		for (int i = 0; depth < 20 && !found && i < atk_object_get_n_accessible_children (node); i++)
		{
			AtkObject* child = atk_object_ref_accessible_child (node, i);
			found = child && holds (child, depth + 1);
			if (child)
				g_object_unref (child);
		}
		return found;
	};
	EXPECT_TRUE (holds (gtk_widget_get_accessible (static_cast<GtkWidget*> (window->getNativeWindow ())), 0));
	EXPECT_TRUE (gtk_label_get_attributes (GTK_LABEL (widget)) != nullptr) << "a heading is larger and bold";

	state.title = String ("Zelt Control 1.6");
	state.heading = false;
	label->setState (state);
	// The accessible object obtained earlier is asked again, so the new title must reach the one a
	// reader may already hold.
	EXPECT_STREQ (atk_object_get_name (accessible), "Zelt Control 1.6");
	EXPECT_EQ (gtk_label_get_attributes (GTK_LABEL (widget)), nullptr) << "a plain label keeps the overlay's font";
	view->setSize (Rect (), true);
	EXPECT_TRUE (waitUntil ([&] { return !gtk_widget_is_visible (widget); })) << "placed nowhere, it is hidden";
}
