/*
 * Puts GTK's dialogs, popups and clipboard into the GUI layer's seams, and finds the window a
 * dialog should stay above. install and uninstall cover the same seams, so one added to the first
 * needs clearing in the second.
 */
#include "native/Native.h"

#include "platform/gui/AlertBox.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/FileSelector.h"
#include "platform/gui/PopupSelector.h"
#include "platform/gui/ScreenHooks.h"

#include "core/values/CString.h"
#include "core/values/String.h"

#include <gtk/gtk.h>

namespace Native {

IAlertBox* createAlertBox ();
IFileSelector* createFileSelector ();
IProgressScreen* getProgressScreen ();
IPopupSelector* createPopupSelector ();
IDialogScreen* getDialogScreen ();

} // namespace Native

namespace {

/** CLIPBOARD, the selection that copy and paste use. */
class SystemClipboard final: public ISystemClipboard
{
public:
	void putText (const String& text) override
	{
		MutableCString utf8 (text, TextEncoding::kUTF8);
		gtk_clipboard_set_text (clipboard (), utf8.str (), -1);
	}

	bool readText (String& text) override
	{
		// GTK runs the main loop while it waits for the clipboard's owner, so events and passes
		// can happen inside this call. Without text the answer is null and the caller's string
		// stays as it was.
		gchar* found = gtk_clipboard_wait_for_text (clipboard ());
		if (!found)
			return false;
		text = String ();
		text.appendCString (TextEncoding::kUTF8, found, int32_t (strlen (found)));
		g_free (found);
		return true;
	}

	void store () override
	{
		// No list of targets means that every format offered may be stored; this has to be set
		// before the store, which lets the text outlive the program.
		gtk_clipboard_set_can_store (clipboard (), nullptr, 0);
		gtk_clipboard_store (clipboard ());
	}

private:
	static GtkClipboard* clipboard () { return gtk_clipboard_get (GDK_SELECTION_CLIPBOARD); }
};

SystemClipboard systemClipboard;

} // namespace

namespace Native {

void install ()
{
	ScreenHooks::setAlertBoxMaker (createAlertBox);
	ScreenHooks::setFileSelectorMaker (createFileSelector);
	ScreenHooks::setPopupSelectorMaker (createPopupSelector);
	ScreenHooks::setSystemClipboard (&systemClipboard);
	ScreenHooks::setProgressScreen (getProgressScreen ());
	Dialogs::setScreen (getDialogScreen ());
}

void uninstall ()
{
	ScreenHooks::setAlertBoxMaker (nullptr);
	ScreenHooks::setFileSelectorMaker (nullptr);
	ScreenHooks::setPopupSelectorMaker (nullptr);
	ScreenHooks::setSystemClipboard (nullptr);
	ScreenHooks::setProgressScreen (nullptr);
	Dialogs::setScreen (nullptr);
}

void* parentWindow ()
{
	GtkWindow* found = nullptr;
	GList* windows = gtk_window_list_toplevels ();
	for (GList* item = windows; item; item = item->next)
	{
		auto* window = GTK_WINDOW (item->data);
		// Popup windows, such as menus and tooltips, and hidden windows cannot serve as a parent.
		if (gtk_window_get_window_type (window) != GTK_WINDOW_TOPLEVEL || !gtk_widget_get_visible (GTK_WIDGET (window)))
			continue;
		// The first visible window is the fallback and an active one replaces it: with A listed
		// before an active B the answer is B, with neither active it is A.
		if (!found || gtk_window_is_active (window))
			found = window;
	}
	g_list_free (windows);
	return found;
}

} // namespace Native
