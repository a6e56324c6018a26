#pragma once
// A growable block of bytes with a read/write position and a logical size, or
// a view of bytes that somebody else owns.
//
// A writable stream grows its block in whole growth steps, always at least one
// byte beyond what a write needs. A view (growth step 0) reads the caller's
// bytes in place and can be written within its length, never beyond.

#include "core/streams/BufferProvider.h"

#include <cstdint>

namespace Core {
namespace IO {

class MemoryStream: public BufferProvider
{
public:
	static constexpr uint32_t kDefaultGrowthStep = 8192;

	/** An empty writable stream without a block. */
	explicit MemoryStream (uint32_t growthStep = kDefaultGrowthStep);
	/** A view of length bytes at data; the caller keeps them alive. */
	MemoryStream (void* data, uint32_t length);
	/** An independent copy of the whole block; a copy of a view is writable. */
	MemoryStream (const MemoryStream& other);
	MemoryStream& operator= (const MemoryStream&) = delete;
	~MemoryStream () override = default;

	int32_t getPosition () const { return position; }
	int32_t getSize () const { return size; }
	/** Clamps the result to 0..size; modes 0 start, 1 position, 2 end, any
	    other keeps the position. Answers the new position. */
	int64_t seek (int64_t offset, int32_t mode);
	/** Count read, 0 at the end; a result below 1 copies nothing. */
	int32_t read (void* buffer, int32_t count);
	/** Count written, -1 when the block cannot hold the bytes (nothing changes then). */
	int32_t write (const void* buffer, int32_t count);

	/** False beyond the block; a position beyond the new size moves to it. */
	bool setSize (uint32_t newSize);
	/** Resizes the block (zero-filled on request), position 0, size cut to the block. */
	bool allocate (uint32_t blockSize, bool zeroFill);

	Buffer& getBuffer () { return buffer; }
	const Buffer& getBuffer () const { return buffer; }
	uint32_t getGrowthStep () const { return growthStep; }
	void setGrowthStep (uint32_t step) { growthStep = step; }

	/** As the copy constructor on this stream; false when the block cannot be had. */
	bool copyFrom (const MemoryStream& other);
	/** Takes the other's block (freeing one this stream owned), step, position
	    and size; the other is left empty and without a block. */
	void takeOver (MemoryStream& other);

	BufferProvider* getBufferProvider () { return this; }
	/** Moves the block into out, cut to the size; the stream is left at size 0
	    without a block of its own, so writes that need room fail. */
	bool detachBuffer (Buffer& out) override;

private:
	Buffer buffer;
	uint32_t growthStep;
	int32_t position = 0;
	int32_t size = 0;

	bool grow (uint64_t needed);
};

} // namespace IO
} // namespace Core
