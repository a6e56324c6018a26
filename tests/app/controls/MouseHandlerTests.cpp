/*
 * Drives a mouse handler through press, moves, key changes and release, and checks which events it
 * holds at each stage. StepHandler overrides the hooks that the base's begin, trigger, onKeyEvent
 * and finish call, and writes their names to one list, so the tests compare order as well as
 * values. The quick help cases work on the process-wide help manager, which has to be reset around
 * them. The last test reaches the handler by class name and by clone, without calling its
 * constructor directly.
 */
#include "app/UserControlMouseHandler.h"

#include "../AppTestSupport.h"

#include "core/object/BaseRuntime.h"
#include "core/object/ClassRegistry.h"
#include "platform/gui/HelpManager.h"
#include "platform/gui/View.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Defaults describe a move with the primary button held, so a press or release has to pass its own
// keys and sub-code.
MouseEvent at (int32_t x, int32_t y, uint32_t keys = MouseEvent::kPrimaryButton, uint32_t subCode = MouseEvent::kMove)
{
	MouseEvent e;
	e.subCode = subCode;
	e.where = {x, y};
	e.keys = keys;
	e.inputKind = 0;
	return e;
}

/** Notes its steps with the events they saw. */
class StepHandler: public UserControl::MouseHandler
{
public:
	using MouseHandler::MouseHandler;

	std::vector<std::string> steps;
	bool moveAnswer = true;
	bool help = false;
	int32_t lastMoveFlags = -1;
	// Copies taken inside onMove, because trigger changes the handler's own events again before it
	// returns.
	MouseEvent currentAtMove;
	MouseEvent previousAtMove;

	bool getHelp (IHelpInfo* info) override
	{
		// Noted before the answer is given, so a handler that declines help still shows that it
		// was asked.
		steps.push_back ("help");
		info->setText (String ("Drag to change"));
		return help;
	}

protected:
	void onBegin () override { steps.push_back ("begin"); }
	bool onMove (int32_t moveFlags) override
	{
		steps.push_back ("move");
		lastMoveFlags = moveFlags;
		currentAtMove = current;
		previousAtMove = previous;
		return moveAnswer;
	}
	void onRelease (bool canceled) override { steps.push_back (canceled ? "release canceled" : "release"); }
	bool onKeysChanged () override
	{
		steps.push_back ("keys");
		return true;
	}
};

// Resets on entry and on exit: the manager outlives a test, so help shown or switched on here
// would otherwise leak into the next one.
struct HelpReset
{
	HelpReset () { GetHelpManager ()->reset (); }
	~HelpReset () { GetHelpManager ()->reset (); }
};

} // namespace

TEST (MouseHandler, AnEmptyEventIsClass2WithInputKind3AndTouchValuesMinusOne)
{
	AutoPtr<StepHandler> handler (new StepHandler);
	const MouseEvent& e = handler->getCurrent ();
	EXPECT_EQ (e.eventClass, 2u);
	EXPECT_EQ (e.subCode, 0u);
	EXPECT_EQ (e.time, 0.0);
	EXPECT_EQ (e.keys, 0u);
	EXPECT_EQ (e.inputKind, 3u);
	EXPECT_EQ (e.where, (Point {0, 0}));
	EXPECT_EQ (e.touchValues[0], -1);
	EXPECT_EQ (e.touchValues[1], -1);
	EXPECT_EQ (handler->getFirst (), e);
	EXPECT_EQ (handler->getPrevious (), e);
}

TEST (MouseHandler, ASequenceKeepsFirstPreviousAndCurrent)
{
	HelpReset reset;
	AutoPtr<StepHandler> handler (new StepHandler (nullptr, 0x30));
	EXPECT_EQ (handler->getFlags (), 0x30u);

	// After the press the three events are equal; from here on first stays put while previous and
	// current advance.
	MouseEvent press = at (5, 6, 1, MouseEvent::kDown);
	handler->begin (press);
	EXPECT_EQ (handler->getFirst (), press);
	EXPECT_EQ (handler->getPrevious (), press);
	EXPECT_EQ (handler->getCurrent (), press);

	// The hook's false has to come back out of trigger, but the move is still recorded as previous
	// afterwards.
	handler->moveAnswer = false;
	EXPECT_FALSE (handler->trigger (at (7, 6), IMouseHandler::kPositionChanged));
	EXPECT_EQ (handler->lastMoveFlags, 1);
	EXPECT_EQ (handler->currentAtMove.where, (Point {7, 6})) << "current is the move during onMove";
	EXPECT_EQ (handler->previousAtMove.where, (Point {5, 6})) << "previous is the one before";
	EXPECT_EQ (handler->getPrevious ().where, (Point {7, 6})) << "and becomes the move afterwards";

	// A key event replaces just the keys of the current event; the position of the last move, 7,
	// 6, stays.
	KeyEvent keys;
	keys.modifiers = 0x19;
	EXPECT_TRUE (handler->onKeyEvent (keys));
	EXPECT_EQ (handler->getCurrent ().keys, 0x19u);
	EXPECT_EQ (handler->getCurrent ().where, (Point {7, 6}));

	handler->finish (at (9, 9, 0, MouseEvent::kUp), false);
	EXPECT_EQ (handler->getCurrent ().where, (Point {9, 9}));
	EXPECT_EQ (handler->getFirst (), press);
	EXPECT_EQ (handler->steps, (std::vector<std::string> {"begin", "move", "keys", "release"}));
}

TEST (MouseHandler, ACanceledSequenceKeepsTheLastMoveAndStillReleases)
{
	AutoPtr<StepHandler> handler (new StepHandler);
	handler->begin (at (1, 1, 1, MouseEvent::kDown));
	handler->trigger (at (4, 2), 1);
	// The canceled release lies far off at 100, 100, so taking over its position by mistake would
	// be plain to see.
	handler->finish (at (100, 100, 0, MouseEvent::kUp), true);
	EXPECT_EQ (handler->getCurrent ().where, (Point {4, 2}));
	EXPECT_EQ (handler->steps.back (), "release canceled");
}

TEST (MouseHandler, QuickHelpOnlyWhenHelpIsShownAndTheHandlerDescribesSomething)
{
	HelpReset reset;
	struct Case
	{
		bool showing;
		bool described;
		int32_t shown;
	};
	// Both conditions are needed: help not showing gives 0, showing without a description gives 0,
	// both together give 1.
	for (Case c : {Case {false, true, 0}, Case {true, false, 0}, Case {true, true, 1}})
	{
		SCOPED_TRACE (testing::Message () << c.showing << c.described);
		GetHelpManager ()->reset ();
		GetHelpManager ()->setShowingHelp (c.showing);
		AutoPtr<StepHandler> handler (new StepHandler);
		handler->help = c.described;
		handler->begin (at (1, 1, 1, MouseEvent::kDown));
		EXPECT_EQ (handler->steps[0], "begin") << "the press comes before the help";
		EXPECT_EQ (GetHelpManager ()->countQuickHelps (), c.shown);
		// With help showing, the steps are begin and help, whatever getHelp answers; with it off,
		// getHelp is not called and begin stands alone.
		EXPECT_EQ (handler->steps.size (), c.showing ? 2u : 1u);
	}
	// The reset runs at the start of each round, so the quick help of the last case, the one that
	// shows, is still there after the loop.
	ASSERT_NE (GetHelpManager ()->getQuickHelp (), nullptr);
	EXPECT_EQ (GetHelpManager ()->getQuickHelp ()->getText (), String ("Drag to change"));
}

TEST (MouseHandler, ByNameAndByCloneAUserControlHandlerAnswersIMouseHandler)
{
	const ClassRecord* record = BaseRuntime::instance ().getClassRegistry ().findClass ("UserControl::MouseHandler");
	ASSERT_NE (record, nullptr);
	AutoPtr<Object> made (record->createInstance ());
	AutoPtr<IMouseHandler> handler = queryAs<IMouseHandler> (made->asUnknown ());
	ASSERT_TRUE (handler);
	EXPECT_EQ (handler->getFlags (), 0u);

	// The control is held by a plain pointer because its view owns it; the AutoPtr takes over the
	// view and so keeps the control alive.
	auto* control = new UserControl (Rect (), StyleFlags (), String ());
	AutoPtr<IView> view (control->getView ());
	AutoPtr<StepHandler> original (new StepHandler (control, 0x10));
	original->begin (at (3, 4, 1, MouseEvent::kDown));
	AutoPtr<Object> copy (original->clone ());
	// The clone points to the same control and carries the flags and the first event along, so it
	// can stand in for a sequence already begun.
	auto* cloned = unknownCast<UserControl::MouseHandler> (copy->asUnknown ());
	ASSERT_NE (cloned, nullptr);
	EXPECT_EQ (cloned->getControl (), control);
	EXPECT_EQ (cloned->getFlags (), 0x10u);
	EXPECT_EQ (cloned->getFirst ().where, (Point {3, 4}));
}
