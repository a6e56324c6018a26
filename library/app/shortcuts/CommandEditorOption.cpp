/*
 * Offers the option page on which keyboard shortcuts are edited, imported and exported. A shortcut
 * editor object exists only between open and close; the page observes it, turns its changes into
 * the modified flag and a signal, and commits it in apply. Both the scheme menu and the import
 * command go through revertToScheme, which asks before it replaces the mapping. Functions that can
 * run while the page is closed therefore test editor first.
 */
#include "app/Alert.h"
#include "app/CommandOption.h"
#include "app/RuntimeEnvironment.h"
#include "app/ShortcutOverview.h"
#include "app/UserCommands.h"

#include "core/object/FrameworkIds.h"
#include "core/object/Message.h"
#include "core/values/TranslationTable.h"
#include "core/values/Variant.h"
#include "params/MenuParam.h"
#include "platform/gui/FileSelector.h"
#include "platform/gui/SystemShell.h"
#include "platform/gui/Menu.h"
#include "platform/gui/ShortcutEditor.h"
#include "platform/system/PlugInManager.h"
#include "storage/FileType.h"
#include "storage/UrlWithTitle.h"

DEFINE_CLASS (CommandEditorOption, CommandOption, "CommandEditorOption");

namespace {

TranslationScope editorScope ("UserOption");
const LocalString importText ("Import...");
const LocalString exportText ("Export...");
const LocalString exportAsText ("Export as Text...");
const LocalString shortcutsText ("Keyboard Shortcuts");
const LocalString revertQuestion ("Do you want to revert the keyboard mapping scheme to \"%(1)\"?");
const bool editorScopeEnded = (TranslationScope::end (), true);

const CString commandsCategory ("Commands");

/** A new file selector with the caller's reference, or null. */
IFileSelector* createFileSelector ()
{
	void* made = nullptr;
	if (GetPlugInManager ()->createInstance (kFileSelectorClassUID, IFileSelector::kIID, &made) != kResultOk)
		return nullptr;
	return static_cast<IFileSelector*> (made);
}

/** The file name without folder and extension, each word with a capital initial. */
String schemeTitleOf (IUrl& location)
{
	Url url (location);
	String name;
	url.getName (name, false);
	return name.capitalize ();
}

} // namespace

CommandEditorOption::CommandEditorOption ()
: CommandOption (String ("CommandEditorOption"))
{
	// The title has two parts split by a line break, the general title and then the page's own:
	// "General\nKeyboard Shortcuts" when untranslated.
	String title (UserOption::generalTitle ());
	title.append (String ("\n"));
	title.append (shortcutsText.getText ());
	setTitle (title);
	setFormName ("Vyr/CommandEditorOption");
	// Choosing the entry that is already shown must still reach paramChanged, since the user may
	// want to go back to that scheme after editing keys.
	scheme->setFlag (IParameter::kSignalAlways, true);
	loadUserCommands ();
}

CommandEditorOption::~CommandEditorOption ()
{
	// A page destroyed while open still has to stop observing the editor and release it.
	if (editor)
		close ();
}

void CommandEditorOption::open ()
{
	void* made = nullptr;
	// An editor left from an earlier open is reused; creating another would lose the reference to
	// the first.
	if (editor == nullptr &&
	    GetPlugInManager ()->createInstance (kShortcutEditorClassUID, IShortcutEditor::kIID, &made) == kResultOk)
		editor = static_cast<IShortcutEditor*> (made);
	if (editor)
	{
		editor->load ();
		addObserverTo (editor, static_cast<IObserver*> (this));
	}
	selectCurrentScheme ();
	// Called last, so the page starts out unmodified whatever the loading and selecting above have
	// set.
	UserOption::open ();
}

void CommandEditorOption::close ()
{
	if (editor)
	{
		// Stop observing while the editor is still held; after the release it may be gone.
		removeObserverFrom (editor, static_cast<IObserver*> (this));
		editor->release ();
		editor = nullptr;
	}
	UserOption::close ();
}

bool CommandEditorOption::apply ()
{
	if (editor)
	{
		// The editor's changes are committed before the user commands are saved, so the saved
		// state includes them.
		editor->commit ();
		saveUserCommands ();
	}
	return UserOption::apply ();
}

bool CommandEditorOption::revertToScheme (IUrl& location, const String& title)
{
	if (editor == nullptr)
		return false;
	String question;
	question.appendFormat (revertQuestion.getText (), Variant (title.getObject (), true));
	// Only the answer 0 goes ahead; any other leaves the mapping alone and returns false.
	if (Alert::ask (question) != 0)
		return false;
	return editor->loadFile (location);
}

tresult CommandEditorOption::paramChanged (IParameter* param)
{
	if (param == nullptr || param->getTag () != kSchemeTag)
		return 0;
	int64_t index = param->getValue ().getInt ();
	if (UrlWithTitle* entry = getSchemeEntry (index))
		if (revertToScheme (*entry, entry->getTitle ()))
			return 1;
	// The menu already shows the new choice. If the user declined, the file failed to load or the
	// entry is missing, it is set back to the scheme the command table reports.
	selectCurrentScheme ();
	return 1;
}

bool CommandEditorOption::interpretCommand (const CommandMsg& command)
{
	if (command.category != commandsCategory)
		return Component::interpretCommand (command);
	bool exportText = command.name == CString ("Export Text");
	bool exportKeys = command.name == CString ("Export");
	bool importKeys = command.name == CString ("Import");
	if (!exportText && !exportKeys && !importKeys)
		return Component::interpretCommand (command);
	// A check only asks whether the command is available, so it is answered before any dialog
	// opens.
	if (command.checkOnly)
		return true;

	IFileSelector* selector = createFileSelector ();
	// The command still counts as handled without a selector, so it is not offered to anyone else.
	if (selector == nullptr)
		return true;
	if (exportText)
	{
		selector->addFileType (FileType::getFileType (3));
		selector->setFileName (overviewTitle ());
		if (selector->run (IFileSelector::kSave, String (), 0, 0))
			if (IUrl* chosen = selector->getUrl (0))
			{
				// The categories come with a reference that is released after writing. Without an
				// editor they are null, and the document then holds only its heading.
				IUnknown* categories = editor ? editor->getCategories () : nullptr;
				bool written = writeShortcutOverview (*chosen, categories);
				if (categories)
					categories->release ();
				if (written)
					GetSystemShell ()->openUrl (*chosen);
			}
	}
	else
	{
		selector->addFileType (GetCommandTable ()->getCommandFileType ());
		if (exportKeys)
			selector->setFileName (RuntimeEnvironment::instance ().getTitle ());
		if (selector->run (exportKeys ? IFileSelector::kSave : IFileSelector::kOpen, String (), 0, 0))
			if (IUrl* chosen = selector->getUrl (0))
			{
				if (exportKeys)
				{
					if (editor)
						editor->saveFile (*chosen);
				}
				else
					revertToScheme (*chosen, schemeTitleOf (*chosen));
			}
	}
	selector->release ();
	return true;
}

void CommandEditorOption::extendMenu (IUnknown* menuObject)
{
	AutoPtr<IMenu> menu = queryAs<IMenu> (menuObject);
	if (!menu)
		return;
	// The menu items send their commands back to this object; category and names must match those
	// interpretCommand compares, or the items do nothing here.
	auto* handler = static_cast<ICommandHandler*> (this);
	menu->addSeparator ();
	menu->addCommandItem (importText.getText (), commandsCategory, "Import", handler);
	menu->addCommandItem (exportText.getText (), commandsCategory, "Export", handler);
	menu->addCommandItem (exportAsText.getText (), commandsCategory, "Export Text", handler);
}

void CommandEditorOption::notify (ISubject* subject, IMessage& message)
{
	if (editor && message.getID () == FrameworkIds::kChanged && subject)
	{
		void* same = nullptr;
		if (subject->queryInterface (IShortcutEditor::kIID, &same) == kResultOk && same)
		{
			static_cast<IShortcutEditor*> (same)->release ();
			// The pointer has been released and serves only for comparison. A change from some
			// other editor falls through to the base class.
			if (same == editor)
			{
				modified = true;
				AutoPtr<Message> changed (new Message (FrameworkIds::kChanged));
				signal (*changed);
				return;
			}
		}
	}
	CommandOption::notify (subject, message);
}

IObjectNode* CommandEditorOption::findChildNode (const String& name) const
{
	if (name == String ("CommandEditor"))
	{
		if (editor == nullptr)
			return nullptr;
		void* node = nullptr;
		if (editor->queryInterface (IObjectNode::kIID, &node) != kResultOk || !node)
			return nullptr;
		auto* found = static_cast<IObjectNode*> (node);
		// The caller gets a borrowed pointer that is good only until close releases the editor.
		found->release (); // the editor holds it
		return found;
	}
	return ObjectNode::findChildNode (name);
}
