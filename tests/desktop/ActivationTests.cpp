// What the application hears of the desktop: the focus leaving all of the
// program's windows for another program's and coming back, but not a move
// between its own windows; the machine going to sleep and waking, told by
// the login manager alone, whose delay lock the program holds while awake.

#include "DesktopSupport.h"

#include "platform/gui/Gui.h"
#include "platform/guiapi/IApplication.h"
#include "core/object/IMessage.h"
#include "core/object/IObserver.h"
#include "core/values/CString.h"

#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace DesktopTest;

namespace {

/** An application that notes the notices it is given. */
class NoticeApplication final: public RefCounted,
							   public IApplication,
							   public IObserver
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IApplication, IObserver> (this, iid, object);
	}
	int32_t retain () override { return RefCounted::retain (); }
	int32_t release () override { return RefCounted::release (); }

	void notify (ISubject*, IMessage& message) override { told.push_back (message.getID ().str ()); }

	const CString& getApplicationId () override { return id; }
	const String& getApplicationTitle () override { return title; }
	IUnknown* getApplicationStyle () override { return nullptr; }
	IUnknown* createMenuBar () override { return nullptr; }
	void processCommandLine (const StringArray&) override {}
	int32_t applicationQueryA () override { return 0; }
	void onUIInitialized () override {}
	int32_t applicationQueryB () override { return 0; }
	bool quit () override { return true; }

	std::vector<std::string> told;

private:
	CString id;
	String title;
};

class NoticeProvider final: public RefCounted,
							public ApplicationProvider
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, ApplicationProvider> (this, iid, object);
	}
	int32_t retain () override { return RefCounted::retain (); }
	int32_t release () override { return RefCounted::release (); }

	bool startup () override { return true; }
	void shutdown () override {}
	IApplication* getApplication () override { return application.get (); }

	AutoPtr<NoticeApplication> application {new NoticeApplication};
};

/** The GUI started with an application that notes its notices. */
class Activation: public ::testing::Test
{
protected:
	void SetUp () override
	{
		if (!hasDesktop ())
			GTEST_SKIP () << "no X display";
		ASSERT_TRUE (GetGUI ()->start (nullptr, provider));
		GetGUI ()->runPass ();
	}
	void TearDown () override
	{
		GetGUI ()->setApplicationActive (true);
		GetGUI ()->setSystemSuspended (false);
		GetGUI ()->shutdown ();
	}

	std::vector<std::string>& told () { return provider->application->told; }

	AutoPtr<NoticeProvider> provider {new NoticeProvider};
};

/** The X window of a desktop window. */
Window xidOf (DesktopWindow& window)
{
	GtkWidget* top = gtk_widget_get_toplevel (static_cast<GtkWidget*> (window.getNativeArea ()));
	return gdk_x11_window_get_xid (gtk_widget_get_window (top));
}

/** Another program's window, on a connection of its own. */
class ForeignWindow
{
public:
	ForeignWindow ()
	: display (XOpenDisplay (nullptr))
	{
		window = XCreateSimpleWindow (display, DefaultRootWindow (display), 600, 600, 80, 60, 0, 0, 0);
		XSelectInput (display, window, StructureNotifyMask);
		XMapWindow (display, window);
		XEvent event;
		do
			XWindowEvent (display, window, StructureNotifyMask, &event);
		while (event.type != MapNotify);
	}
	~ForeignWindow ()
	{
		XDestroyWindow (display, window);
		XCloseDisplay (display);
	}

	/** Gives the keyboard's focus to the window, as a window manager or
	    xdotool does. */
	void focus (Window target)
	{
		XSetInputFocus (display, target, RevertToPointerRoot, CurrentTime);
		XSync (display, False);
	}

	Display* display;
	Window window;
};

bool isActive (DesktopWindow& window)
{
	GtkWidget* top = gtk_widget_get_toplevel (static_cast<GtkWidget*> (window.getNativeArea ()));
	return gtk_window_is_active (GTK_WINDOW (top));
}

TEST_F (Activation, TheApplicationIsInactiveOnlyWhileAnotherProgramHasTheFocus)
{
	AutoPtr<DesktopWindow> main (DesktopWindow::create (String ("Main"), 200, 100));
	AutoPtr<DesktopWindow> dialog (DesktopWindow::create (String ("Dialog"), 120, 80));
	main->show ();
	dialog->show ();
	ForeignWindow other;
	ASSERT_TRUE (waitUntil ([&] { return main->isVisible () && dialog->isVisible (); }));
	other.focus (xidOf (*main));
	ASSERT_TRUE (waitUntil ([&] { return isActive (*main) && !DesktopGui::isFocusSettling (); }));
	told ().clear ();

	// From the main window to another of the program's: nothing to tell.
	other.focus (xidOf (*dialog));
	ASSERT_TRUE (waitUntil ([&] { return isActive (*dialog) && !DesktopGui::isFocusSettling (); }));
	EXPECT_TRUE (told ().empty ());
	EXPECT_TRUE (GetGUI ()->isApplicationActive ());

	// To another program's window, and back.
	other.focus (other.window);
	ASSERT_TRUE (waitUntil ([] { return !GetGUI ()->isApplicationActive (); }));
	EXPECT_EQ (told (), (std::vector<std::string> {"appInactive"}));
	other.focus (xidOf (*main));
	ASSERT_TRUE (waitUntil ([] { return GetGUI ()->isApplicationActive (); }));
	EXPECT_EQ (told (), (std::vector<std::string> {"appInactive", "appResumed"}));

	// A menu of the program that holds the keyboard keeps it active.
	GtkWidget* menu = gtk_menu_new ();
	g_object_ref_sink (menu);
	gtk_menu_shell_append (GTK_MENU_SHELL (menu), gtk_menu_item_new_with_label ("Item"));
	gtk_widget_show_all (menu);
	GtkWidget* area = static_cast<GtkWidget*> (main->getNativeArea ());
	GdkRectangle at {10, 10, 1, 1};
	GdkEvent* press = gdk_event_new (GDK_BUTTON_PRESS);
	press->button.window = GDK_WINDOW (g_object_ref (gtk_widget_get_window (area)));
	press->button.time = GDK_CURRENT_TIME;
	press->button.button = 3;
	gdk_event_set_device (press, gdk_seat_get_pointer (gdk_display_get_default_seat (gtk_widget_get_display (area))));
	gtk_menu_popup_at_rect (GTK_MENU (menu), gtk_widget_get_window (area), &at, GDK_GRAVITY_NORTH_WEST,
	                        GDK_GRAVITY_NORTH_WEST, press);
	gdk_event_free (press);
	ASSERT_TRUE (waitUntil ([&] { return gtk_widget_get_mapped (menu) && !isActive (*main); }));
	ASSERT_TRUE (waitUntil ([] { return !DesktopGui::isFocusSettling (); }));
	EXPECT_TRUE (GetGUI ()->isApplicationActive ());
	gtk_menu_popdown (GTK_MENU (menu));
	ASSERT_TRUE (waitUntil ([&] { return isActive (*main) && !DesktopGui::isFocusSettling (); }));
	gtk_widget_destroy (menu);
	g_object_unref (menu);
	EXPECT_EQ (told (), (std::vector<std::string> {"appInactive", "appResumed"}));
	dialog->close ();
	main->close ();
}

// Sleep ---------------------------------------------------------------------------

/** A message bus of the test's own, in place of the system bus. */
class PrivateBus
{
public:
	PrivateBus ()
	{
		int out[2];
		if (pipe (out) != 0)
			return;
		pid = fork ();
		if (pid == 0)
		{
			dup2 (out[1], STDOUT_FILENO);
			execlp ("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address=1", nullptr);
			_exit (127);
		}
		close (out[1]);
		char line[512] = {0};
		FILE* from = fdopen (out[0], "r");
		if (from && std::fgets (line, sizeof (line), from))
			address = std::string (line, std::strcspn (line, "\n"));
		if (from)
			fclose (from);
	}
	~PrivateBus ()
	{
		if (pid > 0)
		{
			kill (pid, SIGTERM);
			waitpid (pid, nullptr, 0);
		}
	}

	GDBusConnection* connect () const
	{
		return g_dbus_connection_new_for_address_sync (
			address.c_str (),
			GDBusConnectionFlags (G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
		                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
			nullptr, nullptr, nullptr);
	}

	pid_t pid = -1;
	std::string address;
};

const char* const kManagerXml = "<node><interface name='org.freedesktop.login1.Manager'>"
								"<method name='Inhibit'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
								"<arg type='s' direction='in'/><arg type='s' direction='in'/>"
								"<arg type='h' direction='out'/></method>"
								"<signal name='PrepareForSleep'><arg type='b'/></signal></interface></node>";

/** The login manager on the private bus: it hands out delay locks (the
    write end of a pipe, whose read end it keeps) and announces sleep. */
class LoginManager
{
public:
	explicit LoginManager (const PrivateBus& bus)
	: connection (bus.connect ())
	{
		GDBusNodeInfo* node = g_dbus_node_info_new_for_xml (kManagerXml, nullptr);
		static const GDBusInterfaceVTable table = {onCall, nullptr, nullptr, {}};
		g_dbus_connection_register_object (connection, "/org/freedesktop/login1", node->interfaces[0], &table, this,
		                                   nullptr, nullptr);
		g_dbus_node_info_unref (node);
		GVariant* answer = g_dbus_connection_call_sync (connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
		                                                "org.freedesktop.DBus", "RequestName",
		                                                g_variant_new ("(su)", "org.freedesktop.login1", 0u), nullptr,
		                                                G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
		if (answer)
			g_variant_unref (answer);
	}
	~LoginManager ()
	{
		for (int lock : locks)
			close (lock);
		g_object_unref (connection);
	}

	static void onCall (GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
	                    GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data)
	{
		auto* self = static_cast<LoginManager*> (data);
		const gchar *what = nullptr, *who = nullptr, *why = nullptr, *mode = nullptr;
		g_variant_get (parameters, "(&s&s&s&s)", &what, &who, &why, &mode);
		self->asked.push_back (std::string (method) + " " + what + " " + mode);
		int ends[2];
		if (pipe (ends) != 0)
			return g_dbus_method_invocation_return_dbus_error (invocation, "org.test.Failed", "no pipe");
		self->locks.push_back (ends[0]);
		GUnixFDList* list = g_unix_fd_list_new_from_array (&ends[1], 1); // takes the write end
		g_dbus_method_invocation_return_value_with_unix_fd_list (invocation, g_variant_new ("(h)", 0), list);
		g_object_unref (list);
	}

	/** Whether the program let the lock go (the pipe's other end closed). */
	bool lockReleased (size_t index) const
	{
		if (index >= locks.size ())
			return false;
		pollfd watch {locks[index], POLLIN, 0};
		return poll (&watch, 1, 0) == 1 && (watch.revents & POLLHUP);
	}

	/** Waits until the program let the lock go; the pipe's end closing
	    wakes the loop. */
	bool waitForRelease (size_t index) const
	{
		if (index >= locks.size ())
			return false;
		guint source = g_unix_fd_add (
			locks[index], G_IO_HUP, [] (gint, GIOCondition, gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr);
		bool released = waitUntil ([&] { return lockReleased (index); });
		if (!released)
			g_source_remove (source);
		return released;
	}

	GDBusConnection* connection;
	std::vector<std::string> asked;
	std::vector<int> locks;
};

void announceSleep (GDBusConnection* from, bool sleeping)
{
	g_dbus_connection_emit_signal (from, nullptr, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
	                               "PrepareForSleep", g_variant_new ("(b)", sleeping), nullptr);
	// Every message sent before this round trip has reached the bus.
	GVariant* id =
		g_dbus_connection_call_sync (from, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
	                                 "GetId", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
	if (id)
		g_variant_unref (id);
}

TEST_F (Activation, TheLoginManagersSleepNoticesAloneAreToldAndItsDelayLockIsHeldWhileAwake)
{
	PrivateBus bus;
	ASSERT_FALSE (bus.address.empty ()) << "no dbus-daemon";
	LoginManager login (bus);
	GDBusConnection* impostor = bus.connect ();
	ASSERT_TRUE (login.connection && impostor);
	ASSERT_TRUE (DesktopGui::watchSleepOn (bus.address.c_str ()));
	ASSERT_TRUE (waitUntil ([] { return DesktopGui::holdsSleepLock (); }));
	ASSERT_EQ (login.asked, (std::vector<std::string> {"Inhibit sleep delay"}));
	EXPECT_FALSE (login.lockReleased (0));

	// Going to sleep: told, then the lock goes.
	announceSleep (login.connection, true);
	ASSERT_TRUE (login.waitForRelease (0));
	EXPECT_FALSE (DesktopGui::holdsSleepLock ());
	EXPECT_EQ (told (), (std::vector<std::string> {"appSuspended"}));
	EXPECT_TRUE (GetGUI ()->isSystemSuspended ());

	// Another sender's notice is not the login manager's: dropped. The
	// login manager's own, sent after it, wakes the program, which takes a
	// new lock.
	announceSleep (impostor, false);
	announceSleep (login.connection, true);
	announceSleep (login.connection, false);
	ASSERT_TRUE (waitUntil ([] { return !GetGUI ()->isSystemSuspended () && DesktopGui::holdsSleepLock (); }));
	EXPECT_EQ (told (), (std::vector<std::string> {"appSuspended", "appResumed"}));
	EXPECT_EQ (login.asked.size (), 2u);
	EXPECT_FALSE (login.lockReleased (1));

	g_object_unref (impostor);
	EXPECT_FALSE (DesktopGui::watchSleepOn ("unix:path=/nonexistent"));
	EXPECT_TRUE (login.waitForRelease (1)) << "let go when the watch ends";
}

} // namespace
