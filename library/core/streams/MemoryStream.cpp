/*
 * Reads and writes bytes in one Buffer through a position and a logical size, both signed 32-bit.
 * The methods here keep 0 <= position <= size <= block size, and the copying in read and write
 * relies on it. When the end of a write passes the block, grow is asked for a larger one, which a
 * growth step of 0 refuses. The remaining methods resize the block or copy and move it between
 * streams.
 */
#include "core/streams/MemoryStream.h"

#include <cstring>

namespace Core {
namespace IO {

MemoryStream::MemoryStream (uint32_t growthStep)
: growthStep (growthStep)
{}

MemoryStream::MemoryStream (void* data, uint32_t length)
: buffer (data, length, false),
  growthStep (0),
  size (buffer.getAddress () ? static_cast<int32_t> (length > INT32_MAX ? INT32_MAX : length) : 0)
{}

MemoryStream::MemoryStream (const MemoryStream& other)
: growthStep (kDefaultGrowthStep)
{
	// The result is not passed on: when the block cannot be had, the new stream stays at size 0.
	copyFrom (other);
}

int64_t MemoryStream::seek (int64_t offset, int32_t mode)
{
	int64_t target;
	// The sums are 64-bit so they can leave the 32-bit range before the clamp: size 100, position
	// 40, mode 1 and offset 80 give 120, then 100.
	switch (mode)
	{
	case 0:
		target = offset;
		break;
	case 1:
		target = int64_t (position) + offset;
		break;
	case 2:
		target = int64_t (size) + offset;
		break;
	default:
		target = position;
		break;
	}
	if (target < 0)
		target = 0;
	if (target > size)
		target = size;
	position = static_cast<int32_t> (target);
	return position;
}

int32_t MemoryStream::read (void* out, int32_t count)
{
	int32_t available = size - position;
	int32_t k = count < available ? count : available;
	if (k < 1)
		return k;
	std::memcpy (out, buffer.begin () + position, static_cast<size_t> (k));
	position += k;
	return k;
}

bool MemoryStream::grow (uint64_t needed)
{
	if (growthStep == 0)
		return false;
	// Rounded to whole steps and always one byte more than needed; a block
	// that would not fit 32 bits (or a position beyond the signed range) is
	// refused instead of wrapping around to a short block.
	uint64_t blockSize = (needed / growthStep + 1) * uint64_t (growthStep);
	if (blockSize > UINT32_MAX || needed > INT32_MAX)
		return false;
	// With step 8192, 100 needed bytes give a block of 8192, and exactly 8192 give 16384.
	return buffer.resize (static_cast<uint32_t> (blockSize));
}

int32_t MemoryStream::write (const void* data, int32_t count)
{
	if (count < 0)
		return -1;
	if (count == 0)
		return 0;
	uint64_t end = uint64_t (position) + uint64_t (count);
	if (end > buffer.getSize () && !grow (end))
		return -1;
	std::memcpy (buffer.begin () + position, data, static_cast<size_t> (count));
	position = static_cast<int32_t> (end);
	if (position > size)
		size = position;
	return count;
}

bool MemoryStream::setSize (uint32_t newSize)
{
	// The limit is the block, not the old size, so bytes placed straight into the block can be
	// made part of the stream.
	if (newSize > buffer.getSize () || newSize > INT32_MAX)
		return false;
	size = static_cast<int32_t> (newSize);
	if (position > size)
		position = size;
	return true;
}

bool MemoryStream::allocate (uint32_t blockSize, bool zeroFill)
{
	if (!buffer.resize (blockSize))
		return false;
	if (zeroFill)
		buffer.zero ();
	position = 0;
	if (uint32_t (size) > buffer.getSize ())
		size = static_cast<int32_t> (buffer.getSize ());
	return true;
}

bool MemoryStream::copyFrom (const MemoryStream& other)
{
	if (&other == this)
		return true;
	if (!buffer.isOwned ())
	{
		// A view never reallocates the caller's bytes: start over with an own block.
		Buffer empty;
		buffer.take (empty);
	}
	if (!buffer.resize (other.buffer.getSize ()))
		return false;
	if (other.buffer.getSize () > 0)
		std::memcpy (buffer.begin (), other.buffer.begin (), other.buffer.getSize ());
	// A view has step 0; its copy gets the default step so that it can grow.
	growthStep = other.growthStep != 0 ? other.growthStep : kDefaultGrowthStep;
	position = other.position;
	size = other.size;
	return true;
}

void MemoryStream::takeOver (MemoryStream& other)
{
	if (&other == this)
		return;
	buffer.take (other.buffer);
	growthStep = other.growthStep;
	position = other.position;
	size = other.size;
	other.position = 0;
	other.size = 0;
}

bool MemoryStream::detachBuffer (Buffer& out)
{
	out.take (buffer);
	// The cut needs the size, so it is cleared only afterwards.
	bool cut = out.setSize (static_cast<uint32_t> (size));
	position = 0;
	size = 0;
	return cut;
}

} // namespace IO
} // namespace Core
