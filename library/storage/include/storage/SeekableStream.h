#pragma once
// Random access to any stream: the stream itself when it can seek, else a
// memory copy of the rest of it.

#include <cstdint>

struct IStream;

class SeekableStream
{
public:
	/** A stream that seeks (one reference), or null when the copy fails. */
	static IStream* make (IStream& stream);
};
