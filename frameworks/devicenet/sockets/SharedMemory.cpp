#include "sockets/SharedMemory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace ZQ {

void SharedMemory::makeSystemName (char out[kNameSize], const char* name)
{
	std::snprintf (out, kNameSize, "%s%s", name[0] == '/' ? "" : "/", name);
}

bool SharedMemory::create (const char* objectName, uint32_t objectSize, bool shareWithOthers)
{
	refused = false;
	if (mapped || descriptor != -1 || objectName == nullptr)
		return false;
	char systemName[kNameSize];
	makeSystemName (systemName, objectName);
	mode_t permission = shareWithOthers ? (S_IRUSR | S_IWUSR | S_IROTH | S_IWOTH) : (S_IRUSR | S_IWUSR);
	descriptor = ::shm_open (systemName, O_RDWR | O_CREAT, permission);
	if (descriptor < 0)
	{
		descriptor = -1;
		return false;
	}
	std::snprintf (name, kNameSize, "%s", systemName);
	created = true;
	// The object may have been there already: a private one must still be ours
	// before it is grown or mapped.
	if (!shareWithOthers && !isPrivate ())
		return false;
	(void)::ftruncate (descriptor, off_t (objectSize));
	return map (objectSize);
}

bool SharedMemory::open (const char* objectName, uint32_t objectSize, bool privateOnly)
{
	refused = false;
	if (mapped || descriptor != -1 || objectName == nullptr)
		return false;
	char systemName[kNameSize];
	makeSystemName (systemName, objectName);
	descriptor = ::shm_open (systemName, O_RDWR, 0);
	if (descriptor < 0)
	{
		descriptor = -1;
		return false;
	}
	std::snprintf (name, kNameSize, "%s", systemName);
	created = false;
	if (privateOnly && !isPrivate ())
		return false;
	return map (objectSize);
}

bool SharedMemory::isPrivate ()
{
	// Another user who owns the object, or who may write it, could change
	// what this process reads at any time: such an object is closed unmapped.
	struct stat status
	{};
	if (::fstat (descriptor, &status) == 0 && status.st_uid == ::geteuid () &&
	    (status.st_mode & (S_IWGRP | S_IWOTH)) == 0)
		return true;
	refused = true;
	::close (descriptor);
	descriptor = -1;
	created = false;
	name[0] = 0;
	return false;
}

bool SharedMemory::map (uint32_t objectSize)
{
	// Touching a mapping beyond the object's end faults: an object that
	// someone else made too small is refused.
	struct stat status
	{};
	if (::fstat (descriptor, &status) != 0 || status.st_size < off_t (objectSize))
	{
		::close (descriptor);
		descriptor = -1;
		created = false;
		name[0] = 0;
		return false;
	}
	size = objectSize;
	void* region = ::mmap (nullptr, objectSize, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
	if (region == MAP_FAILED)
		return false;
	mapped = region;
	return true;
}

void SharedMemory::close ()
{
	if (mapped)
		::munmap (mapped, size);
	if (descriptor != -1)
		::close (descriptor);
	mapped = nullptr;
	descriptor = -1;
	created = false;
	size = 0;
	name[0] = 0;
}

} // namespace ZQ
