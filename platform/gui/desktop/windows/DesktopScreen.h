#pragma once
// What the windows share across the desktop set: the redraw listener that
// routes views' invalidates to the windows that show them, the press judge
// that classifies presses by GTK's drag threshold and double-click time, and
// the commands a key is the shortcut of.

#include "platform/guiapi/GraphicsTypes.h"
#include "platform/guiapi/ICommandHandler.h"

#include <cstdint>
#include <vector>

struct IView;

namespace DesktopScreen {

/** Installs the redraw listener and the press judge; uninstall takes them out. */
void install ();
void uninstall ();

/** The commands whose shortcut the key is (a GDK key value and modifier
    state), in the order of the command table's assignments. */
std::vector<CommandMsg> commandsOfKey (uint32_t keyval, uint32_t state);

/** The modifier bits of a mouse event's key word for GDK's modifier state. */
uint32_t modifiersOf (uint32_t gdkState);

/** The offset of the view's coordinates in the root's window (the sum of the
    rectangles' origins from the root down to the view); false when the view
    is not in the root's tree. */
bool offsetOf (IView* root, IView* view, Point& offset);

} // namespace DesktopScreen
