#pragma once
// Where a location lies on the disk.

#include <string>

struct IUrl;

namespace NativeLocation {

/** The native path of a "file" location ("/" + path) or a "resource" one
    (below the program's resource folder); false for other protocols, for a
    relative path and for a path that does not convert whole. */
bool toNativePath (std::string& out, IUrl& url);

} // namespace NativeLocation
