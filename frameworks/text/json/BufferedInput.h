#pragma once
// Reads a stream in blocks of 4096 bytes and hands them out one by one.

#include "json/StreamAdapter.h"

namespace Core {
namespace Text {
namespace Json {

class BufferedInput
{
public:
	static constexpr int32_t kBufferSize = 4096;

	explicit BufferedInput (IO::StreamAdapter& adapter)
	: adapter (adapter)
	{}

	/** The next byte; 0 once the stream gives nothing more. */
	char next ()
	{
		if (index < fill)
			return buffer[index++];
		return refill ();
	}

	/** Takes the buffered bytes up to the next double quote, backslash or
	    zero byte (not taken) without reading the stream; answers where they
	    start and how many they are. */
	int32_t takePlainRun (const char*& start)
	{
		start = buffer + index;
		int32_t i = index;
		while (i < fill && buffer[i] != '"' && buffer[i] != '\\' && buffer[i] != 0)
			i++;
		int32_t count = i - index;
		index = i;
		return count;
	}

private:
	IO::StreamAdapter& adapter;
	char buffer[kBufferSize];
	int32_t fill = 0;
	int32_t index = 0;

	char refill ()
	{
		int32_t count = adapter.read (buffer, kBufferSize);
		fill = count > 0 ? (count < kBufferSize ? count : kBufferSize) : 0;
		index = 0;
		if (fill == 0)
			return 0;
		return buffer[index++];
	}
};

} // namespace Json
} // namespace Text
} // namespace Core
