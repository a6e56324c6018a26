#include "platform/files/NativeFileWriting.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace PlatformFiles {

int NativeFileWriting::createExclusive (const std::string& path)
{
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
	int descriptor = ::open (folder.c_str (), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (descriptor < 0)
		return false;
	bool synced = ::fsync (descriptor) == 0;
	::close (descriptor);
	return synced;
}

} // namespace PlatformFiles
