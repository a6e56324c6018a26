// What the X server shows of a window agrees with the program's own render
// of the same root view, at scale 1 and 2; frames set and kept stay on the
// monitor; a window manager's close asks the window's close handler.

#include "DesktopSupport.h"

#include "platform/gui/GraphicsImagePort.h"
#include "platform/gui/WindowManager.h"
#include "storage/Attributes.h"
#include "storage/Settings.h"

#include "core/values/Variant.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xlib.h>

#include <filesystem>

using namespace DesktopTest;

namespace {

/** The root window's pixels of the rectangle, through GDK, as a PNG file. */
bool screenshot (const Rect& pixels, const std::string& path)
{
	// The rectangle counts GDK units, so at window scale 2 the pixbuf comes out twice as wide and
	// high as the rectangle asked for.
	GdkPixbuf* shot = gdk_pixbuf_get_from_window (gdk_get_default_root_window (), pixels.left, pixels.top,
	                                              pixels.getWidth (), pixels.getHeight ());
	// GDK answers null when it cannot take the picture, and then no file is written.
	if (!shot)
		return false;
	bool saved = gdk_pixbuf_save (shot, path.c_str (), "png", nullptr, nullptr);
	// The pixbuf belongs to the caller, so it is released whether or not the save succeeded.
	g_object_unref (shot);
	return saved;
}

// Adds to the window fixture a comparison of two pictures of the same root view: one grabbed from
// the X server and one rendered by the program. Both go through PNG files and are read back the
// same way, so a difference lies in the painting and not in the reading.
class DesktopPictures: public WindowFixture
{
protected:
	void TearDown () override
	{
		// The window scale belongs to the display and outlives a test's window, so a test that
		// raised it would otherwise hand scale 2 to the next one. Without a desktop there is no
		// display to reset.
		if (hasDesktop ())
			gdk_x11_display_set_window_scale (gdk_display_get_default (), 1);
		WindowFixture::TearDown ();
	}

	/** Compares the screen and the render at probe points given in units. */
	void compareAt (int32_t scale, const std::string& name)
	{
		// The name goes into both file names, so the pictures of the two scales stand side by side
		// instead of overwriting each other.
		std::filesystem::path folder = std::filesystem::path (testing::TempDir ()) / "pictures";
		std::filesystem::create_directories (folder);
		std::string shotPath = (folder / (name + "-screen.png")).string ();
		std::string renderPath = (folder / (name + "-render.png")).string ();
		// GDK's root window counts units as well, and hands out device pixels.
		Point at = origin ();
		// A failed assertion in this helper ends the helper alone; the test that called it runs
		// on.
		ASSERT_TRUE (screenshot (Rect (at.x, at.y, at.x + 400, at.y + 300), shotPath));
		ASSERT_TRUE (ViewRendering::writePng (root, 400, 300, scale, renderPath.c_str ()));
		AutoPtr<GraphicsImagePort> shot = GraphicsImagePort::readPng (shotPath.c_str ());
		AutoPtr<GraphicsImagePort> render = GraphicsImagePort::readPng (renderPath.c_str ());
		ASSERT_TRUE (shot && render);
		// The sizes prove that both pictures hold device pixels: 400 units give 400 columns at
		// scale 1 and 800 at scale 2. The probes below rely on this.
		EXPECT_EQ (shot->getWidth (), 400 * scale);
		EXPECT_EQ (render->getWidth (), 400 * scale);
		const Colour white {255, 255, 255, 255};
		struct Probe
		{
			Point where; ///< units
			Colour expected;
		};
		// The right edge is exclusive: the column right - 1 still has the fill, the column right
		// is white again. The fill is read at the time of the call, so a test may change it
		// between two comparisons.
		const Probe probes[] = {
			{{10, 10}, white},                              // the root, outside the control
			{{60, 50}, control->fill},                      // inside the control
			{{kControlRect.left, 100}, control->fill},      // its first column
			{{kControlRect.left - 1, 100}, white},          // just left of it
			{{kControlRect.right - 1, 189}, control->fill}, // its last pixel
			{{kControlRect.right, 189}, white},
		};
		for (const Probe& probe : probes)
			for (int32_t dx = 0; dx < scale; dx++)
			{
				// Each unit covers scale device columns, and all of them are probed, in the unit's
				// last device row. At scale 2 the probe at unit 10, 10 reads the pixels 20,21 and
				// 21,21, so an edge that is off by half a unit shows up.
				int32_t x = probe.where.x * scale + dx;
				int32_t y = probe.where.y * scale + scale - 1;
				SCOPED_TRACE (testing::Message () << name << " at " << x << "," << y);
				EXPECT_EQ (shot->getPixel (x, y), probe.expected);
				EXPECT_EQ (render->getPixel (x, y), probe.expected);
			}
		std::printf ("pictures: %s and %s\n", shotPath.c_str (), renderPath.c_str ());
	}
};

TEST_F (DesktopPictures, TheScreenShowsWhatTheRootViewRendersAtScaleOneAndTwo)
{
	compareAt (1, "scale1");

	control->clear ();
	control->fill = Colour {30, 90, 220, 255};
	gdk_x11_display_set_window_scale (gdk_display_get_default (), 2);
	// The new scale arrives through the main loop. The wait asks for both the notice to the
	// control and a draw into a port of scale 2, as either could come without the other.
	ASSERT_TRUE (waitUntil ([&] { return control->saw ("scale 2") && control->lastPortScale == 2.f; }));
	EXPECT_EQ (window->getContentScaleFactor (), 2.f);
	AutoPtr<IWindow> viewWindow = queryAs<IWindow> (controlView->getWindow ());
	ASSERT_TRUE (viewWindow);
	EXPECT_EQ (viewWindow->getContentScaleFactor (), 2.f);
	controlView->invalidate (Rect (0, 0, 200, 150));
	// The screen may be grabbed only after the control has drawn again at the new scale, so the
	// count has to rise first.
	int32_t before = control->draws;
	ASSERT_TRUE (waitUntil ([&] { return control->draws > before; }));
	compareAt (2, "scale2");
}

TEST_F (DesktopPictures, AnInvalidatedAreaIsRepaintedAndAbsurdFramesComeBackOntoTheMonitor)
{
	control->fill = Colour {10, 200, 10, 255};
	int32_t before = control->draws;
	controlView->invalidate (Rect (5, 5, 20, 20));
	ASSERT_TRUE (waitUntil ([&] { return control->draws > before; }));

	GdkRectangle screen {0, 0, 0, 0};
	// Only the width and height of the work area enter the expected frames below, which take it to
	// begin at 0, 0.
	gdk_monitor_get_workarea (gdk_display_get_primary_monitor (gdk_display_get_default ()), &screen);
	struct Case
	{
		const char* name;
		Rect asked;
		Rect expected;
	};
	// A frame is first cut to the work area's size and then moved inside it. On a work area 768
	// high, the far off-screen frame keeps its 400 x 300, its left rises to 0 and its top becomes
	// 768 - 300 = 468. The last case must stay last: it restores the size the control needs for
	// the repaint after the loop.
	const Case cases[] = {
		{"1 x 1", Rect (0, 0, 1, 1), Rect (0, 0, 1, 1)},
		{"32767 x 32767", Rect (0, 0, 32767, 32767), Rect (0, 0, screen.width, screen.height)},
		{"far off-screen", Rect (-5000, 90000, -4600, 90300), Rect (0, screen.height - 300, 400, screen.height)},
		{"back", Rect (0, 0, 400, 300), Rect (0, 0, 400, 300)},
	};
	for (const Case& entry : cases)
	{
		SCOPED_TRACE (entry.name);
		window->setFrame (entry.asked);
		// The root view fills the window from 0, 0, so its size is the expected frame without its
		// position. It follows through the main loop, hence the wait.
		Rect size (0, 0, entry.expected.getWidth (), entry.expected.getHeight ());
		EXPECT_TRUE (waitUntil ([&] { return root->getSize () == size; }));
		EXPECT_EQ (window->getFrame (), entry.expected);
	}
	// After the extreme sizes an invalidation must still lead to a draw.
	before = control->draws;
	controlView->invalidate (Rect (0, 0, 200, 150));
	EXPECT_TRUE (waitUntil ([&] { return control->draws > before; }));
}

} // namespace

namespace {

TEST_F (DesktopPictures, WindowStatesAreKeptAndAbsurdOnesComeBackOntoTheMonitor)
{
	GdkRectangle screen {0, 0, 0, 0};
	gdk_monitor_get_workarea (gdk_display_get_primary_monitor (gdk_display_get_default ()), &screen);
	// The state name becomes the prefix of the stored keys, as in "Main.left" and "Main.width"
	// below.
	window->setStateName (String ("Main"));
	window->setFrame (Rect (100, 80, 500, 380));
	ASSERT_TRUE (waitUntil ([&] { return window->getFrame () == Rect (100, 80, 500, 380); }));
	Settings settings;
	// Stored once, while the window has the known frame; the cases start from copies of these
	// settings.
	GetWindowManager ()->storeWindowStates (settings);

	struct Case
	{
		const char* name;
		std::vector<std::pair<const char*, int64_t>> stored;
		Rect expected;
	};
	// Keys a case does not list keep their stored values, so the off-screen case still has the
	// size 400 x 300. Its top of 5000000000 does not fit 32 bits and must still end at the lower
	// edge. In the last case the width is cut to the screen's, which moves left from 10 to 0, and
	// the height -7 becomes 1, so bottom is 10 + 1 = 11.
	const Case cases[] = {
		{"as stored", {}, Rect (100, 80, 500, 380)},
		{"off-screen",
	     {{"Main.left", -90000}, {"Main.top", 5000000000}},
	     Rect (0, screen.height - 300, 400, screen.height)},
		{"absurd size",
	     {{"Main.left", 10}, {"Main.top", 10}, {"Main.width", 99999999}, {"Main.height", -7}},
	     Rect (0, 10, screen.width, 11)},
	};
	for (const Case& entry : cases)
	{
		SCOPED_TRACE (entry.name);
		// Moves the window away first, so that the expected frame can come only from the restore
		// and not be left over from before.
		window->setFrame (Rect (0, 0, 300, 200));
		ASSERT_TRUE (waitUntil ([&] { return window->getFrame () == Rect (0, 0, 300, 200); }));
		// A fresh copy for each case keeps one case's absurd values out of the next.
		Settings changed;
		changed.copySections (settings);
		for (auto [key, value] : entry.stored)
			changed.getAttributes (String ("WindowStates")).setAttribute (CString (key), Variant (value));
		GetWindowManager ()->restoreWindowStates (changed);
		EXPECT_TRUE (waitUntil ([&] { return window->getFrame () == entry.expected; }));
		// Repeats the condition of the wait so that a failure prints the frame the window really
		// has.
		EXPECT_EQ (window->getFrame (), entry.expected);
	}
}

} // namespace

namespace {

/** What a window manager sends when the user closes a window. */
void sendDeleteWindow (GtkWidget* toplevel)
{
	// A connection of its own makes the message come from another client, as a window manager's
	// does.
	Display* other = XOpenDisplay (nullptr);
	ASSERT_NE (other, nullptr);
	XEvent event {};
	event.xclient.type = ClientMessage;
	event.xclient.window = GDK_WINDOW_XID (gtk_widget_get_window (toplevel));
	// Atoms are the same for all clients of a server, so the values interned here mean the same to
	// the program's own connection.
	event.xclient.message_type = XInternAtom (other, "WM_PROTOCOLS", False);
	// Format 32 makes the server read the data as longs: the protocol first, then the time stamp.
	event.xclient.format = 32;
	event.xclient.data.l[0] = long (XInternAtom (other, "WM_DELETE_WINDOW", False));
	event.xclient.data.l[1] = CurrentTime;
	// With an empty event mask the event goes to the client that created the window. Closing the
	// connection flushes it, so no separate flush is needed.
	XSendEvent (other, event.xclient.window, False, NoEventMask, &event);
	XCloseDisplay (other);
}

TEST_F (DesktopPictures, AWindowManagersCloseAsksTheCloseHandler)
{
	int32_t asked = 0;
	bool answer = false;
	// The handler reads the answer by reference at each call, so the test can refuse the first
	// request and grant the second without setting another handler.
	window->setCloseHandler ([&] {
		asked++;
		return answer;
	});
	auto* toplevel = static_cast<GtkWidget*> (window->getNativeWindow ());
	sendDeleteWindow (toplevel);
	ASSERT_TRUE (waitUntil ([&] { return asked == 1; }));
	// A handler that answers false keeps the window open.
	EXPECT_TRUE (window->isVisible ());

	answer = true;
	sendDeleteWindow (toplevel);
	ASSERT_TRUE (waitUntil ([&] { return asked == 2; }));
	// Once granted, the close takes away the native window and the root view's entry, while the
	// window object itself is still held by the test and can be asked.
	EXPECT_EQ (window->getNativeWindow (), nullptr);
	EXPECT_EQ (ViewClasses::getRootView (static_cast<IWindow*> (window.get ())), nullptr);
}

TEST_F (DesktopPictures, AViewsPaintStaysInsideItsRectangleWholeAndInPart)
{
	// The control fills well beyond its rectangle; the root's white must
	// show around it however much of the window is painted again.
	control->spill = 30;
	control->fill = Colour {240, 120, 0, 255};
	const Colour white {255, 255, 255, 255};
	// Points around the control's edges, each inside every area painted.
	const Point outside[] = {
		{kControlRect.left - 1, 45}, {kControlRect.right, 45}, {120, kControlRect.top - 1}, {120, kControlRect.bottom}};
	// Right and bottom are exclusive, so the last pixel inside is one less in both directions; the
	// outside points use right and bottom as they are.
	const Point inside[] = {{kControlRect.left, 45}, {kControlRect.right - 1, kControlRect.bottom - 1}};
	struct Case
	{
		const char* name;
		IView* view; ///< the view invalidated, null for a render of the whole root
		Rect area;   ///< in the view's coordinates
	};
	const Case cases[] = {
		{"the whole root rendered", nullptr, Rect ()},
		{"the whole window repainted", root, Rect (0, 0, 400, 300)},
		{"areas across its edges", root, Rect (kControlRect.left - 20, 20, kControlRect.right + 20, 60)},
		{"an area inside it", controlView, Rect (0, 0, 200, 150)},
	};
	std::filesystem::path folder = std::filesystem::path (testing::TempDir ()) / "pictures";
	std::filesystem::create_directories (folder);
	// One file serves all cases: each writes it anew and reads it back before the next begins.
	std::string path = (folder / "spill.png").string ();
	for (const Case& entry : cases)
	{
		SCOPED_TRACE (entry.name);
		if (entry.view)
		{
			int32_t before = control->draws;
			entry.view->invalidate (entry.area);
			// The first area of the edge case ends at y 60. This second one, 20 units to either
			// side of the bottom edge, brings the probes at the bottom into the damaged part too.
			if (entry.view == root)
				root->invalidate (Rect (kControlRect.left - 20, kControlRect.bottom - 20, kControlRect.right + 20,
				                        kControlRect.bottom + 20));
			ASSERT_TRUE (waitUntil ([&] { return control->draws > before; }));
			Point at = origin ();
			ASSERT_TRUE (screenshot (Rect (at.x, at.y, at.x + 400, at.y + 300), path));
		}
		else
			ASSERT_TRUE (ViewRendering::writePng (root, 400, 300, 1, path.c_str ()));
		// The window is at scale 1 here, so the points in units serve directly as pixel positions.
		AutoPtr<GraphicsImagePort> picture = GraphicsImagePort::readPng (path.c_str ());
		ASSERT_TRUE (picture);
		for (Point point : outside)
			EXPECT_EQ (picture->getPixel (point.x, point.y), white) << point.x << "," << point.y;
		for (Point point : inside)
			EXPECT_EQ (picture->getPixel (point.x, point.y), control->fill) << point.x << "," << point.y;
	}
}

} // namespace

namespace {

TEST_F (DesktopPictures, AFrameAsksOnlyTheViewsInsideItsDamagedAreasToDraw)
{
	// A witness in the far corner; the control lies between it and the
	// other damaged corner, inside the areas' extents but outside both.
	AutoPtr<RecordingControl> witness = addControl (Rect (380, 280, 400, 300));
	IView* witnessView = witness->view;
	// Lets the paints caused by adding the witness finish before the counts are taken; a late one
	// would otherwise be counted as an answer to the invalidations below.
	waitUntil ([] { return !g_main_context_pending (nullptr); }, 200);

	int32_t controlDraws = control->draws;
	int32_t witnessDraws = witness->draws;
	// This area and the witness's, at 380, 280 to 400, 300, together span the whole 400 x 300
	// window. A frame that went by that span would ask the control to draw as well.
	root->invalidate (Rect (0, 0, 10, 10));
	witnessView->invalidate (Rect (0, 0, 20, 20));
	ASSERT_TRUE (waitUntil ([&] { return witness->draws > witnessDraws; }));
	EXPECT_EQ (control->draws, controlDraws);

	// The counterpart: the control does draw for damage of its own, so the unchanged count above
	// does not come from a control that had stopped drawing.
	controlView->invalidate (Rect (0, 0, 5, 5));
	EXPECT_TRUE (waitUntil ([&] { return control->draws > controlDraws; }));
}

} // namespace

namespace {

TEST (DesktopWindowFirstSize, AWindowWithoutAFrameOpensInsideTheWorkAreaOfItsMonitor)
{
	// This test makes its own windows without the fixture, so it has to check for a display itself
	// before it asks GDK for a monitor.
	if (!hasDesktop ())
		GTEST_SKIP () << "no X display";
	GdkRectangle screen {0, 0, 0, 0};
	gdk_monitor_get_workarea (gdk_display_get_primary_monitor (gdk_display_get_default ()), &screen);
	struct Case
	{
		const char* name;
		Point asked;
		Point expected;
	};
	// Each direction is limited by itself. On a work area of 1024 x 768 the first case asks for
	// 1324 x 968 and gets 1024 x 768; the second keeps its width of 400 and loses only height.
	const Case cases[] = {
		{"larger than the screen both ways", {screen.width + 300, screen.height + 200}, {screen.width, screen.height}},
		{"taller only", {400, screen.height * 2}, {400, screen.height}},
		{"smaller", {400, 300}, {400, 300}},
	};
	for (const Case& entry : cases)
	{
		SCOPED_TRACE (entry.name);
		// No frame is ever set here: the size given at creation is what has to be fitted when the
		// window is shown.
		AutoPtr<DesktopWindow> window (DesktopWindow::create (String ("First size"), entry.asked.x, entry.asked.y));
		AutoPtr<IView> root (ViewClasses::create (ViewClasses::kPlainView));
		window->setRootView (root);
		window->show ();
		Rect expected (0, 0, entry.expected.x, entry.expected.y);
		EXPECT_TRUE (waitUntil ([&] {
			Rect frame = window->getFrame ();
			// Only the frame's size is compared, as its position is left open; the root view must
			// have followed to the same size.
			return frame.getWidth () == expected.getWidth () && frame.getHeight () == expected.getHeight () &&
			       root->getSize () == expected;
		})) << "a frame of "
			<< window->getFrame ().getWidth () << " x " << window->getFrame ().getHeight ();
		window->close ();
		// Lets the events of the closed window run out before the next case opens another.
		waitUntil ([] { return !g_main_context_pending (nullptr); }, 200);
	}
}

} // namespace
