// Global operator new and delete of the program and the test binaries: all
// memory comes from the allocator that vyrtext exports.

#include "text/memory/CoreMalloc.h"

#include <cstddef>
#include <new>

namespace {

void* allocateOrThrow (std::size_t size)
{
	if(size == 0)
		size = 1; // the debug heap answers null for 0 bytes; new must not
	if(size > UINT32_MAX)
		throw std::bad_alloc ();
	void* block = core_malloc (static_cast<uint32_t> (size));
	if(block == nullptr)
		throw std::bad_alloc ();
	return block;
}

void* allocateOrNull (std::size_t size) noexcept
{
	if(size == 0)
		size = 1;
	if(size > UINT32_MAX)
		return nullptr;
	return core_malloc (static_cast<uint32_t> (size));
}

} // namespace

void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size); }
void operator delete (void* block) noexcept { core_free (block); }
void operator delete[] (void* block) noexcept { core_free (block); }
void operator delete (void* block, std::size_t) noexcept { core_free (block); }
void operator delete[] (void* block, std::size_t) noexcept { core_free (block); }
void operator delete (void* block, const std::nothrow_t&) noexcept { core_free (block); }
void operator delete[] (void* block, const std::nothrow_t&) noexcept { core_free (block); }
