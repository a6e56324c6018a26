#pragma once
// The drag loop of the GUI stand-in, run synchronously: a test (or a source
// through DragSession::run) plays a whole drag at once instead of the GUI's
// event loop following the mouse.
//
// Onto a view: the view's control is asked for a drag handler with an event
// at the first point; the handler, when there is one, becomes the target
// handler of the operation, gets dragEnter at the first point, dragOver at
// every point (the first included) and at the last point either drop and
// afterDrop or dragLeave; then the operation lets it go, as the GUI
// releases a target's handler when the drag ends.
//
//     DragDriver::Outcome outcome = DragDriver::dragOnto (view, operation, {{57, 33}});
//     EXPECT_EQ (outcome.resultCode, 4);
//
// Out of a view: a source runs its drag (DragDriver::run); where it ends is
// what a test set beforehand with setTarget: onto that view at those points,
// or, without a target, nowhere (the result code stays as the source left
// it, "no drop" for a fresh operation).

#include "platform/gui/DragOperation.h"
#include "platform/guiapi/GraphicsTypes.h"

#include <cstdint>
#include <vector>

struct IView;

namespace DragDriver {

/** What a drag onto a view came to. */
struct Outcome
{
	/** The view's control made a drag handler. */
	bool accepted = false;
	/** The handler's answers to the enter, the last over, the drop and the
	    work after it (false when not sent). */
	bool entered = false;
	bool over = false;
	bool dropped = false;
	bool performed = false;
	/** The operation's result code when the drag ended. */
	int32_t resultCode = IDragOperation::kNoDrop;
};

/** A drag of the operation onto the user-control view along the points (the
    view's coordinates); with drop false it leaves at the last point. No
    points: no drag at all. */
Outcome dragOnto (IView* view, IDragOperation* operation, const std::vector<Point>& points, bool drop = true);

/** Where the drags that sources run end from now on: onto the view (held)
    along the points, dropped or left. A null view: nowhere. */
void setTarget (IView* view, const std::vector<Point>& points, bool drop = true);
/** Runs a source's drag to its end (see setTarget); the result code. */
int32_t run (IDragOperation* operation);
/** Drags run since the last reset, and the last one the drag driver played
    (held; a drag the screen's drag loop ran is not kept). */
int32_t countRuns ();
IDragOperation* getLastRun ();
/** Forgets the target, the count and the last drag. */
void reset ();

} // namespace DragDriver
