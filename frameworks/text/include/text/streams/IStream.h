#pragma once
// The byte-stream interfaces through which the text framework reads and writes
// data. Streams that the program hands in implement IStream; readers call
// read, writers call write. A stream that holds data back also answers
// IFlushableStream, so a writer that wants its output complete can push it out.

#include "core/portable/IUnknown.h"

#include <cstdint>

struct IStream: IUnknown
{
	enum SeekMode : int32_t
	{
		kSeekSet = 0, ///< from the start
		kSeekCur = 1, ///< from the current position
		kSeekEnd = 2  ///< from the end
	};

	/** Count read; 0 at the end; negative on failure. */
	virtual int32_t read (void* buffer, int32_t size) = 0;
	/** Count written; negative on failure. */
	virtual int32_t write (const void* buffer, int32_t size) = 0;
	virtual int64_t tell () = 0;
	virtual bool isSeekable () = 0;
	/** The new position, -1 on failure. */
	virtual int64_t seek (int64_t position, int32_t mode) = 0;

	static constexpr UID kIID {0x7FCAB9B0, 0xE595, 0x4A01, 0x9E, 0xF1, 0xA7, 0x3F, 0x22, 0xBA, 0x89, 0xBD};

protected:
	~IStream () = default;
};

struct IFlushableStream: IStream
{
	/** Replaces the stream written to; the new one is retained, the old one released. */
	virtual void setTargetStream (IStream* stream) = 0;
	/** Pushes out everything the stream holds back. */
	virtual void flush () = 0;

	static constexpr UID kIID {0xD3272BCD, 0x7637, 0x41BD, 0x8C, 0x54, 0xB6, 0xBD, 0x34, 0x57, 0xF8, 0xF5};

protected:
	~IFlushableStream () = default;
};
