// Progress displays as windows of their own: title, text, a bar and Cancel.
// Long work runs on the main thread and asks whether it was canceled; each
// question first handles the events that are waiting (no pass of the loop
// runs meanwhile), so the window follows and Cancel can be pressed.

#include "native/Native.h"

#include "loop/LoopDriver.h"

#include "platform/gui/ScreenHooks.h"

#include "core/values/CString.h"
#include "core/values/String.h"

#include <gtk/gtk.h>

#include <map>

namespace {

struct ProgressWindow
{
	GtkWidget* window = nullptr;
	GtkWidget* text = nullptr;
	GtkWidget* bar = nullptr;
	GtkWidget* cancel = nullptr;
	bool cancelPressed = false;
};

class ProgressScreen final: public IProgressScreen
{
public:
	void showProgress (const void* key, bool shown) override
	{
		if (shown)
		{
			gtk_widget_show_all (entry (key).window);
			return;
		}
		auto found = windows.find (key);
		if (found != windows.end ())
		{
			gtk_widget_destroy (found->second.window);
			windows.erase (found);
		}
	}

	void setProgressTitle (const void* key, const String& title) override
	{
		gtk_window_set_title (GTK_WINDOW (entry (key).window), MutableCString (title, TextEncoding::kUTF8).str ());
	}

	void setProgressText (const void* key, const String& text) override
	{
		gtk_label_set_text (GTK_LABEL (entry (key).text), MutableCString (text, TextEncoding::kUTF8).str ());
	}

	void setProgressValue (const void* key, double value, bool unknown) override
	{
		ProgressWindow& shown = entry (key);
		if (unknown)
			gtk_progress_bar_pulse (GTK_PROGRESS_BAR (shown.bar));
		else
			gtk_progress_bar_set_fraction (GTK_PROGRESS_BAR (shown.bar), value < 0 ? 0 : value > 1 ? 1 : value);
	}

	void setCancelEnabled (const void* key, bool state) override
	{
		gtk_widget_set_sensitive (entry (key).cancel, state);
	}

	bool isCancelPressed (const void* key) override
	{
		LoopDriver::setPaused (true);
		while (gtk_events_pending ())
			gtk_main_iteration_do (FALSE);
		LoopDriver::setPaused (false);
		ProgressWindow* shown = find (key);
		return shown && shown->cancelPressed;
	}

	/** The window of the display, made (not shown) on first need. */
	ProgressWindow& entry (const void* key)
	{
		auto found = windows.find (key);
		if (found != windows.end ())
			return found->second;
		ProgressWindow& made = windows[key];
		made.window = gtk_window_new (GTK_WINDOW_TOPLEVEL);
		gtk_window_set_default_size (GTK_WINDOW (made.window), 360, -1);
		gtk_window_set_resizable (GTK_WINDOW (made.window), FALSE);
		if (auto* parent = static_cast<GtkWindow*> (Native::parentWindow ()))
		{
			gtk_window_set_transient_for (GTK_WINDOW (made.window), parent);
			gtk_window_set_position (GTK_WINDOW (made.window), GTK_WIN_POS_CENTER_ON_PARENT);
			// Above a dialog that holds the input, its Cancel must take it in turn.
			if (gtk_window_get_modal (parent))
				gtk_window_set_modal (GTK_WINDOW (made.window), TRUE);
		}
		GtkWidget* box = gtk_box_new (GTK_ORIENTATION_VERTICAL, 8);
		gtk_container_set_border_width (GTK_CONTAINER (box), 12);
		made.text = gtk_label_new ("");
		gtk_label_set_xalign (GTK_LABEL (made.text), 0);
		made.bar = gtk_progress_bar_new ();
		made.cancel = gtk_button_new_with_label ("Cancel");
		gtk_widget_set_halign (made.cancel, GTK_ALIGN_END);
		gtk_box_pack_start (GTK_BOX (box), made.text, FALSE, FALSE, 0);
		gtk_box_pack_start (GTK_BOX (box), made.bar, FALSE, FALSE, 0);
		gtk_box_pack_start (GTK_BOX (box), made.cancel, FALSE, FALSE, 0);
		gtk_container_add (GTK_CONTAINER (made.window), box);
		g_signal_connect (made.cancel, "clicked", G_CALLBACK (onCancel), const_cast<void*> (key));
		// Closing the window asks to cancel, as Cancel does.
		g_signal_connect (made.window, "delete-event", G_CALLBACK (onDelete), const_cast<void*> (key));
		return made;
	}

	ProgressWindow* find (const void* key)
	{
		auto found = windows.find (key);
		return found != windows.end () ? &found->second : nullptr;
	}

private:
	std::map<const void*, ProgressWindow> windows;

	static void onCancel (GtkButton*, gpointer key);
	static gboolean onDelete (GtkWidget*, GdkEvent*, gpointer key);
};

ProgressScreen progressScreen;

void ProgressScreen::onCancel (GtkButton*, gpointer key)
{
	if (ProgressWindow* shown = progressScreen.find (key))
		shown->cancelPressed = true;
}

gboolean ProgressScreen::onDelete (GtkWidget*, GdkEvent*, gpointer key)
{
	if (ProgressWindow* shown = progressScreen.find (key); shown && gtk_widget_get_sensitive (shown->cancel))
		shown->cancelPressed = true;
	return TRUE;
}

} // namespace

namespace Native {

IProgressScreen* getProgressScreen ()
{
	return &progressScreen;
}

} // namespace Native
