#pragma once
// The outside services the program's run road calls: the module entries of
// the frameworks, the open-file limit, the system's services, the plug-in
// manager's exit, the thread pool's shut-down and the start of other
// executables. Each goes through a replaceable function, so tests trace the
// road without loading modules or starting programs; an empty function
// restores the system's.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ProgramServices {

/** A framework's module entry: (its module, phase) with phase 1 start and 2 stop. */
using ModuleMain = int32_t (*) (const void* module, int32_t phase);

struct ModuleEntry
{
	const void* module = nullptr;
	ModuleMain main = nullptr;
};

struct Hooks
{
	/** The module of the identifier and its entry; false when the module
	    or its entry is missing. */
	std::function<bool (const char* identifier, ModuleEntry& entry)> findModuleEntry;
	std::function<void ()> raiseOpenFileLimit;
	std::function<void ()> startServices;
	std::function<void ()> stopServices;
	std::function<void ()> exitPlugIns;
	std::function<void ()> shutdownThreadPool;
	/** Starts the executable (a path) with the arguments, not waiting;
	    true when it started. */
	std::function<bool (const std::string& path, const std::vector<std::string>& arguments)> launchExecutable;
};

/** Replaces the functions that are set in hooks; the others stay. */
void setHooks (const Hooks& hooks);
/** Every function back to the system's. */
void resetHooks ();

bool findModuleEntry (const char* identifier, ModuleEntry& entry);
void raiseOpenFileLimit ();
void startServices ();
void stopServices ();
void exitPlugIns ();
void shutdownThreadPool ();
bool launchExecutable (const std::string& path, const std::vector<std::string>& arguments);

} // namespace ProgramServices
