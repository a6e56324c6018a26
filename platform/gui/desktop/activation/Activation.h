#pragma once
// What the desktop tells the GUI about the application as a whole. Focus:
// the program's windows taking and losing the keyboard's focus are read a
// moment after each change, so that a move between its own windows (a
// dialog opening over the main window, a menu taking the focus for the time
// it is open) is no change at all; only when no window of the program holds
// the focus and none of its menus is open is the application inactive.
// Sleep: the system's login manager announces on the system bus that the
// machine goes to sleep and that it woke; the program holds a delay lock
// while it is awake, so that the application can deliver what it still has
// to send before the machine sleeps. Only the login manager's own notices
// count.

namespace Activation {

/** How long after a change of focus the windows' focus is read. */
constexpr unsigned kSettleMs = 200;

void install ();
void uninstall ();

/** A change of focus waits to be read (tests). */
bool isSettling ();

/** The program holds the login manager's delay lock (tests). */
bool holdsSleepLock ();

/** Sleep notices come from the bus at the address (a D-Bus address) in
    place of the system bus (tests). False when it cannot be reached. */
bool watchSleepOn (const char* address);

} // namespace Activation
