// Dialogs on screen: the view runs in a window of its own (a DesktopWindow,
// so its standard controls show as GTK widgets there as well) that stays
// above the window it was opened from and holds the input of the program's
// windows (modal) until the window manager closes it, Escape is pressed or
// the view ends it (Dialogs::close). Return presses the dialog's default
// button (a text being typed is taken first), unless a button has the focus,
// which Return then presses as GTK does. GTK's main loop runs one level
// deeper meanwhile, and the GUI's passes go on in it.

#include "native/Native.h"
#include "native/NativeControls.h"

#include "windows/DesktopScreen.h"

#include "platform/gui/Dialog.h"
#include "platform/gui/Gui.h"
#include "platform/gui/View.h"
#include "platform/guidesktop/DesktopWindow.h"

#include "core/values/String.h"
#include "core/values/Variant.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <vector>

namespace {

/** The view's title, the view property 1 that every view keeps it in. */
constexpr int32_t kTitleProperty = 1;

struct Running
{
	IView* view = nullptr;
	DesktopWindow* window = nullptr;
	bool done = false;
	int32_t result = Dialogs::kClosed;
};

/** Innermost last. */
std::vector<Running*>& running ()
{
	static std::vector<Running*> all;
	return all;
}

/** Ends the run; only the innermost run's loop can be left at once, an
    outer one is left when the runs inside it have ended. */
void finish (Running& run, int32_t result)
{
	if (run.done)
		return;
	run.done = true;
	run.result = result;
	if (!running ().empty () && running ().back () == &run)
		gtk_main_quit ();
}

bool isReturn (const GdkEventKey* event)
{
	bool plain = !(event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK | GDK_META_MASK));
	return plain &&
	       (event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter || event->keyval == GDK_KEY_ISO_Enter);
}

gboolean onKeyPress (GtkWidget* window, GdkEventKey* event, gpointer data)
{
	auto& run = *static_cast<Running*> (data);
	if (event->keyval == GDK_KEY_Escape)
	{
		finish (run, Dialogs::kClosed);
		return TRUE;
	}
	if (!isReturn (event))
		return FALSE;
	GtkWidget* focus = gtk_window_get_focus (GTK_WINDOW (window));
	if (focus && GTK_IS_BUTTON (focus) && gtk_widget_is_visible (focus) && gtk_widget_is_sensitive (focus))
		return FALSE;
	bool typed = focus && GTK_IS_ENTRY (focus);
	// The entry takes its text first, as Return in it does anywhere.
	if (typed)
		gtk_widget_activate (focus);
	return NativeControls::pressDefault (run.window) || typed;
}

class DialogScreen final: public IDialogScreen
{
public:
	int32_t runDialog (IView* view, int32_t) override
	{
		Variant titleValue;
		String title;
		if (view->getViewProperty (titleValue, kTitleProperty))
			titleValue.toString (title);
		const Rect& size = view->getSize ();
		GtkWindow* parent = static_cast<GtkWindow*> (Native::parentWindow ());
		AutoPtr<DesktopWindow> window (
			DesktopWindow::create (title, std::max (size.getWidth (), 1), std::max (size.getHeight (), 1)));
		auto* native = GTK_WINDOW (window->getNativeWindow ());
		gtk_window_set_type_hint (native, GDK_WINDOW_TYPE_HINT_DIALOG);
		// Assistive technology announces it as a dialog, as GTK's own.
		atk_object_set_role (gtk_widget_get_accessible (GTK_WIDGET (native)), ATK_ROLE_DIALOG);
		if (parent)
		{
			gtk_window_set_transient_for (native, parent);
			gtk_window_set_position (native, GTK_WIN_POS_CENTER_ON_PARENT);
		}
		gtk_window_set_modal (native, TRUE);

		Running run;
		run.view = view;
		run.window = window;
		running ().push_back (&run);
		window->setCloseHandler ([&run] {
			finish (run, Dialogs::kClosed);
			return false;
		});
		g_signal_connect (native, "key-press-event", G_CALLBACK (onKeyPress), &run);
		window->setRootView (view);
		window->show ();
		while (!run.done && !GetGUI ()->isQuitting ())
			gtk_main ();
		std::erase (running (), &run);
		window->setCloseHandler (nullptr);
		window->setRootView (nullptr);
		window->close ();
		// The run around this one may have been ended meanwhile.
		if (!running ().empty () && running ().back ()->done)
			gtk_main_quit ();
		return run.result;
	}

	bool closeDialog (IView* view, int32_t result) override
	{
		for (Running* run : running ())
		{
			Point offset;
			if (run->view == view || DesktopScreen::offsetOf (run->view, view, offset))
			{
				finish (*run, result);
				return true;
			}
		}
		return false;
	}

	std::vector<IView*> getDialogViews () override
	{
		std::vector<IView*> views;
		for (Running* run : running ())
			views.push_back (run->view);
		return views;
	}
};

DialogScreen screen;

} // namespace

namespace Native {

IDialogScreen* getDialogScreen ()
{
	return &screen;
}

} // namespace Native
