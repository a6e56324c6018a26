// Global operator new and delete of the program and the test binaries: all
// memory comes from the allocator that vyrtext exports.

#include "text/memory/CoreMalloc.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace {

void* allocateOrThrow (std::size_t size)
{
	if (size == 0)
		size = 1; // the debug heap answers null for 0 bytes; new must not
	// core_malloc takes a 32-bit size. Without this check the cast would cut a request of
	// 0x100000010 bytes down to 16 and return a block that is far too small.
	if (size > UINT32_MAX)
		throw std::bad_alloc ();
	void* block = core_malloc (static_cast<uint32_t> (size));
	if (block == nullptr)
		throw std::bad_alloc ();
	return block;
}

// Reports failure by null instead of an exception, as the nothrow forms of new require.
void* allocateOrNull (std::size_t size) noexcept
{
	if (size == 0)
		size = 1;
	if (size > UINT32_MAX)
		return nullptr;
	return core_malloc (static_cast<uint32_t> (size));
}

/** The allocator's blocks are 16-byte aligned; a larger alignment is made
    by allocating more and keeping the allocator's own address just before
    the aligned block. */
constexpr std::size_t kNaturalAlignment = 16;

void* allocateAlignedOrNull (std::size_t size, std::align_val_t alignment) noexcept
{
	std::size_t align = static_cast<std::size_t> (alignment);
	// These blocks carry no saved address in front, so freeAligned must test against the same
	// limit.
	if (align <= kNaturalAlignment)
		return allocateOrNull (size);
	// The first test limits the alignment to 2^30, the largest power of two below the bound, so
	// the subtraction in the second can't wrap. Together they keep the enlarged request within 32
	// bits.
	if (align > UINT32_MAX / 2 || size > UINT32_MAX - align - sizeof (void*))
		return nullptr;
	void* raw = core_malloc (static_cast<uint32_t> (size + align + sizeof (void*)));
	if (raw == nullptr)
		return nullptr;
	// Starting one pointer past raw leaves room for the saved address even if that spot is already
	// aligned. Rounding up then moves by at most align - 1 bytes, which the enlarged request
	// covers. With 8-byte pointers, alignment 64 and raw at 0x1010, start is 0x1018, the block is
	// 0x1040 and raw is stored at 0x1038. The mask needs a power of two.
	std::uintptr_t start = reinterpret_cast<std::uintptr_t> (raw) + sizeof (void*);
	void* block = reinterpret_cast<void*> ((start + align - 1) & ~(align - 1));
	static_cast<void**> (block)[-1] = raw;
	return block;
}

void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
	void* block = allocateAlignedOrNull (size, alignment);
	if (block == nullptr)
		throw std::bad_alloc ();
	return block;
}

void freeAligned (void* block, std::align_val_t alignment) noexcept
{
	// Deleting null is allowed, and the branch for large alignments would read memory in front of
	// the block.
	if (block == nullptr)
		return;
	// The alignment must be the one used for allocating: it alone decides whether the block itself
	// or the address stored before it goes back to the allocator.
	if (static_cast<std::size_t> (alignment) <= kNaturalAlignment)
		core_free (block);
	else
		core_free (static_cast<void**> (block)[-1]);
}

} // namespace

// The forms without an alignment return the allocator's own address, so their delete counterparts
// can pass the pointer straight to core_free.
void* operator new (std::size_t size)
{
	return allocateOrThrow (size);
}
void* operator new[] (std::size_t size)
{
	return allocateOrThrow (size);
}
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
	return allocateOrNull (size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
	return allocateOrNull (size);
}
void operator delete (void* block) noexcept
{
	core_free (block);
}
void operator delete[] (void* block) noexcept
{
	core_free (block);
}
// The size goes unused, since core_free needs only the address.
void operator delete (void* block, std::size_t) noexcept
{
	core_free (block);
}
void operator delete[] (void* block, std::size_t) noexcept
{
	core_free (block);
}
// The language calls this form when a constructor throws after a nothrow new, so it must free just
// as the plain delete does.
void operator delete (void* block, const std::nothrow_t&) noexcept
{
	core_free (block);
}
void operator delete[] (void* block, const std::nothrow_t&) noexcept
{
	core_free (block);
}

// Chosen by the language for types aligned more strictly than the default for new. The matching
// delete receives the same alignment, which freeAligned relies on.
void* operator new (std::size_t size, std::align_val_t alignment)
{
	return allocateAlignedOrThrow (size, alignment);
}
void* operator new[] (std::size_t size, std::align_val_t alignment)
{
	return allocateAlignedOrThrow (size, alignment);
}
void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
	return allocateAlignedOrNull (size, alignment);
}
void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
	return allocateAlignedOrNull (size, alignment);
}
void operator delete (void* block, std::align_val_t alignment) noexcept
{
	freeAligned (block, alignment);
}
void operator delete[] (void* block, std::align_val_t alignment) noexcept
{
	freeAligned (block, alignment);
}
void operator delete (void* block, std::size_t, std::align_val_t alignment) noexcept
{
	freeAligned (block, alignment);
}
void operator delete[] (void* block, std::size_t, std::align_val_t alignment) noexcept
{
	freeAligned (block, alignment);
}
void operator delete (void* block, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
	freeAligned (block, alignment);
}
void operator delete[] (void* block, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
	freeAligned (block, alignment);
}
