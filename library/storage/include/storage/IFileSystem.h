#pragma once
// The file system as locations see it: streams, existence, folder listing,
// creating, removing, renaming, moving and copying, each on Urls.
//
// The system's file system maps "file" locations to "/" + path and
// "resource" locations below the program's resource folder; other protocols
// are refused. Symbolic links are entries of their own: the folder iterator
// lists a link as a file whatever it points to, so walks over folders
// (copyFolder, isFolderEmpty) never pass through a link and never loop.

#include "core/portable/IUnknown.h"

#include <cstdint>

class String;
struct IStream;
struct IUrl;

/** The entries of a folder; each location is lent until the next call. */
struct IFileIterator: IUnknown
{
	/** The next entry, null at the end. */
	virtual IUrl* nextUrl () = 0;

	static constexpr UID kIID {0x5C0E8B31, 0x2F4D, 0x4E59, 0x9B, 0x6A, 0x71, 0x3D, 0x0C, 0x42, 0xA8, 0x17};

protected:
	~IFileIterator () = default;
};

struct IFileSystem
{
	/** Stream modes. */
	static constexpr int32_t kReadMode = 6;   ///< read an existing file
	static constexpr int32_t kWriteMode = 19; ///< write, creating or truncating
	/** Folder iterator modes. */
	static constexpr int32_t kFiles = 1;
	static constexpr int32_t kFolders = 2;
	/** Remove options: bit 0 removes a folder with everything in it (without
	    it only an empty folder goes). Bit 1 asks for the trash, which this
	    system has not: it is accepted and has no effect. */
	static constexpr int32_t kRemoveContent = 1;
	static constexpr int32_t kRemoveToTrash = 2;

	/** A stream (closed by its release), or null. */
	virtual IStream* openStream (IUrl& url, int32_t mode, IUnknown* context = nullptr) = 0;
	virtual bool fileExists (IUrl& url) = 0;
	virtual bool removeFile (IUrl& url, int32_t options = 0) = 0;
	/** An iterator (one reference for the caller), or null for a folder that can't be listed. */
	virtual IFileIterator* newIterator (IUrl& folder, int32_t mode) = 0;
	/** Creates the folder and the missing folders above it. */
	virtual bool createFolder (IUrl& url) = 0;
	virtual bool removeFolder (IUrl& url, int32_t options = 0) = 0;
	/** False: "file" locations compare ignoring case. */
	virtual bool isCaseSensitive () = 0;
	/** Renames within the folder; a name with "/" is refused, and so is a
	    name that another entry has. */
	virtual bool renameFile (IUrl& url, const String& newName, int32_t options = 0) = 0;
	/** Both further arguments are accepted and have no effect. */
	virtual bool moveFile (IUrl& destination, IUrl& source, int32_t options = 0, IUnknown* progress = nullptr) = 0;
	/** Copies a file or a folder with its content; missing folders above
	    the destination are created. */
	virtual bool copyFile (IUrl& destination, IUrl& source, int32_t options = 0, IUnknown* progress = nullptr) = 0;

protected:
	~IFileSystem () = default;
};

/** The system's file system, or the one a test put in its place. */
IFileSystem& GetFileSystem ();
/** Puts a file system in place of the system's (null restores it); answers the previous one. */
IFileSystem* SetFileSystem (IFileSystem* fileSystem);
