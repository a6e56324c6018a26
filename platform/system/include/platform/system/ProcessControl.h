#pragma once
// Ending and restarting the process: the relaunch of the running executable
// with new arguments, and the debug exit that ends the process at once,
// without any shutdown. Both go through hooks that tests replace, so no test
// starts a program or ends itself.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ProcessControl {

/** Receives the arguments (without the program's path); true when started. */
using RelaunchHook = std::function<bool (const std::vector<std::string>& arguments)>;
/** Receives the exit code. */
using ExitHook = std::function<void (int32_t code)>;

/** Starts the running executable again, detached, with the arguments; true
    when the new process was started. */
bool relaunchExecutable (const std::vector<std::string>& arguments);

/** Replaces what relaunchExecutable does; an empty hook restores it. */
void setRelaunchHook (RelaunchHook hook);
/** Replaces what DebugExitProcess does; an empty hook restores it. */
void setExitHook (ExitHook hook);

} // namespace ProcessControl

/** Ends the process at once with the code: no exit functions, no shutdown. */
void DebugExitProcess (int32_t code);
