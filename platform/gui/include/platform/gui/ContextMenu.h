#pragma once
// Context menus of the views. A right press (or the menu key) at a point of
// a window's views offers the context-menu event (class 8, the point in the
// view's coordinates) to the views under the point, the innermost first,
// until one takes it (answers handled): that view shows a menu of its own,
// or none. When none takes it, the objects behind the same views (their
// controllers), innermost first, are asked for the entries of a new menu
// through IContextMenuHandler; the first that takes part decides, and a
// menu with at least one command item pops up at the point through the
// popup selector: on screen on a desktop, recorded by the stand-in
// (PopupSelector.h), where tests choose an item.
//
//     ContextMenus::open (root, where);                 // a right press
//     ContextMenus::show (item, view, pointInView);     // a view's own menu

#include "platform/guiapi/GraphicsTypes.h"

struct IUnknown;
struct IView;

namespace ContextMenus {

/** The context menu at the point, in the coordinates of the root's
    rectangle (its window's). True when a view took the event or a menu was
    shown. */
bool open (IView* root, Point where);

/** The menu that the handler (an IContextMenuHandler) fills, popped up at
    the point of the view (the view's coordinates). True when the handler
    added a command item and the popup showed. */
bool show (IUnknown* handler, IView* view, Point where);

} // namespace ContextMenus
