#pragma once
// The stream through which a connection reads and writes: a socket of the
// framework's own, or a stream that the user of the framework hands in for
// an external connection (network manager, addExternalConnection).

#include <cstdint>

struct IConnectionStream
{
	/** Input can be read without blocking. */
	virtual bool waitReadable (int32_t milliseconds) = 0;
	/** Bytes that can be read now; negative on failure. */
	virtual int32_t bytesAvailable () = 0;
	/** n bytes unless an error ended the read, or -1. */
	virtual int32_t read (void* buffer, int32_t size) = 0;
	virtual bool waitWritable (int32_t milliseconds) = 0;
	/** Preferred size of one write. */
	virtual int32_t blockSize () = 0;
	/** n, or -1. */
	virtual int32_t write (const void* data, int32_t size) = 0;
	virtual bool hasError (int32_t milliseconds) = 0;
	virtual ~IConnectionStream () = default;
};
