/*
 * A parameter that stands for a command, given by category and name. An update performs the
 * command and then puts the value back to its minimum, while checkEnabled asks whether the command
 * is available and enables the parameter to match. Both go through runCommand, which prefers the
 * controller over the global command table.
 */
#include "params/CommandParam.h"
#include "platform/guiapi/ICommandHandler.h"
#include "params/IController.h"

#include "core/values/Variant.h"
#include "platform/gui/CommandTable.h"

CommandParam::CommandParam (const CString& name, const CString& category, const CString& commandName)
: Parameter (name),
  category (category),
  commandName (commandName)
{}

CommandParam::CommandParam (const CommandParam& other)
: Parameter (other),
  category (other.category),
  commandName (other.commandName)
{}

tresult CommandParam::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Parameter, ICommandParam> (this, iid, object);
}

void CommandParam::setCommand (const CString& newCategory, const CString& newCommandName)
{
	category = newCategory;
	commandName = newCommandName;
}

void CommandParam::performUpdate ()
{
	// The command may remove this very button from its owner.
	AutoPtr<Parameter> keep = holdSelf ();
	runCommand (false);
	setValue (getMin (), false);
}

bool CommandParam::checkEnabled ()
{
	bool enabled = runCommand (true);
	enable (enabled);
	return enabled;
}

// A controller that offers ICommandHandler decides alone: even if it answers false, the table is
// not asked.
bool CommandParam::runCommand (bool checkOnly)
{
	CommandMsg command;
	command.category = category;
	command.name = commandName;
	command.invoker = asObject ();
	command.checkOnly = checkOnly;
	if (AutoPtr<ICommandHandler> handler = queryAs<ICommandHandler> (controller))
		return handler->interpretCommand (command);
	ICommandTable* table = GetCommandTable ();
	if (checkOnly)
		return table->interpretCommand (command, ICommandTable::kCheck);
	// The table's answer is dropped when performing, so true here means the command was passed on,
	// not that it succeeded.
	table->interpretCommand (command, ICommandTable::kPerform);
	return true;
}
