#pragma once
// Reads a stream in blocks of 4096 bytes for the JSON reader, which scans
// them in place through a cursor.
//
// The cursor stands on the current byte; a zero byte always follows the
// block's last one, so a scan for any non-zero byte stops at the block end by
// itself and only then needs to ask for the next block. Sixteen more bytes of
// room behind that zero let a scan load whole 16-byte groups near the end.

#include "json/StreamAdapter.h"

#include <cstdint>

namespace Core {
namespace Text {
namespace Json {

class BufferedInput
{
public:
	static constexpr int32_t kBufferSize = 4096;
	static constexpr int32_t kSlack = 16;

	explicit BufferedInput (IO::StreamAdapter& adapter)
	: adapter (adapter)
	{
		for (char& c : buffer)
			c = 0;
	}
	BufferedInput (const BufferedInput&) = delete;
	BufferedInput& operator= (const BufferedInput&) = delete;

	/** The current byte; 0 at the end of the stream (and for a zero byte in it). */
	char current () const { return *cursor; }
	/** Moves to the next byte, reading the next block at the end of this one. */
	void take ()
	{
		if (++cursor >= limit)
			refill ();
	}
	/** Where the current byte stands, and where the block ends (its zero). */
	const char* getCursor () const { return cursor; }
	const char* getLimit () const { return limit; }
	/** Moves to p (not beyond the block end), reading the next block when p is its end. */
	void advanceTo (const char* p)
	{
		cursor = p;
		if (cursor >= limit)
			refill ();
	}
	/** Bytes taken so far, the current one included. */
	int64_t getPosition () const { return base + (cursor - buffer) + 1; }

private:
	IO::StreamAdapter& adapter;
	char buffer[kBufferSize + 1 + kSlack];
	const char* cursor = buffer;
	const char* limit = buffer; ///< the block's end, where the zero stands
	int64_t base = 0;           ///< bytes of the blocks before this one

	void refill ()
	{
		base += limit - buffer;
		int32_t count = adapter.read (buffer, kBufferSize);
		int32_t fill = count > 0 ? (count < kBufferSize ? count : kBufferSize) : 0;
		buffer[fill] = 0;
		cursor = buffer;
		limit = buffer + fill;
	}
};

} // namespace Json
} // namespace Text
} // namespace Core
