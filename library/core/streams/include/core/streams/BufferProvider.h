#pragma once
// Something that can hand its byte block over to a Buffer.

#include "text/buffer/Buffer.h"

namespace Core {
namespace IO {

class BufferProvider
{
public:
	virtual ~BufferProvider () = default;

	/** Moves the block into out, cut to the valid bytes; the provider keeps none. */
	virtual bool detachBuffer (Buffer& out) = 0;
};

} // namespace IO
} // namespace Core
