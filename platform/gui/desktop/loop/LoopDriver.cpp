/*
 * Runs the GUI's passes from a GLib source that keeps the time its next pass is due. prepare and
 * check compare that time with the clock, and dispatch runs the pass, sets the next time and ends
 * gtk_main when a quit was asked.
 */
#include "loop/LoopDriver.h"

#include "platform/gui/Gui.h"
#include "platform/gui/ScreenHooks.h"

#include <gtk/gtk.h>

namespace {

/** Shortest time between the starts of two passes that delivered nothing,
    with idle tasks listed or not: posts from other threads wait at most
    this long, and an idle window wakes 100 times a second. */
constexpr gint64 kIdlePassPeriodUs = 10000;

bool paused = false;

struct PassSource
{
	// Must stay the first member: GLib allocates the whole struct and hands out a GSource pointer,
	// which is cast back to PassSource.
	GSource base;
	gint64 nextPass;
};

gboolean prepare (GSource* source, gint* timeout)
{
	if (paused)
	{
		*timeout = -1;
		return FALSE;
	}
	auto* pass = reinterpret_cast<PassSource*> (source);
	gint64 now = g_source_get_time (source);
	if (now >= pass->nextPass)
	{
		*timeout = 0;
		return TRUE;
	}
	*timeout = gint ((pass->nextPass - now + 999) / 1000);
	// The wait is rounded up to whole milliseconds: 400 us gives 1, where rounding down would give
	// 0 and spin until the time came.
	return FALSE;
}

gboolean check (GSource* source)
{
	return !paused && g_source_get_time (source) >= reinterpret_cast<PassSource*> (source)->nextPass;
}

gboolean dispatch (GSource* source, GSourceFunc, gpointer)
{
	auto* pass = reinterpret_cast<PassSource*> (source);
	// Taken before the pass, so the period runs from start to start: an idle pass of 4 ms leaves a
	// wait of 6.
	gint64 started = g_get_monotonic_time ();
	IGui* gui = GetGUI ();
	bool busy = gui->runPass () > 0;
	if (busy)
		pass->nextPass = started;
	else
		pass->nextPass = started + kIdlePassPeriodUs;
	if (gui->isQuitting ())
		gtk_main_quit ();
	return G_SOURCE_CONTINUE;
}

GSourceFuncs passFuncs = {prepare, check, dispatch, nullptr, nullptr, nullptr};

class GtkLoop final: public IGuiLoopDriver
{
public:
	void run () override
	{
		GSource* source = g_source_new (&passFuncs, sizeof (PassSource));
		reinterpret_cast<PassSource*> (source)->nextPass = 0;
		g_source_set_can_recurse (source, TRUE);
		// Below GTK's input and redraw priorities, so a run of busy passes does not starve the
		// window.
		g_source_set_priority (source, G_PRIORITY_DEFAULT_IDLE);
		g_source_attach (source, nullptr);
		gtk_main ();
		g_source_destroy (source);
		g_source_unref (source);
	}
};

GtkLoop loop;

} // namespace

namespace LoopDriver {

void install ()
{
	ScreenHooks::setLoopDriver (&loop);
	ScreenHooks::setNestedPassesRunTasks (true);
}

void setPaused (bool state)
{
	paused = state;
}

void uninstall ()
{
	ScreenHooks::setLoopDriver (nullptr);
	ScreenHooks::setNestedPassesRunTasks (false);
}

} // namespace LoopDriver
