#pragma once
// Whole-file saves that never leave a half-written file behind: the content
// is made in memory first, and a file on the disk is replaced in one step
// (SettingsFileWriter). A failed save, at any point, leaves the old file as
// it was.

#include <cstddef>
#include <functional>
#include <string>

struct IFileSystem;
struct IStream;
struct IUrl;

namespace FileReplacement {

/** The native path that the file system maps the location to: the system's
    own file system and package folders have one; other file systems (a
    test's, one in memory) have none. */
bool toNativePath (std::string& out, IFileSystem& fileSystem, IUrl& url);

/** Replaces the file at the location with the bytes. Without a native path
    the file system's own write stream takes them, once they are all made. */
bool replace (IFileSystem& fileSystem, IUrl& url, const void* data, size_t size);

/** Runs the writer on a memory stream; when it answers true, replaces the
    file with what it wrote. A writer that fails touches no file. */
bool replace (IFileSystem& fileSystem, IUrl& url, const std::function<bool (IStream&)>& writer);

} // namespace FileReplacement

/** The system's own file system, whatever a test put in its place. */
IFileSystem& GetSystemFileSystem ();
