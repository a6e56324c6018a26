/*
 * Drives GTK windows with synthetic input and records what reaches the controls in them. Pointer
 * and key input goes through XTest to the X server, touches go into GDK's queue, and both come
 * back as events once the GTK loop runs, which is what waitUntil does. A RecordingControl receives
 * them and hands out handlers that append to the same log, so one list shows the order across
 * presses, drags and touches. WindowFixture builds the window, waits for its first draw and
 * empties the log before a test body starts. Separately, a log writer counts GLib warnings and a
 * test listener compares that count around each test.
 */
#include "DesktopSupport.h"

#include "platform/gui/DragSession.h"
#include "platform/gui/DragTarget.h"
#include "platform/gui/GraphicsPort.h"
#include "platform/gui/Tooltip.h"
#include "platform/gui/Touch.h"
#include "platform/guiapi/ITouchHandler.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstring>

namespace DesktopTest {

namespace {

// This is GDK's own X connection, so the fake input is sent on the connection GTK reads from. It
// needs GDK's default display to be open and to be an X11 one.
Display* xDisplay ()
{
	return GDK_DISPLAY_XDISPLAY (gdk_display_get_default ());
}

std::string pointText (Point point)
{
	return std::to_string (point.x) + "," + std::to_string (point.y);
}

// Holds a counted reference to the control, so the log it writes to lives at least as long as the
// handler does.
class RecordingHandler final: public RefCounted,
							  public IMouseHandler
{
public:
	explicit RecordingHandler (RecordingControl* control)
	: control (AutoPtr<RecordingControl>::shared (control))
	{}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IMouseHandler> (this, iid, object);
	}
	int32_t retain () override { return RefCounted::retain (); }
	int32_t release () override { return RefCounted::release (); }

	uint32_t getFlags () const override { return 0; }
	void begin (const MouseEvent& event) override { control->log.push_back ("begin " + pointText (event.where)); }
	bool trigger (const MouseEvent& event, int32_t) override
	{
		control->log.push_back ("trigger " + pointText (event.where));
		return true;
	}
	bool onKeyEvent (const KeyEvent& event) override
	{
		// Masked to the modifier bits, so other bits in the field do not change the logged number.
		control->log.push_back ("keys " + std::to_string (event.modifiers & MouseEvent::kModifierMask));
		return true;
	}
	void finish (const MouseEvent& event, bool canceled) override
	{
		// The point belongs to the finish line alone: a cancelled press logs plain "cancel".
		control->log.push_back (canceled ? "cancel" : "finish " + pointText (event.where));
	}

private:
	AutoPtr<RecordingControl> control;
};

/** Notes each touch at its point, converted into the view's coordinates as
    the touch adapters convert it: "touch begin 10,20", "touch move",
    "touch end", "touch cancel". */
class RecordingTouchHandler final: public RefCounted,
								   public ITouchHandler
{
public:
	explicit RecordingTouchHandler (RecordingControl* control)
	: control (AutoPtr<RecordingControl>::shared (control))
	{}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, ITouchHandler> (this, iid, object);
	}
	int32_t retain () override { return RefCounted::retain (); }
	int32_t release () override { return RefCounted::release (); }

	void begin (const TouchEvent& event) override { note ("touch begin", event); }
	bool allowsOtherTouches () override { return false; }
	bool onTouchEvent (const TouchEvent& event) override
	{
		note (event.subCode == TouchEvent::kMove ? "touch move" : "touch other", event);
		return true;
	}
	void finish (const TouchEvent& event, bool canceled) override
	{
		note (canceled ? "touch cancel" : "touch end", event);
	}
	bool getRequestedGesture (uint32_t&, uint32_t&, int32_t) const override { return false; }
	bool onGesture (const GuiEvent&) override { return false; }

private:
	AutoPtr<RecordingControl> control;

	void note (const std::string& what, const TouchEvent& event)
	{
		TouchPoint point;
		// The event names its touch by id, and the point is looked up in the event's touch set.
		// Without a set, or with an id that is not in it, the line ends in "unknown" instead of a
		// point.
		if (!event.touches || !event.touches->findTouch (point, event.touchId))
		{
			control->log.push_back (what + " unknown");
			return;
		}
		control->view->convertPoint (point.where);
		control->log.push_back (what + " " + pointText (point.where));
	}
};

class RecordingDragHandler final: public RefCounted,
								  public IDragHandler
{
public:
	explicit RecordingDragHandler (RecordingControl* control)
	: control (AutoPtr<RecordingControl>::shared (control))
	{}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IDragHandler> (this, iid, object);
	}
	int32_t retain () override { return RefCounted::retain (); }
	int32_t release () override { return RefCounted::release (); }

	bool dragEnter (const DragEvent&) override
	{
		// Cleared on every enter, so a drag that leaves and comes back logs "drag over" once more.
		overNoted = false;
		return note ("drag enter");
	}
	/** Noted once after an enter: how many moves GTK merges varies. */
	bool dragOver (const DragEvent&) override
	{
		if (!overNoted)
			note ("drag over");
		overNoted = true;
		return true;
	}
	bool dragLeave (const DragEvent&) override { return note ("drag leave"); }
	bool drop (const DragEvent& event) override
	{
		// The operation can be null, and the drop is still logged then. The code set here is what
		// a test can look for as the drag's result.
		if (event.operation)
			event.operation->setResultCode (4);
		return note ("drop " + pointText (event.where));
	}
	bool afterDrop () override { return true; }
	bool hasSprite () override { return false; }
	bool isNull () override { return false; }
	bool isAvailable () override { return true; }
	void updateSprite (const DragEvent&) override {}

private:
	AutoPtr<RecordingControl> control;
	bool overNoted = false;

	// Answers true so that the callers can log and accept the drag in one statement.
	bool note (const std::string& line)
	{
		control->log.push_back (line);
		return true;
	}
};

} // namespace

namespace {

struct LoggedWarnings
{
	int32_t count = 0;
	std::string last;
};

// One tally for the process, shared by the log writer that raises it and the test listener that
// reads it.
LoggedWarnings& loggedWarnings ()
{
	static LoggedWarnings logged;
	return logged;
}

// Sees every structured GLib message, counts warnings and criticals, and passes all of them on to
// the default writer so they are still printed.
GLogWriterOutput countWarning (GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data)
{
	if (level & (G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL))
	{
		LoggedWarnings& logged = loggedWarnings ();
		logged.count++;
		logged.last.clear ();
		// A negative length marks a field as a null-terminated string. Fields with an explicit
		// length may hold binary data, so they are not read as text.
		for (gsize i = 0; i < count; i++)
			if (std::strcmp (fields[i].key, "MESSAGE") == 0 && fields[i].length < 0 && fields[i].value)
				logged.last = static_cast<const char*> (fields[i].value);
	}
	return g_log_writer_default (level, fields, count, data);
}

class WarningCheck final: public ::testing::EmptyTestEventListener
{
public:
	// The tally is read afresh here rather than reset, so a warning logged between two tests is
	// charged to neither.
	void OnTestStart (const ::testing::TestInfo&) override { before = loggedWarnings ().count; }
	void OnTestEnd (const ::testing::TestInfo&) override
	{
		const LoggedWarnings& logged = loggedWarnings ();
		// Test listeners get their end events in reverse order of being added, so this failure is
		// recorded before the default printer announces the test's result.
		EXPECT_EQ (logged.count, before) << "GLib, GDK or GTK warned: " << logged.last;
	}

private:
	int32_t before = 0;
};

} // namespace

void failTestsOnGtkWarnings ()
{
	// GLib accepts a writer function once per process, so this must not run a second time. The
	// listener appended next belongs to GoogleTest, which deletes it.
	g_log_set_writer_func (countWarning, nullptr, nullptr);
	::testing::UnitTest::GetInstance ()->listeners ().Append (new WarningCheck);
}

// Goes two levels down: the overlay's children that are GtkLayouts are the holders, and their
// children are the widgets. The pointers are borrowed and hold only while the window keeps its
// widgets; without an overlay the result is empty.
std::vector<void*> nativeWidgets (DesktopWindow& window)
{
	std::vector<void*> found;
	auto* overlay = static_cast<GtkWidget*> (window.getNativeOverlay ());
	if (!overlay)
		return found;
	// GTK hands back a new list of borrowed widgets, so the list is freed here and the widgets are
	// not.
	GList* holders = gtk_container_get_children (GTK_CONTAINER (overlay));
	for (GList* at = holders; at; at = at->next)
		if (GTK_IS_LAYOUT (at->data))
		{
			GList* inner = gtk_container_get_children (GTK_CONTAINER (at->data));
			for (GList* widget = inner; widget; widget = widget->next)
				found.push_back (widget->data);
			g_list_free (inner);
		}
	g_list_free (holders);
	return found;
}

bool hasDesktop ()
{
	return DesktopGui::isInstalled ();
}

bool waitUntil (const std::function<bool ()>& condition, int32_t milliseconds)
{
	bool expired = false;
	// The loop below blocks until some source is ready. This timer is what wakes it when no event
	// arrives, so a condition that stays false still ends the wait.
	guint timer = g_timeout_add (
		guint (milliseconds),
		[] (gpointer flag) -> gboolean {
			*static_cast<bool*> (flag) = true;
			return G_SOURCE_REMOVE;
		},
		&expired);
	while (!condition () && !expired)
		g_main_context_iteration (nullptr, TRUE);
	// A timer that fired has already removed itself, and removing it again would make GLib log a
	// critical message, which fails the test. One that has not fired must go, because it points at
	// a local variable.
	if (!expired)
		g_source_remove (timer);
	// Asked once more, so a condition met in the very iteration that timed out still counts. The
	// condition must therefore bear being called repeatedly.
	return condition ();
}

void moveTo (int32_t x, int32_t y)
{
	// Screen -1 means the one the pointer is on. The last argument is a delay in milliseconds, and
	// CurrentTime is 0, so the move happens at once. The flush sends the request without waiting
	// for a reply.
	XTestFakeMotionEvent (xDisplay (), -1, x, y, CurrentTime);
	XFlush (xDisplay ());
}

void button (uint32_t number, bool press, uint32_t delayMs)
{
	XTestFakeButtonEvent (xDisplay (), number, press, delayMs);
	XFlush (xDisplay ());
}

void key (const char* keysymName, bool press)
{
	// XTest wants a key code, so the name goes through a keysym to the code the current keyboard
	// map gives it.
	KeyCode code = XKeysymToKeycode (xDisplay (), XStringToKeysym (keysymName));
	XTestFakeKeyEvent (xDisplay (), code, press, CurrentTime);
	XFlush (xDisplay ());
}

void tap (const char* keysymName, const std::vector<const char*>& modifiers)
{
	for (const char* modifier : modifiers)
		key (modifier, true);
	key (keysymName, true);
	key (keysymName, false);
	// Modifiers come up in the reverse of the order they went down: with Control_L and Shift_L,
	// Shift_L is released first.
	for (auto it = modifiers.rbegin (); it != modifiers.rend (); ++it)
		key (*it, false);
}

void touch (int32_t type, uintptr_t sequence, Point inArea, void* area)
{
	auto* widget = static_cast<GtkWidget*> (area);
	GdkWindow* window = gtk_widget_get_window (widget);
	GdkEvent* event = gdk_event_new (GdkEventType (type));
	// Freeing the event drops a reference on its window, so the event needs one of its own.
	event->touch.window = GDK_WINDOW (g_object_ref (window));
	event->touch.send_event = TRUE;
	event->touch.time = GDK_CURRENT_TIME;
	// The number merely serves as an identity: begin, move and end of one finger must pass the
	// same one.
	event->touch.sequence = reinterpret_cast<GdkEventSequence*> (sequence);
	event->touch.x = inArea.x;
	event->touch.y = inArea.y;
	gint left = 0;
	gint top = 0;
	// An event carries root coordinates too: with the window at 100,50 and a touch at 10,20 they
	// are 110,70.
	gdk_window_get_origin (window, &left, &top);
	event->touch.x_root = left + inArea.x;
	event->touch.y_root = top + inArea.y;
	gdk_event_set_device (event, gdk_seat_get_pointer (gdk_display_get_default_seat (gdk_display_get_default ())));
	// GDK queues a copy, so the event made here is freed straight away. Nothing is delivered until
	// the loop runs.
	gdk_display_put_event (gdk_window_get_display (window), event);
	gdk_event_free (event);
}

// RecordingControl ------------------------------------------------------------

tresult RecordingControl::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<RefCounted, IUserControlCallback> (this, iid, object);
}

bool RecordingControl::onEvent (const GuiEvent& event)
{
	Point where = GuiEvent::pointOf (event.first);
	switch (event.eventClass)
	{
	case GuiEvent::kMouse:
	{
		static const char* names[] = {"down", "up", "enter", "move", "leave"};
		// Only presses and releases carry their point: sub-code 0 at 10,20 logs "down 10,20",
		// while 3 logs just "move". Codes past the table are not logged.
		if (event.subCode <= 4)
			log.push_back (std::string (names[event.subCode]) + (event.subCode <= 1 ? " " + pointText (where) : ""));
		if (event.subCode == MouseEvent::kDown && startsDrag)
		{
			AutoPtr<DragSession> session (new DragSession (static_cast<IUserControlCallback*> (this)));
			session->setDragImage (dragImage, dragBackground);
			// The line is added when run () returns, so it follows whatever this control logged
			// during the drag.
			log.push_back ("result " + std::to_string (session->run ()));
			return true;
		}
		// takesPresses decides about presses alone; the other mouse events are always accepted.
		return event.subCode != MouseEvent::kDown || takesPresses;
	}
	case GuiEvent::kWheel:
		log.push_back ("wheel " + std::to_string (event.subCode) + " " + pointText (where) +
		               (event.second ? " keys " + std::to_string (event.second) : ""));
		return true;
	case GuiEvent::kTooltip:
		// The event carries the tooltip object as an integer. The text is set at the begin and on
		// moves, but not at the end.
		if (AutoPtr<ITooltip> tooltip = queryAs<ITooltip> (reinterpret_cast<IUnknown*> (uintptr_t (event.first))))
		{
			if (event.subCode != 1)
				tooltip->setText (String ("Level -12 dB"));
			log.push_back (event.subCode == 0 ? "tooltip begin" : event.subCode == 1 ? "tooltip end" : "tooltip move");
		}
		return true;
	case GuiEvent::kContextMenu:
		log.push_back ("menu " + pointText (where));
		return takesPresses;
	case GuiEvent::kDisplayProperties:
	{
		float factor = 0;
		uint32_t bits = uint32_t (event.first);
		// The factor travels as the raw bits of a float in the low 32 bits: 0x40000000 is 2.0 and
		// logs "scale 2". The cast to int drops fractions, so 1.5 logs "scale 1".
		std::memcpy (&factor, &bits, sizeof (factor));
		log.push_back ("scale " + std::to_string (int (factor)));
		return true;
	}
	case GuiEvent::kView:
		if (event.subCode == GuiEvent::kDraw)
		{
			AutoPtr<IGraphicsPort> port =
				queryAs<IGraphicsPort> (reinterpret_cast<IUnknown*> (uintptr_t (event.first)));
			if (port && view)
			{
				const Rect& size = view->getSize ();
				// With a spill of 10, a view of 200 by 150 is filled from -10,-10 to 210,160,
				// which lets a test see whether drawing outside the view is cut off.
				port->fillRect (Rect (-spill, -spill, size.getWidth () + spill, size.getHeight () + spill),
				                Brush {0, fill});
				lastPortScale = port->getContentScale ();
			}
			// Draws are counted, not logged, because their number depends on the window system.
			// SetUp waits for the first one here.
			draws++;
		}
		return true;
	default:
		return false;
	}
}

IDragHandler* RecordingControl::createDragHandler (const DragEvent&)
{
	return takesDrops ? new RecordingDragHandler (this) : nullptr;
}

ITouchHandler* RecordingControl::createTouchHandler (const TouchEvent&)
{
	return makeHandler ? new RecordingTouchHandler (this) : nullptr;
}

IMouseHandler* RecordingControl::createMouseHandler (const MouseEvent&)
{
	// The judge is asked at most once per press, and not at all when neither option needs it. With
	// clickHandlerOnly a drag's start gets no handler; the "drag" or "click" line needs
	// askDragStart.
	bool dragStart = (askDragStart || clickHandlerOnly) && PressClassifier::isDragStart (view);
	if (askDragStart)
		log.push_back (dragStart ? "drag" : "click");
	if (askDoubleClick)
		log.push_back (PressClassifier::isDoubleClick (view) ? "double" : "single");
	return makeHandler && !(clickHandlerOnly && dragStart) ? new RecordingHandler (this) : nullptr;
}

std::vector<std::string> RecordingControl::lines (const std::vector<std::string>& prefixes) const
{
	std::vector<std::string> chosen;
	for (const std::string& line : log)
		if (prefixes.empty () || std::any_of (prefixes.begin (), prefixes.end (), [&] (const std::string& prefix) {
				// Matches from the start of the line: "drag" picks "drag enter" and "drag over",
				// but "enter" does not pick "drag enter".
				return line.compare (0, prefix.size (), prefix) == 0;
			}))
			chosen.push_back (line);
	return chosen;
}

bool RecordingControl::saw (const std::string& line) const
{
	return std::find (log.begin (), log.end (), line) != log.end ();
}

// WindowFixture ---------------------------------------------------------------

void WindowFixture::SetUp ()
{
	// Skipping leaves window, root and control null. GoogleTest leaves out the body but still
	// calls TearDown, which therefore checks for the window.
	if (!hasDesktop ())
		GTEST_SKIP () << "no X display";
	window = AutoPtr<DesktopWindow> (DesktopWindow::create (String ("Desktop test"), 400, 300));
	root = AutoPtr<IView> (ViewClasses::create (ViewClasses::kPlainView));
	root->setSize (Rect (0, 0, 400, 300), false);
	control = addControl (kControlRect);
	controlView = AutoPtr<IView>::shared (control->view);
	window->setFrame (Rect (0, 0, 400, 300));
	window->setRootView (root);
	window->show ();
	ASSERT_TRUE (waitUntil ([&] { return control->draws > 0; }));
	// Keys go where the pointer is: no window manager gives focus.
	moveTo (origin ().x + 5, origin ().y + 5);
	// Lets the events caused by showing the window and moving the pointer arrive first, so that
	// the clear below removes them from the log.
	waitUntil ([] { return !g_main_context_pending (nullptr); }, 200);
	control->clear ();
}

void WindowFixture::TearDown ()
{
	// Callbacks go before the window closes, so events sent while it comes down no longer reach
	// the recorders.
	for (AutoPtr<IView>& view : controlViews)
		queryAs<IUserControlView> (view)->setCallback (nullptr);
	if (window)
		window->close ();
	if (hasDesktop ())
		waitUntil ([] { return !g_main_context_pending (nullptr); }, 200);
}

AutoPtr<RecordingControl> WindowFixture::addControl (const Rect& place, IView* parent)
{
	AutoPtr<IView> view (ViewClasses::createUserControlView ());
	view->setSize (place, false);
	AutoPtr<RecordingControl> recording (new RecordingControl);
	// A plain pointer without a reference; it stays valid because controlViews holds the view
	// until the fixture is destroyed.
	recording->view = view;
	queryAs<IUserControlView> (view)->setCallback (recording);
	(parent ? parent : root.get ())->addChildView (view.get ());
	view->retain (); // the parent took one reference, the fixture keeps its own
	controlViews.push_back (view);
	return recording;
}

Point WindowFixture::origin () const
{
	auto* area = static_cast<GtkWidget*> (window->getNativeArea ());
	gint x = 0;
	gint y = 0;
	gdk_window_get_origin (gtk_widget_get_window (area), &x, &y);
	return Point {x, y};
}

Point WindowFixture::screenOf (Point inControl) const
{
	Point at = origin ();
	// Adds the control's place in the window: with the origin at 0,0, the control's point 10,20 is
	// 60,60 on the screen.
	return Point {at.x + kControlRect.left + inControl.x, at.y + kControlRect.top + inControl.y};
}

} // namespace DesktopTest
