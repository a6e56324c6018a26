/*
 * Exercises the path of a command from a static row table to a handler, and from the same kind of
 * row into the process-wide registry and the platform's command table. A lookup walks the rows in
 * order and calls the handler of the first match, while registration reads only the rows' data.
 * The registry keeps its records from one test to the next, so the tests count from its present
 * size or from its end.
 */
#include "app/CommandTable.h"

#include "../AppTestSupport.h"

#include "core/values/TranslationTable.h"
#include "platform/gui/CommandTable.h"
#include "text/translation/TranslationExports.h"

#include <gtest/gtest.h>

using namespace AppTest;

namespace {

/** A controller whose table answers File/Open from a wildcard row first. */
class Controller: public Component
{
public:
	std::vector<std::string> ran;
	bool answer = true;

	bool onAnyFile (const CommandMsg& command)
	{
		// The log tells which handler ran and, for the wildcard row, which command name reached
		// it.
		ran.push_back (std::string ("any ") + command.name.str ());
		return answer;
	}
	bool onOpen (const CommandMsg&)
	{
		ran.push_back ("open");
		return true;
	}
	bool onQuit (const CommandMsg&)
	{
		ran.push_back ("quit");
		return true;
	}

	// The table is asked first. Only when the lookup answers false does the base class get the
	// command, which also happens when a matching handler declined it.
	bool interpretCommand (const CommandMsg& command) override
	{
		return lookupCommand (table, this, command) || Component::interpretCommand (command);
	}

	static const CommandTableEntry<Controller> table[];
};

// Row order matters: the empty name in the second row matches every command of "File", so the
// "Open" row behind it is never reached by a lookup. The row of null pointers ends the table for
// loops that stop at a null category.
const CommandTableEntry<Controller> Controller::table[] = {
	{"Application", "Quit", &Controller::onQuit, 1},
	{"File", "", &Controller::onAnyFile},
	{"File", "Open", &Controller::onOpen},
	{"Hidden", "Thing", &Controller::onQuit, CommandTableEntry<Controller>::kNotRegistered},
	{nullptr, nullptr, nullptr}};

} // namespace

TEST (CommandTable, TheFirstMatchingRowDecidesEvenWhenItsHandlerDeclines)
{
	AutoPtr<Controller> controller (new Controller);
	EXPECT_TRUE (lookupCommand (Controller::table, controller.get (), CommandMsg {"File", "Open"}));
	controller->answer = false;
	// The wildcard handler now answers false, and that is the final answer. Were the search to go
	// on, onOpen would log "open" and turn the result true.
	EXPECT_FALSE (lookupCommand (Controller::table, controller.get (), CommandMsg {"File", "Open"}));
	EXPECT_TRUE (lookupCommand (Controller::table, controller.get (), CommandMsg {"Application", "Quit"}));
	// kNotRegistered affects registration alone; a lookup still finds the row.
	EXPECT_TRUE (lookupCommand (Controller::table, controller.get (), CommandMsg {"Hidden", "Thing"}));
	// Names are compared with case, so "quit" misses "Quit".
	EXPECT_FALSE (lookupCommand (Controller::table, controller.get (), CommandMsg {"Application", "quit"}));
	EXPECT_FALSE (lookupCommand (Controller::table, controller.get (), CommandMsg {"Nothing", ""}));
	EXPECT_EQ (controller->ran, (std::vector<std::string> {"any Open", "any Open", "quit", "quit"}));
}

TEST (CommandRegistry, RowsWithTheHiddenFlagOrWithoutANameAreNotRegistered)
{
	// Records from elsewhere may already be present, so new ones are found by their offset from
	// this count.
	size_t before = CommandRegistry::getRecords ().size ();
	for (const auto* row = Controller::table; row->category; row++)
		CommandRegistry::addCommand (row->category, row->name, row->flags, row->arguments);
	const auto& records = CommandRegistry::getRecords ();
	// Four rows go in and two records come out: "Quit" and "Open". The wildcard row has no name to
	// register and the "Hidden" row carries the flag.
	ASSERT_EQ (records.size (), before + 2);
	EXPECT_STREQ (records[before].name, "Quit");
	EXPECT_STREQ (records[before + 1].name, "Open");
}

TEST (CommandRegistry, RegisterAllHandsDescriptionsInOrderWithTranslatedTitles)
{
	CommandRegistry::addCommand ("File", "Save", 0, nullptr);
	CommandRegistry::addCommand ("File", "Close", 1, "Mode");
	AutoPtr<ITranslationTable> table (CreateTranslationTable ());
	table->addString ("Command", "File", text ("Datei"));
	table->addString ("Command", "Save", text ("Sichern"));
	TranslationTable::setGlobal (table);
	// An emptied table is needed for the sizes and indexes below to match the registry's records
	// one to one.
	GetCommandTable ()->reset ();

	CommandRegistry::registerAll ();
	// Clearing the translations before the checks shows that the titles were resolved during
	// registerAll and not when they are read.
	TranslationTable::clearGlobal ();

	const auto& records = CommandRegistry::getRecords ();
	const auto& descriptions = GetCommandTable ()->getDescriptions ();
	ASSERT_EQ (descriptions.size (), records.size ());
	for (size_t i = 0; i < records.size (); i++)
	{
		EXPECT_STREQ (descriptions[i].category.str (), records[i].category);
		EXPECT_STREQ (descriptions[i].name.str (), records[i].name);
		EXPECT_EQ (descriptions[i].flags, records[i].flags);
	}
	// The two commands were added last, so they are taken from the end, whatever was registered
	// before them.
	const CommandDescription& close = descriptions.back ();
	const CommandDescription& save = descriptions[descriptions.size () - 2];
	EXPECT_STREQ (MutableCString (save.categoryTitle).str (), "Datei");
	EXPECT_STREQ (MutableCString (save.nameTitle).str (), "Sichern");
	// "Close" has no entry in the translation table, so its title falls back to the name itself.
	EXPECT_STREQ (MutableCString (close.nameTitle).str (), "Close");
	EXPECT_STREQ (close.arguments.str (), "Mode");
	// Null arguments arrive as an empty text.
	EXPECT_STREQ (save.arguments.str (), "");
	GetCommandTable ()->reset ();
}
