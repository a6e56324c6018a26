/*
 * Feeds touches to a control that knows only mouse handlers and checks what arrives there. A touch
 * event names a touch by id and points to a collection holding its position and time; the adapter
 * turns that into a mouse event in the view's coordinates and passes it to the handler the control
 * made. Recorder writes each call, and its own destruction, to a log kept in the control, so the
 * tests can read the log after the handler is gone. Gestures take a similar path through their own
 * adapter, straight to the control's onGesture.
 */
#include "app/TouchHandler.h"

#include "app/UserControl.h"
#include "app/UserControlMouseHandler.h"

#include "platform/gui/Touch.h"
#include "platform/gui/View.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/** Notes each call with the event it got. */
class Recorder: public UserControl::MouseHandler
{
public:
	// The log belongs to the control and is held by reference, so a recorder has to be destroyed
	// before its control.
	Recorder (UserControl* control, uint32_t flags, std::vector<std::string>& log)
	: MouseHandler (control, flags),
	  log (log)
	{}
	// Shows in the log when the last reference to the handler is dropped, which is how the tests
	// see that an adapter let go of it.
	~Recorder () override { log.push_back ("gone"); }

	void begin (const MouseEvent& e) override
	{
		MouseHandler::begin (e);
		log.push_back ("begin");
	}
	bool trigger (const MouseEvent& e, int32_t moveFlags) override
	{
		// Logged before the base runs, with the flags as they were passed: 1 for a changed
		// position, 2 for changed keys, 3 for both, 0 for neither.
		log.push_back ("trigger " + std::to_string (moveFlags));
		return MouseHandler::trigger (e, moveFlags);
	}
	void finish (const MouseEvent& e, bool canceled) override
	{
		log.push_back (canceled ? "finish canceled" : "finish");
		MouseHandler::finish (e, canceled);
		last = getCurrent ();
	}

	MouseEvent last;

private:
	std::vector<std::string>& log;
};

/** A control at (100, 50) whose presses make recorders. */
class TouchControl: public UserControl
{
public:
	TouchControl ()
	: UserControl (Rect {100, 50, 300, 150}, StyleFlags (), String ())
	{}

	IMouseHandler* createMouseHandler (const MouseEvent& e) override
	{
		// Noted even when the control then refuses, so the position the press was translated to
		// can be checked in either case.
		pressed.push_back (e);
		if (refuse)
			return nullptr;
		// The new handler's reference goes to the caller; the control keeps no counted one, so the
		// adapter decides how long it lives.
		auto* handler = new Recorder (this, flags, log);
		lastHandler = handler;
		return handler;
	}
	bool onGesture (const GuiEvent& e) override
	{
		gestures.push_back (e);
		return true;
	}

	bool refuse = false;
	uint32_t flags = 0;
	std::vector<std::string> log;
	std::vector<MouseEvent> pressed;
	std::vector<GuiEvent> gestures;
	Recorder* lastHandler = nullptr;
};

// The members are set up in the order they stand: the view is asked of the control and takes over
// its life, so the control is valid as long as the fixture is. Adapters are made after the fixture
// in each test and therefore go before it.
struct Fixture
{
	TouchControl* control = new TouchControl;
	AutoPtr<IView> view {control->getView ()};
	AutoPtr<TouchCollection> touches {TouchCollection::create ()};

	// The id defaults to the one place uses, so a touch is known as soon as something was placed.
	// The keys lack the primary button, bit 1, which the adapter has to add.
	TouchEvent touch (uint32_t subCode, uint32_t id = 7, uint32_t keys = 0x8, uint32_t state = 2)
	{
		TouchEvent t;
		t.subCode = subCode;
		t.keys = keys;
		t.state = state;
		t.words[0] = 0xAA;
		t.words[1] = 0xBB;
		t.touches = touches;
		t.touchId = id;
		return t;
	}
	// Adding an id a second time moves that touch, which is how the tests make a finger travel
	// between two events.
	void place (int32_t x, int32_t y, int64_t ms = 1500, uint32_t id = 7) { touches->addTouch (id, {{x, y}, ms}); }
};

} // namespace

TEST (TouchMouseAdapter, AKnownTouchBecomesAMouseEventInTheViewsCoordinates)
{
	Fixture f;
	// The control starts at 100, 50, so 130, 70 becomes 30, 20; 2500 milliseconds become 2.5
	// seconds, and the keys 0x8 | 0x1 = 0x9.
	f.place (130, 70, 2500);
	MouseEvent e = TouchHandler::mouseEventFor (f.touch (0), MouseEvent::kMove, f.view);
	EXPECT_EQ (e.subCode, 3u);
	EXPECT_EQ (e.where, (Point {30, 20}));
	EXPECT_EQ (e.keys, 0x9u) << "the primary button joins the keys";
	EXPECT_EQ (e.inputKind, 2u);
	EXPECT_DOUBLE_EQ (e.time, 2.5);
	EXPECT_EQ (e.words[0], 0xAAu);
	EXPECT_EQ (e.words[1], 0xBBu);
	EXPECT_EQ (e.touchValues[0], 0);
	EXPECT_EQ (e.touchValues[1], 0);

	// Two ways for a touch to be unknown: an id that was not placed, and no collection at all.
	// Both have to give an otherwise empty event that still carries the requested sub-code.
	for (TouchEvent unknown : {f.touch (0, 99), [&] {
								   TouchEvent t = f.touch (0);
								   t.touches = nullptr;
								   return t;
							   }()})
	{
		MouseEvent empty = TouchHandler::mouseEventFor (unknown, MouseEvent::kUp, f.view);
		MouseEvent expected;
		expected.subCode = MouseEvent::kUp;
		EXPECT_EQ (empty, expected) << "kind 3, position 0, 0, keys 0, last two -1";
	}
}

TEST (TouchMouseAdapter, ASequenceDrivesTheHandlerWithMoveFlagsAndEndsIt)
{
	Fixture f;
	f.place (110, 60);
	// Making the adapter already asks the control for a handler, before begin, so the press is
	// noted here at 110 - 100, 60 - 50 = 10, 10.
	AutoPtr<ITouchHandler> adapter (f.control->createTouchMouseHandler (f.touch (0)));
	ASSERT_TRUE (adapter);
	ASSERT_EQ (f.control->pressed.size (), 1u);
	EXPECT_EQ (f.control->pressed[0].where, (Point {10, 10}));

	adapter->begin (f.touch (0));
	EXPECT_TRUE (adapter->onTouchEvent (f.touch (1))); // nothing changed
	// The flags compare with the event before, not with the press: 110 to 115 gives 1, keys 0x8 to
	// 0x10 give 2, and the next step changes position and keys back together, giving 3.
	f.place (115, 60);
	adapter->onTouchEvent (f.touch (1));          // position
	adapter->onTouchEvent (f.touch (1, 7, 0x10)); // keys
	f.place (120, 61);
	adapter->onTouchEvent (f.touch (1, 7, 0x8)); // both
	f.place (121, 61);
	// The position changed once more, yet the end makes no extra trigger: the log goes from
	// "trigger 3" straight to "finish", and the handler is released within this call.
	adapter->onTouchEvent (f.touch (2)); // the end: released uncanceled
	EXPECT_EQ (f.control->log, (std::vector<std::string> {"begin", "trigger 0", "trigger 1", "trigger 2", "trigger 3",
	                                                      "finish", "gone"}));

	// The handler is gone: moves answer true, further ends do nothing.
	EXPECT_TRUE (adapter->onTouchEvent (f.touch (1)));
	adapter->finish (f.touch (2), false);
	adapter->finish (f.touch (2), true);
	// Still the seven entries from before, so a late end neither finishes twice nor touches the
	// released handler.
	EXPECT_EQ (f.control->log.size (), 7u);
}

TEST (TouchMouseAdapter, OutOfOrderAndUnknownTouchesAreSafe)
{
	Fixture f;
	f.control->refuse = true;
	EXPECT_EQ (f.control->createTouchMouseHandler (f.touch (0)), nullptr);
	f.control->refuse = false;

	// Touch 42 is in no collection, so the adapter works with empty events here; the control makes
	// a handler for it nonetheless.
	AutoPtr<ITouchHandler> adapter (f.control->createTouchMouseHandler (f.touch (0, 42)));
	ASSERT_TRUE (adapter);
	adapter->onTouchEvent (f.touch (1, 42));  // a move before the begin
	adapter->finish (f.touch (5, 42), false); // the reserve code: not an end
	EXPECT_FALSE (adapter->onTouchEvent (f.touch (9, 42))) << "other sub-codes go to the reserve";
	adapter->finish (f.touch (1, 42), true);
	adapter->finish (f.touch (1, 42), true);
	// The move without a begin goes through with flags 0, the reserve code leaves no entry, and of
	// the two canceled finishes the first alone has an effect.
	EXPECT_EQ (f.control->log, (std::vector<std::string> {"trigger 0", "finish canceled", "gone"}));
}

TEST (TouchMouseAdapter, HandlersThatAskForFeedbackGetItAtTheTouch)
{
	for (uint32_t flags : {0u, 0x10u})
	{
		Fixture f;
		f.control->flags = flags;
		f.place (140, 90);
		AutoPtr<ITouchHandler> adapter (f.control->createTouchMouseHandler (f.touch (0)));
		// The feedback is not part of ITouchHandler; the cast relies on createTouchMouseHandler
		// returning a TouchMouseAdapter.
		auto* concrete = static_cast<TouchMouseAdapter*> (adapter.get ());
		adapter->begin (f.touch (0));
		adapter->onTouchEvent (f.touch (1));
		adapter->onTouchEvent (f.touch (1));
		if (flags == 0)
		{
			EXPECT_EQ (concrete->getFeedback (), nullptr);
			continue;
		}
		ASSERT_NE (concrete->getFeedback (), nullptr);
		// One begin and two moves make two shows, not three. The position is the touch in the
		// view: 140 - 100, 90 - 50 = 40, 40.
		EXPECT_EQ (concrete->getFeedback ()->countShows (), 2);
		EXPECT_EQ (concrete->getFeedback ()->getLastPosition (), (Point {40, 40}));
		EXPECT_EQ (concrete->getFeedback ()->getLastFlags (), 0x10u);
		EXPECT_EQ (concrete->getFeedback ()->getView (), f.view.get ());
	}
}

TEST (GestureAdapter, RequestedGesturesAndGesturesInTheViewsCoordinates)
{
	Fixture f;
	AutoPtr<GestureAdapter> adapter (new GestureAdapter (f.control));
	// Entry i gets code i + 1 and priority 10 * i, so index 6 answers 7 and 60 and a mix-up of
	// index and code would show.
	for (uint32_t i = 0; i < 7; i++)
		adapter->addRequestedGesture (i + 1, 10 * i);
	uint32_t code = 77, priority = 88;
	EXPECT_TRUE (adapter->getRequestedGesture (code, priority, 6));
	EXPECT_EQ (code, 7u);
	EXPECT_EQ (priority, 60u);
	// Marker values: an index just past either end, 7 or -1, has to answer false and leave both
	// outputs as they were.
	code = 77;
	priority = 88;
	EXPECT_FALSE (adapter->getRequestedGesture (code, priority, 7));
	EXPECT_FALSE (adapter->getRequestedGesture (code, priority, -1));
	EXPECT_EQ (code, 77u);
	EXPECT_EQ (priority, 88u);

	GuiEvent gesture;
	gesture.eventClass = GuiEvent::kGesture;
	gesture.subCode = 0x10003;
	// The position travels packed into the event's first word, so the adapter has to unpack it,
	// subtract 100, 50 and pack it again: 105, 55 arrives as 5, 5.
	gesture.first = GuiEvent::wordOf ({105, 55});
	EXPECT_TRUE (adapter->onGesture (gesture));
	ASSERT_EQ (f.control->gestures.size (), 1u);
	EXPECT_EQ (GuiEvent::pointOf (f.control->gestures[0].first), (Point {5, 5}));
	EXPECT_EQ (f.control->gestures[0].subCode, 0x10003u);

	// Without a control there is nobody to pass the gesture to, and the answer is false.
	AutoPtr<GestureAdapter> orphan (new GestureAdapter (nullptr));
	EXPECT_FALSE (orphan->onGesture (gesture));
}
