/*
 * Asks for a file through GTK's own chooser dialog. File types and a suggested name are gathered
 * first, as UTF-8, and take effect in the next run, which blocks in a nested GTK loop until the
 * user answers. An accepted path is kept as a Url that getUrl hands out until the next run clears
 * it.
 */
#include "native/Native.h"

#include "platform/gui/FileSelector.h"

#include "core/object/Object.h"
#include "core/values/CString.h"
#include "storage/FileType.h"
#include "storage/Url.h"

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace {

class NativeFileSelector final: public Object,
								public IFileSelector
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, IFileSelector> (this, iid, object);
	}
	DELEGATE_REFCOUNT (Object)

	void addFileType (const FileType& type) override
	{
		types.push_back ({MutableCString (type.getDescription (), TextEncoding::kUTF8).str (),
		                  MutableCString (type.getExtension (), TextEncoding::kUTF8).str ()});
	}

	void setFileName (const String& name) override { fileName = MutableCString (name, TextEncoding::kUTF8).str (); }

	bool run (int32_t mode, const String& title, int32_t, int32_t) override
	{
		// Cleared first, so that a canceled run does not leave the file of an earlier one behind.
		chosen = nullptr;
		bool saving = mode == kSave;
		auto* parent = static_cast<GtkWindow*> (Native::parentWindow ());
		GtkWidget* dialog = gtk_file_chooser_dialog_new (
			MutableCString (title, TextEncoding::kUTF8).str (), parent,
			saving ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel", GTK_RESPONSE_CANCEL,
			saving ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
		GtkFileChooser* chooser = GTK_FILE_CHOOSER (dialog);
		gtk_dialog_set_default_response (GTK_DIALOG (dialog), GTK_RESPONSE_ACCEPT);
		gtk_file_chooser_set_do_overwrite_confirmation (chooser, TRUE);
		// The answer is read as a path below, which a remote file may not have.
		gtk_file_chooser_set_local_only (chooser, TRUE);
		for (const auto& [description, extension] : types)
		{
			GtkFileFilter* filter = gtk_file_filter_new ();
			// Extension "txt" described as "Text" gives the pattern "*.txt" and the label "Text
			// (*.txt)"; without a description the label is "txt (*.txt)".
			std::string pattern = "*." + extension;
			std::string label = (description.empty () ? extension : description) + " (" + pattern + ")";
			gtk_file_filter_set_name (filter, label.c_str ());
			gtk_file_filter_add_pattern (filter, pattern.c_str ());
			gtk_file_chooser_add_filter (chooser, filter);
		}
		if (saving && !fileName.empty ())
			gtk_file_chooser_set_current_name (chooser, fileName.c_str ());
		bool accepted = gtk_dialog_run (GTK_DIALOG (dialog)) == GTK_RESPONSE_ACCEPT;
		// Accepting can still yield no path: chosen then stays null and the run counts as
		// canceled.
		if (accepted)
			if (gchar* path = gtk_file_chooser_get_filename (chooser))
			{
				chosen = AutoPtr<Url> (new Url);
				chosen->setNativePathUTF8 (path, Url::kFile);
				g_free (path);
			}
		// gtk_dialog_run leaves the dialog alive, so it is destroyed here, after the path was read
		// from it.
		gtk_widget_destroy (dialog);
		return chosen != nullptr;
	}

	IUrl* getUrl (int32_t index) override
	{
		return index == 0 && chosen ? static_cast<IUrl*> (chosen.get ()) : nullptr;
	}

private:
	std::vector<std::pair<std::string, std::string>> types;
	std::string fileName;
	AutoPtr<Url> chosen;
};

} // namespace

namespace Native {

IFileSelector* createFileSelector ()
{
	return new NativeFileSelector;
}

} // namespace Native
