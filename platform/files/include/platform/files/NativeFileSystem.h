#pragma once
// The file system on native paths (absolute, UTF-8, "/" separated).
//
// Symbolic links are entries of their own: the folder iterator lists a link
// as a file whatever it points to, existence and removal look at the link
// itself, and copying a link makes a link with the same target. So a walk
// over folders never passes through a link and cannot run round a cycle.

#include "core/portable/IUnknown.h"

#include <cstdint>
#include <string>

struct IStream;

namespace PlatformFiles {

class NativeFileSystem
{
public:
	/** Stream modes. */
	static constexpr int32_t kRead = 6;   ///< an existing file, read only
	static constexpr int32_t kWrite = 19; ///< created or truncated, write only

	enum class Kind
	{
		kNone,
		kFile, ///< anything that is not a folder: regular files, links, devices
		kFolder
	};

	/** A stream of the file (closed on exec, closed by its last release), or
	    null when it can't be opened or the mode is neither 6 nor 19. */
	static IStream* openStream (const std::string& path, int32_t mode);
	/** A read-only stream of the regular file at the path (a link
	    followed), or null for anything else. A named pipe, a device or a
	    socket is never opened for good: its open could block or act on the
	    device. */
	static IStream* openRegularFile (const std::string& path);
	/** Whether the path (a link followed) is a regular file; its size in
	    bytes, when asked for. */
	static bool isRegularFile (const std::string& path, int64_t* size = nullptr);
	static Kind getKind (const std::string& path);
	static bool exists (const std::string& path) { return getKind (path) != Kind::kNone; }
	/** Removes a file (or a link); false for a folder. */
	static bool removeFile (const std::string& path);
	/** Removes a folder: an empty one only, or with withContent everything
	    below it (links are removed, never followed). The root is refused. */
	static bool removeFolder (const std::string& path, bool withContent);
	/** Creates the folder and every missing folder above it; true when it
	    exists as a folder afterwards. */
	static bool createFolder (const std::string& path);
	/** Renames the entry within its folder. A new name that is empty, ".",
	    "..", or holds "/" or NUL is refused, and so is an existing target:
	    a rename never replaces another entry. */
	static bool rename (const std::string& path, const std::string& newName);
	/** Moves source to destination by rename(2); across file systems the
	    source is copied, then removed. */
	static bool move (const std::string& destination, const std::string& source);
	/** Copies a file, or a folder with its content; missing folders above
	    the destination are created. A file copy keeps the permission bits. */
	static bool copy (const std::string& destination, const std::string& source);

	/** Whether names differ by case. Linux file systems are case-sensitive;
	    tests switch this off to see the rules of a case-ignoring system. */
	static bool isCaseSensitive ();
	static void setCaseSensitive (bool state);
};

} // namespace PlatformFiles
