/*
 * Tells the GUI whether the application is active and whether the machine is going to sleep. For
 * focus, emission hooks restart one timer, and settle reads the windows when it runs out. For
 * sleep, the steps are asynchronous: the bus arrives in onSystemBus, watch subscribes to the
 * notices, and takeSleepLock asks for a descriptor that onLockTaken stores. The state is shared in
 * file-level variables, and stopWatching puts the sleep part back to its start before a new watch.
 */
#include "activation/Activation.h"

#include "platform/gui/Gui.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <gtk/gtk.h>

#include <unistd.h>

namespace {

constexpr const char* kLoginName = "org.freedesktop.login1";
constexpr const char* kLoginPath = "/org/freedesktop/login1";
constexpr const char* kLoginManager = "org.freedesktop.login1.Manager";

// Focus ---------------------------------------------------------------------------

gulong focusInHook = 0;
gulong focusOutHook = 0;
guint settleSource = 0;

/** A window of the program has the focus, or one of its menus (which holds
    the keyboard while it is open) is up. */
bool programHasFocus ()
{
	if (gtk_grab_get_current ())
		return true;
	bool found = false;
	GList* windows = gtk_window_list_toplevels ();
	for (GList* item = windows; item && !found; item = item->next)
		found = gtk_window_is_active (GTK_WINDOW (item->data));
	// Frees the list alone; the windows in it belong to GTK.
	g_list_free (windows);
	return found;
}

gboolean settle (gpointer)
{
	// Cleared first, because returning G_SOURCE_REMOVE ends this source and its id must not be
	// removed a second time.
	settleSource = 0;
	GetGUI ()->setApplicationActive (programHasFocus ());
	return G_SOURCE_REMOVE;
}

gboolean onFocusChange (GSignalInvocationHint*, guint count, const GValue* values, gpointer)
{
	// The first value of an emission is the object that sent the signal. Other widgets send these
	// signals too, and they are passed over.
	auto* instance = count > 0 ? static_cast<GObject*> (g_value_get_object (&values[0])) : nullptr;
	if (instance && GTK_IS_WINDOW (instance))
	{
		// Each change starts the wait anew: a window losing the focus at 0 ms and another gaining
		// it at 50 ms give one reading at about 250 ms.
		if (settleSource)
			g_source_remove (settleSource);
		settleSource = g_timeout_add (Activation::kSettleMs, settle, nullptr);
	}
	// TRUE keeps the hook installed for the next emission.
	return TRUE;
}

gulong addHook (const char* signal)
{
	guint id = g_signal_lookup (signal, GTK_TYPE_WIDGET);
	return id ? g_signal_add_emission_hook (id, 0, onFocusChange, nullptr, nullptr) : 0;
}

void removeHook (const char* signal, gulong& hook)
{
	if (hook)
		g_signal_remove_emission_hook (g_signal_lookup (signal, GTK_TYPE_WIDGET), hook);
	hook = 0;
}

// Sleep ---------------------------------------------------------------------------

GDBusConnection* bus = nullptr;
/** Counts the watches: an answer for an earlier one is dropped. */
guint generation = 0;
guint sleepSubscription = 0;
GCancellable* pending = nullptr;
/** The delay lock: while it is open the machine waits for the program. */
int sleepLock = -1;

void releaseSleepLock ()
{
	// -1 stands for no lock, as 0 is a valid descriptor.
	if (sleepLock >= 0)
		::close (sleepLock);
	sleepLock = -1;
}

void onLockTaken (GObject* source, GAsyncResult* result, gpointer asked)
{
	GUnixFDList* descriptors = nullptr;
	GError* error = nullptr;
	GVariant* answer =
		g_dbus_connection_call_with_unix_fd_list_finish (G_DBUS_CONNECTION (source), &descriptors, result, &error);
	// An answer to an earlier watch is dropped here, but the descriptor list is still released
	// below, which closes the descriptors it holds.
	if (answer && GPOINTER_TO_UINT (asked) != generation)
		g_clear_pointer (&answer, g_variant_unref);
	if (answer)
	{
		// The "h" in the answer is a position in the descriptor list, not a descriptor itself.
		gint32 index = -1;
		if (g_variant_is_of_type (answer, G_VARIANT_TYPE ("(h)")))
			g_variant_get (answer, "(h)", &index);
		// g_unix_fd_list_get duplicates the descriptor, so this copy outlives the list and is ours
		// to close.
		int lock = descriptors && index >= 0 ? g_unix_fd_list_get (descriptors, index, nullptr) : -1;
		// Two requests can be under way at once, since takeSleepLock sees only a lock that has
		// arrived; the earlier descriptor is closed before its number is overwritten.
		releaseSleepLock ();
		sleepLock = lock;
		g_variant_unref (answer);
	}
	// Without a lock (refused, or no login manager) the notices still come.
	g_clear_error (&error);
	g_clear_object (&descriptors);
}

void takeSleepLock ()
{
	if (!bus || sleepLock >= 0)
		return;
	g_dbus_connection_call_with_unix_fd_list (
		bus, kLoginName, kLoginPath, kLoginManager, "Inhibit",
		g_variant_new ("(ssss)", "sleep", "Zelt Control", "Delivering the speakers' last changes", "delay"),
		G_VARIANT_TYPE ("(h)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, pending, onLockTaken,
		GUINT_TO_POINTER (generation));
}

void onPrepareForSleep (GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                        gpointer)
{
	if (!g_variant_is_of_type (parameters, G_VARIANT_TYPE ("(b)")))
		return;
	gboolean sleeping = FALSE;
	g_variant_get (parameters, "(b)", &sleeping);
	// The application delivers what it has before the lock lets the machine go.
	GetGUI ()->setSystemSuspended (sleeping);
	if (sleeping)
		releaseSleepLock ();
	else
		takeSleepLock ();
}

void watch (GDBusConnection* connection)
{
	// Takes over the caller's reference to the connection, which stopWatching gives back.
	bus = connection;
	// The bus hands on only what the login manager's name owner sends.
	sleepSubscription =
		g_dbus_connection_signal_subscribe (bus, kLoginName, kLoginManager, "PrepareForSleep", kLoginPath, nullptr,
	                                        G_DBUS_SIGNAL_FLAGS_NONE, onPrepareForSleep, nullptr, nullptr);
	takeSleepLock ();
}

void onSystemBus (GObject*, GAsyncResult* result, gpointer asked)
{
	GError* error = nullptr;
	GDBusConnection* connection = g_bus_get_finish (result, &error);
	// A machine without a system bus has no sleep to tell.
	g_clear_error (&error);
	// Cancelling can come too late for a connection already made, so the number is compared as
	// well.
	if (connection && GPOINTER_TO_UINT (asked) != generation)
		g_clear_object (&connection);
	if (connection)
		watch (connection);
}

void stopWatching ()
{
	// Raised before anything else, so that requests still under way no longer match: one asked
	// under 3 finds 4 and is dropped.
	generation++;
	if (pending)
	{
		g_cancellable_cancel (pending);
		g_clear_object (&pending);
	}
	releaseSleepLock ();
	// Unsubscribing needs the connection, so it comes before the reference is let go.
	if (bus && sleepSubscription)
		g_dbus_connection_signal_unsubscribe (bus, sleepSubscription);
	sleepSubscription = 0;
	g_clear_object (&bus);
}

} // namespace

namespace Activation {

void install ()
{
	// The widget class and its signals exist once a class is made.
	gpointer windowClass = g_type_class_ref (GTK_TYPE_WINDOW);
	focusInHook = addHook ("focus-in-event");
	focusOutHook = addHook ("focus-out-event");
	g_type_class_unref (windowClass);
	stopWatching ();
	pending = g_cancellable_new ();
	g_bus_get (G_BUS_TYPE_SYSTEM, pending, onSystemBus, GUINT_TO_POINTER (generation));
}

void uninstall ()
{
	removeHook ("focus-in-event", focusInHook);
	removeHook ("focus-out-event", focusOutHook);
	if (settleSource)
		g_source_remove (settleSource);
	settleSource = 0;
	stopWatching ();
}

bool isSettling ()
{
	return settleSource != 0;
}

bool holdsSleepLock ()
{
	return sleepLock >= 0;
}

bool watchSleepOn (const char* address)
{
	// The former watch ends even when the new address cannot be reached; after a false answer no
	// sleep notices come.
	stopWatching ();
	pending = g_cancellable_new ();
	GError* error = nullptr;
	// Connects synchronously, so the caller waits here; the cancellable made above serves only the
	// later request for the lock.
	GDBusConnection* connection =
		g_dbus_connection_new_for_address_sync (address,
	                                            GDBusConnectionFlags (G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
	                                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
	                                            nullptr, nullptr, &error);
	g_clear_error (&error);
	if (!connection)
		return false;
	watch (connection);
	return true;
}

} // namespace Activation
