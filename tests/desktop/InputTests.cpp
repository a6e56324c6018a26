// Real pointer and key input on a desktop window, through XTest: what the
// control under the pointer receives, in its own coordinates.

#include "DesktopSupport.h"

#include "platform/gui/CommandTable.h"
#include "platform/gui/DragDriver.h"
#include "platform/gui/GraphicsObjects.h"
#include "platform/gui/StandardControl.h"
#include "platform/gui/Tooltip.h"

#include <gtk/gtk.h>

#include <cmath>
#include <cstdlib>
#include <tuple>
#include <utility>

using namespace DesktopTest;

namespace {

// Input is given as points in the control's own coordinates and turned into screen positions just
// before it is sent. The helpers return without waiting for the application to handle it, so a
// test has to wait for the recorded lines before it compares them.
class DesktopInput: public WindowFixture
{
public:
	// Moves the pointer there first and leaves the button held down. The test must let go with
	// button (number, false), or the press would still be held when the next case begins.
	void press (Point at, uint32_t number = 1)
	{
		Point screen = screenOf (at);
		moveTo (screen.x, screen.y);
		button (number, true);
	}
	void move (Point at)
	{
		Point screen = screenOf (at);
		moveTo (screen.x, screen.y);
	}
	// The delay goes with the press only, so a second click can be made late while its own press
	// and release stay close together.
	void click (Point at, uint32_t number, uint32_t delayMs = 0)
	{
		Point screen = screenOf (at);
		moveTo (screen.x, screen.y);
		button (number, true, delayMs);
		button (number, false);
	}
};

// One run of input and the lines it must leave. Only lines that start with one of the prefixes are
// compared, so a prefix that has no line in expected states that no such event may come.
struct InputCase
{
	const char* name;
	std::function<void (DesktopInput&)> act;
	std::vector<std::string> prefixes;
	std::vector<std::string> expected;
};

TEST_F (DesktopInput, EventsReachTheControlUnderThePointerInItsCoordinates)
{
	// Some prefixes are there to prove an absence: Escape leaves "cancel" but no "finish", and a
	// right press gives "menu" without "down" or "begin". In the X protocol's usual numbering,
	// buttons 4 and 5 are the wheel, recorded here as 0 and 1. In the storm, button 1 comes last,
	// so once its "up 12,12" is seen the five other buttons have gone through before it.
	const std::vector<InputCase> cases = {
		{"press, drag, release",
	     [] (DesktopInput& t) {
			 t.press ({10, 20});
			 t.move ({40, 25});
			 button (1, false);
		 },
	     {"down", "begin", "trigger", "finish", "up"},
	     {"down 10,20", "begin 10,20", "trigger 40,25", "finish 40,25", "up 40,25"}},
		{"wheel both ways",
	     [] (DesktopInput& t) {
			 t.click ({30, 30}, 4);
			 t.click ({30, 30}, 5);
		 },
	     {"wheel"},
	     {"wheel 0 30,30", "wheel 1 30,30"}},
		{"right press",
	     [] (DesktopInput& t) {
			 t.click ({5, 6}, 3);
		 },
	     {"menu", "down", "begin"},
	     {"menu 5,6"}},
		{"Escape mid-drag",
	     [] (DesktopInput& t) {
			 t.press ({10, 10});
			 t.move ({20, 10});
			 tap ("Escape");
			 t.move ({30, 10});
			 button (1, false);
		 },
	     {"begin", "trigger", "cancel", "finish", "up"},
	     {"begin 10,10", "trigger 20,10", "cancel", "up 30,10"}},
		{"released outside the window",
	     [] (DesktopInput& t) {
			 t.press ({10, 10});
			 t.move ({500, 10});
			 button (1, false);
		 },
	     {"begin", "finish", "up"},
	     {"begin 10,10", "finish 500,10", "up 500,10"}},
		{"a storm of eight buttons",
	     [] (DesktopInput& t) {
			 for (uint32_t number : {2u, 6u, 7u, 8u, 9u, 1u})
				 t.click ({12, 12}, number);
		 },
	     {"down", "up", "menu"},
	     {"down 12,12", "up 12,12"}},
	};
	for (const InputCase& entry : cases)
	{
		SCOPED_TRACE (entry.name);
		// The control is shared by the cases, so lines of the case before must go first, or saw ()
		// could find an old line and end the wait at once.
		control->clear ();
		entry.act (*this);
		const std::string& lastLine = entry.expected.back ();
		EXPECT_TRUE (waitUntil ([&] { return control->saw (lastLine); }));
		// The last expected line may be followed by one too many. Letting the loop run dry, for at
		// most 100 ms, gives such a line time to arrive and fail the comparison. The result is
		// ignored because a busy loop is no failure.
		waitUntil ([] { return !g_main_context_pending (nullptr); }, 100);
		EXPECT_EQ (control->lines (entry.prefixes), entry.expected);
	}
}

TEST_F (DesktopInput, PressesAreJudgedByGtksDragThresholdAndDoubleClickTime)
{
	control->askDragStart = true;
	control->askDoubleClick = true;
	// The default settings object is shared by the whole process, so this reaches past the test
	// and is set again at the end. With 250 ms, a second press delayed by 400 ms is clearly too
	// late.
	g_object_set (gtk_settings_get_default (), "gtk-double-click-time", 250, nullptr);
	struct Case
	{
		const char* name;
		std::function<void (DesktopInput&)> act;
		std::vector<std::string> expected;
	};
	// Each case presses at a spot of its own, so the presses of two cases never fall on one place.
	// The drag goes 30 units along both axes, well past GTK's default threshold of 8.
	const std::vector<Case> cases = {
		{"a click",
	     [] (DesktopInput& t) {
			 t.click ({10, 10}, 1);
		 },
	     {"click", "single"}},
		{"a drag past the threshold",
	     [] (DesktopInput& t) {
			 t.press ({150, 100});
			 t.move ({180, 130});
			 button (1, false);
		 },
	     {"drag", "single"}},
		{"a double click in time",
	     [] (DesktopInput& t) {
			 t.click ({60, 10}, 1);
			 t.click ({60, 10}, 1);
		 },
	     {"click", "single", "click", "double"}},
		{"two clicks out of time",
	     [] (DesktopInput& t) {
			 t.click ({90, 10}, 1);
			 t.click ({90, 10}, 1, 400);
		 },
	     {"click", "single", "click", "single"}},
	};
	for (const Case& entry : cases)
	{
		SCOPED_TRACE (entry.name);
		control->clear ();
		entry.act (*this);
		// Each press is judged either "click" or "drag", so counting these words gives the number
		// of presses and with it the number of "up" lines to wait for. The double click expects
		// click, single, click, double: two presses, two ups.
		size_t ups = std::count (entry.expected.begin (), entry.expected.end (), std::string ("click")) +
		             std::count (entry.expected.begin (), entry.expected.end (), std::string ("drag"));
		EXPECT_TRUE (waitUntil ([&] { return control->lines ({"up"}).size () == ups; }));
		EXPECT_EQ (control->lines ({"click", "drag", "single", "double"}), entry.expected);
	}
	// Puts back GTK's default of 400 ms for the tests that run later in this process. The checks
	// above are EXPECT, which do not leave the test, so a failed one still gets here.
	g_object_set (gtk_settings_get_default (), "gtk-double-click-time", 400, nullptr);
}

TEST_F (DesktopInput, APressGoesOutwardFromTheViewUnderItToTheFirstControlThatTakesIt)
{
	// An outer control holds an inner one, which a plain view partly covers
	// (a plan holds item views, which hold their forms' views).
	AutoPtr<RecordingControl> outer = addControl (Rect (260, 40, 380, 160));
	AutoPtr<RecordingControl> inner = addControl (Rect (20, 20, 80, 80), outer->view);
	IView* cover = ViewClasses::create (ViewClasses::kPlainView);
	cover->setSize (Rect (0, 0, 60, 20), false);
	inner->view->addChildView (cover);
	outer->askDragStart = true;

	// The three flags set up how the inner control answers a press: it takes it itself, it makes a
	// handler, or it makes a handler for clicks only. An empty outer list means that the press
	// must not get as far as the outer control.
	struct Case
	{
		const char* name;
		bool innerTakes;
		bool innerHandler;
		bool innerClicksOnly;
		std::function<void (DesktopInput&)> act;
		std::vector<std::string> inner;
		std::vector<std::string> outer;
	};
	// The cover's point 10,5 is the inner control's 10,5 and the outer's 30,25.
	const Point onCover {240, 25};
	// The number is captured by value because it is a parameter that is gone once clickWith
	// returns, while the lambda runs later from the table. The point onCover can be captured by
	// reference, as it lives until the test ends. The same holds for the end point in dragTo.
	auto clickWith = [&] (uint32_t number) { return [&, number] (DesktopInput& t) { t.click (onCover, number); }; };
	auto dragTo = [&] (Point to) {
		return [&, to] (DesktopInput& t) {
			t.press (onCover);
			t.move (to);
			button (1, false);
		};
	};
	// A control that is asked but does not take the press records its "down" and nothing more; the
	// "up" goes to the one that took it. End points follow from the corners: the control begins at
	// 50,40 of the window and the outer one at 260,40, so 280,60 is 330,100 in the window and
	// 70,60 in the outer control.
	const std::vector<Case> cases = {
		{"the inner control's handler tracks it",
	     false,
	     true,
	     false,
	     dragTo ({250, 30}),
	     {"down 10,5", "begin 10,5", "trigger 20,10", "finish 20,10", "up 20,10"},
	     {}},
		{"the inner control takes the press itself", true, false, false, clickWith (1), {"down 10,5", "up 10,5"}, {}},
		{"a click that nothing inside takes",
	     false,
	     false,
	     false,
	     clickWith (1),
	     {"down 10,5"},
	     {"down 30,25", "click", "begin 30,25", "finish 30,25", "up 30,25"}},
		{"a drag that the inner control takes only as a click",
	     false,
	     true,
	     true,
	     dragTo ({280, 60}),
	     {"down 10,5"},
	     // The judge took the one move that passed the threshold.
	     {"down 30,25", "drag", "begin 30,25", "finish 70,60", "up 70,60"}},
		{"a click that the inner control takes as one",
	     false,
	     true,
	     true,
	     clickWith (1),
	     {"down 10,5", "begin 10,5", "finish 10,5", "up 10,5"},
	     {}},
		{"a right press that nothing inside takes", false, false, false, clickWith (3), {"menu 10,5"}, {"menu 30,25"}},
	};
	for (const Case& entry : cases)
	{
		SCOPED_TRACE (entry.name);
		inner->takesPresses = entry.innerTakes;
		inner->makeHandler = entry.innerHandler;
		inner->clickHandlerOnly = entry.innerClicksOnly;
		inner->clear ();
		outer->clear ();
		entry.act (*this);
		// The wait looks at the control that is served last, which is the outer one whenever it
		// expects anything. The inner list has an entry in each case, so back () has a line to
		// return.
		RecordingControl& last = entry.outer.empty () ? *inner : *outer;
		const std::string& lastLine = entry.outer.empty () ? entry.inner.back () : entry.outer.back ();
		EXPECT_TRUE (waitUntil ([&] { return last.saw (lastLine); }));
		waitUntil ([] { return !g_main_context_pending (nullptr); }, 100);
		const std::vector<std::string> prefixes {"down", "up", "begin", "trigger", "finish", "menu", "drag", "click"};
		EXPECT_EQ (inner->lines (prefixes), entry.inner);
		EXPECT_EQ (outer->lines (prefixes), entry.outer);
	}
}

TEST_F (DesktopInput, AShortcutKeyRunsItsCommandAfterTheCheck)
{
	ProbeShortcut shortcut;
	CommandRecorder& recorder = *shortcut.recorder;
	// Sent before the real shortcut, so a command run by the plain key would stand ahead of the
	// two expected calls and break the comparison.
	tap ("k"); // no command without Ctrl
	tap ("k", {"Control_L"});
	EXPECT_TRUE (waitUntil ([&] { return recorder.calls.size () >= 2; }));
	EXPECT_EQ (recorder.calls, (std::vector<std::string> {"check Edit/Probe", "perform Edit/Probe"}));
}

TEST_F (DesktopInput, AWheelTheViewUnderThePointerLeavesReachesTheViewsThatHoldIt)
{
	// A plain view inside the control takes no events; a standard control
	// inside it (a native button on screen) takes no wheel.
	AutoPtr<IView> plain (ViewClasses::create (ViewClasses::kPlainView));
	plain->setSize (Rect (10, 10, 60, 60), false);
	// The AutoPtr releases its reference when the test ends. The extra retain leaves one for the
	// view tree, just as the views handed over as plain pointers here bring their own.
	plain->retain ();
	control->view->addChildView (plain);
	IView* buttonView = StandardControls::create (StandardControlState::kButton, Rect (100, 20, 180, 60));
	ASSERT_NE (buttonView, nullptr);
	StandardControlState state;
	state.title = String ("Button");
	StandardControls::find (buttonView)->setState (state);
	control->view->addChildView (buttonView);
	// Put into a shown window: told so, as the window tells the views it holds.
	GuiEvent attached;
	attached.eventClass = GuiEvent::kView;
	attached.subCode = GuiEvent::kAttached;
	queryAs<IUserControlViewDriver> (buttonView)->injectEvent (attached);
	window->invalidate (Rect (0, 0, 400, 300));
	// The native button has to be on screen before the wheel turns over it; until then the pointer
	// at 140,40 would be over the control itself and the test would prove nothing about the
	// button.
	ASSERT_TRUE (waitUntil ([&] {
		bool mapped = false;
		for (void* widget : nativeWidgets (*window))
			mapped = mapped || (GTK_IS_BUTTON (widget) && gtk_widget_get_mapped (GTK_WIDGET (widget)));
		return mapped;
	}));
	waitUntil ([] { return !g_main_context_pending (nullptr); }, 100);
	control->clear ();

	// The point 30,40 lies in the plain view (10 to 60 both ways) and 140,40 in the button (100 to
	// 180 by 20 to 60). The recorded points are the control's, not those of the view that was
	// passed over.
	click ({30, 40}, 5);
	EXPECT_TRUE (waitUntil ([&] { return control->saw ("wheel 1 30,40"); }));
	click ({140, 40}, 4);
	EXPECT_TRUE (waitUntil ([&] { return control->saw ("wheel 0 140,40"); }));
	// The modifier keys come along in the control's coordinates too.
	key ("Shift_L", true);
	click ({30, 40}, 5);
	key ("Shift_L", false);
	EXPECT_TRUE (waitUntil ([&] { return control->saw ("wheel 1 30,40 keys 8"); }));
	// Comparing the whole list also shows that each turn of the wheel arrived once, and not a
	// second time by way of the view inside.
	EXPECT_EQ (control->lines ({"wheel"}),
	           (std::vector<std::string> {"wheel 1 30,40", "wheel 0 140,40", "wheel 1 30,40 keys 8"}));
}

TEST_F (DesktopInput, ModifierChangesWhileTrackingReachTheHandler)
{
	press ({10, 10});
	// The pointer stays where it is, so the key changes alone must reach the handler. Shift shows
	// as 8 while it is held and as 0 after it is let go.
	key ("Shift_L", true);
	key ("Shift_L", false);
	button (1, false);
	EXPECT_TRUE (waitUntil ([&] { return control->saw ("up 10,10"); }));
	EXPECT_EQ (control->lines ({"keys"}), (std::vector<std::string> {"keys 8", "keys 0"}));
}

TEST_F (DesktopInput, ACrossingIntoAndOutOfTheControlIsEnterAndLeave)
{
	// The pointer may be anywhere when the test starts. It is first taken off the control and the
	// lines this causes are cleared, so the next move is a true crossing.
	move ({-20, -20});
	waitUntil ([] { return !g_main_context_pending (nullptr); }, 100);
	control->clear ();
	// GDK merges moves that queue up: each crossing is waited for.
	move ({20, 20});
	EXPECT_TRUE (waitUntil ([&] { return control->saw ("enter"); }));
	move ({-20, -20});
	EXPECT_TRUE (waitUntil ([&] { return control->saw ("leave"); }));
	EXPECT_EQ (control->lines ({"enter", "leave"}), (std::vector<std::string> {"enter", "leave"}));
}

} // namespace

namespace {

TEST_F (DesktopInput, ADragFollowsThePointerOntoTheViewThatTakesIt)
{
	AutoPtr<RecordingControl> target = addControl (Rect (300, 40, 380, 140));
	IView* targetView = target->view;
	target->takesDrops = true;
	// A plain view inside the target covers its right half: a drag over it
	// goes to the target, the innermost view that takes drags.
	IView* cover = ViewClasses::create (ViewClasses::kPlainView);
	cover->setSize (Rect (40, 0, 80, 100), false);
	targetView->addChildView (cover);
	// The press now leads to a drag instead of a tracking handler. The outcome is recorded as a
	// "result" line between the control's "down" and "up".
	control->startsDrag = true;
	control->makeHandler = false;

	struct Case
	{
		const char* name;
		std::function<void (DesktopInput&)> act;
		std::vector<std::string> source;
		std::vector<std::string> target;
	};
	// The target lies at 250..330 x 0..100 of the control's coordinates.
	const std::vector<Case> cases = {
		{"dropped on the target",
	     [] (DesktopInput& t) {
			 t.press ({20, 20});
			 t.move ({150, 30});
			 t.move ({270, 50});
			 button (1, false);
		 },
	     {"down 20,20", "result 4", "up 270,50"},
	     {"drag enter", "drag over", "drop 20,50"}},
		{"dropped on a view inside the target",
	     [] (DesktopInput& t) {
			 t.press ({20, 20});
			 t.move ({150, 30});
			 t.move ({310, 50});
			 button (1, false);
		 },
	     {"down 20,20", "result 4", "up 310,50"},
	     {"drag enter", "drag over", "drop 60,50"}},
		{"released outside the window",
	     [] (DesktopInput& t) {
			 t.press ({20, 20});
			 t.move ({270, 50});
			 t.move ({600, 50});
			 button (1, false);
		 },
	     {"down 20,20", "result 0", "up 600,50"},
	     {"drag enter", "drag over", "drag leave"}},
		{"Escape mid-drag",
	     [] (DesktopInput& t) {
			 t.press ({20, 20});
			 t.move ({270, 50});
			 tap ("Escape");
			 t.move ({275, 55});
			 button (1, false);
		 },
	     {"down 20,20", "result 0", "up 275,55"},
	     {"drag enter", "drag over", "drag leave"}},
	};
	for (const Case& entry : cases)
	{
		SCOPED_TRACE (entry.name);
		control->clear ();
		target->clear ();
		entry.act (*this);
		// The "up" is the last line the source records, after the result of the drag, so by then
		// the target's lines are complete as well.
		EXPECT_TRUE (waitUntil ([&] { return control->lines ({"up"}).size () == 1; }));
		EXPECT_EQ (control->lines ({"down", "result", "up"}), entry.source);
		EXPECT_EQ (target->lines ({"drag", "drop"}), entry.target);
		EXPECT_EQ (DragDriver::getLastRun (), nullptr) << "a drag on screen is let go when it ends";
	}
}

/** Steps taken one after the other from the main loop, each asked again
    every 10 ms until it answers true, while the loop of a drag runs (the
    test's own code waits outside it); a step not done within 5 s fails. */
class Steps
{
public:
	~Steps ()
	{
		// The timer holds a bare pointer to this object, so it must not outlive it, for instance
		// when a test ends before the steps are done.
		if (timer)
			g_source_remove (timer);
	}
	void add (const std::string& what, std::function<bool ()> step) { steps.push_back ({what, std::move (step)}); }
	// Call this after the last add (), since the timer stops once it finds no step left. The steps
	// only move on while a main loop runs.
	void start ()
	{
		deadline = g_get_monotonic_time () + kStepLimit;
		timer = g_timeout_add (10, &Steps::tick, this);
	}
	bool done () const { return next >= steps.size (); }

	std::vector<std::string> failed;

private:
	// In microseconds, like g_get_monotonic_time (), and counted anew for each step.
	static constexpr gint64 kStepLimit = 5 * G_USEC_PER_SEC;
	std::vector<std::pair<std::string, std::function<bool ()>>> steps;
	size_t next = 0;
	gint64 deadline = 0;
	guint timer = 0;

	static gboolean tick (gpointer data)
	{
		auto* self = static_cast<Steps*> (data);
		// Steps that pass follow each other within one tick; the first one that does not is asked
		// again on the next. A step that runs out of time is noted by name and passed over, so
		// later steps still run, among them the one that releases the button and ends the drag.
		while (!self->done ())
		{
			bool passed = self->steps[self->next].second ();
			if (!passed && g_get_monotonic_time () < self->deadline)
				return G_SOURCE_CONTINUE;
			if (!passed)
				self->failed.push_back (self->steps[self->next].first);
			self->next++;
			self->deadline = g_get_monotonic_time () + kStepLimit;
		}
		// Returning G_SOURCE_REMOVE destroys the source. Clearing the id first keeps the
		// destructor from removing a source that is already gone.
		self->timer = 0;
		return G_SOURCE_REMOVE;
	}
};

TEST_F (DesktopInput, ADragsPictureFollowsThePointerBelowItAndGoesWithTheDrag)
{
	control->startsDrag = true;
	control->makeHandler = false;
	AutoPtr<IBitmap> picture (GetGraphicsService ()->createBitmap (24, 16, IBitmap::kOpaque, 1.f));
	{
		AutoPtr<IGraphicsPort> port (GetGraphicsService ()->createBitmapGraphics (picture));
		port->fillRect ({0, 0, 24, 16}, Brush::solid ({20, 60, 220, 255}));
	}
	control->dragImage = AutoPtr<IImage>::shared (picture.get ());

	// Whether the screen's pixel at a point of the control (units; scale 1)
	// shows the colour, give or take rounding.
	auto shows = [this] (Point at, Colour wanted) {
		Point screen = screenOf (at);
		GdkPixbuf* shot = gdk_pixbuf_get_from_window (gdk_get_default_root_window (), screen.x, screen.y, 1, 1);
		if (!shot)
			return false;
		// The pixels belong to the pixbuf, so they are compared before it is released. A failed
		// capture counts as not showing the colour, and the step simply asks again.
		const guchar* pixel = gdk_pixbuf_get_pixels (shot);
		bool near = std::abs (pixel[0] - wanted.red) <= 2 && std::abs (pixel[1] - wanted.green) <= 2 &&
		            std::abs (pixel[2] - wanted.blue) <= 2;
		g_object_unref (shot);
		return near;
	};
	// Four fifths of the picture over the control's fill.
	const Colour fill = control->fill;
	// The expected mix for one channel, rounded: a picture value of 20 over a ground of 100 gives
	// 0.8 * 20 + 0.2 * 100 = 36.
	auto blend = [] (uint8_t top, uint8_t ground) { return uint8_t (std::lround (0.8 * top + 0.2 * ground)); };
	const Colour picked {blend (20, fill.red), blend (60, fill.green), blend (220, fill.blue), 255};

	// The points are worked out from the pointer. With it at 110,40 the picture of 24 by 16 starts
	// at 110,70, so its middle is 122,78, and 122,60 lies between pointer and picture. Once moved
	// to 130,50 it covers 130 to 154 by 80 to 96, which leaves 112,72 to the control again.
	Steps steps;
	steps.add ("moved", [this] {
		move ({100, 30});
		move ({110, 40});
		return true;
	});
	steps.add ("the picture 30 below the pointer", [&] { return shows ({110 + 12, 40 + 30 + 8}, picked); });
	steps.add ("nothing above it", [&] { return shows ({110 + 12, 40 + 20}, fill); });
	steps.add ("moved on", [this] {
		move ({130, 50});
		return true;
	});
	steps.add ("the picture at the new place", [&] { return shows ({130 + 12, 50 + 30 + 8}, picked); });
	steps.add ("the control again at the old place", [&] { return shows ({110 + 2, 40 + 30 + 2}, fill); });
	steps.add ("released", [] {
		button (1, false);
		return true;
	});
	// The press is only sent here; the drag starts when waitUntil below lets the loop handle it.
	// The steps then run inside the drag's own loop.
	press ({20, 20});
	steps.start ();
	// Four of the seven steps look at the screen and may take 5 s each, 20 s in all. The limit of
	// 30 s lets them fail under their own names before this wait gives up.
	EXPECT_TRUE (waitUntil ([&] { return steps.done () && control->lines ({"up"}).size () == 1; }, 30000));
	// The message is only evaluated when the check fails, that is when the list has a first entry.
	EXPECT_TRUE (steps.failed.empty ()) << steps.failed.front ();
	// Gone with the drag.
	Steps after;
	after.add ("the picture gone", [&] { return shows ({130 + 12, 50 + 30 + 8}, fill); });
	after.start ();
	EXPECT_TRUE (waitUntil ([&] { return after.done (); }, 10000));
	EXPECT_TRUE (after.failed.empty ());
	control->dragImage = nullptr;
}

} // namespace

namespace {

TEST_F (DesktopInput, TouchesReachTheControlsTouchHandlerInItsCoordinates)
{
	void* area = window->getNativeArea ();
	// A plain view inside the control, and inside that a control that makes
	// no touch handler: touches on them go out to the control.
	IView* cover = ViewClasses::create (ViewClasses::kPlainView);
	cover->setSize (Rect (100, 80, 200, 150), false);
	controlView->addChildView (cover);
	addControl (Rect (0, 0, 50, 30), cover)->makeHandler = false;
	// Touches are given in the window's coordinates, so the control's corner is added. The case
	// beside the control uses 5,5 without it, which lies outside the control.
	auto at = [] (int32_t x, int32_t y) { return Point {kControlRect.left + x, kControlRect.top + y}; };
	struct Case
	{
		const char* name;
		std::vector<std::tuple<GdkEventType, uintptr_t, Point>> touches;
		std::vector<std::string> expected;
	};
	// Each entry names the event, the finger's sequence and the place. While finger 3 is followed,
	// finger 4 leaves no line at all, and the end of finger 3 still arrives. Point 110,90 lies in
	// the small control, which spans 100 to 150 by 80 to 110 here, yet it is reported in the outer
	// one's coordinates.
	const std::vector<Case> cases = {
		{"begin, update, end",
	     {{GDK_TOUCH_BEGIN, 1, at (10, 20)}, {GDK_TOUCH_UPDATE, 1, at (40, 25)}, {GDK_TOUCH_END, 1, at (41, 26)}},
	     {"touch begin 10,20", "touch move 40,25", "touch end 41,26"}},
		{"canceled by the system",
	     {{GDK_TOUCH_BEGIN, 2, at (5, 5)}, {GDK_TOUCH_CANCEL, 2, at (5, 5)}},
	     {"touch begin 5,5", "touch cancel 5,5"}},
		{"a second finger while one is followed",
	     {{GDK_TOUCH_BEGIN, 3, at (10, 10)},
	      {GDK_TOUCH_BEGIN, 4, at (60, 60)},
	      {GDK_TOUCH_UPDATE, 4, at (70, 70)},
	      {GDK_TOUCH_END, 4, at (70, 70)},
	      {GDK_TOUCH_END, 3, at (12, 10)}},
	     {"touch begin 10,10", "touch end 12,10"}},
		{"beside the control", {{GDK_TOUCH_BEGIN, 5, Point {5, 5}}, {GDK_TOUCH_END, 5, Point {5, 5}}}, {}},
		{"on a control inside it that takes no touches",
	     {{GDK_TOUCH_BEGIN, 6, at (110, 90)}, {GDK_TOUCH_END, 6, at (112, 91)}},
	     {"touch begin 110,90", "touch end 112,91"}},
	};
	for (const Case& entry : cases)
	{
		SCOPED_TRACE (entry.name);
		control->clear ();
		for (const auto& [type, sequence, where] : entry.touches)
			touch (type, sequence, where, area);
		// One case expects no lines, so there is no last line to wait for. Instead the loop is run
		// until it has nothing pending, for 200 ms at most.
		waitUntil ([] { return !g_main_context_pending (nullptr); }, 200);
		EXPECT_EQ (control->lines ({"touch"}), entry.expected);
	}
}

} // namespace
