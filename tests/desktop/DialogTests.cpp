// Views run as dialogs in modal windows of their own, ended by the view, the
// window's close or Escape; and the list and secret entry of the standard
// controls as GTK widgets, worked by real pointer and key input.

#include "DesktopSupport.h"

#include "platform/gui/Dialog.h"
#include "platform/gui/StandardControl.h"
#include "platform/system/PlugInManager.h"

#include "core/values/CString.h"
#include "core/values/Variant.h"

#include <gtk/gtk.h>

using namespace DesktopTest;

namespace {

/** A dialog's view: a plain view of the size and title holding a control. */
AutoPtr<IView> dialogView (const char* title)
{
	AutoPtr<IView> view (ViewClasses::create (ViewClasses::kPlainView));
	view->setSize (Rect (0, 0, 300, 160), false);
	String text (title);
	// Property 1 carries the title: the first test expects this text back from the GTK window.
	view->setViewProperty (1, Variant (text.getObject (), true));
	// This button is child 0, the view the first test closes the dialog from.
	view->addChildView (StandardControls::create (StandardControlState::kButton, Rect (20, 20, 120, 54)));
	return view;
}

/** The dialog windows on screen, the latest last. */
std::vector<GtkWindow*> dialogWindows ()
{
	std::vector<GtkWindow*> found;
	// The list is new but its windows are borrowed, so only the list is freed.
	GList* windows = gtk_window_list_toplevels ();
	for (GList* item = windows; item; item = item->next)
	{
		auto* window = GTK_WINDOW (item->data);
		// The type hint leaves out the fixture's main window, and the mapped check leaves out
		// dialogs not yet shown or already hidden.
		if (gtk_widget_get_mapped (GTK_WIDGET (window)) &&
		    gtk_window_get_type_hint (window) == GDK_WINDOW_TYPE_HINT_DIALOG)
			found.push_back (window);
	}
	g_list_free (windows);
	return found;
}

/** Acts once, from inside the dialog's loop, when its window has mapped. */
struct WhileShown
{
	// Run by a GLib timer while runDialog blocks: each tick looks for a mapped dialog, and the
	// first tick that finds one acts and ends the timer.
	std::function<void (GtkWindow*)> act;
	bool done = false;

	static gboolean poll (gpointer data)
	{
		auto* self = static_cast<WhileShown*> (data);
		std::vector<GtkWindow*> shown = dialogWindows ();
		if (shown.empty ())
			return G_SOURCE_CONTINUE;
		// Also tells the test that the timer is gone and must not be removed again.
		self->done = true;
		// The action may run the loop itself through waitUntil. GLib does not dispatch a source
		// again while its callback is running, so poll is not entered twice.
		self->act (shown.back ());
		return G_SOURCE_REMOVE;
	}
};

} // namespace

// Runs one dialog per way of ending it. runDialog returns only when the dialog has ended, so
// everything about the open dialog is gathered by the callback and compared afterwards.
TEST_F (WindowFixture, AViewRunsAsAModalDialogUntilItIsEndedOrClosed)
{
	if (!hasDesktop ())
		GTEST_SKIP () << "no X display";
	IDialogScreen* screen = Dialogs::getScreen ();
	ASSERT_NE (screen, nullptr);
	struct Case
	{
		const char* how;
		std::function<void (GtkWindow*, IView*)> end;
		int32_t result;
	};
	// The first case closes through the button inside the dialog, which shows that any view within
	// it will do, and that the number given, 7, becomes runDialog's result.
	const Case cases[] = {
		{"the view ends it", [] (GtkWindow*, IView* view) { Dialogs::close (view->getChildView (0), 7); }, 7},
		{"the window's close",
	     [] (GtkWindow* window, IView*) {
			 // The same event GDK delivers when a window manager asks a window to close, handed
			 // straight to GTK. The window reference is taken because freeing the event drops one.
			 GdkEvent* event = gdk_event_new (GDK_DELETE);
			 event->any.window = GDK_WINDOW (g_object_ref (gtk_widget_get_window (GTK_WIDGET (window))));
			 gtk_main_do_event (event);
			 gdk_event_free (event);
		 },
	     Dialogs::kClosed},
		{"Escape",
	     [] (GtkWindow* window, IView*) {
			 gint x = 0, y = 0;
			 gdk_window_get_origin (gtk_widget_get_window (GTK_WIDGET (window)), &x, &y);
			 // 200,100 lies inside the 300 by 160 view and clear of its button.
			 moveTo (x + 200, y + 100); // keys go where the pointer is
			 tap ("Escape");
		 },
	     Dialogs::kClosed},
	};
	for (const Case& entry : cases)
	{
		SCOPED_TRACE (entry.how);
		AutoPtr<IView> view = dialogView ("A Dialog");
		std::string title;
		bool modal = false;
		GtkWindow* parent = nullptr;
		std::vector<IView*> open;
		WhileShown shown {[&] (GtkWindow* window) {
			// Everything is read before the dialog is ended, since the window may be gone
			// afterwards.
			title = gtk_window_get_title (window);
			modal = gtk_window_get_modal (window);
			parent = gtk_window_get_transient_for (window);
			open = Dialogs::getOpen ();
			entry.end (window, view);
		}};
		// Has to be set up before runDialog, which does not return while the dialog is open.
		guint source = g_timeout_add (20, WhileShown::poll, &shown);
		int32_t result = screen->runDialog (view, 0);
		// A timer still waiting points at the local shown object, so it must not outlive this
		// pass.
		if (!shown.done)
			g_source_remove (source);
		EXPECT_TRUE (shown.done);
		EXPECT_EQ (result, entry.result);
		EXPECT_EQ (title, "A Dialog");
		EXPECT_TRUE (modal);
		EXPECT_EQ (parent, GTK_WINDOW (window->getNativeWindow ()));
		EXPECT_EQ (open, std::vector<IView*> {view.get ()});
		EXPECT_TRUE (Dialogs::getOpen ().empty ());
		// The window may disappear a little after runDialog returns. Waiting here also keeps the
		// next case from acting on this case's window.
		EXPECT_TRUE (waitUntil ([] { return dialogWindows ().empty (); }));
	}
	EXPECT_FALSE (Dialogs::close (root, 0)) << "no dialog shows the main window's view";
}

TEST_F (WindowFixture, AListChoosesTheRowClickedAndASecretEntryShowsNoText)
{
	if (!hasDesktop ())
		GTEST_SKIP () << "no X display";
	// The fixture's window is 400 wide and the list reaches to 560, so the window is widened and
	// the root view given time to follow.
	window->setFrame (Rect (0, 0, 600, 320));
	ASSERT_TRUE (waitUntil ([&] { return root->getSize ().getWidth () == 600; }));
	IView* listView = StandardControls::create (StandardControlState::kList, Rect (260, 10, 560, 150));
	IView* entryView = StandardControls::create (StandardControlState::kEntry, Rect (260, 160, 460, 190));
	IStandardControl* list = StandardControls::find (listView);
	IStandardControl* entry = StandardControls::find (entryView);
	ASSERT_TRUE (list && entry);
	AutoPtr<EditLog> edits (new EditLog);
	StandardControlState rows;
	rows.columns = {String ("Name"), String ("Seen")};
	rows.rows = {{{String ("Alpha"), String ("Yes")}, false},
	             {{String ("Beta"), String ("No")}, true},
	             {{String ("Gamma"), String ("Yes")}, false}};
	list->setState (rows);
	list->setListener (edits);
	StandardControlState secret;
	secret.secret = true;
	entry->setState (secret);
	entry->setListener (edits);
	root->addChildView (listView);
	root->addChildView (entryView);
	// Sent once the views lie in the root and have their state and listener.
	GuiEvent attached;
	attached.eventClass = GuiEvent::kView;
	attached.subCode = GuiEvent::kAttached;
	for (IView* view : {listView, entryView})
		queryAs<IUserControlViewDriver> (view)->injectEvent (attached);

	Rect row;
	// Row rectangles are not available until the list has been laid out, hence the wait.
	ASSERT_TRUE (waitUntil ([&] { return list->getRowRect (2, row); }));
	EXPECT_EQ (row.getWidth (), 300);
	Rect first;
	ASSERT_TRUE (list->getRowRect (0, first));
	EXPECT_GT (first.top, 0) << "the rows begin below the column titles";
	// Rows follow each other without gaps, so row 2 starts exactly two row heights below row 0.
	EXPECT_EQ (row.top - first.top, 2 * row.getHeight ());
	// The row's rectangle is relative to the list, which sits at 260,10 in the window. The click
	// lands 40 pixels into the row, halfway down.
	moveTo (origin ().x + 260 + row.left + 40, origin ().y + 10 + (row.top + row.bottom) / 2);
	button (1, true);
	button (1, false);
	ASSERT_TRUE (waitUntil ([&] { return edits->lines.size () >= 3; }));
	EXPECT_EQ (edits->lines, (std::vector<std::string> {"begin", "item 2", "end"}));
	EXPECT_EQ (list->getState ().selected, 2);

	// The entry keeps its text to itself: bullets on screen, the text handed on.
	StandardControlState focus = entry->getState ();
	// Raising the counter is how a state asks for the focus. Starting from the current state keeps
	// the secret flag set.
	focus.focusRequests++;
	entry->setState (focus);
	GtkWidget* widget = nullptr;
	for (void* native : nativeWidgets (*window))
		if (GTK_IS_ENTRY (native))
			widget = GTK_WIDGET (native);
	ASSERT_NE (widget, nullptr);
	EXPECT_FALSE (gtk_entry_get_visibility (GTK_ENTRY (widget)));
	// Keys typed before the focus arrives would go elsewhere, so the test waits for it.
	ASSERT_TRUE (waitUntil ([&] { return gtk_widget_has_focus (widget) == TRUE; })) << "the entry took the focus";
	edits->lines.clear ();
	// 300,175 is inside the entry, which spans 260,160 to 460,190.
	moveTo (origin ().x + 300, origin ().y + 175);
	for (const char* letter : {"p", "w"})
		tap (letter);
	tap ("Return");
	ASSERT_TRUE (waitUntil ([&] { return edits->lines.size () >= 3; }));
	// The text is handed on once, at Return, and not letter by letter.
	EXPECT_EQ (edits->lines, (std::vector<std::string> {"begin", "text pw", "end"}));
	// The bytes are two bullets (U+2022) in UTF-8, one for each letter typed.
	EXPECT_EQ (MutableCString (StandardControls::shownText (entry->getState ()), TextEncoding::kUTF8).str (),
	           std::string ("\xE2\x80\xA2\xE2\x80\xA2"));
}

// Each case sets up a dialog with an entry, a plain button and a default button, presses Return
// once and compares which control reported what.
TEST_F (WindowFixture, ReturnPressesTheDialogsDefaultButtonUnlessAButtonHasTheFocus)
{
	if (!hasDesktop ())
		GTEST_SKIP () << "no X display";
	IDialogScreen* screen = Dialogs::getScreen ();
	ASSERT_NE (screen, nullptr);
	struct Case
	{
		const char* how;
		/** Gives the focus (the entry, the other button, or none) and
		    prepares the controls. */
		std::function<void (IStandardControl* entry, IStandardControl* other, IStandardControl* join)> prepare;
		// Whether an "x" is typed before Return, which gives the entry a text to hand on.
		bool typed;
		std::vector<std::string> defaultLines;
		std::vector<std::string> otherLines;
	};
	auto focus = [] (IStandardControl* control) {
		StandardControlState state = control->getState ();
		state.focusRequests++;
		control->setState (state);
	};
	// The expected lines are compared whole, so the first case also demands the order: the entry
	// finishes its edit before the default button reports its push.
	const Case cases[] = {
		{"in the entry: its text first, then the default",
	     [&] (IStandardControl* entry, IStandardControl*, IStandardControl*) { focus (entry); },
	     true,
	     {"begin", "text x", "end", "begin", "push", "end"},
	     {}},
		{"on the other button: that button",
	     [&] (IStandardControl*, IStandardControl* other, IStandardControl*) { focus (other); },
	     false,
	     {},
	     {"begin", "push", "end"}},
		{"with the default disabled: nothing",
	     [] (IStandardControl*, IStandardControl*, IStandardControl* join) {
			 StandardControlState state = join->getState ();
			 state.enabled = false;
			 join->setState (state);
		 },
	     false,
	     {},
	     {}},
	};
	for (const Case& entry : cases)
	{
		SCOPED_TRACE (entry.how);
		AutoPtr<IView> view (ViewClasses::create (ViewClasses::kPlainView));
		view->setSize (Rect (0, 0, 400, 160), false);
		view->setViewProperty (1, Variant (String ("Keys").getObject (), true));
		IView* entryView = StandardControls::create (StandardControlState::kEntry, Rect (20, 20, 220, 50));
		IView* otherView = StandardControls::create (StandardControlState::kButton, Rect (20, 100, 120, 134));
		IView* joinView = StandardControls::create (StandardControlState::kButton, Rect (260, 100, 380, 134));
		IStandardControl* text = StandardControls::find (entryView);
		IStandardControl* other = StandardControls::find (otherView);
		IStandardControl* join = StandardControls::find (joinView);
		ASSERT_TRUE (text && other && join);
		// The entry and the default share a log: it shows their order.
		AutoPtr<EditLog> defaultLog (new EditLog);
		AutoPtr<EditLog> otherLog (new EditLog);
		text->setListener (defaultLog);
		join->setListener (defaultLog);
		other->setListener (otherLog);
		StandardControlState state = join->getState ();
		state.title = String ("Join");
		state.isDefault = true;
		join->setState (state);
		for (IView* child : {entryView, otherView, joinView})
			view->addChildView (child);
		WhileShown shown {[&] (GtkWindow* dialog) {
			entry.prepare (text, other, join);
			// Gives the focus request or the disabling up to 300 milliseconds to take effect
			// before any key is sent.
			waitUntil ([] { return !g_main_context_pending (nullptr); }, 300);
			gint x = 0, y = 0;
			gdk_window_get_origin (gtk_widget_get_window (GTK_WIDGET (dialog)), &x, &y);
			// 300,60 is right of the entry and above the default button, so no control lies under
			// the pointer and the focus alone decides who gets Return.
			moveTo (x + 300, y + 60); // keys go where the pointer is
			if (entry.typed)
				tap ("x");
			tap ("Return");
			// Six lines are awaited in the first case and three in the second. With none expected
			// the condition stays false on purpose, so the full 500 milliseconds pass and an
			// unwanted push has time to show.
			size_t wanted = entry.defaultLines.size () + entry.otherLines.size ();
			waitUntil ([&] { return defaultLog->lines.size () + otherLog->lines.size () >= wanted && wanted; },
			           wanted ? 5000 : 500);
			// Ends the dialog whatever Return did; otherwise runDialog would go on waiting.
			Dialogs::close (view, 0);
		}};
		guint source = g_timeout_add (20, WhileShown::poll, &shown);
		screen->runDialog (view, 0);
		if (!shown.done)
			g_source_remove (source);
		EXPECT_TRUE (shown.done);
		EXPECT_EQ (defaultLog->lines, entry.defaultLines);
		EXPECT_EQ (otherLog->lines, entry.otherLines);
		EXPECT_TRUE (waitUntil ([] { return dialogWindows ().empty (); }));
	}
}
