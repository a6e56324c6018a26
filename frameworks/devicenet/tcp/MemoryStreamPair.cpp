/*
 * Joins two streams through two byte queues, each written by one end and read by the other. The
 * ends hold no data themselves: their calls work on a pipe under its mutex. Closing an end marks
 * only the pipe it writes, so the other direction still carries data.
 */
#include "tcp/MemoryStreamPair.h"

#include "base/ZQAllocation.h"

#include "text/threads/ThreadFunctions.h"

#include <cstring>

namespace ZQ {

MemoryStreamPair::MemoryStreamPair ()
{
	ends[0].out = &pipes[0];
	ends[1].in = &pipes[0];
	ends[1].out = &pipes[1];
	ends[0].in = &pipes[1];
}

MemoryStreamPair::~MemoryStreamPair ()
{
	for (Pipe& pipe : pipes)
		zq_free (pipe.bytes);
}

void MemoryStreamPair::close (IConnectionStream& end)
{
	for (End& each : ends)
		if (&each == &end)
		{
			Core::Threads::ScopedLock lock (each.out->mutex);
			each.out->closed = true;
		}
}

int32_t MemoryStreamPair::Pipe::waiting ()
{
	Core::Threads::ScopedLock lock (mutex);
	return end - start;
}

bool MemoryStreamPair::Pipe::append (const void* data, int32_t size)
{
	Core::Threads::ScopedLock lock (mutex);
	if (closed || size < 0 || end - start + size > kMaxWaiting)
		return false;
	// Reusing the space already read comes before growing: with capacity 65536, start 60000 and
	// end 65000, adding 1000 bytes moves 5000 to the front and needs no larger block.
	if (start > 0 && end + size > capacity)
	{
		std::memmove (bytes, bytes + start, size_t (end - start));
		end -= start;
		start = 0;
	}
	if (end + size > capacity)
	{
		int32_t grown = capacity ? capacity : 64 * 1024;
		// Doubles until the data fits: 65536 unread bytes plus 70000 new ones need 135536, so
		// 65536 becomes 262144.
		while (grown < end + size)
			grown *= 2;
		auto* block = static_cast<uint8_t*> (zq_realloc (bytes, uint32_t (grown)));
		if (block == nullptr)
			return false;
		bytes = block;
		capacity = grown;
	}
	if (size > 0)
		std::memcpy (bytes + end, data, size_t (size));
	end += size;
	return true;
}

int32_t MemoryStreamPair::Pipe::take (void* buffer, int32_t size)
{
	Core::Threads::ScopedLock lock (mutex);
	int32_t n = end - start < size ? end - start : size;
	if (n > 0)
		std::memcpy (buffer, bytes + start, size_t (n));
	start += n;
	return n;
}

bool MemoryStreamPair::End::waitReadable (int32_t milliseconds)
{
	for (int32_t waited = 0;; waited++)
	{
		// The mutex is free between polls, so another thread can write meanwhile; with 0
		// milliseconds the pipe is checked once.
		if (in->waiting () > 0)
			return true;
		if (waited >= milliseconds)
			return false;
		Core::Threads::sleep (1);
	}
}

int32_t MemoryStreamPair::End::bytesAvailable ()
{
	return in->waiting ();
}

int32_t MemoryStreamPair::End::read (void* buffer, int32_t size)
{
	return in->take (buffer, size);
}

bool MemoryStreamPair::End::waitWritable (int32_t)
{
	Core::Threads::ScopedLock lock (out->mutex);
	return !out->closed;
}

int32_t MemoryStreamPair::End::write (const void* data, int32_t size)
{
	return out->append (data, size) ? size : -1;
}

bool MemoryStreamPair::End::hasError (int32_t)
{
	// The peer hung up: an error once everything it wrote has been read.
	Core::Threads::ScopedLock lock (in->mutex);
	// Reads the bounds directly, since waiting would lock the mutex already held here.
	return in->closed && in->end == in->start;
}

} // namespace ZQ
