#include "native/Native.h"

#include "windows/DesktopScreen.h"

#include "platform/gui/AlertBox.h"
#include "platform/gui/AlertService.h"
#include "platform/gui/CommandTable.h"
#include "platform/gui/Desktop.h"

#include "core/object/Object.h"
#include "core/values/CString.h"

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace {

/** Below the text of an alert up while a quit waits for it. */
constexpr const char* kQuitFollows = "Quit follows when this message is closed.";
/** The dialog's key to its text as it was given. */
constexpr const char* kTextKey = "zc-alert-text";

/** The alerts on screen, the latest last. */
std::vector<GtkWidget*>& shownAlerts ()
{
	static std::vector<GtkWidget*> alerts;
	return alerts;
}

/** The keys go to the alert while it is up, wherever they are pressed in
    the program's windows. The quit's shortcut still asks for the quit,
    which is answered once the alert is closed; other keys are the alert's. */
gboolean onAlertKeyPress (GtkWidget*, GdkEventKey* event, gpointer)
{
	if (!(event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK | GDK_META_MASK)))
		return FALSE;
	for (CommandMsg& command : DesktopScreen::commandsOfKey (event->keyval, event->state))
	{
		if (!DesktopCommands::isQuit (command))
			continue;
		command.checkOnly = true;
		if (!GetCommandTable ()->interpretCommand (command, ICommandTable::kCheck))
			continue;
		command.checkOnly = false;
		GetCommandTable ()->interpretCommand (command, ICommandTable::kPerform);
		Native::showQuitPending ();
		return TRUE;
	}
	return FALSE;
}

/** The alert types of the system: 2 is a warning; 3 and above an error. */
GtkMessageType messageTypeOf (int32_t type)
{
	if (type >= 3)
		return GTK_MESSAGE_ERROR;
	if (type == 2)
		return GTK_MESSAGE_WARNING;
	return GTK_MESSAGE_INFO;
}

class NativeAlertBox final: public Object,
							public IAlertBox
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, IAlertBox> (this, iid, object);
	}
	DELEGATE_REFCOUNT (Object)

	void setText (const String& newText, int32_t type) override
	{
		text = newText;
		question = false;
		typeOrKind = type;
	}

	void setQuestion (const String& newText, int32_t kind) override
	{
		text = newText;
		question = true;
		typeOrKind = kind;
	}

	int32_t runModal () override
	{
		auto* parent = static_cast<GtkWindow*> (Native::parentWindow ());
		// The text is shown as it stands: no markup is read from it.
		MutableCString utf8 (text, TextEncoding::kUTF8);
		GtkWidget* dialog =
			gtk_message_dialog_new (parent, GtkDialogFlags (GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
		                            question ? GTK_MESSAGE_QUESTION : messageTypeOf (typeOrKind),
		                            question ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK, "%s", utf8.str ());
		g_object_set_data_full (G_OBJECT (dialog), kTextKey, g_strdup (utf8.str () ? utf8.str () : ""), g_free);
		String caption = GetAlertService ()->getDefaultCaption ();
		if (!caption.isEmpty ())
			gtk_window_set_title (GTK_WINDOW (dialog), MutableCString (caption, TextEncoding::kUTF8).str ());
		gtk_dialog_set_default_response (GTK_DIALOG (dialog), question ? GTK_RESPONSE_YES : GTK_RESPONSE_OK);
		g_signal_connect (dialog, "key-press-event", G_CALLBACK (onAlertKeyPress), nullptr);
		shownAlerts ().push_back (dialog);
		Native::showQuitPending ();
		gint response = gtk_dialog_run (GTK_DIALOG (dialog));
		std::erase (shownAlerts (), dialog);
		gtk_widget_destroy (dialog);
		if (!question)
			return 0;
		return response == GTK_RESPONSE_YES ? 0 : kAlertRefused;
	}

private:
	String text;
	bool question = false;
	int32_t typeOrKind = 0;
};

} // namespace

namespace Native {

IAlertBox* createAlertBox ()
{
	return new NativeAlertBox;
}

void showQuitPending ()
{
	if (!GetDesktop ()->isQuitPending ())
		return;
	// A line of the text, which keeps its look (a secondary text would turn
	// the first into a bold heading).
	for (GtkWidget* alert : shownAlerts ())
	{
		const auto* text = static_cast<const char*> (g_object_get_data (G_OBJECT (alert), kTextKey));
		std::string shown = std::string (text ? text : "") + "\n\n" + kQuitFollows;
		g_object_set (alert, "text", shown.c_str (), nullptr);
	}
}

} // namespace Native
