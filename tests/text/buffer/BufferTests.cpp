/*
 * Exercises a byte buffer that either owns its block or merely wraps memory of the caller.
 * Ownership decides what later calls may do: an owned block can be resized, aligned and handed to
 * another buffer, while a wrapped one can only be dropped. The tests also pin down the limits on
 * copying, the meaning of equality and the survival of the contents when the block moves.
 */
#include "text/buffer/Buffer.h"

#include <gtest/gtest.h>

#include <cstring>

using Core::Buffer;

TEST (Buffer, ConstructionOwnsCopiesOrWraps)
{
	char bytes[] = "abcdef";
	Buffer wrapped (bytes, 6, false);
	EXPECT_FALSE (wrapped.isOwned ());
	EXPECT_EQ (wrapped.getAddress (), bytes);

	Buffer copied (bytes, 6, true);
	EXPECT_TRUE (copied.isOwned ());
	EXPECT_NE (copied.getAddress (), bytes);
	EXPECT_TRUE (copied.equals (wrapped));

	// A null source overrides the requested size of 6: the buffer still counts as owning, but
	// holds no block and reports size 0.
	Buffer fromNull (nullptr, 6, true);
	EXPECT_TRUE (fromNull.isOwned ());
	EXPECT_EQ (fromNull.getSize (), 0u);
	EXPECT_EQ (fromNull.getAddress (), nullptr);

	Buffer cleared (32, true);
	ASSERT_EQ (cleared.getSize (), 32u);
	for (uint32_t i = 0; i < 32; i++)
		ASSERT_EQ (cleared.begin ()[i], 0);
}

// Shrinking is refused just like growing, and a refusal leaves the size at 8. Resizing to 0
// succeeds because it only lets go of the caller's memory.
TEST (Buffer, AWrappedBufferRefusesEveryResizeButZero)
{
	char bytes[8] = {};
	Buffer wrapped (bytes, 8, false);
	EXPECT_FALSE (wrapped.resize (16));
	EXPECT_FALSE (wrapped.resize (4));
	EXPECT_EQ (wrapped.getSize (), 8u);
	EXPECT_TRUE (wrapped.resize (0));
	EXPECT_EQ (wrapped.getAddress (), nullptr);
	EXPECT_EQ (wrapped.getSize (), 0u);
}

TEST (Buffer, CopiesAreBoundedBySizeAndOffset)
{
	Buffer buffer (4u);
	struct Case
	{
		uint32_t offset;
		uint32_t count;
		uint32_t copied;
	};
	// The count is cut to what remains after the offset: at offset 3 of 4 only 1 of 5 bytes fits.
	// Offset 9 must give 0 too, since an unsigned 4 - 9 would wrap to a huge remainder.
	const Case cases[] = {
		{0, 2, 2}, {0, 10, 4}, {3, 5, 1}, {4, 1, 0}, {9, 1, 0},
	};
	for (const Case& c : cases)
		EXPECT_EQ (buffer.copyAt (c.offset, "wxyzabcdef", c.count), c.copied) << c.offset << "," << c.count;
	EXPECT_EQ (buffer.copyFrom (nullptr, 3), 0u);
	EXPECT_EQ (buffer.copyFrom ("12345", 5), 4u);
	// Zero-filled, so the four copied bytes are followed by a terminator for the string
	// comparison.
	char out[8] = {};
	EXPECT_EQ (buffer.copyTo (out, 8), 4u);
	EXPECT_STREQ (out, "1234");
}

TEST (Buffer, EqualityOfEmptyAndSizedBuffers)
{
	Buffer a, b;
	EXPECT_TRUE (a.equals (b)); // two empty buffers
	Buffer one (3u), two (3u);
	one.fill ('q');
	two.fill ('q');
	EXPECT_TRUE (one.equals (two));
	two.begin ()[2] = 'r';
	EXPECT_FALSE (one.equals (two));
	EXPECT_FALSE (one.equals (a));
	EXPECT_TRUE (one.setSize (0));
	EXPECT_TRUE (one.equals (a));
	// Unlike resize, setSize does not grow: 4 exceeds the 3 bytes allocated and is refused.
	EXPECT_FALSE (two.setSize (4));
}

TEST (Buffer, AlignmentRoundsTheAddressAndKeepsTheBytes)
{
	Buffer buffer ("0123456789", 10, true);
	EXPECT_EQ (buffer.getAlignedAddress (), buffer.getAddress ());
	// The order matters: alignment rises, is switched off with 0, then comes back as 32. Each
	// change may shift the aligned address, so the ten bytes are compared after every step.
	for (uint32_t alignment : {16u, 64u, 0u, 32u})
	{
		buffer.setAlignment (alignment);
		EXPECT_EQ (buffer.getAlignment (), alignment);
		if (alignment)
		{
			EXPECT_EQ (reinterpret_cast<uintptr_t> (buffer.getAlignedAddress ()) % alignment, 0u);
		}
		ASSERT_EQ (std::memcmp (buffer.getAlignedAddress (), "0123456789", 10), 0) << alignment;
	}
	// Growing may move the block, so the alignment of 32 left by the loop has to be applied again
	// and the old bytes carried over.
	ASSERT_TRUE (buffer.resize (2000));
	EXPECT_EQ (reinterpret_cast<uintptr_t> (buffer.getAlignedAddress ()) % 32, 0u);
	EXPECT_EQ (std::memcmp (buffer.getAlignedAddress (), "0123456789", 10), 0);
	EXPECT_TRUE (buffer.resize (0));
	EXPECT_EQ (buffer.getAlignedAddress (), nullptr);
}

TEST (Buffer, TakeMovesTheBlockAndLeavesTheOtherEmptyAndNotOwning)
{
	Buffer source ("abc", 3, true);
	void* block = source.getAddress ();
	Buffer target (5u); // its own block is freed, not leaked
	target.take (source);
	EXPECT_EQ (target.getAddress (), block);
	EXPECT_EQ (target.getSize (), 3u);
	EXPECT_TRUE (target.isOwned ());
	EXPECT_EQ (source.getAddress (), nullptr);
	EXPECT_EQ (source.getSize (), 0u);
	EXPECT_FALSE (source.isOwned ());
}
