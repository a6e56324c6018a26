#pragma once
// Holds one of the program's streams for a file transfer and offers the
// plain stream operations the transfer callbacks use.

#include "core/portable/RefCounted.h"
#include "text/streams/IStream.h"

#include <cstdint>

class TransferStream
{
public:
	/** Retains the stream until destroyed. */
	explicit TransferStream (IStream* stream);
	virtual ~TransferStream () = default;

	TransferStream (const TransferStream&) = delete;
	TransferStream& operator= (const TransferStream&) = delete;

	int64_t tell ();
	/** The stream's seek (modes 0 start, 1 position, 2 end) when it can seek;
	    otherwise the position, unchanged. */
	int64_t seek (int64_t position, int32_t mode);
	/** Count read, negative on error. */
	int32_t read (void* buffer, int32_t count);
	/** Count written, negative on error. */
	int32_t write (const void* buffer, int32_t count);

	IStream* getStream () const { return stream; }

private:
	AutoPtr<IStream> stream;
};
