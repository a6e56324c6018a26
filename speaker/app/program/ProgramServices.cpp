/*
 * Passes each program service on to a function that can be exchanged at run time. setHooks
 * replaces the functions it is given, resetHooks brings back the defaults, and the service calls
 * go through the one shared set, so a change applies from the next call. The defaults do nothing,
 * and those with a result report false.
 */
#include "speaker/app/ProgramServices.h"

namespace ProgramServices {

namespace {

// The system's side of each service.
Hooks systemHooks ()
{
	// Each hook gets a function here, so that no service ends in an empty one.
	Hooks hooks;
	hooks.findModuleEntry = [] (const char*, ModuleEntry&) { return false; };
	hooks.raiseOpenFileLimit = [] {};
	hooks.startServices = [] {};
	hooks.stopServices = [] {};
	hooks.exitPlugIns = [] {};
	hooks.shutdownThreadPool = [] {};
	hooks.launchExecutable = [] (const std::string&, const std::vector<std::string>&) { return false; };
	return hooks;
}

Hooks& current ()
{
	// Built on first use, so it is ready even for a caller that runs during static initialization.
	static Hooks hooks = systemHooks ();
	return hooks;
}

template<class Function>
void replace (Function& target, const Function& given)
{
	// An empty function keeps the one in place, so a caller may fill in a single hook and leave
	// the others as they are.
	if (given)
		target = given;
}

} // namespace

void setHooks (const Hooks& hooks)
{
	Hooks& used = current ();
	replace (used.findModuleEntry, hooks.findModuleEntry);
	replace (used.raiseOpenFileLimit, hooks.raiseOpenFileLimit);
	replace (used.startServices, hooks.startServices);
	replace (used.stopServices, hooks.stopServices);
	replace (used.exitPlugIns, hooks.exitPlugIns);
	replace (used.shutdownThreadPool, hooks.shutdownThreadPool);
	replace (used.launchExecutable, hooks.launchExecutable);
}

void resetHooks ()
{
	current () = systemHooks ();
}

bool findModuleEntry (const char* identifier, ModuleEntry& entry)
{
	// Cleared first, so nothing from an earlier lookup remains. A hook that reports success but
	// leaves main null still counts as not found.
	entry = ModuleEntry ();
	return current ().findModuleEntry (identifier, entry) && entry.main != nullptr;
}

void raiseOpenFileLimit ()
{
	current ().raiseOpenFileLimit ();
}

void startServices ()
{
	current ().startServices ();
}

void stopServices ()
{
	current ().stopServices ();
}

void exitPlugIns ()
{
	current ().exitPlugIns ();
}

void shutdownThreadPool ()
{
	current ().shutdownThreadPool ();
}

bool launchExecutable (const std::string& path, const std::vector<std::string>& arguments)
{
	return current ().launchExecutable (path, arguments);
}

} // namespace ProgramServices
