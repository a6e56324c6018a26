#pragma once
// Buffered text output for the JSON writer: bytes collect in a 4096-byte
// buffer that goes to the stream in one write when full, plus the
// indentation level and the compact switch. Once the stream has refused
// bytes the writer stops: later bytes are dropped and every put answers false.
//
// Fast paths write straight into the buffer: a step of at most kStep bytes
// may run past the 4096 bytes into spare room, and step () then sends the
// first 4096 and moves the rest to the front, so the stream sees the same
// writes as from put.

#include "json/StreamAdapter.h"

#include <cstdint>

namespace Core {
namespace Text {

class TextWriter
{
public:
	static constexpr int32_t kBufferSize = 4096;
	static constexpr int32_t kStep = 256;   ///< the most bytes a step writes
	static constexpr int32_t kSpare = 1024; ///< room past the buffer for a step begun near its end

	explicit TextWriter (IO::StreamAdapter* adapter = nullptr)
	: adapter (adapter)
	{}

	void setAdapter (IO::StreamAdapter* newAdapter) { adapter = newAdapter; }
	void setCompact (bool state) { compact = state; }
	bool isCompact () const { return compact; }
	int32_t getLevel () const { return level; }

	bool put (char c)
	{
		if (failed)
			return false;
		buffer[fill++] = c;
		return fill < kBufferSize || writeBuffer ();
	}
	bool put (const char* text, int32_t length);
	bool put (const char* text);

	/** Writes what is buffered; true when the stream took it all. */
	bool flush ();

	/** A line feed, only when not compact. */
	bool putLineBreak () { return compact || put ('\n'); }
	/** One tab per level, only when not compact. */
	bool putIndentation ();

protected:
	IO::StreamAdapter* adapter;
	char buffer[kBufferSize + kSpare];
	int32_t fill = 0;
	int32_t level = 0;
	bool compact = false;
	bool failed = false;

	bool writeBuffer ();

	/** Where the next byte goes, null once the stream has refused bytes. */
	char* cursor () { return failed ? nullptr : buffer + fill; }
	/** Ends a step that wrote at most kStep bytes from the cursor up to
	    out: answers where the next byte goes, null when the stream refused. */
	char* step (char* out)
	{
		if (out < buffer + kBufferSize)
			return out;
		return spill (out);
	}
	/** Ends the last step: the cursor moves to out. */
	void settle (char* out) { fill = int32_t (out - buffer); }
	/** count tabs from out, in steps. */
	char* putTabs (char* out, int32_t count);

private:
	char* spill (char* out);
};

} // namespace Text
} // namespace Core
