#pragma once
// The user's own command file: the key assignments the user made, kept in
// "user.<command-file extension>" in the application's settings folder and
// loaded over the application's commands.

#include "core/portable/IUnknown.h"

class Url;

namespace UserCommands {

/** The location of the user command file; false without a settings folder. */
bool getLocation (Url& location);

} // namespace UserCommands

/** The command table loads the user command file (replacing); true when
    there is no such file. */
bool loadUserCommands ();
/** The command table's assignments into the user command file. */
bool saveUserCommands ();
/** Runs the keyboard-shortcut editor; the user command file is written only
    when the user confirms. Nothing happens without an editor. */
void runShortcutEditor ();
