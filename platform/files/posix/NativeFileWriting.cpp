/*
 * Offers the single steps from which a caller can build a durable file replacement: create a new
 * file, write it, sync it, close it, rename it over the old one and sync the folder. The order is
 * up to the caller, who also owns the descriptor that createExclusive returns.
 */
#include "platform/files/NativeFileWriting.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PlatformFiles {

int NativeFileWriting::createExclusive (const std::string& path)
{
	// O_EXCL makes the check and the creation one step, so a name held by a dangling link is taken
	// too.
	int descriptor = ::open (path.c_str (), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
	if (descriptor < 0 && errno == EEXIST)
		return kNameTaken;
	return descriptor < 0 ? -1 : descriptor;
}

int64_t NativeFileWriting::write (int descriptor, const void* data, size_t size)
{
	for (;;)
	{
		ssize_t count = ::write (descriptor, data, size);
		// A count below size is passed on as it is; the caller has to write the rest.
		if (count >= 0 || errno != EINTR)
			return count < 0 ? -1 : int64_t (count);
	}
}

bool NativeFileWriting::sync (int descriptor)
{
	return ::fsync (descriptor) == 0;
}

bool NativeFileWriting::close (int descriptor)
{
	return ::close (descriptor) == 0;
}

bool NativeFileWriting::replace (const std::string& from, const std::string& to)
{
	return ::rename (from.c_str (), to.c_str ()) == 0;
}

bool NativeFileWriting::syncFolder (const std::string& folder)
{
	// A rename is sure to last only once the folder holding the entry is synced, which needs a
	// descriptor of the folder itself.
	int descriptor = ::open (folder.c_str (), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (descriptor < 0)
		return false;
	bool synced = ::fsync (descriptor) == 0;
	::close (descriptor);
	return synced;
}

bool NativeFileWriting::getPermissions (const std::string& path, uint32_t& mode)
{
	struct stat status;
	if (::stat (path.c_str (), &status) != 0 || !S_ISREG (status.st_mode))
		return false;
	mode = uint32_t (status.st_mode & 0777);
	return true;
}

bool NativeFileWriting::setPermissions (int descriptor, uint32_t mode)
{
	return ::fchmod (descriptor, mode_t (mode & 0777)) == 0;
}

std::vector<std::string> NativeFileWriting::listNames (const std::string& folder)
{
	std::vector<std::string> names;
	if (DIR* dir = ::opendir (folder.c_str ()))
	{
		while (dirent* entry = ::readdir (dir))
			if (std::strcmp (entry->d_name, ".") != 0 && std::strcmp (entry->d_name, "..") != 0)
				names.push_back (entry->d_name);
		::closedir (dir);
	}
	// A folder that cannot be opened gives an empty list, just as an empty folder does.
	return names;
}

} // namespace PlatformFiles
