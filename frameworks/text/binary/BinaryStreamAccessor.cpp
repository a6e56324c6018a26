#include "text/binary/BinaryStreamAccessor.h"

namespace Core {
namespace IO {

int32_t BinaryStreamAccessor::readBytes (void* buffer, int32_t count)
{
	if (count <= 0)
		return 0;
	// A stream may hand out less than asked before its end: read on.
	int32_t total = 0;
	while (total < count)
	{
		int32_t n = stream ? stream->read (static_cast<char*> (buffer) + total, count - total) : 0;
		if (n <= 0)
			break;
		total += n;
	}
	return total;
}

int32_t BinaryStreamAccessor::writeBytes (const void* buffer, int32_t count)
{
	if (count <= 0)
		return 0;
	int32_t n = stream ? stream->write (buffer, count) : -1;
	return n;
}

} // namespace IO
} // namespace Core
