#pragma once
// Buffered text output for the JSON writer: bytes collect in a 4096-byte
// buffer that goes to the stream in one write when full, plus the
// indentation level and the compact switch. Once the stream has refused
// bytes the writer stops: later bytes are dropped and every put answers false.

#include "json/StreamAdapter.h"

#include <cstdint>

namespace Core {
namespace Text {

class TextWriter
{
public:
	static constexpr int32_t kBufferSize = 4096;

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
	char buffer[kBufferSize];
	int32_t fill = 0;
	int32_t level = 0;
	bool compact = false;
	bool failed = false;

	bool writeBuffer ();
};

} // namespace Text
} // namespace Core
