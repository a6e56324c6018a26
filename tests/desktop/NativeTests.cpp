// The desktop's own alerts, file chooser and clipboard, answered by real keys
// and read by another X client.

#include "DesktopSupport.h"

#include "platform/gui/AlertBox.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/FileSelector.h"
#include "platform/gui/CommandTable.h"
#include "platform/gui/Gui.h"
#include "platform/gui/Menu.h"
#include "platform/gui/PopupSelector.h"
#include "platform/gui/Progress.h"
#include "platform/system/PlugInManager.h"
#include "storage/FileType.h"
#include "storage/Url.h"

#include "core/values/CString.h"

#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace DesktopTest;

namespace {

/** Hands every widget that maps to the answer, which tells whether it was
    one of those it answers (they are counted). */
class MapAnswerer
{
public:
	// The emission hook is called for "map-event" on any widget in the process, so it also catches
	// windows that the tested code creates and never hands out. It must be in place before the
	// call that opens the window, because such a call blocks until the window is answered.
	explicit MapAnswerer (std::function<bool (GtkWidget*)> answer)
	: answer (std::move (answer))
	{
		// The lookup finds the signal only once GTK's widget class has been set up, so GTK must be
		// initialised before an answerer is made.
		signalId = g_signal_lookup ("map-event", GTK_TYPE_WIDGET);
		hookId = g_signal_add_emission_hook (signalId, 0, onMapped, this, nullptr);
	}
	// The hook carries this object's address, so it has to go with the object. That is also why
	// copying is ruled out: the copy would not be the one the hook knows, and both would remove
	// the same hook.
	~MapAnswerer () { g_signal_remove_emission_hook (signalId, hookId); }
	MapAnswerer (const MapAnswerer&) = delete;
	MapAnswerer& operator= (const MapAnswerer&) = delete;

	int32_t answered = 0;

private:
	std::function<bool (GtkWidget*)> answer;
	guint signalId = 0;
	gulong hookId = 0;

	static gboolean onMapped (GSignalInvocationHint*, guint, const GValue* values, gpointer data)
	{
		auto* self = static_cast<MapAnswerer*> (data);
		// The first value of a signal emission is the object that emits it, here the widget that
		// was mapped.
		if (self->answer (GTK_WIDGET (g_value_get_object (&values[0]))))
			self->answered++;
		// TRUE keeps the hook connected for the next widget; FALSE would remove it after the first
		// one.
		return TRUE;
	}
};

/** Answers every dialog that maps with a few keys (or a command), once the
    pointer is over it: keys go where the pointer is. */
class DialogAnswerer: public MapAnswerer
{
public:
	// Windows that are not dialogs return false and are not counted. The pointer goes to the
	// middle of the dialog, 10 pixels below its top edge, and the focus is asked for before the
	// answer sends its keys. The answer runs inside the map event, so the keys are handled later,
	// when the dialog's loop goes on.
	explicit DialogAnswerer (std::function<void ()> answer)
	: MapAnswerer ([answer = std::move (answer)] (GtkWidget* widget) {
		  if (!GTK_IS_DIALOG (widget))
			  return false;
		  gint x = 0;
		  gint y = 0;
		  gdk_window_get_origin (gtk_widget_get_window (widget), &x, &y);
		  moveTo (x + gtk_widget_get_allocated_width (widget) / 2, y + 10);
		  gdk_window_focus (gtk_widget_get_window (widget), GDK_CURRENT_TIME);
		  answer ();
		  return true;
	  })
	{}
};

// The new object comes with a reference that the AutoPtr takes over without adding one. If none is
// made, the pointer stays null and the result is empty, which callers check.
AutoPtr<IAlertBox> makeAlert ()
{
	void* made = nullptr;
	GetPlugInManager ()->createInstance (kAlertBoxClassUID, IAlertBox::kIID, &made);
	return AutoPtr<IAlertBox> (static_cast<IAlertBox*> (made));
}

TEST (DesktopNative, AlertsAnswerByTheirButtons)
{
	if (!hasDesktop ())
		GTEST_SKIP () << "no X display";
	struct Case
	{
		const char* name;
		bool question;
		const char* key;
		int32_t answer;
	};
	// Escape refuses a question, but a message has nothing to refuse, so there it gives 0 just
	// like Return.
	const Case cases[] = {
		{"question, Return", true, "Return", 0},
		{"question, Escape", true, "Escape", kAlertRefused},
		{"message, Return", false, "Return", 0},
		{"message, Escape", false, "Escape", 0},
	};
	for (const Case& entry : cases)
	{
		SCOPED_TRACE (entry.name);
		// Made before runModal (), which returns only after the dialog has been answered. A count
		// of 1 afterwards shows that exactly one dialog came up.
		DialogAnswerer answerer ([&] { tap (entry.key); });
		AutoPtr<IAlertBox> box = makeAlert ();
		ASSERT_TRUE (box);
		if (entry.question)
			box->setQuestion (String ("Go on <b>now</b>?"), 0);
		else
			box->setText (String ("Something happened"), 2);
		EXPECT_EQ (box->runModal (), entry.answer);
		EXPECT_EQ (answerer.answered, 1);
	}
}

TEST (DesktopNative, TheFileChooserTakesATypedNameAndCancels)
{
	if (!hasDesktop ())
		GTEST_SKIP () << "no X display";
	std::filesystem::path folder = std::filesystem::path (testing::TempDir ()) / "chooser";
	std::filesystem::create_directories (folder);
	std::string wanted = (folder / "Main hall.venue").string ();
	struct Case
	{
		const char* name;
		std::string typed; ///< empty: Escape
		bool chosen;
	};
	// The typed case writes a whole path, so the result does not depend on the folder in which the
	// chooser opens. Escape must make run () return false and leave no URL behind.
	const Case cases[] = {{"typed", wanted, true}, {"cancelled", "", false}};
	for (const Case& entry : cases)
	{
		SCOPED_TRACE (entry.name);
		DialogAnswerer answerer ([&] {
			if (entry.typed.empty ())
			{
				tap ("Escape");
				return;
			}
			// Replaces the suggested name with the whole path.
			tap ("a", {"Control_L"});
			// The quotes keep the path together, as its file name contains a space; a folder with
			// a single quote in its name would break the command. Return is sent only if typing
			// succeeded. The call blocks GTK's loop until xdotool has ended, so the keys queue up
			// and the chooser reads them afterwards.
			std::string command = "xdotool type --delay 2 '" + entry.typed + "' && xdotool key Return";
			EXPECT_EQ (std::system (command.c_str ()), 0);
		});
		void* made = nullptr;
		GetPlugInManager ()->createInstance (kFileSelectorClassUID, IFileSelector::kIID, &made);
		AutoPtr<IFileSelector> selector (static_cast<IFileSelector*> (made));
		ASSERT_TRUE (selector);
		selector->addFileType (FileType (String ("Venue"), String ("venue"), String ("application/json")));
		selector->setFileName (String ("Untitled.venue"));
		bool chosen = selector->run (IFileSelector::kSave, String ("Save Venue"), 0, 0);
		EXPECT_EQ (chosen, entry.chosen);
		if (entry.chosen && selector->getUrl (0))
		{
			char path[4096] = {};
			EXPECT_TRUE (selector->getUrl (0)->getNativePathUTF8 (path, int32_t (sizeof (path))));
			EXPECT_EQ (std::string (path), wanted);
		}
		else
			EXPECT_EQ (selector->getUrl (0), nullptr);
	}
}

TEST (DesktopNative, ClipboardTextIsReadByAnotherXClient)
{
	if (!hasDesktop ())
		GTEST_SKIP () << "no X display";
	// The last two bytes are one letter in UTF-8, so the text has 10 bytes for 9 characters. The
	// length passed on is in bytes and leaves out the closing zero that sizeof counts.
	const char utf8Text[] = "Zelt J5 \xC3\xA4";
	String copied;
	copied.appendCString (TextEncoding::kUTF8, utf8Text, int32_t (sizeof (utf8Text) - 1));
	GetClipboard ()->setText (copied);

	// A second connection to the same display counts as a client of its own. The text therefore
	// has to travel through the X selection protocol and cannot be taken from memory in this
	// process.
	Display* other = XOpenDisplay (nullptr);
	ASSERT_NE (other, nullptr);
	// The window is never shown. It only serves as the place where the clipboard's owner puts the
	// text, in the property named below.
	Window receiver = XCreateSimpleWindow (other, DefaultRootWindow (other), 0, 0, 1, 1, 0, 0, 0);
	Atom clipboard = XInternAtom (other, "CLIPBOARD", False);
	Atom utf8 = XInternAtom (other, "UTF8_STRING", False);
	Atom property = XInternAtom (other, "ZC_PASTE", False);
	// Asks the owner of CLIPBOARD to convert its content to UTF-8 and store it on the receiver.
	// Xlib buffers requests, so without the flush this one might not leave before the wait starts.
	XConvertSelection (other, clipboard, utf8, property, receiver, CurrentTime);
	XFlush (other);
	// The other client's answers wake GTK's loop, which answers the request.
	guint watch = g_unix_fd_add (
		ConnectionNumber (other), G_IO_IN, [] (gint, GIOCondition, gpointer) -> gboolean { return G_SOURCE_CONTINUE; },
		nullptr);
	bool notified = false;
	EXPECT_TRUE (waitUntil ([&] {
		// Empties the queue, because several events can arrive on one wake-up. SelectionNotify
		// also comes when the owner refuses; the property is then not written, the text below
		// stays empty and the comparison fails.
		while (XPending (other))
		{
			XEvent event;
			XNextEvent (other, &event);
			if (event.type == SelectionNotify)
				notified = true;
		}
		return notified;
	}));
	// Taken away before the connection is closed, since the loop would otherwise go on watching a
	// descriptor that is no longer open.
	g_source_remove (watch);
	Atom type = None;
	int format = 0;
	unsigned long count = 0;
	unsigned long after = 0;
	unsigned char* data = nullptr;
	std::string text;
	// The length of 1024 is in units of four bytes, so up to 4096 bytes are read. For text with
	// 8-bit items the count equals the number of bytes, here 10. The data is allocated by Xlib and
	// must be released with XFree.
	if (XGetWindowProperty (other, receiver, property, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after,
	                        &data) == Success &&
	    data)
	{
		text.assign (reinterpret_cast<char*> (data), count);
		XFree (data);
	}
	EXPECT_EQ (text, "Zelt J5 \xC3\xA4");
	XDestroyWindow (other, receiver);
	XCloseDisplay (other);
	GetClipboard ()->reset ();
}

// The loop ---------------------------------------------------------------------

class CountingTask final: public RefCounted,
						  public IIdleTask
{
public:
	// The body is handed the task itself, so it can see from the counters which run it is in.
	explicit CountingTask (std::function<void (CountingTask&)> body)
	: body (std::move (body))
	{}
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IIdleTask> (this, iid, object);
	}
	// Both bases have the reference calls, so these lead either way to the one count kept by
	// RefCounted.
	int32_t retain () override { return RefCounted::retain (); }
	int32_t release () override { return RefCounted::release (); }
	void onIdle () override
	{
		runs++;
		// Counted up before the body and down after it. If the body runs a loop of its own and
		// that loop calls this task again, running reaches 2 and maxRunning keeps it.
		running++;
		maxRunning = std::max (maxRunning, running);
		body (*this);
		running--;
	}

	int32_t runs = 0;
	int32_t running = 0;
	int32_t maxRunning = 0;

private:
	std::function<void (CountingTask&)> body;
};

TEST (DesktopLoop, OtherIdleTasksGoOnWhileATaskShowsAnAlert)
{
	if (!hasDesktop ())
		GTEST_SKIP () << "no X display";
	bool alertUp = false;
	int32_t passesDuringAlert = 0;
	// The answer is empty: this one only puts pointer and focus on the alert, so that the Return
	// sent by the idle task further down reaches it.
	DialogAnswerer answerer ([] {});
	AutoPtr<CountingTask> keepAlive (new CountingTask ([&] (CountingTask&) {
		if (!alertUp)
			return;
		// Return goes out on exactly the third pass, not on later ones, even if the alert takes
		// some more passes to close. If idle tasks stood still during the alert, the count would
		// not get there and the alert would stay up.
		if (++passesDuringAlert == 3)
			tap ("Return");
	}));
	AutoPtr<CountingTask> opener (new CountingTask ([&] (CountingTask& self) {
		// The task is called again while the loop runs, but only its first run may open the alert.
		// That run stays inside runModal () until Return is pressed and then ends the outer loop
		// with 7.
		if (self.runs != 1)
			return;
		AutoPtr<IAlertBox> box = makeAlert ();
		box->setText (String ("A speaker went away"), 2);
		alertUp = true;
		box->runModal ();
		alertUp = false;
		GetGUI ()->quit (7);
	}));
	// Ends a loop that would otherwise not end, so the test fails instead.
	guint guard = g_timeout_add_seconds (
		20,
		[] (gpointer) -> gboolean {
			GetGUI ()->quit (99);
			return G_SOURCE_REMOVE;
		},
		nullptr);
	GetGUI ()->addIdleTask (opener);
	GetGUI ()->addIdleTask (keepAlive);
	// The value is the one given to quit (), so 7 means that the alert was answered and 99 that
	// the time limit ended the loop.
	EXPECT_EQ (GetGUI ()->runEventLoop (), 7);
	g_source_remove (guard);
	GetGUI ()->removeIdleTask (opener);
	GetGUI ()->removeIdleTask (keepAlive);
	EXPECT_GE (passesDuringAlert, 3);
	// The opener was not entered a second time while its first run was still waiting in the alert.
	EXPECT_EQ (opener->maxRunning, 1);
	EXPECT_EQ (answerer.answered, 1);
}

} // namespace

namespace {

/** The first widget below the widget (itself included, menu items'
    submenus too) that the test takes. */
GtkWidget* findWidgetWhere (GtkWidget* widget, const std::function<bool (GtkWidget*)>& wanted)
{
	// The search goes depth first and tests a widget before its children, so an outer match wins
	// over one inside it.
	if (wanted (widget))
		return widget;
	// A submenu hangs on its item as a property and is not among the item's children, so the
	// search has to step into it separately.
	if (GTK_IS_MENU_ITEM (widget))
		if (GtkWidget* submenu = gtk_menu_item_get_submenu (GTK_MENU_ITEM (widget)))
			if (GtkWidget* found = findWidgetWhere (submenu, wanted))
				return found;
	if (!GTK_IS_CONTAINER (widget))
		return nullptr;
	GList* children = gtk_container_get_children (GTK_CONTAINER (widget));
	GtkWidget* found = nullptr;
	for (GList* child = children; child && !found; child = child->next)
		found = findWidgetWhere (GTK_WIDGET (child->data), wanted);
	// The list belongs to the caller, but the widgets in it do not, so only the list is freed.
	g_list_free (children);
	return found;
}

GtkWidget* findMenuItem (GtkWidget* widget, const char* label)
{
	return findWidgetWhere (widget, [label] (GtkWidget* candidate) {
		// Items without a label text are passed over instead of being compared. The label must
		// match as a whole, and the first match in search order is returned.
		const char* text = GTK_IS_MENU_ITEM (candidate) ? gtk_menu_item_get_label (GTK_MENU_ITEM (candidate)) : nullptr;
		return text && std::string (text) == label;
	});
}

GtkWidget* findWidget (GtkWidget* widget, GType type)
{
	// Subclasses of the type match too, so asking for a button can return a more special kind of
	// button.
	return findWidgetWhere (
		widget, [type] (GtkWidget* candidate) { return G_TYPE_CHECK_INSTANCE_TYPE (candidate, type) != 0; });
}

void clickWidget (GtkWidget* widget)
{
	// The widget must already be on screen, as its window gives the position. With that window at
	// 100,50 and an allocation of 80 by 24 at 20,10, a widget without its own window is clicked at
	// 160,72, its middle.
	GtkAllocation allocation;
	gtk_widget_get_allocation (widget, &allocation);
	gint x = 0;
	gint y = 0;
	gdk_window_get_origin (gtk_widget_get_window (widget), &x, &y);
	// Widgets without a window of their own are placed in their parent's.
	if (!gtk_widget_get_has_window (widget))
	{
		x += allocation.x;
		y += allocation.y;
	}
	moveTo (x + allocation.width / 2, y + allocation.height / 2);
	button (1, true);
	button (1, false);
}

/** The key and modifiers the item's label shows beside its name ("" without). */
std::string shownShortcut (GtkWidget* item)
{
	GtkWidget* label = gtk_bin_get_child (GTK_BIN (item));
	if (!GTK_IS_ACCEL_LABEL (label))
		return "no accelerator label";
	guint key = 0;
	GdkModifierType modifiers = GdkModifierType (0);
	gtk_accel_label_get_accel (GTK_ACCEL_LABEL (label), &key, &modifiers);
	// Key 0 means that the label has no accelerator. Otherwise the name is in GTK's notation,
	// where Ctrl appears as <Primary>, so Ctrl+S reads "<Primary>s".
	if (key == 0)
		return "";
	gchar* text = gtk_accelerator_name (key, modifiers);
	std::string name (text);
	g_free (text);
	return name;
}

TEST (DesktopNative, MenuBarItemsShowTheirShortcutsAreCheckedWhenShownAndRunWhenChosen)
{
	if (!hasDesktop ())
		GTEST_SKIP () << "no X display";
	std::filesystem::path file = std::filesystem::path (testing::TempDir ()) / "menubar.xml";
	{
		// The block closes the stream, so the whole text is on disk before loadMenus () reads the
		// file.
		std::ofstream out (file);
		out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MenuBar>\n  <Menu name=\"File\">\n"
			   "    <MenuItem category=\"File\" name=\"New\"/>\n    <MenuItem category=\"File\" name=\"Save\"/>\n"
			   "  </Menu>\n  <Menu name=\"SpeakerProbe\"/>\n</MenuBar>\n";
	}
	void* made = nullptr;
	GetPlugInManager ()->createInstance (kMenuBarClassUID, IMenuBar::kIID, &made);
	AutoPtr<IMenuBar> bar (static_cast<IMenuBar*> (made));
	ASSERT_TRUE (bar);
	AutoPtr<Url> location (new Url);
	location->setNativePathUTF8 (file.string ().c_str (), Url::kFile);
	ASSERT_TRUE (bar->loadMenus (*location, nullptr, nullptr));

	AutoPtr<CommandRecorder> recorder (new CommandRecorder);
	// A command that the recorder refuses in its check must show as a disabled item, which is
	// tested on "New" further down.
	recorder->refused = {"File/New"};
	GetCommandTable ()->registerGlobalHandler (recorder);
	// The command table is shared by the process. The bindings are kept here and put back at the
	// end, so the probe keys do not stay for other tests.
	std::vector<KeyBinding> keysBefore = GetCommandTable ()->getKeyBindings ();
	auto bind = [] (const char* name, const char* key) {
		KeyBinding binding;
		binding.category = "File";
		binding.name = name;
		binding.key = key;
		return binding;
	};
	GetCommandTable ()->setKeyBindings ({bind ("New", "Ctrl+Shift+N"), bind ("Save", "Ctrl+S")});
	AutoPtr<DesktopWindow> window (DesktopWindow::create (String ("Menus"), 300, 200));
	ASSERT_TRUE (window->showMenuBar ());
	window->setFrame (Rect (0, 0, 300, 200));
	window->show ();
	auto* top = static_cast<GtkWidget*> (window->getNativeWindow ());
	GtkWidget* fileTitle = findMenuItem (top, "File");
	ASSERT_NE (fileTitle, nullptr);
	// The "SpeakerProbe" menu of the file has no items, and it is expected not to appear in the
	// bar at all.
	EXPECT_EQ (findMenuItem (top, "SpeakerProbe"), nullptr);
	ASSERT_TRUE (waitUntil ([&] { return gtk_widget_get_mapped (fileTitle) != FALSE; }));

	clickWidget (fileTitle);
	// Items are found through the title's submenu whether or not it is on screen yet, so the wait
	// for mapping below is needed before their state is read or they are clicked.
	GtkWidget* save = findMenuItem (top, "Save");
	GtkWidget* newItem = findMenuItem (top, "New");
	ASSERT_TRUE (save && newItem);
	ASSERT_TRUE (waitUntil ([&] { return gtk_widget_get_mapped (save) != FALSE; }));
	EXPECT_EQ (shownShortcut (newItem), "<Primary><Shift>n");
	EXPECT_EQ (shownShortcut (save), "<Primary>s");
	EXPECT_FALSE (gtk_widget_get_sensitive (newItem));
	EXPECT_TRUE (gtk_widget_get_sensitive (save));
	clickWidget (save);
	EXPECT_TRUE (waitUntil ([&] { return recorder->saw ("perform File/Save"); }));
	// The exact list shows the order: opening the menu checks each item once, from top to bottom,
	// and choosing one performs it without a further check.
	EXPECT_EQ (recorder->calls, (std::vector<std::string> {"check File/New", "check File/Save", "perform File/Save"}));

	// Keys assigned anew show when the menu opens again; a command without
	// a key shows none.
	GetCommandTable ()->setKeyBindings ({bind ("Save", "F5")});
	// The window closed while its menu is open, as a termination signal
	// closes it: the menu goes first (GTK warns otherwise).
	clickWidget (fileTitle);
	ASSERT_TRUE (waitUntil ([&] { return gtk_widget_get_mapped (save) != FALSE; }));
	EXPECT_EQ (shownShortcut (save), "F5");
	EXPECT_EQ (shownShortcut (newItem), "");
	GetCommandTable ()->setKeyBindings (keysBefore);
	GetCommandTable ()->unregisterGlobalHandler (recorder);
	window->close ();
}

} // namespace

namespace {

/** The text of a visible tooltip window, or empty. */
std::string shownTooltip ()
{
	std::string text;
	GList* windows = gtk_window_list_toplevels ();
	// Ends at the first popup that yields a text. Menus are popup windows too, so this relies on
	// none being open when a tooltip is looked for.
	for (GList* item = windows; item && text.empty (); item = item->next)
	{
		auto* window = GTK_WIDGET (item->data);
		if (gtk_window_get_window_type (GTK_WINDOW (window)) != GTK_WINDOW_POPUP || !gtk_widget_get_mapped (window))
			continue;
		if (GtkWidget* label = findWidgetWhere (window, [] (GtkWidget* candidate) {
				return GTK_IS_LABEL (candidate) && gtk_widget_get_visible (candidate);
			}))
			text = gtk_label_get_text (GTK_LABEL (label));
	}
	g_list_free (windows);
	return text;
}

class DesktopTooltips: public WindowFixture
{};

TEST_F (DesktopTooltips, TheViewUnderThePointerFillsTheTooltipThatGtkShows)
{
	Point at = screenOf ({30, 30});
	moveTo (at.x, at.y);
	// The pointer rests at one spot and GTK opens the tooltip after its own delay, so the text is
	// waited for. The single "tooltip begin" then shows that the view was asked once.
	EXPECT_TRUE (waitUntil ([] { return shownTooltip () == "Level -12 dB"; }));
	EXPECT_EQ (control->lines ({"tooltip begin"}).size (), 1u);
	// Moves to 5,5 of the window, which is outside the control. Leaving must end the tooltip.
	moveTo (origin ().x + 5, origin ().y + 5);
	EXPECT_TRUE (waitUntil ([&] { return control->saw ("tooltip end"); }));
}

} // namespace

namespace {

/** Answers a popup menu once it maps on screen. */
class PopupAnswerer: public MapAnswerer
{
public:
	// GTK wraps a shown menu in a popup window of its own. Looking at both the window type and its
	// child keeps tooltips, which are popups as well, from being answered. The answer gets the
	// menu and not the window around it.
	explicit PopupAnswerer (std::function<void (GtkWidget*)> answer)
	: MapAnswerer ([answer = std::move (answer)] (GtkWidget* widget) {
		  if (!GTK_IS_WINDOW (widget) || gtk_window_get_window_type (GTK_WINDOW (widget)) != GTK_WINDOW_POPUP ||
		      !GTK_IS_MENU (gtk_bin_get_child (GTK_BIN (widget))))
			  return false;
		  answer (gtk_bin_get_child (GTK_BIN (widget)));
		  return true;
	  })
	{}
};

class DesktopPopups: public WindowFixture
{};

TEST_F (DesktopPopups, AChosenItemRunsItsCommandAndEscapeOrAClickOutsideNone)
{
	AutoPtr<CommandRecorder> recorder (new CommandRecorder);
	recorder->refused = {"Test/Third"};
	struct Case
	{
		const char* name;
		std::function<void (GtkWidget*)> answer;
		std::vector<std::string> performed;
	};
	Point far = screenOf ({-40, 200});
	auto outside = [far] (GtkWidget*) {
		moveTo (far.x, far.y);
		button (1, true);
		button (1, false);
	};
	// A disabled item ignores the click and leaves the menu open, so that case needs Escape
	// afterwards for popup () to return.
	const std::vector<Case> cases = {
		{"an item clicked",
	     [] (GtkWidget* menu) { clickWidget (findMenuItem (menu, "Second")); },
	     {"perform Test/Second"}},
		{"Escape", [] (GtkWidget*) { tap ("Escape"); }, {}},
		{"a click outside", outside, {}},
		{"a disabled item clicked, then Escape",
	     [] (GtkWidget* menu) {
			 clickWidget (findMenuItem (menu, "Third"));
			 tap ("Escape");
		 },
	     {}},
	};
	for (const Case& entry : cases)
	{
		SCOPED_TRACE (entry.name);
		recorder->calls.clear ();
		AutoPtr<RecordingMenu> menu (new RecordingMenu);
		menu->addCommandItem (String ("First"), CString ("Test"), CString ("First"), recorder);
		menu->addSeparator ();
		menu->addCommandItem (String ("Second"), CString ("Test"), CString ("Second"), recorder);
		menu->addCommandItem (String ("Third"), CString ("Test"), CString ("Third"), recorder);
		AutoPtr<IPopupSelector> selector (GetPlugInManager ()->createObject<IPopupSelector> (IPopupSelector::kClassID));
		ASSERT_TRUE (selector);
		// Has to exist before popup () is called, because the menu is answered while that call is
		// still running.
		PopupAnswerer answerer (entry.answer);
		PopupPlacement placement;
		placement.view = controlView;
		placement.position = {20, 30};
		int32_t before = PopupRecords::count ();
		EXPECT_TRUE (selector->popup (menu->asUnknown (), placement, CString ("TreeMenu")));
		EXPECT_EQ (answerer.answered, 1);
		EXPECT_EQ (PopupRecords::count (), before) << "shown on screen, not recorded";
		std::vector<std::string> performed;
		// Keeps only the performed commands. Each item is checked as well when the menu is shown,
		// and those calls would otherwise upset the comparison.
		for (const std::string& call : recorder->calls)
			if (call.rfind ("perform", 0) == 0)
				performed.push_back (call);
		EXPECT_EQ (performed, entry.performed);
		EXPECT_TRUE (recorder->saw ("check Test/Third"));
	}
}

TEST_F (DesktopPopups, AnItemShowsTheCheckMarkItsCommandGivesAndAClickRunsItOnce)
{
	AutoPtr<CommandRecorder> recorder (new CommandRecorder);
	// A mark of 1 makes a checked item and 0 an unchecked check item. "Plain" has no entry, so it
	// must come out as an ordinary item.
	recorder->checkMarks = {{"Test/Muted", 1}, {"Test/Soloed", 0}};
	AutoPtr<RecordingMenu> menu (new RecordingMenu);
	for (const char* name : {"Muted", "Soloed", "Plain"})
		menu->addCommandItem (String (name), CString ("Test"), CString (name), recorder);
	struct Shown
	{
		bool check = false;
		bool active = false;
	};
	std::map<std::string, Shown> shown;
	// The state is read before the click, as choosing an item closes the menu. An item that is not
	// found keeps both flags false, which fails the checks for "Muted" and "Soloed".
	PopupAnswerer answerer ([&shown] (GtkWidget* popup) {
		for (const char* name : {"Muted", "Soloed", "Plain"})
			if (GtkWidget* item = findMenuItem (popup, name))
				shown[name] = {GTK_IS_CHECK_MENU_ITEM (item) != FALSE,
				               GTK_IS_CHECK_MENU_ITEM (item) &&
				                   gtk_check_menu_item_get_active (GTK_CHECK_MENU_ITEM (item))};
		clickWidget (findMenuItem (popup, "Muted"));
	});
	AutoPtr<IPopupSelector> selector (GetPlugInManager ()->createObject<IPopupSelector> (IPopupSelector::kClassID));
	ASSERT_TRUE (selector);
	PopupPlacement placement;
	placement.view = controlView;
	placement.position = {20, 30};
	EXPECT_TRUE (selector->popup (menu->asUnknown (), placement, CString ("TreeMenu")));
	EXPECT_EQ (answerer.answered, 1);
	EXPECT_TRUE (shown["Muted"].check && shown["Muted"].active) << "checked";
	EXPECT_TRUE (shown["Soloed"].check && !shown["Soloed"].active) << "a check item, not checked";
	EXPECT_FALSE (shown["Plain"].check) << "a command that gives no mark: a plain item";
	// GTK also emits "activate" when a check item's state is set from code. The exact count shows
	// that drawing the mark did not run the command in addition to the click.
	EXPECT_EQ (std::count (recorder->calls.begin (), recorder->calls.end (), "perform Test/Muted"), 1);
	EXPECT_EQ (std::count (recorder->calls.begin (), recorder->calls.end (), "perform Test/Soloed"), 0);
}

} // namespace

namespace {

/** A shown top-level window of the title, or null. */
GtkWidget* windowTitled (const char* title)
{
	GtkWidget* found = nullptr;
	GList* windows = gtk_window_list_toplevels ();
	for (GList* item = windows; item && !found; item = item->next)
	{
		const char* text = gtk_window_get_title (GTK_WINDOW (item->data));
		// Windows without a title are passed over, and one that is hidden but still exists does
		// not count as shown.
		if (text && std::string (text) == title && gtk_widget_get_mapped (GTK_WIDGET (item->data)))
			found = GTK_WIDGET (item->data);
	}
	g_list_free (windows);
	return found;
}

TEST (DesktopNative, AProgressWindowFollowsTheWorkAndItsCancelIsSeen)
{
	if (!hasDesktop ())
		GTEST_SKIP () << "no X display";
	void* made = nullptr;
	GetPlugInManager ()->createInstance (kProgressDialogClassUID, IProgressSink::kIID, &made);
	AutoPtr<IProgressSink> progress (static_cast<IProgressSink*> (made));
	ASSERT_TRUE (progress);
	progress->setTitle (String ("Updating firmware"));
	progress->beginProgress ();
	progress->setProgressText (String ("Sending the package"));
	ProgressState half;
	half.value = 0.5;
	progress->updateProgress (half);
	GtkWidget* window = nullptr;
	// The assignment inside the condition keeps the window that ended the wait, so it need not be
	// looked up again.
	ASSERT_TRUE (waitUntil ([&] { return (window = windowTitled ("Updating firmware")) != nullptr; }));
	GtkWidget* bar = findWidget (window, GTK_TYPE_PROGRESS_BAR);
	ASSERT_NE (bar, nullptr);
	EXPECT_DOUBLE_EQ (gtk_progress_bar_get_fraction (GTK_PROGRESS_BAR (bar)), 0.5);
	EXPECT_FALSE (progress->isCanceled ());

	// Takes the first button found in the window as the cancel button, so another button placed
	// before it would be clicked instead.
	GtkWidget* cancel = findWidget (window, GTK_TYPE_BUTTON);
	ASSERT_NE (cancel, nullptr);
	ASSERT_TRUE (waitUntil ([&] { return gtk_widget_get_mapped (cancel) != FALSE; }));
	clickWidget (cancel);
	EXPECT_TRUE (waitUntil ([&] { return progress->isCanceled (); }));
	progress->endProgress ();
	// Asked without waiting, so the window must be off the screen by the time endProgress ()
	// returns.
	EXPECT_EQ (windowTitled ("Updating firmware"), nullptr);
}

} // namespace
