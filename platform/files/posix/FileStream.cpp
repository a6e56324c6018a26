/*
 * Serves IStream straight from POSIX read, write and lseek, with the descriptor's own file offset
 * as the one position they share. Reading and writing loop until the whole request is served, so a
 * short count tells of an error or, when reading, of the end of the data. The descriptor comes in
 * through the constructor and is closed by the destructor.
 */
#include "posix/FileStream.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace PlatformFiles {

FileStream::FileStream (int descriptor)
: descriptor (descriptor)
{}

FileStream::~FileStream ()
{
	if (descriptor >= 0)
		::close (descriptor);
}

tresult FileStream::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (IStream)
	return RefCounted::queryInterface (iid, object);
}

int32_t FileStream::read (void* buffer, int32_t size)
{
	if (size < 0 || (buffer == nullptr && size > 0))
		return -1;
	int32_t total = 0;
	auto* bytes = static_cast<char*> (buffer);
	while (total < size)
	{
		ssize_t count = ::read (descriptor, bytes + total, size_t (size - total));
		if (count < 0)
		{
			if (errno == EINTR)
				continue;
			// Bytes already read are reported before the error: if 100 of 300 arrived, the call
			// returns 100, and -1 means that nothing was read.
			return total > 0 ? total : -1;
		}
		if (count == 0)
			break;
		total += int32_t (count);
	}
	return total;
}

int32_t FileStream::write (const void* buffer, int32_t size)
{
	if (size < 0 || (buffer == nullptr && size > 0))
		return -1;
	int32_t total = 0;
	auto* bytes = static_cast<const char*> (buffer);
	while (total < size)
	{
		ssize_t count = ::write (descriptor, bytes + total, size_t (size - total));
		if (count < 0)
		{
			if (errno == EINTR)
				continue;
			return total > 0 ? total : -1;
		}
		total += int32_t (count);
	}
	return total;
}

int64_t FileStream::tell ()
{
	off_t position = ::lseek (descriptor, 0, SEEK_CUR);
	return position < 0 ? -1 : int64_t (position);
}

bool FileStream::isSeekable ()
{
	struct stat info;
	// Pipes, terminals and devices answer false, since S_ISREG accepts regular files alone.
	return ::fstat (descriptor, &info) == 0 && S_ISREG (info.st_mode);
}

int64_t FileStream::seek (int64_t position, int32_t mode)
{
	int whence;
	switch (mode)
	{
	case kSeekSet:
		whence = SEEK_SET;
		break;
	case kSeekCur:
		whence = SEEK_CUR;
		break;
	case kSeekEnd:
		whence = SEEK_END;
		break;
	default:
		return -1;
	}
	off_t result = ::lseek (descriptor, off_t (position), whence);
	return result < 0 ? -1 : int64_t (result);
}

} // namespace PlatformFiles
