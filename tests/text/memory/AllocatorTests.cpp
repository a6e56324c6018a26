/*
 * Checks the C-style allocation functions, the global operator new, the allocator interface and a
 * reference-counted memory block. The tests cover contents kept across reallocation, oversized
 * requests, alignment, and what the reference counts report.
 */
#include "text/memory/CoreMalloc.h"
#include "memory/MemoryAllocator.h"
#include "memory/MemoryBlock.h"

#include <gtest/gtest.h>

#include <cstring>

TEST (CoreMalloc, FreeOfNullDoesNothingAndReallocOfNullAllocates)
{
	core_free (nullptr);
	void* block = core_realloc (nullptr, 32);
	ASSERT_NE (block, nullptr);
	std::memset (block, 7, 32);
	block = core_realloc (block, 64);
	ASSERT_NE (block, nullptr);
	// Byte 31 is the last of the old block, so finding 7 there shows that the contents moved along
	// in full.
	EXPECT_EQ (static_cast<unsigned char*> (block)[31], 7);
	EXPECT_EQ (core_check_ptr (block), 1);
	EXPECT_EQ (core_check_heap (), 1);
	core_free (block);
}

TEST (CoreMalloc, GlobalNewComesFromTheProcessAllocator)
{
	// Under the debug heap only its own blocks pass the pointer check; with
	// the platform allocator every pointer does.
	static char foreign[64] = {};
	// Points into the middle of the array so that a check reading just before the address stays
	// inside it. The result only labels a failure message.
	bool debugHeap = core_check_ptr (foreign + 32) == 0;
	char* block = new char[10];
	EXPECT_EQ (core_check_ptr (block), 1) << "debug heap " << debugHeap;
	delete[] block;
}

TEST (CoreMalloc, AnAllocationBeyondThirtyTwoBitsFailsCleanly)
{
	// 1 << 33 has zero in its low 32 bits, so a size cut to 32 bits would become a request for 0
	// bytes and might succeed.
	EXPECT_EQ (::operator new (size_t (1) << 33, std::nothrow), nullptr);
	EXPECT_THROW ((void)::operator new (size_t (1) << 33), std::bad_alloc);
}

TEST (MemoryAllocator, IsOneObjectOnTheProcessAllocator)
{
	IMemoryAllocator* allocator = Core::getMemoryAllocator ();
	ASSERT_NE (allocator, nullptr);
	EXPECT_EQ (allocator, Core::getMemoryAllocator ());

	void* block = allocator->allocate (16);
	ASSERT_NE (block, nullptr);
	block = allocator->reallocate (block, 48);
	ASSERT_NE (block, nullptr);
	allocator->free (block);

	void* answer = nullptr;
	EXPECT_EQ (allocator->queryInterface (IMemoryAllocator::kIID, &answer), kResultOk);
	EXPECT_EQ (answer, allocator);
	// Gives back the reference that queryInterface added.
	allocator->release ();
	// Releases never destroy it.
	EXPECT_EQ (allocator->release (), 0);
	// Brings the count back from 0 to 1, since the object is shared and outlives this test.
	EXPECT_EQ (allocator->retain (), 1);
	block = allocator->allocate (1);
	EXPECT_NE (block, nullptr);
	allocator->free (block);
}

TEST (MemoryBlock, ShowsItsBufferThroughTheInterface)
{
	Core::MemoryBlock* block = new (std::nothrow) Core::MemoryBlock;
	ASSERT_NE (block, nullptr);
	IMemoryBlock* memory = nullptr;
	ASSERT_EQ (block->queryInterface (IMemoryBlock::kIID, reinterpret_cast<void**> (&memory)), kResultOk);
	EXPECT_EQ (block->getRefCount (), 2);
	EXPECT_EQ (memory->getAddress (), nullptr);
	EXPECT_EQ (memory->getSize (), 0u);

	// The interface reads the live buffer, so changes made after the query show through it, and
	// its address is the aligned one.
	ASSERT_TRUE (block->getBuffer ().resize (24));
	block->getBuffer ().setAlignment (16);
	EXPECT_EQ (memory->getSize (), 24u);
	EXPECT_EQ (memory->getAddress (), block->getBuffer ().getAlignedAddress ());
	EXPECT_EQ (reinterpret_cast<uintptr_t> (memory->getAddress ()) % 16, 0u);

	EXPECT_EQ (memory->release (), 1);
	// Drops the reference from the creation, after the queried one; the count of 0 ends the
	// block's life.
	EXPECT_EQ (block->release (), 0);
}

TEST (CoreMalloc, OverAlignedNewKeepsItsAlignment)
{
	struct alignas (64) Line
	{
		char bytes[64];
	};
	// Its 300 bytes are padded to 512, a multiple of 256, so all three array elements stay
	// aligned. The memset below touches the full 1536 bytes.
	struct alignas (256) Page
	{
		char bytes[300];
	};
	Line* line = new Line;
	Page* pages = new Page[3];
	EXPECT_EQ (reinterpret_cast<uintptr_t> (line) % 64, 0u);
	EXPECT_EQ (reinterpret_cast<uintptr_t> (pages) % 256, 0u);
	std::memset (pages, 1, 3 * sizeof (Page));
	delete line;
	delete[] pages;
	EXPECT_EQ (::operator new (size_t (1) << 33, std::align_val_t (64), std::nothrow), nullptr);
}
