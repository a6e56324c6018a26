#pragma once
// Replaces a file so that a crash or a failure never loses it: the new
// content goes into a uniquely named file made exclusively in the same
// folder, is synced, and is renamed over the target; the folder is synced
// after. A failure removes the temporary file and leaves the target as it was.
// The new file keeps the permission bits of the one it replaces, and each
// replacement first removes the temporary files that earlier ones of the same
// target left behind (a process killed between create and rename). A
// temporary name is ".<target>.<12 hex digits>.tmp"; for a target whose name
// is too long for that to fit in 255 bytes, the target's name in it is cut
// and followed by "~" and a hash of the whole name.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class SettingsFileWriter
{
public:
	/** The system calls the replacement makes; tests put in their own to make them fail. */
	struct Operations
	{
		virtual ~Operations () = default;
		/** A new file created exclusively (never through a link): a descriptor,
		    -2 when the name is taken (another is tried), or -1. */
		virtual int createExclusive (const std::string& path);
		/** The bytes written, or -1. */
		virtual int64_t write (int fd, const void* data, size_t size);
		virtual bool sync (int fd);
		virtual bool close (int fd);
		/** rename(2): replaces an existing target in one step. */
		virtual bool rename (const std::string& from, const std::string& to);
		virtual bool syncFolder (const std::string& folder);
		virtual bool remove (const std::string& path);
		/** The permission bits of the existing file, or false when there is none. */
		virtual bool getPermissions (const std::string& path, uint32_t& mode);
		virtual bool setPermissions (int fd, uint32_t mode);
		virtual std::vector<std::string> listNames (const std::string& folder);
	};

	/** Replaces the operations (null: the system's); answers the previous ones. */
	static Operations* setOperations (Operations* operations);
	static Operations& getOperations ();

	/** Writes the bytes as the file at the native path (UTF-8). */
	static bool replaceFile (const std::string& path, const void* data, size_t size);
	/** Whether the name is one of this writer's temporary files for the target name. */
	static bool isTemporaryName (const std::string& name, const std::string& targetName);
};
