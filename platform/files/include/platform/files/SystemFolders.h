#pragma once
// System folders and the program's resource folder.
//
//   'Sett'  $XDG_CONFIG_HOME, else $HOME/.config
//   'Apps'  the program's folder in 'Sett'
//   'xAps'  the program's folder in $XDG_DATA_HOME, else $HOME/.local/share
//   'Supp'  $XDG_DATA_HOME itself (the application support folder)
//   'As32', 'As64'  the same as 'Apps'
//   'Plug'  the "Plugins" folder of the resource folder
//   'Docs'  the user's documents: $XDG_DOCUMENTS_DIR, else the folder that
//           "user-dirs.dirs" in 'Sett' names, else $HOME/Documents
//
// Tests set one root that replaces the XDG folders ("root/config",
// "root/data" and "root/documents"), so nothing touches the user's own folders.

#include <cstdint>
#include <string>

namespace PlatformFiles {

class SystemFolders
{
public:
	static constexpr uint32_t kSettings = 0x53657474;      // 'Sett'
	static constexpr uint32_t kAppSettings = 0x41707073;   // 'Apps'
	static constexpr uint32_t kAppData = 0x78417073;       // 'xAps'
	static constexpr uint32_t kAppSupport = 0x53757070;    // 'Supp'
	static constexpr uint32_t kContent = 0x436F6E74;       // 'Cont': generated content, in the cache folder (0700)
	static constexpr uint32_t kAppSettings32 = 0x41733332; // 'As32'
	static constexpr uint32_t kAppSettings64 = 0x41733634; // 'As64'
	static constexpr uint32_t kPlugIns = 0x506C7567;       // 'Plug'
	static constexpr uint32_t kDocuments = 0x446F6373;     // 'Docs'

	/** The folder of the kind (not created); false for an unknown kind or
	    when neither the XDG variable nor HOME is set. */
	static bool getFolder (std::string& path, uint32_t kind);

	/** The name of the program's own folders. */
	static std::string getProgramFolderName ();
	static void setProgramFolderName (const std::string& name);

	/** Replaces the XDG folders by folders below root; empty restores them. */
	static void setRoot (const std::string& root);

	/** The program's resource folder: "resources" beside the executable,
	    unless replaced. */
	static std::string getResourceFolder ();
	/** Replaces the resource folder (tests); empty restores it. */
	static void setResourceFolder (const std::string& path);
};

} // namespace PlatformFiles
