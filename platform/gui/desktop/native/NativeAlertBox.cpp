#include "native/Native.h"

#include "platform/gui/AlertBox.h"
#include "platform/gui/AlertService.h"

#include "core/object/Object.h"
#include "core/values/CString.h"

#include <gtk/gtk.h>

namespace {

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
		GtkWidget* dialog = gtk_message_dialog_new (
			parent, GtkDialogFlags (GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
			question ? GTK_MESSAGE_QUESTION : messageTypeOf (typeOrKind),
			question ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK, "%s", MutableCString (text, TextEncoding::kUTF8).str ());
		String caption = GetAlertService ()->getDefaultCaption ();
		if (!caption.isEmpty ())
			gtk_window_set_title (GTK_WINDOW (dialog), MutableCString (caption, TextEncoding::kUTF8).str ());
		gtk_dialog_set_default_response (GTK_DIALOG (dialog), question ? GTK_RESPONSE_YES : GTK_RESPONSE_OK);
		gint response = gtk_dialog_run (GTK_DIALOG (dialog));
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

} // namespace Native
