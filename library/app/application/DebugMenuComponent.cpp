/*
 * Serves the commands of the "Debug" category as a child component of the application. A command
 * passes the category check, is matched against a table by category and name, and goes to that
 * row's handler or, without a match, to the base class.
 */
#include "app/DebugMenuComponent.h"

#include "app/CommandTable.h"

#include "platform/system/ProcessControl.h"
#include "storage/Settings.h"

DEFINE_CLASS_HIDDEN (DebugMenuComponent, Component, "DebugMenuComponent");

namespace {

// The null category in the last row ends the search, so it has to stay last.
const CommandTableEntry<DebugMenuComponent> debugCommands[] = {
	{"Debug", "Stop Debugging", &DebugMenuComponent::stop, 1},
	{"Debug", "Crash", &DebugMenuComponent::disabled, 1},
	{"Debug", "Debug Draw Unbuffered", &DebugMenuComponent::disabled, 0},
	{"Debug", "Debug Paint", &DebugMenuComponent::disabled, 0},
	{"Debug", "Debug Invalidate", &DebugMenuComponent::disabled, 0},
	{"Debug", "Memory Check", &DebugMenuComponent::disabled, 0},
	{"Debug", "Force GC", &DebugMenuComponent::disabled, 0},
	{"Debug", "Dump Script Context", &DebugMenuComponent::disabled, 0},
	{"Debug", "Dump Memory Pool", &DebugMenuComponent::disabled, 0},
	{"Debug", "Dump Memory Files", &DebugMenuComponent::disabled, 0},
	{"Debug", "Save Settings", &DebugMenuComponent::save, 0},
	{nullptr, nullptr, nullptr, 0},
};

} // namespace

DebugMenuComponent::DebugMenuComponent ()
: Component (String ("DebugMenu"))
{}

bool DebugMenuComponent::checkCommandCategory (const CommandMsg& command)
{
	return command.category == "Debug" || Component::checkCommandCategory (command);
}

bool DebugMenuComponent::interpretCommand (const CommandMsg& command)
{
	for (const auto* row = debugCommands; row->category; row++)
	{
		// Both category and name must match; an empty name in a row would stand for its whole
		// category.
		if (command.category != row->category)
			continue;
		if (row->name && row->name[0] != 0 && command.name != row->name)
			continue;
		return (this->*(row->handler)) (command);
	}
	return Component::interpretCommand (command);
}

bool DebugMenuComponent::stop (const CommandMsg& command)
{
	// The check matters here: without it, merely asking whether the command is available would end
	// the process.
	if (!command.checkOnly)
		DebugExitProcess (0);
	return true;
}

bool DebugMenuComponent::save (const CommandMsg& command)
{
	if (!command.checkOnly)
		Settings::autoSave ();
	return true;
}
