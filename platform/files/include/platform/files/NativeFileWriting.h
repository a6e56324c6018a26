#pragma once
// The steps of writing a file that must replace another in one piece: a new
// file made exclusively, written, flushed to the disk, and renamed over its
// target, whose folder is then flushed too.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace PlatformFiles {

class NativeFileWriting
{
public:
	/** createExclusive's answer when an entry of that name exists. */
	static constexpr int kNameTaken = -2;

	/** A new file, write only and closed on exec, created exclusively: an
	    existing entry, a link included, is refused with kNameTaken. A
	    descriptor, or -1 for any other failure. */
	static int createExclusive (const std::string& path);
	/** The bytes written (an interrupted call is repeated), or -1. */
	static int64_t write (int descriptor, const void* data, size_t size);
	/** Flushes the file's content to the disk. */
	static bool sync (int descriptor);
	static bool close (int descriptor);
	/** rename(2): the target, when it exists, is replaced in one step. */
	static bool replace (const std::string& from, const std::string& to);
	/** Flushes the folder's entries to the disk. */
	static bool syncFolder (const std::string& folder);
	/** The permission bits (0777) of the regular file at the path, the path
	    followed through links; false when there is no such file. */
	static bool getPermissions (const std::string& path, uint32_t& mode);
	/** fchmod(2) with the permission bits. */
	static bool setPermissions (int descriptor, uint32_t mode);
	/** The names of the folder's entries ("." and ".." left out). */
	static std::vector<std::string> listNames (const std::string& folder);
};

} // namespace PlatformFiles
