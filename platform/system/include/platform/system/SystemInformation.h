#pragma once
// What the system tells about this computer: its device model, its name and
// an identifier that stays the same across runs.

#include <string>

namespace SystemInformation {

/** The DMI product name, else "Linux". */
std::string getDeviceModel ();
/** The host name, empty when the system gives none. */
std::string getComputerName ();
/** A random identifier made once and kept in a file of the folder (made when
    missing); a fresh one each call when the folder cannot be written. Never
    derived from a machine id or a hardware serial, because it is sent to
    every device on the network. */
std::string getDeviceIdentifier (const std::string& settingsFolder);

} // namespace SystemInformation
