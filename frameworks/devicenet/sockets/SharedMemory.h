#pragma once
// A named POSIX shared-memory region, mapped shared and read-write. The
// named object outlives close: only the mapping and descriptor go.

#include <cstdint>

namespace ZQ {

class SharedMemory
{
public:
	static constexpr int32_t kNameSize = 128;

	SharedMemory () = default;
	~SharedMemory () { close (); }

	SharedMemory (const SharedMemory&) = delete;
	SharedMemory& operator= (const SharedMemory&) = delete;

	/** Creates (or opens an existing) object of the name and maps it. shareWithOthers lets other users read and write it;
	    without it an existing object is mapped only when it is private (see open). */
	bool create (const char* name, uint32_t size, bool shareWithOthers);
	/** Opens an existing object and maps it. With privateOnly the object must
	    belong to this process's user and be writable by nobody else; another
	    one is not mapped (wasRefused). */
	bool open (const char* name, uint32_t size, bool privateOnly = false);
	void close ();

	void* base () const { return mapped; }
	bool isCreated () const { return created; }
	/** The last open or create found an object that another user owns or may write. */
	bool wasRefused () const { return refused; }
	const char* getName () const { return name; }

	/** The system's form of a name: it starts with "/". */
	static void makeSystemName (char out[kNameSize], const char* name);

private:
	int32_t descriptor = -1;
	bool created = false;
	bool refused = false;
	uint32_t size = 0;
	char name[kNameSize] = {};
	void* mapped = nullptr;

	bool map (uint32_t size);
	/** The open object belongs to this user and nobody else may write it;
	    otherwise it is closed and refused. */
	bool isPrivate ();
};

} // namespace ZQ
