#pragma once
// The GUI layer on screen: GTK 3 under X11. Installed into the GUI layer's
// seams (ScreenHooks.h) before GetGUI ()->start, it runs the loop on GTK's
// main loop, paints windows' root views through the cairo image port's code,
// turns pointer, wheel, key and touch input into the events of the views and
// shows native alerts, file choosers and the clipboard. Without it the
// headless stand-ins run as they always do.
//
//     switch (DesktopGui::select (headlessAsked))
//     ...
//     GetGUI ()->start (module, provider);

#include <cstdint>

namespace DesktopGui {

enum Choice : int32_t
{
	kHeadless = 0,     ///< no display set, or headless asked: the stand-ins stay
	kDesktop = 1,      ///< the desktop set is installed
	kDisplayFailed = 2 ///< a display was set but could not be opened; one line went to stderr
};

/** Picks the GUI set. With headlessAsked false and a display GTK can open
    (X11 only), installs the desktop set and answers kDesktop. With DISPLAY set
    but not usable, prints one line on stderr and answers kDisplayFailed; the
    stand-ins stay. Else kHeadless. Main thread, once. */
Choice select (bool headlessAsked);

/** Whether the desktop set is installed. */
bool isInstalled ();

/** Takes the desktop set out of the GUI layer again (tests). */
void uninstall ();

/** The window scale that GDK_SCALE's text asks for: unset, unreadable, 0 or
    negative give 1; above 4 gives 4. */
int32_t scaleOf (const char* text);

/** The application is active while a window of the program has the focus
    or one of its menus is open, read a moment after each change of focus
    (GetGUI ()->isApplicationActive). Whether a change waits to be read
    (tests). */
bool isFocusSettling ();

/** The system's sleep notices come from the bus at the address (a D-Bus
    address) in place of the system bus (tests); false when not installed
    or the bus cannot be reached. */
bool watchSleepOn (const char* address);
/** The program holds the login manager's delay lock (tests). */
bool holdsSleepLock ();

/** The scale in use (1 to 4). */
int32_t getScale ();

} // namespace DesktopGui
