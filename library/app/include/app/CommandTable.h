#pragma once
// Static command tables and the process-wide command registry.
//
// A controller class keeps its commands in a static array of rows that bind
// a category and a name to one of its member operations; its
// interpretCommand runs lookupCommand over the table before falling back to
// Component's routing. Each class's static initializer also hands every row
// to CommandRegistry::addCommand, and the application's start-up registers
// the collected commands, with titles translated in the scope "Command",
// with the GUI's command table.

#include "platform/guiapi/ICommandHandler.h"

#include <cstdint>
#include <vector>

template<class Owner>
struct CommandTableEntry
{
	using Handler = bool (Owner::*) (const CommandMsg& command);

	/** Keeps a row out of the registry (it is still found by lookupCommand). */
	static constexpr uint32_t kNotRegistered = 1u << 2;

	const char* category; ///< null ends the table
	const char* name;     ///< empty: every name of the category
	Handler handler;      ///< may be virtual: resolved on the receiving object
	uint32_t flags = 0;
	const char* arguments = nullptr;
};

/** Runs the handler of the first row whose category equals the command's
    and whose name is empty or equals the command's, and answers what it
    answers (false too: later rows are not looked at). False without a
    matching row. */
template<class Owner>
bool lookupCommand (const CommandTableEntry<Owner>* table, Owner* object, const CommandMsg& command)
{
	for (const CommandTableEntry<Owner>* row = table; row && row->category; row++)
	{
		if (command.category != row->category)
			continue;
		if (row->name && row->name[0] != 0 && command.name != row->name)
			continue;
		return (object->*(row->handler)) (command);
	}
	return false;
}

class CommandRegistry
{
public:
	/** Pointers into the static tables, not copies. */
	struct Record
	{
		const char* category;
		const char* name;
		const char* arguments;
		uint32_t flags;
	};

	/** Appends a record, except for rows flagged kNotRegistered or without
	    a name (rows that take every name are never registered). */
	static void addCommand (const char* category, const char* name, uint32_t flags, const char* arguments);
	/** Hands a description of every record, in registry order, to the GUI's
	    command table, the titles translated in the scope "Command". */
	static void registerAll ();
	static const std::vector<Record>& getRecords ();
};
