#pragma once
// The standard controls as GTK widgets: each control whose view is put on
// screen in one of our windows gets a widget of its kind in the window's
// overlay, placed over the view's rectangle (in units, which GTK scales with
// the window). A widget whose view lies partly outside a view that holds it
// (a part that scrolls) is cut off there, as the view's drawing is; one
// wholly outside is hidden. The widget shows the control's state and hands
// the user's edits to the control: a slider's press and release bracket its
// moves, any other change is bracketed by itself.

#include "platform/guidesktop/DesktopWindow.h"

#include <vector>

namespace NativeControls {

void install ();
void uninstall ();

/** Moves the window's widgets to where their views are now, cut off where
    the views that hold them end, and hides the widgets of views that left
    its tree or lie wholly outside what holds them. */
void arrange (DesktopWindow* window);

/** Presses the window's default button (a button control whose state says
    so) when it is shown and enabled; false when there is none to press. */
bool pressDefault (DesktopWindow* window);

/** The window's widgets that are shown, with their places and allocations. */
std::vector<DesktopWindow::NativePlacement> placements (const DesktopWindow* window);

} // namespace NativeControls
