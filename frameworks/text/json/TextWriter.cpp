/*
 * Collects text in a fixed buffer and hands it to the stream adapter when 4096 bytes are reached,
 * so a text longer than the space left is cut there and continues at the buffer's front. The step
 * functions write in place instead, and spill carries their overrun over.
 */
#include "json/TextWriter.h"

#include <cstring>

namespace Core {
namespace Text {

bool TextWriter::put (const char* text, int32_t length)
{
	while (length > 0)
	{
		if (failed)
			return false;
		int32_t count = kBufferSize - fill < length ? kBufferSize - fill : length;
		std::memcpy (buffer + fill, text, size_t (count));
		fill += count;
		text += count;
		length -= count;
		if (fill == kBufferSize && !writeBuffer ())
			return false;
	}
	return !failed;
}

bool TextWriter::put (const char* text)
{
	return put (text, int32_t (std::strlen (text)));
}

bool TextWriter::putIndentation ()
{
	if (compact)
		return true;
	bool ok = true;
	for (int32_t i = 0; i < level; i++)
		ok = put ('\t') && ok;
	return ok;
}

char* TextWriter::putTabs (char* out, int32_t count)
{
	while (count > 0 && out)
	{
		int32_t n = count < 64 ? count : 64;
		std::memset (out, '\t', size_t (n));
		count -= n;
		out = step (out + n);
	}
	return out;
}

char* TextWriter::spill (char* out)
{
	int32_t over = int32_t (out - buffer) - kBufferSize;
	fill = kBufferSize;
	if (!writeBuffer ())
		return nullptr;
	// With 4000 bytes buffered and a step of 200, out stands at 4200: the first 4096 are written
	// and 104 move to the front.
	std::memcpy (buffer, buffer + kBufferSize, size_t (over));
	fill = over;
	return buffer + over;
}

bool TextWriter::writeBuffer ()
{
	// Without an adapter the answer is -1, which cannot equal fill, so it counts as a refusal.
	int32_t written = adapter ? adapter->write (buffer, fill) : -1;
	if (written != fill)
	{
		failed = true;
		return false;
	}
	fill = 0;
	return true;
}

bool TextWriter::flush ()
{
	if (failed)
		return false;
	if (fill == 0)
		return true;
	return writeBuffer ();
}

} // namespace Text
} // namespace Core
