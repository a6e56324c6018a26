#pragma once
// Reading and writing the command table's command files (format: see
// ICommandTable in platform/gui/CommandTable.h).

#include "platform/gui/CommandTable.h"

namespace CommandFile {

/** The whole file into bindings and title; false (both untouched) for a
    file that cannot be read or is not a command file within the limits. */
bool read (IUrl& location, std::vector<KeyBinding>& bindings, String& title);
/** Through a temporary file beside the target, renamed over it when whole. */
bool write (IUrl& location, const std::vector<KeyBinding>& bindings, const String& title);
/** "Keyboard Shortcuts", extension "zckeys". */
const FileType& getFileType ();

} // namespace CommandFile
