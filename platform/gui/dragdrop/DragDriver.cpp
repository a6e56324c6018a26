#include "platform/gui/DragDriver.h"
#include "platform/gui/ScreenHooks.h"

#include "platform/guiapi/IUserControlCallback.h"
#include "platform/gui/DragTarget.h"
#include "platform/gui/UserControlView.h"
#include "platform/gui/View.h"

#include "core/portable/RefCounted.h"

namespace {

struct DriverState
{
	AutoPtr<IView> target;
	std::vector<Point> points;
	bool drop = true;
	int32_t runs = 0;
	AutoPtr<IDragOperation> lastRun;
};

DriverState& state ()
{
	static DriverState driver;
	return driver;
}

DragEvent eventAt (Point where, IDragOperation* operation)
{
	DragEvent event;
	event.where = where;
	event.operation = operation;
	return event;
}

} // namespace

namespace DragDriver {

Outcome dragOnto (IView* view, IDragOperation* operation, const std::vector<Point>& points, bool drop)
{
	Outcome outcome;
	if (operation)
		outcome.resultCode = operation->getResultCode ();
	AutoPtr<IUserControlView> control = queryAs<IUserControlView> (view);
	if (!control || !control->getCallback () || points.empty ())
		return outcome;
	// The view and the operation stay alive whatever the handler does to
	// the view tree while the drag runs.
	AutoPtr<IView> heldView = AutoPtr<IView>::shared (view);
	AutoPtr<IDragOperation> heldOperation = AutoPtr<IDragOperation>::shared (operation);
	AutoPtr<IUserControlCallback> callback = AutoPtr<IUserControlCallback>::shared (control->getCallback ());
	AutoPtr<IDragHandler> handler (callback->createDragHandler (eventAt (points.front (), operation)));
	if (handler)
	{
		outcome.accepted = true;
		outcome.entered = handler->dragEnter (eventAt (points.front (), operation));
		for (Point point : points)
			outcome.over = handler->dragOver (eventAt (point, operation));
		if (drop)
		{
			outcome.dropped = handler->drop (eventAt (points.back (), operation));
			outcome.performed = handler->afterDrop ();
		}
		else
			handler->dragLeave (eventAt (points.back (), operation));
	}
	if (operation)
	{
		operation->setTargetHandler (nullptr);
		outcome.resultCode = operation->getResultCode ();
	}
	return outcome;
}

void setTarget (IView* view, const std::vector<Point>& points, bool drop)
{
	DriverState& driver = state ();
	driver.target = AutoPtr<IView>::shared (view);
	driver.points = points;
	driver.drop = drop;
}

int32_t run (IDragOperation* operation)
{
	if (!operation)
		return IDragOperation::kNoDrop;
	DriverState& driver = state ();
	driver.runs++;
	// A drag on screen is not kept once it ended: its items belong to the
	// program, which lets them go long before the process ends.
	if (IDragLoop* loop = ScreenHooks::getDragLoop ())
	{
		driver.lastRun = nullptr;
		return loop->runDrag (operation);
	}
	driver.lastRun = AutoPtr<IDragOperation>::shared (operation);
	// A copy: the drop may start or reset drags of its own.
	AutoPtr<IView> target = driver.target;
	std::vector<Point> points = driver.points;
	if (target)
		dragOnto (target, operation, points, driver.drop);
	return operation->getResultCode ();
}

int32_t countRuns ()
{
	return state ().runs;
}

IDragOperation* getLastRun ()
{
	return state ().lastRun.get ();
}

void reset ()
{
	DriverState& driver = state ();
	driver.target = nullptr;
	driver.points.clear ();
	driver.drop = true;
	driver.runs = 0;
	driver.lastRun = nullptr;
}

} // namespace DragDriver
