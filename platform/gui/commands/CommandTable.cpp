#include "platform/gui/CommandTable.h"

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
		if (old && old == handler.get ())
			handler = nullptr;
	}

	ICommandHandler* getGlobalHandler () const override { return handler.get (); }

	bool interpretCommand (const CommandMsg& command, int32_t mode) override
	{
		bool check = mode == kCheck;
		calls.push_back ({command.category.str (), command.name.str (), command.invoker, command.checkOnly, mode});
		if (!handler)
			return check ? checkAnswer : performAnswer;
		CommandMsg sent = command;
		sent.checkOnly = check;
		// Held while it runs, in case it unregisters itself.
		AutoPtr<ICommandHandler> running = handler;
		return running->interpretCommand (sent);
	}

	const std::vector<Call>& getCalls () const override { return calls; }

	void setAnswer (int32_t mode, bool answer) override
	{
		if (mode == kCheck)
			checkAnswer = answer;
		else
			performAnswer = answer;
	}

	void reset () override
	{
		calls.clear ();
		checkAnswer = false;
		performAnswer = false;
		handler = nullptr;
	}

private:
	AutoPtr<ICommandHandler> handler;
	std::vector<Call> calls;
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
