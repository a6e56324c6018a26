/*
 * Finds the views under a point and offers them a context menu event, from the last one found back
 * to the first. If none takes it, a second pass in the same order looks for a controller that
 * fills a menu. The direct route, show, skips the search and starts from the handler it is given.
 * Both routes pop a menu up only if it holds a named command, through a selector created by the
 * plug-in manager.
 */
#include "platform/gui/ContextMenu.h"

#include "platform/gui/Menu.h"
#include "platform/gui/PopupSelector.h"
#include "platform/gui/UserControlView.h"
#include "platform/gui/View.h"
#include "platform/guiapi/IContextMenuHandler.h"
#include "platform/guiapi/IUserControlCallback.h"
#include "platform/system/PlugInManager.h"

#include "core/object/Object.h"
#include "core/values/CString.h"

#include <vector>

namespace {

/** The object behind the view: its control's, else its binding's. No
    reference added. */
IUnknown* controllerOf (IView* view)
{
	// A control without a callback, or whose callback has no controller, falls through to the
	// binding below.
	if (AutoPtr<IUserControlView> control = queryAs<IUserControlView> (view))
		if (IUserControlCallback* callback = control->getCallback ())
			if (IUnknown* controller = callback->getController ())
				return controller;
	AutoPtr<IViewController> binding = queryAs<IViewController> (view);
	return binding ? binding->getController () : nullptr;
}

bool hasCommandItem (const RecordingMenu& menu)
{
	// Entries without a command name do not count, so a menu made of nothing else is not popped
	// up.
	for (const RecordingMenu::Entry& entry : menu.getEntries ())
		if (!entry.name.isEmpty ())
			return true;
	return false;
}

/** Pops the menu up at the point of the view. */
bool popup (RecordingMenu& menu, IView* view, Point where)
{
	AutoPtr<IPopupSelector> selector (GetPlugInManager ()->createObject<IPopupSelector> (IPopupSelector::kClassID));
	if (!selector)
		return false;
	return selector->popup (static_cast<IMenu*> (&menu), PopupPlacement::at (view, where), CString ("ContextMenu"));
}

/** The handler's menu: null when it does not take part. */
AutoPtr<RecordingMenu> menuOf (IUnknown* handlerObject)
{
	AutoPtr<IContextMenuHandler> handler = queryAs<IContextMenuHandler> (handlerObject);
	if (!handler)
		return nullptr;
	AutoPtr<RecordingMenu> menu (new RecordingMenu);
	// Whatever the handler appended is dropped with the menu unless it answers kResultOk.
	return handler->appendContextMenu (static_cast<IMenu*> (menu.get ())) == kResultOk ? menu : nullptr;
}

} // namespace

namespace ContextMenus {

bool open (IView* root, Point where)
{
	std::vector<IView*> found = ViewClasses::findViewsAt (root, where);
	if (found.empty ())
		return false;
	// Held: a view that takes the event may change the tree (a selection
	// that lays it out again).
	std::vector<AutoPtr<IView>> views;
	std::vector<Point> points;
	Point local = where;
	for (IView* view : found)
	{
		// The point is carried from view to view: points[2] has gone through three conversions, so
		// this loop must keep the order of the views found.
		view->convertPoint (local);
		views.push_back (AutoPtr<IView>::shared (view));
		points.push_back (local);
	}
	// The test decrements the unsigned index before the body uses it: three views give 2, 1, 0,
	// and the loop ends without wrapping inside the body.
	for (size_t index = views.size (); index-- > 0;)
	{
		AutoPtr<IUserControlViewDriver> driver = queryAs<IUserControlViewDriver> (views[index]);
		GuiEvent event;
		event.eventClass = GuiEvent::kContextMenu;
		event.first = GuiEvent::wordOf (points[index]);
		if (driver && driver->injectEvent (event))
			return true;
	}
	for (size_t index = views.size (); index-- > 0;)
	{
		// The first controller that takes part ends the search, even if its menu has no command
		// and the result is false.
		if (AutoPtr<RecordingMenu> menu = menuOf (controllerOf (views[index])))
			return hasCommandItem (*menu) && popup (*menu, views[index], points[index]);
	}
	return false;
}

bool show (IUnknown* handler, IView* view, Point where)
{
	AutoPtr<RecordingMenu> menu = menuOf (handler);
	return menu && hasCommandItem (*menu) && popup (*menu, view, where);
}

} // namespace ContextMenus
