#pragma once
// A byte stream over one memory block that the program's memory streams
// answer beside IStream; a writer copies its whole block in one write.

#include "text/streams/IStream.h"

struct IMemoryStream: IStream
{
	/** The stream's bytes. */
	virtual void* getMemoryAddress () = 0;
	/** The number of valid bytes at the address. */
	virtual uint32_t getBytesWritten () = 0;
	/** False beyond the block. */
	virtual bool setBytesWritten (uint32_t count) = 0;
	/** False when the memory cannot be had. */
	virtual bool allocateMemory (uint32_t size) = 0;

	static constexpr UID kIID {0x4BFCD923, 0xCD79, 0x47FF, 0x8F, 0xB4, 0xFE, 0x02, 0x45, 0x0B, 0x38, 0x18};

protected:
	~IMemoryStream () = default;
};
