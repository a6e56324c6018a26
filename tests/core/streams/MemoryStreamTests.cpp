/*
 * Checks a growable in-memory byte stream and its reference-counted wrapper: how the block grows,
 * how the position moves, and who owns the bytes. Three figures have to be kept apart: the
 * capacity of the block, seen through getBuffer, the number of valid bytes from getSize, and the
 * position. A stream either owns its block and can grow it, or is a view of the caller's memory
 * with a fixed length. Later cases pass a block from one stream to another and use the stream
 * through its interfaces.
 */
#include "core/streams/MemoryStream.h"
#include "core/streams/MemoryStreamObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using Core::Buffer;
using Core::IO::MemoryStream;
using Core::IO::MemoryStreamObject;

namespace {

// Takes the buffer's full size, so comparing a detached buffer also proves that it was cut to the
// written length.
std::string bytes (const Buffer& buffer)
{
	return std::string (static_cast<const char*> (buffer.getAddress ()), buffer.getSize ());
}

} // namespace

TEST (MemoryStream, GrowsInWholeStepsAlwaysPastWhatIsNeeded)
{
	MemoryStream one;
	EXPECT_EQ (one.getBuffer ().getSize (), 0u);
	EXPECT_EQ (one.write ("x", 1), 1);
	EXPECT_EQ (one.getBuffer ().getSize (), 8192u);
	EXPECT_EQ (one.getSize (), 1);

	// A write that fills a step exactly still adds one more. The sizes fit (needed / step + 1) *
	// step: 1 byte gives 8192, and 8192 bytes give 16384.
	std::string block (8192, 'a');
	MemoryStream full;
	EXPECT_EQ (full.write (block.data (), 8192), 8192);
	EXPECT_EQ (full.getBuffer ().getSize (), 16384u);
	EXPECT_EQ (full.getSize (), 8192);
	EXPECT_EQ (full.getPosition (), 8192);
}

TEST (MemoryStream, SeekClampsToTheValidBytes)
{
	MemoryStream stream;
	stream.write ("0123456789", 10);
	// Modes 0, 1 and 2 count from the start, the position and the end. The result is held within 0
	// to 10: 3 back from the end is 7, and 100 back from there stops at 0.
	EXPECT_EQ (stream.seek (-5, 0), 0);
	EXPECT_EQ (stream.seek (10 + 10, 0), 10);
	EXPECT_EQ (stream.seek (-3, 2), 7);
	EXPECT_EQ (stream.seek (-100, 1), 0);
	EXPECT_EQ (stream.seek (4, 0), 4);
	EXPECT_EQ (stream.seek (99, 7), 4) << "an unknown mode keeps the position";
}

TEST (MemoryStream, ReadsWhatIsLeftAndZeroAtTheEnd)
{
	MemoryStream stream;
	stream.write ("0123456789", 10);
	stream.seek (4, 0);
	char out[100] = {};
	// From position 4 only 6 of the 10 bytes are left, so the read is short; at the end it returns
	// 0, not an error.
	EXPECT_EQ (stream.read (out, 100), 6);
	EXPECT_EQ (std::string (out, 6), "456789");
	EXPECT_EQ (stream.read (out, 100), 0);
}

TEST (MemoryStream, AViewIsWrittenInPlaceWithinItsLengthOnly)
{
	char memory[4] = {'a', 'b', 'c', 'd'};
	MemoryStream view (memory, 4);
	EXPECT_EQ (view.getSize (), 4);
	// Five bytes do not fit into four. The write is refused whole rather than cut short, and the
	// position stays put.
	EXPECT_EQ (view.write ("12345", 5), -1);
	EXPECT_EQ (view.getPosition (), 0);
	EXPECT_EQ (view.write ("1234", 4), 4);
	EXPECT_EQ (std::string (memory, 4), "1234");
}

TEST (MemoryStream, AWriteWhoseEndPassesTheSignedRangeFailsWithoutTouchingMemory)
{
	// A view claiming almost 2 GB lets the position reach the top of the range
	// without allocating; only the refused write could touch the bytes.
	char memory[16] = {};
	MemoryStream stream (memory, 0x7FFFFFF0u);
	stream.setGrowthStep (8192);
	ASSERT_EQ (stream.seek (0, 2), 0x7FFFFFF0);
	// The position is 15 below the largest signed 32-bit value, so adding 0x7FFFFFFF or even 32
	// would leave the range. The end must be checked before a byte is copied.
	EXPECT_EQ (stream.write (memory, 0x7FFFFFFF), -1);
	EXPECT_EQ (stream.write (memory, 32), -1);
	EXPECT_EQ (stream.getPosition (), 0x7FFFFFF0);
	EXPECT_EQ (stream.getSize (), 0x7FFFFFF0);
	EXPECT_EQ (stream.write (memory, -1), -1);
}

TEST (MemoryStream, ACopyOfAViewIsIndependentAndWritable)
{
	char memory[4] = {'a', 'b', 'c', 'd'};
	MemoryStream view (memory, 4);
	view.seek (2, 0);
	// The copy keeps position and size but owns its block and can grow. Three bytes written at 2
	// end at 5, past the 4 the view is limited to.
	MemoryStream copy (view);
	EXPECT_EQ (copy.getGrowthStep (), 8192u);
	EXPECT_EQ (copy.getPosition (), 2);
	EXPECT_EQ (copy.getSize (), 4);
	EXPECT_EQ (copy.write ("XYZ", 3), 3);
	EXPECT_EQ (std::string (memory, 4), "abcd");
	EXPECT_EQ (copy.getSize (), 5);
}

TEST (MemoryStream, DetachHandsOverExactlyTheWrittenBytes)
{
	MemoryStream stream;
	stream.write ("hello", 5);
	Buffer out;
	// The block had grown to 8192 bytes, but out receives only the 5 valid ones.
	EXPECT_TRUE (stream.detachBuffer (out));
	EXPECT_EQ (bytes (out), "hello");
	EXPECT_EQ (stream.getSize (), 0);
	EXPECT_EQ (stream.getPosition (), 0);
	EXPECT_EQ (stream.write ("x", 1), -1) << "the stream no longer owns a block to grow";
}

TEST (MemoryStream, SetSizeAndAllocateStayWithinTheBlock)
{
	MemoryStream stream;
	stream.write ("0123456789", 10);
	// setSize moves the end within the block and never grows it: the first write made 8192 bytes,
	// so 8193 fails. Shrinking to 4 brings the position down from 10.
	EXPECT_FALSE (stream.setSize (8193));
	EXPECT_TRUE (stream.setSize (4));
	EXPECT_EQ (stream.getPosition (), 4);
	EXPECT_TRUE (stream.setSize (8192));

	// Called with true, the new block counts as valid at once: size 100, position 0, first byte
	// zero.
	EXPECT_TRUE (stream.allocate (100, true));
	EXPECT_EQ (stream.getBuffer ().getSize (), 100u);
	EXPECT_EQ (stream.getSize (), 100);
	EXPECT_EQ (stream.getPosition (), 0);
	EXPECT_EQ (stream.getBuffer ().begin ()[0], 0);
}

TEST (MemoryStream, TakeOverLeavesTheOtherEmpty)
{
	MemoryStream source;
	source.write ("abc", 3);
	MemoryStream target;
	target.write ("zzzz", 4);
	// The target's own four bytes are dropped; it takes the source's block together with its size
	// and position.
	target.takeOver (source);
	EXPECT_EQ (target.getSize (), 3);
	EXPECT_EQ (target.getPosition (), 3);
	EXPECT_EQ (std::memcmp (target.getBuffer ().getAddress (), "abc", 3), 0);
	EXPECT_EQ (source.getSize (), 0);
	EXPECT_EQ (source.getBuffer ().getAddress (), nullptr);
}

TEST (MemoryStreamObject, AnswersBothStreamInterfacesWithOneTable)
{
	// Holds the first reference; the two queries add one each, and the three releases at the end
	// must bring the count to 0.
	MemoryStreamObject* object = new MemoryStreamObject;
	IStream* stream = nullptr;
	IMemoryStream* memory = nullptr;
	ASSERT_EQ (object->queryInterface (IStream::kIID, reinterpret_cast<void**> (&stream)), kResultOk);
	ASSERT_EQ (object->queryInterface (IMemoryStream::kIID, reinterpret_cast<void**> (&memory)), kResultOk);
	EXPECT_EQ (static_cast<void*> (stream), static_cast<void*> (memory));
	EXPECT_EQ (object->getRefCount (), 3);

	// Starts as non-null, so the check below proves that a failed query clears it.
	void* other = reinterpret_cast<void*> (1);
	UID unknownId (1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11);
	EXPECT_EQ (object->queryInterface (unknownId, &other), kNoInterface);
	EXPECT_EQ (other, nullptr);

	EXPECT_EQ (memory->getMemoryAddress (), nullptr);
	EXPECT_TRUE (stream->isSeekable ());
	EXPECT_EQ (stream->write ("abcdef", 6), 6);
	EXPECT_EQ (memory->getBytesWritten (), 6u);
	EXPECT_EQ (std::memcmp (memory->getMemoryAddress (), "abcdef", 6), 0);
	EXPECT_TRUE (memory->setBytesWritten (3));
	EXPECT_EQ (stream->tell (), 3);
	// More than the 8192 bytes the first write allocated, so it is refused.
	EXPECT_FALSE (memory->setBytesWritten (9000));
	// Unlike the allocate call in the test above, this keeps the 3 valid bytes, which the read
	// below then returns.
	EXPECT_TRUE (memory->allocateMemory (10));
	EXPECT_EQ (memory->getBytesWritten (), 3u);
	EXPECT_EQ (stream->seek (0, 0), 0);
	char out[8] = {};
	EXPECT_EQ (stream->read (out, 8), 3);

	stream->release ();
	memory->release ();
	EXPECT_EQ (object->release (), 0);
}
