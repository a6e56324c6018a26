#pragma once
// Two connection streams joined in memory: what one end writes, the other
// reads. Carried by external connections of two network managers, they let
// a client and a simulated device run in one process without sockets.
// Either end may be used from any thread.

#include "devicenet/IConnectionStream.h"
#include "sockets/ZQHeapObject.h"

#include "text/threads/Mutex.h"

#include <cstdint>

namespace ZQ {

class MemoryStreamPair: public ZQHeapObject
{
public:
	/** The most bytes one direction holds before a write fails. */
	static constexpr int32_t kMaxWaiting = 16 * 1024 * 1024;

	MemoryStreamPair ();
	~MemoryStreamPair ();
	MemoryStreamPair (const MemoryStreamPair&) = delete;
	MemoryStreamPair& operator= (const MemoryStreamPair&) = delete;

	IConnectionStream& first () { return ends[0]; }
	IConnectionStream& second () { return ends[1]; }
	/** Hangs one end up: its peer reads what is left, then sees an error. */
	void close (IConnectionStream& end);

private:
	/** Bytes on their way in one direction. */
	struct Pipe
	{
		Core::Threads::Mutex mutex;
		uint8_t* bytes = nullptr;
		int32_t capacity = 0;
		int32_t start = 0;
		int32_t end = 0;
		bool closed = false; ///< the writing end hung up

		int32_t waiting ();
		bool append (const void* data, int32_t size);
		int32_t take (void* buffer, int32_t size);
	};

	class End: public IConnectionStream
	{
	public:
		Pipe* in = nullptr;
		Pipe* out = nullptr;

		bool waitReadable (int32_t milliseconds) override;
		int32_t bytesAvailable () override;
		int32_t read (void* buffer, int32_t size) override;
		bool waitWritable (int32_t milliseconds) override;
		int32_t blockSize () override { return 4096; }
		int32_t write (const void* data, int32_t size) override;
		bool hasError (int32_t milliseconds) override;
	};

	Pipe pipes[2];
	End ends[2];
};

} // namespace ZQ
