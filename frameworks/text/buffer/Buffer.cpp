/*
 * Manages a block of raw bytes that is either owned or borrowed from the caller. The block and its
 * usable start can differ: an aligned buffer allocates extra bytes, and getAlignedAddress finds
 * the first suitable address inside. Size changes of an owned block go through reallocate, which
 * carries the contents over. The copy methods cut their counts to the current size.
 */
#include "text/buffer/Buffer.h"
#include "core/portable/CoreMemory.h"

#include <cstring>

namespace Core {

namespace {

inline uint8_t* alignUp (void* block, uint32_t alignment)
{
	if (block == nullptr || alignment == 0)
		return static_cast<uint8_t*> (block);
	uintptr_t address = reinterpret_cast<uintptr_t> (block);
	// Rounds up to a multiple of the alignment, which must be a power of two: address 1003 at 16
	// gives 1018 & ~15 = 1008.
	return reinterpret_cast<uint8_t*> ((address + alignment - 1) & ~uintptr_t (alignment - 1));
}

/** Block size for size bytes at an alignment; 0 when it does not fit 32 bits. */
inline uint32_t blockSize (uint32_t size, uint32_t alignment)
{
	// Rounding up skips at most alignment - 1 bytes, so the surplus is enough. The sum is made in
	// 64 bits to detect overflow.
	uint64_t total = uint64_t (size) + alignment;
	return total > UINT32_MAX ? 0 : uint32_t (total);
}

} // namespace

Buffer::Buffer (const void* source, uint32_t sourceSize, bool copy)
{
	if (source == nullptr || sourceSize == 0)
		return;
	if (copy)
	{
		data = memAlloc (sourceSize);
		if (data)
		{
			std::memcpy (data, source, sourceSize);
			size = sourceSize;
		}
	}
	else
	{
		// The borrowed block is not copied, so the source must outlive its use here; owned = false
		// keeps release from freeing it.
		data = const_cast<void*> (source);
		size = sourceSize;
		owned = false;
	}
}

Buffer::Buffer (uint32_t newSize, bool clear)
{
	if (newSize == 0)
		return;
	data = memAlloc (newSize);
	// If the allocation fails, the buffer stays empty with size 0, which is how a caller can tell.
	if (data)
	{
		size = newSize;
		if (clear)
			std::memset (data, 0, size);
	}
}

Buffer::~Buffer ()
{
	release ();
}

void Buffer::release ()
{
	if (owned && data)
		memFree (data);
	data = nullptr;
	size = 0;
}

// Reallocating an aligned block may move its bytes to another distance from
// the aligned address, so aligned blocks are moved by hand: new block, copy
// from aligned start to aligned start, free the old one.
bool Buffer::reallocate (uint32_t newSize, uint32_t newAlignment)
{
	uint32_t total = blockSize (newSize, newAlignment);
	if (total == 0)
		return false;
	if (alignment == 0 && newAlignment == 0)
	{
		void* block = memRealloc (data, total);
		// On failure the old block, size and alignment all remain valid.
		if (block == nullptr)
			return false;
		data = block;
	}
	else
	{
		void* block = memAlloc (total);
		if (block == nullptr)
			return false;
		if (data)
		{
			uint32_t kept = size < newSize ? size : newSize;
			std::memcpy (alignUp (block, newAlignment), alignUp (data, alignment), kept);
			memFree (data);
		}
		data = block;
	}
	size = newSize;
	alignment = newAlignment;
	return true;
}

bool Buffer::resize (uint32_t newSize)
{
	if (!owned)
	{
		// A borrowed block cannot be reallocated here; it can only be let go by resizing to 0.
		if (newSize != 0)
			return false;
		data = nullptr;
		size = 0;
		return true;
	}
	if (newSize == 0)
	{
		release ();
		return true;
	}
	return reallocate (newSize, alignment);
}

void Buffer::setAlignment (uint32_t newAlignment)
{
	if (owned && data && size > 0)
	{
		// The contents are moved to the new aligned start. If that fails, the old alignment stays
		// in force.
		reallocate (size, newAlignment);
		return;
	}
	alignment = newAlignment;
}

// Only lowers the size and keeps the block. After going from 100 to 40, a request for 100 is
// refused.
bool Buffer::setSize (uint32_t newSize)
{
	if (newSize > size)
		return false;
	size = newSize;
	return true;
}

void* Buffer::getAlignedAddress () const
{
	return alignUp (data, alignment);
}

void Buffer::zero ()
{
	fill (0);
}

void Buffer::fill (uint8_t byte)
{
	if (data && size)
		std::memset (getAlignedAddress (), byte, size);
}

uint32_t Buffer::copyFrom (const void* source, uint32_t count)
{
	return copyAt (0, source, count);
}

uint32_t Buffer::copyAt (uint32_t offset, const void* source, uint32_t count)
{
	if (source == nullptr || data == nullptr || offset >= size)
		return 0;
	// Comparing with size - offset avoids the overflow that offset + count could have: at offset
	// 90 of 100, any larger count is cut to 10.
	uint32_t n = count < size - offset ? count : size - offset;
	std::memcpy (begin () + offset, source, n);
	return n;
}

uint32_t Buffer::copyTo (void* destination, uint32_t count) const
{
	if (destination == nullptr || data == nullptr)
		return 0;
	uint32_t n = count < size ? count : size;
	std::memcpy (destination, getAlignedAddress (), n);
	return n;
}

bool Buffer::equals (const Buffer& other) const
{
	if (size != other.size)
		return false;
	if (size == 0)
		return true;
	if (data == nullptr || other.data == nullptr)
		return false;
	return std::memcmp (getAlignedAddress (), other.getAlignedAddress (), size) == 0;
}

void Buffer::take (Buffer& other)
{
	// Without this test, release would free the very block that is about to be taken.
	if (&other == this)
		return;
	release ();
	data = other.data;
	size = other.size;
	alignment = other.alignment;
	owned = other.owned;
	other.data = nullptr;
	other.size = 0;
	other.alignment = 0;
	other.owned = false;
}

} // namespace Core
