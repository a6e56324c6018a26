/*
 * Collects command records in one list and later hands them to the platform's command table. Calls
 * to addCommand only store; registerAll builds the descriptions and looks up the titles, so a
 * translation table has to be set before it runs for the titles to be translated.
 */
#include "app/CommandTable.h"

#include "core/values/TranslationTable.h"
#include "platform/gui/CommandTable.h"

namespace {

std::vector<CommandRegistry::Record>& records ()
{
	// Created on first use, so commands can be added even while other static objects are still
	// being initialised.
	static std::vector<CommandRegistry::Record> list;
	return list;
}

/** The key's translation, or the key itself while no table is set. */
String commandTitle (const char* key)
{
	if (!TranslationTable::hasGlobal ())
		return String (key);
	return TranslationTable::translate ("Command", key);
}

} // namespace

void CommandRegistry::addCommand (const char* category, const char* name, uint32_t flags, const char* arguments)
{
	if ((flags & CommandTableEntry<CommandRegistry>::kNotRegistered) != 0 || !category || !name || name[0] == 0)
		return;
	records ().push_back ({category, name, arguments, flags});
}

void CommandRegistry::registerAll ()
{
	ICommandTable* table = GetCommandTable ();
	// The list is not emptied, so a second call would add each description again.
	for (const Record& record : records ())
	{
		CommandDescription description;
		description.category = record.category;
		description.name = record.name;
		description.arguments = record.arguments ? record.arguments : "";
		description.categoryTitle = commandTitle (record.category);
		description.nameTitle = commandTitle (record.name);
		description.flags = record.flags;
		table->addDescription (description);
	}
}

const std::vector<CommandRegistry::Record>& CommandRegistry::getRecords ()
{
	return records ();
}
