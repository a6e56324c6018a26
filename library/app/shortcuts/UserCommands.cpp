/*
 * Keeps the user's command assignments in one file of the app's settings folder. Loading and
 * saving both ask getLocation for the path, so they agree on the folder, the name and the
 * extension that the table's file type gives. The shortcut editor, made through the plug-in
 * manager, is followed by a save only when its dialog returns 0.
 */
#include "app/UserCommands.h"

#include "platform/files/NativeFileSystem.h"
#include "platform/gui/ShortcutEditor.h"
#include "platform/system/PlugInManager.h"
#include "storage/FileType.h"
#include "storage/FileUtilities.h"
#include "storage/IFileSystem.h"
#include "storage/Url.h"

namespace {

constexpr uint32_t kAppSettingsFolder = 0x41707073; // 'Apps'

} // namespace

bool UserCommands::getLocation (Url& location)
{
	if (!FileUtilities::getSystemFolder (location, kAppSettingsFolder))
		return false;
	String name ("user.");
	name.append (GetCommandTable ()->getCommandFileType ().getExtension ());
	return location.descend (name, Url::kFile);
}

// A missing folder or file counts as success and leaves the table as it is; only loadCommands
// itself can make the result false.
bool loadUserCommands ()
{
	Url location;
	if (!UserCommands::getLocation (location))
		return true;
	if (!GetFileSystem ().fileExists (location))
		return true;
	return GetCommandTable ()->loadCommands (location, ICommandTable::kLoadReplace);
}

bool saveUserCommands ()
{
	Url location;
	if (!UserCommands::getLocation (location))
		return false;
	// The settings folder is made on first need, as the settings file's is.
	Url folder;
	if (FileUtilities::getSystemFolder (folder, kAppSettingsFolder))
	{
		String native;
		folder.getNativePathString (native);
		PlatformFiles::NativeFileSystem::createFolder (MutableCString (native, TextEncoding::kUTF8).str ());
	}
	return GetCommandTable ()->saveCommands (location);
}

void runShortcutEditor ()
{
	void* made = nullptr;
	if (GetPlugInManager ()->createInstance (kShortcutEditorClassUID, IShortcutEditor::kIID, &made) != kResultOk ||
	    !made)
		return;
	auto* editor = static_cast<IShortcutEditor*> (made);
	// The editor's dialog takes the table's assignments and commits them itself.
	if (editor->runDialog () == 0)
		saveUserCommands ();
	editor->release ();
}
