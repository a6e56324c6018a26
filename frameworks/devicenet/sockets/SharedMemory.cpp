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
	(void)::ftruncate (descriptor, off_t (objectSize));
	return map (objectSize);
}

bool SharedMemory::open (const char* objectName, uint32_t objectSize)
{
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
	return map (objectSize);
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
