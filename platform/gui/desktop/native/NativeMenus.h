#pragma once
// The menus of the menu file that the program's menu bar loaded, as a
// GtkMenuBar: one menu per <Menu name>, one item per <MenuItem category name>
// (titled by its name). Each time a menu is shown, its items are enabled as
// a check-only command through the command table answers; choosing one runs
// the command.

namespace NativeMenus {

void install ();
void uninstall ();

/** A new GtkMenuBar (GtkWidget*) of the menus loaded last, or null when no
    menu file was loaded. */
void* createMenuBar ();

} // namespace NativeMenus
