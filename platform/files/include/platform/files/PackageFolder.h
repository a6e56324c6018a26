#pragma once
// Item paths of a package folder. An item path is relative to the folder and
// must stay inside it: an empty or absolute path, a ".." segment, and a path
// that reaches out of the folder through a symbolic link (dangling links
// included, since writing through one creates its target) are refused.

#include <string>

namespace PlatformFiles {

class PackageFolder
{
public:
	/** True when the path names a folder (links followed). */
	static bool isFolder (const std::string& path);
	/** The native path of the item, or false when the item path is refused
	    or the folder does not exist. */
	static bool resolveItem (std::string& out, const std::string& folder, const std::string& itemPath);
};

} // namespace PlatformFiles
