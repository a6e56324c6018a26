/*
 * Lets a reference-counted object serve as IStream and IMemoryStream by passing the calls on to
 * one MemoryStream member. Reads, writes and seeks share that member's position, while the memory
 * calls work on its block, so a caller can fill the block directly and then report the valid byte
 * count.
 */
#include "core/streams/MemoryStreamObject.h"

namespace Core {
namespace IO {

MemoryStreamObject::MemoryStreamObject (uint32_t growthStep)
: stream (growthStep)
{}

tresult MemoryStreamObject::queryInterface (UIDRef iid, void** object)
{
	// One table answers both: IMemoryStream begins with IStream.
	QUERY_INTERFACE (IMemoryStream)
	if (iid == IStream::kIID)
	{
		*object = static_cast<IStream*> (static_cast<IMemoryStream*> (this));
		// The caller receives a reference of its own and has to release it.
		retain ();
		return kResultOk;
	}
	return RefCounted::queryInterface (iid, object);
}

int32_t MemoryStreamObject::read (void* buffer, int32_t count)
{
	return stream.read (buffer, count);
}

int32_t MemoryStreamObject::write (const void* buffer, int32_t count)
{
	return stream.write (buffer, count);
}

int64_t MemoryStreamObject::tell ()
{
	return stream.getPosition ();
}

bool MemoryStreamObject::isSeekable ()
{
	return true;
}

int64_t MemoryStreamObject::seek (int64_t offset, int32_t mode)
{
	return stream.seek (offset, mode);
}

// The address can go stale once a write grows the block or allocateMemory resizes it.
void* MemoryStreamObject::getMemoryAddress ()
{
	return stream.getBuffer ().getAddress ();
}

uint32_t MemoryStreamObject::getBytesWritten ()
{
	return static_cast<uint32_t> (stream.getSize ());
}

bool MemoryStreamObject::setBytesWritten (uint32_t count)
{
	return stream.setSize (count);
}

bool MemoryStreamObject::allocateMemory (uint32_t size)
{
	return stream.allocate (size, false);
}

} // namespace IO
} // namespace Core
