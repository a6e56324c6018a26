/*
 * Walks one folder with opendir and readdir: open takes the handle and the mode, next passes over
 * entries until one fits, and the destructor closes the handle. Opening again ends the walk before
 * it.
 */
#include "platform/files/NativeFolderIterator.h"

#include <dirent.h>
#include <sys/stat.h>

namespace PlatformFiles {

NativeFolderIterator::~NativeFolderIterator ()
{
	if (handle)
		::closedir (static_cast<DIR*> (handle));
}

bool NativeFolderIterator::open (const std::string& path, int32_t newMode)
{
	if (handle)
	{
		::closedir (static_cast<DIR*> (handle));
		handle = nullptr;
	}
	DIR* directory = path.empty () ? nullptr : ::opendir (path.c_str ());
	if (directory == nullptr)
		return false;
	handle = directory;
	folder = path;
	// The slash is added back when next builds a path, so "/" is kept as an empty string and gives
	// "/name".
	if (!folder.empty () && folder.back () == '/')
		folder.pop_back ();
	mode = newMode;
	return true;
}

bool NativeFolderIterator::next (std::string& name, bool& isFolder)
{
	if (handle == nullptr)
		return false;
	while (struct dirent* entry = ::readdir (static_cast<DIR*> (handle)))
	{
		const char* entryName = entry->d_name;
		if (entryName[0] == '.' && (entryName[1] == 0 || (entryName[1] == '.' && entryName[2] == 0)))
			continue;
		bool folderEntry;
		// d_type spares a system call per entry; file systems that do not fill it in report
		// DT_UNKNOWN, and lstat decides then.
		if (entry->d_type == DT_DIR)
			folderEntry = true;
		else if (entry->d_type != DT_UNKNOWN)
			folderEntry = false; // links included: they are listed as files
		else
		{
			struct stat info;
			std::string path = folder + "/" + entryName;
			// An entry that vanished after readdir is passed over and does not end the walk.
			if (::lstat (path.c_str (), &info) != 0)
				continue;
			folderEntry = S_ISDIR (info.st_mode);
		}
		if (!(mode & (folderEntry ? kFolders : kFiles)))
			continue;
		name = entryName;
		isFolder = folderEntry;
		return true;
	}
	return false;
}

} // namespace PlatformFiles
