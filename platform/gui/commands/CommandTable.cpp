/*
 * Keeps the program's one command table: it logs commands, passes them to a single global handler
 * and holds the key bindings that CommandFile loads and saves. While no handler is registered,
 * interpretCommand returns the answers preset through setAnswer. reset brings every member back to
 * its initial state.
 */
#include "platform/gui/CommandTable.h"

#include "commands/CommandFile.h"

#include "core/portable/RefCounted.h"

namespace {

class CommandTable: public ICommandTable
{
public:
	void registerGlobalHandler (ICommandHandler* newHandler) override
	{
		handler = AutoPtr<ICommandHandler>::shared (newHandler);
	}

	void unregisterGlobalHandler (ICommandHandler* old) override
	{
		// A handler that has already been replaced can still unregister late without removing its
		// successor.
		if (old && old == handler.get ())
			handler = nullptr;
	}

	ICommandHandler* getGlobalHandler () const override { return handler.get (); }

	bool interpretCommand (const CommandMsg& command, int32_t mode) override
	{
		bool check = mode == kCheck;
		// Logged before the handler is looked at, so calls without one are recorded too. The entry
		// keeps the caller's checkOnly, not the value set below.
		calls.push_back ({command.category.str (), command.name.str (), command.invoker, command.checkOnly, mode});
		if (!handler)
			return check ? checkAnswer : performAnswer;
		CommandMsg sent = command;
		// The mode decides: the handler's copy gets checkOnly from it, whatever the caller had put
		// there.
		sent.checkOnly = check;
		// Held while it runs, in case it unregisters itself.
		AutoPtr<ICommandHandler> running = handler;
		return running->interpretCommand (sent);
	}

	void addDescription (const CommandDescription& description) override { descriptions.push_back (description); }
	const std::vector<CommandDescription>& getDescriptions () const override { return descriptions; }

	bool loadCommands (IUrl& location, int32_t flags) override
	{
		std::vector<KeyBinding> loaded;
		String title;
		if (!CommandFile::read (location, loaded, title))
			return false;
		// Replacing takes over the file's title as well. Appending keeps the present title and
		// adds the bindings at the end, without looking for duplicates. A failed read has returned
		// by now and changed nothing.
		if (flags & kLoadReplace)
		{
			bindings = std::move (loaded);
			setTitle = title;
		}
		else
			bindings.insert (bindings.end (), loaded.begin (), loaded.end ());
		return true;
	}

	bool saveCommands (IUrl& location) override { return CommandFile::write (location, bindings, setTitle); }

	String getCommandSetTitle (int32_t index) const override { return index == 0 ? setTitle : String (); }
	void setCommandSetTitle (const String& title) override { setTitle = title; }
	const FileType& getCommandFileType () const override { return CommandFile::getFileType (); }
	const std::vector<KeyBinding>& getKeyBindings () const override { return bindings; }
	void setKeyBindings (const std::vector<KeyBinding>& newBindings) override { bindings = newBindings; }

	const std::vector<Call>& getCalls () const override { return calls; }

	void setAnswer (int32_t mode, bool answer) override
	{
		// Every mode other than kCheck sets the answer for performing, matching the choice in
		// interpretCommand.
		if (mode == kCheck)
			checkAnswer = answer;
		else
			performAnswer = answer;
	}

	void reset () override
	{
		calls.clear ();
		descriptions.clear ();
		bindings.clear ();
		setTitle = String ();
		checkAnswer = false;
		performAnswer = false;
		handler = nullptr;
	}

private:
	AutoPtr<ICommandHandler> handler;
	std::vector<Call> calls;
	std::vector<CommandDescription> descriptions;
	std::vector<KeyBinding> bindings;
	String setTitle;
	bool checkAnswer = false;
	bool performAnswer = false;
};

} // namespace

ICommandTable* GetCommandTable ()
{
	// Never destroyed: a handler released at exit could reach released objects.
	static CommandTable* table = new CommandTable;
	return table;
}
