// Popups on screen: the menu a view pops up becomes a GtkMenu at the
// placement, run in a nested loop in which the GUI's passes go on. An item
// whose command sets a check mark when it is asked shows it. The item
// chosen runs its command once the menu is gone; Escape or a click outside
// chooses none. Separators show only between items: none first, last or
// twice in a row.

#include "native/Native.h"

#include "platform/gui/Menu.h"
#include "platform/gui/PopupSelector.h"
#include "platform/guidesktop/DesktopWindow.h"

#include "core/object/Object.h"
#include "core/values/CString.h"

#include <gtk/gtk.h>

#include <vector>

namespace {

struct Run
{
	bool done = false;
	int32_t chosen = -1;
};

class NativePopupSelector final: public Object,
								 public IPopupSelector
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, IPopupSelector> (this, iid, object);
	}
	DELEGATE_REFCOUNT (Object)

	/** GTK's own style draws the menu. */
	void setTheme (IUnknown*, int32_t) override {}

	bool popup (IUnknown* menu, const PopupPlacement& placement, const CString&) override
	{
		AutoPtr<RecordingMenu> items =
			AutoPtr<RecordingMenu>::shared (dynamic_cast<RecordingMenu*> (Object::fromUnknown (menu)));
		Point offset;
		DesktopWindow* window = placement.view ? DesktopWindow::showing (placement.view, offset) : nullptr;
		auto* area = window ? static_cast<GtkWidget*> (window->getNativeArea ()) : nullptr;
		if (!items || !area || !gtk_widget_get_realized (area))
			return false;

		Run run;
		GtkWidget* shown = gtk_menu_new ();
		g_object_ref_sink (shown);
		const std::vector<RecordingMenu::Entry>& entries = items->getEntries ();
		bool separate = false;
		size_t added = 0;
		for (size_t index = 0; index < entries.size (); index++)
		{
			const RecordingMenu::Entry& entry = entries[index];
			if (entry.name.isEmpty () && entry.category.isEmpty ())
			{
				separate = added > 0;
				continue;
			}
			if (separate)
				gtk_menu_shell_append (GTK_MENU_SHELL (shown), gtk_separator_menu_item_new ());
			separate = false;
			added++;
			// An item whose command gives it a check mark shows it, set before
			// the item is watched (setting it activates the item).
			RecordingMenu::ItemState state = items->queryItem (index);
			MutableCString title (entry.title, TextEncoding::kUTF8);
			GtkWidget* item = state.checked >= 0 ? gtk_check_menu_item_new_with_label (title.str ())
			                                     : gtk_menu_item_new_with_label (title.str ());
			if (state.checked >= 0)
				gtk_check_menu_item_set_active (GTK_CHECK_MENU_ITEM (item), state.checked != 0);
			gtk_widget_set_sensitive (item, state.enabled);
			g_object_set_data (G_OBJECT (item), "zc-index", GINT_TO_POINTER (int (index)));
			g_signal_connect (item, "activate", G_CALLBACK (onActivate), &run);
			gtk_menu_shell_append (GTK_MENU_SHELL (shown), item);
		}
		g_signal_connect (shown, "deactivate", G_CALLBACK (onDeactivate), &run);
		gtk_widget_show_all (shown);
		gtk_menu_attach_to_widget (GTK_MENU (shown), area, nullptr);

		GdkRectangle at {placement.position.x + offset.x, placement.position.y + offset.y, 1, 1};
		GdkEvent* trigger = triggerFor (area);
		gtk_menu_popup_at_rect (GTK_MENU (shown), gtk_widget_get_window (area), &at, GDK_GRAVITY_NORTH_WEST,
		                        GDK_GRAVITY_NORTH_WEST, trigger);
		gdk_event_free (trigger);
		bool wasShown = gtk_widget_get_visible (shown);
		while (wasShown && !run.done && gtk_widget_get_visible (shown))
			g_main_context_iteration (nullptr, TRUE);
		// The chosen item's activation follows the menu's deactivation in
		// the same dispatch: nothing chosen is pending here.
		g_signal_handlers_disconnect_by_data (shown, &run);
		gtk_menu_detach (GTK_MENU (shown));
		gtk_widget_destroy (shown);
		g_object_unref (shown);

		if (run.chosen >= 0)
			items->runItem (size_t (run.chosen), false);
		return wasShown;
	}

private:
	/** The event that opens the menu: the one being handled, else a press
	    made for the area's window, so that the menu takes the pointer. */
	static GdkEvent* triggerFor (GtkWidget* area)
	{
		if (GdkEvent* current = gtk_get_current_event ())
			return current;
		GdkEvent* made = gdk_event_new (GDK_BUTTON_PRESS);
		made->button.window = GDK_WINDOW (g_object_ref (gtk_widget_get_window (area)));
		made->button.time = gtk_get_current_event_time ();
		made->button.button = 1;
		gdk_event_set_device (made,
		                      gdk_seat_get_pointer (gdk_display_get_default_seat (gtk_widget_get_display (area))));
		return made;
	}

	static void onActivate (GtkMenuItem* item, gpointer data)
	{
		auto* run = static_cast<Run*> (data);
		run->chosen = GPOINTER_TO_INT (g_object_get_data (G_OBJECT (item), "zc-index"));
		run->done = true;
	}

	static void onDeactivate (GtkMenuShell*, gpointer data) { static_cast<Run*> (data)->done = true; }
};

} // namespace

namespace Native {

IPopupSelector* createPopupSelector ()
{
	return new NativePopupSelector;
}

} // namespace Native
