#pragma once
// Starting programs and ending the process: the relaunch of the running
// executable with new arguments, the start of another executable, and the
// debug exit that ends the process at once, without any shutdown. A program
// is started by its path with the arguments as they are (no shell sees
// them) and only the standard input, output and error of ours, not
// awaited, and reaped when it ends. Each goes through a hook that
// tests replace, so no test needs to start a program or end itself.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ProcessControl {

/** Receives the arguments (without the program's path); true when started. */
using RelaunchHook = std::function<bool (const std::vector<std::string>& arguments)>;
/** Receives the whole argument vector of a program about to start: its
    path first, then the arguments; true when started. */
using SpawnHook = std::function<bool (const std::vector<std::string>& argv)>;
/** Receives the exit code. */
using ExitHook = std::function<void (int32_t code)>;

/** Starts the running executable again, detached, with the arguments; true
    when the new process was started. */
bool relaunchExecutable (const std::vector<std::string>& arguments);

/** Starts the executable at the path (UTF-8) with the arguments, without
    waiting; true when the new process was started. */
bool startExecutable (const std::string& path, const std::vector<std::string>& arguments);

/** Blocks until every program started by this process has ended and was
    reaped (tests). */
void waitForStartedPrograms ();

/** Replaces what relaunchExecutable does; an empty hook restores it. */
void setRelaunchHook (RelaunchHook hook);
/** Replaces the start of a process by relaunchExecutable (when it has no
    relaunch hook) and startExecutable; an empty hook restores it. */
void setSpawnHook (SpawnHook hook);
/** Replaces what DebugExitProcess does; an empty hook restores it. */
void setExitHook (ExitHook hook);

} // namespace ProcessControl

/** Ends the process at once with the code: no exit functions, no shutdown. */
void DebugExitProcess (int32_t code);
