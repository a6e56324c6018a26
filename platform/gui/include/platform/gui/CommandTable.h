#pragma once
// The command table of the GUI layer: the application-wide handler that
// commands reach when no component takes them, and their interpretation.
//
// interpretCommand hands a copy of the command to the global handler, with
// checkOnly set for mode 0 (check) and clear for mode 1 (perform), and
// answers what the handler answers. Without a global handler it answers the
// scripted answer of the mode (false until a test sets it). Every call is
// recorded, so tests can read what reached the table.

#include "core/values/String.h"
#include "platform/guiapi/ICommandHandler.h"

class FileType;
struct IUrl;

#include <cstdint>
#include <string>
#include <vector>

/** One command as the application registers it: for menus, keyboard
    shortcuts and the command editor. */
struct CommandDescription
{
	MutableCString category;
	MutableCString name;
	MutableCString arguments; ///< empty when the command takes none
	String categoryTitle;
	String nameTitle;
	int64_t reserved1 = 0;
	int64_t reserved2 = 0;
	uint32_t flags = 0;
};

/** One key assigned to a command; a command may have several. */
struct KeyBinding
{
	MutableCString category;
	MutableCString name;
	MutableCString key; ///< "Ctrl+Shift+K": modifiers in the order Ctrl, Alt, Shift, Meta
};

/** The command table's key assignments and its command files.

    A command file is an XML document of ours, UTF-8:

        <Commands title="My Custom Keys">
          <Command category="File" name="Open" key="Ctrl+O"/>
        </Commands>

    "title" is optional; each Command needs "category" and "name", "key" is
    optional (no key). Its extension is "zckeys"; the application's own
    "commands.xml" and the scheme files have the same format.
    Load flag kLoadReplace (1): the file's assignments replace those of the
    table and its title becomes the command set's title; without it the
    file's assignments are added to the table's. A file that is not such a
    document, or larger than kMaxCommandFileSize, or with more than
    kMaxKeyBindings assignments, fails to load and changes nothing. */
struct ICommandTable
{
	enum Mode : int32_t
	{
		kCheck = 0,
		kPerform = 1
	};

	/** What one interpretCommand received. */
	struct Call
	{
		std::string category;
		std::string name;
		IObject* invoker = nullptr;
		bool checkOnly = false;
		int32_t mode = kCheck;
	};

	/** Holds the handler with one reference, in place of the one before. */
	virtual void registerGlobalHandler (ICommandHandler* handler) = 0;
	/** Drops the handler when it is the registered one. */
	virtual void unregisterGlobalHandler (ICommandHandler* handler) = 0;
	/** The handler (no reference added), or null. */
	virtual ICommandHandler* getGlobalHandler () const = 0;
	/** Checks (mode 0) or performs (any other mode) the command; true when it
	    is enabled or was handled. */
	virtual bool interpretCommand (const CommandMsg& command, int32_t mode) = 0;

	/** Appends the description to the known commands. */
	virtual void addDescription (const CommandDescription& description) = 0;
	virtual const std::vector<CommandDescription>& getDescriptions () const = 0;

	enum LoadFlags : int32_t
	{
		kLoadReplace = 1
	};
	static constexpr int64_t kMaxCommandFileSize = 4 * 1024 * 1024;
	static constexpr size_t kMaxKeyBindings = 20000;

	/** True when the file was read whole; false leaves the table unchanged. */
	virtual bool loadCommands (IUrl& location, int32_t flags) = 0;
	/** The assignments and title written through a temporary file beside
	    the target, renamed over it only when written whole. */
	virtual bool saveCommands (IUrl& location) = 0;
	/** The title of the loaded command set (index 0); empty when none. */
	virtual String getCommandSetTitle (int32_t index) const = 0;
	virtual void setCommandSetTitle (const String& title) = 0;
	virtual const FileType& getCommandFileType () const = 0;
	virtual const std::vector<KeyBinding>& getKeyBindings () const = 0;
	virtual void setKeyBindings (const std::vector<KeyBinding>& bindings) = 0;

	// For tests -------------------------------------------------------------
	virtual const std::vector<Call>& getCalls () const = 0;
	/** The answer of a mode when there is no global handler. */
	virtual void setAnswer (int32_t mode, bool answer) = 0;
	/** Forgets the calls, the answers, the handler, the descriptions, the
	    key assignments and the title. */
	virtual void reset () = 0;

protected:
	~ICommandTable () = default;
};

/** The one command table of the process; never null, never released. */
ICommandTable* GetCommandTable ();
