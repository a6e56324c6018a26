#pragma once
// Components that record their life and commands, for the framework's tests.

#include "app/Component.h"

#include "core/object/IMessage.h"
#include "core/values/Variant.h"
#include "platform/system/SignalHandler.h"

#include <string>
#include <vector>

namespace AppTest {

/** A component that logs initialize, terminate and commands into a shared
    journal, answering the code it was given from initialize. */
class LoggingComponent: public Component
{
public:
	LoggingComponent (const char* name, std::vector<std::string>& journal, tresult initResult = kResultOk)
	: Component (String (name)),
	  journal (journal),
	  initResult (initResult)
	{}

	tresult initialize (IUnknown* context) override
	{
		journal.push_back (std::string ("init ") + MutableCString (getName ()).str ());
		if (initResult != kResultOk)
			return initResult;
		return Component::initialize (context);
	}

	tresult terminate () override
	{
		journal.push_back (std::string ("term ") + MutableCString (getName ()).str ());
		return Component::terminate ();
	}

	bool checkCommandCategory (const CommandMsg& command) override { return command.category == category; }

	bool interpretCommand (const CommandMsg& command) override
	{
		journal.push_back (std::string ("run ") + MutableCString (getName ()).str ());
		return commandAnswer;
	}

	MutableCString category;
	bool commandAnswer = true;

private:
	std::vector<std::string>& journal;
	tresult initResult;
};

/** Notes the message ids it is notified of. */
class Listener: public Object
{
public:
	std::vector<std::string> ids;
	std::vector<std::string> firstArgs;

	void notify (ISubject*, IMessage& message) override
	{
		ids.push_back (message.getID ().str ());
		String text;
		if (message.getArgCount () > 0 && message.getArg (0).toString (text))
			firstArgs.push_back (MutableCString (text).str ());
	}
};

inline String text (const char* utf8)
{
	String out;
	out.appendCString (TextEncoding::kUTF8, utf8);
	return out;
}

} // namespace AppTest
