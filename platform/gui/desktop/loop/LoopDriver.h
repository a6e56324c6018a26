#pragma once
// The GUI's passes on GTK's main loop: one GLib source runs a pass at the
// headless loop's pace (at once while passes deliver messages, every 10 ms
// while idle tasks are listed, every millisecond otherwise, when only a post
// can come) and ends the loop once quit was asked. The source may recurse, so
// passes go on inside modal loops (dialogs, file choosers, drags).

namespace LoopDriver {

void install ();
void uninstall ();

/** While paused, handling GTK's events runs no pass (work that shows its
    progress lets the window update from inside a pass). */
void setPaused (bool paused);

} // namespace LoopDriver
