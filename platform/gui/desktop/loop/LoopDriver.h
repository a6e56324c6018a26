#pragma once
// The GUI's passes on GTK's main loop: one GLib source runs a pass at the
// headless loop's pace while idle tasks are listed (at once while passes
// deliver messages, else every 10 ms; without tasks every 10 ms as well,
// for posts from other threads) and ends the loop once quit was asked. The
// source may recurse, so passes go on inside modal loops (dialogs, file
// choosers, drags).

namespace LoopDriver {

void install ();
void uninstall ();

/** While paused, handling GTK's events runs no pass (work that shows its
    progress lets the window update from inside a pass). */
void setPaused (bool paused);

} // namespace LoopDriver
