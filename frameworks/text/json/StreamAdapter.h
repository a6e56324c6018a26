#pragma once
// Holds one retained byte stream for the JSON and UBJSON readers and writers,
// which touch the stream only through it.

#include "text/streams/IStream.h"
#include "core/portable/RefCounted.h"

namespace Core {
namespace IO {

class StreamAdapter
{
public:
	/** Retains the stream. */
	explicit StreamAdapter (IStream* stream);
	virtual ~StreamAdapter ();
	StreamAdapter (const StreamAdapter&) = delete;
	StreamAdapter& operator= (const StreamAdapter&) = delete;

	virtual int64_t position ();
	/** Forwards only to a seekable stream; otherwise answers the current position. */
	virtual int64_t seek (int64_t position, int32_t mode);
	virtual int32_t read (void* buffer, int32_t count);
	virtual int32_t write (const void* buffer, int32_t count);
	virtual int32_t reserved () { return 0; }

	IStream* getStream () const { return stream.get (); }
	/** Releases the stream now; later operations do nothing. */
	void releaseStream ();

private:
	AutoPtr<IStream> stream;
};

} // namespace IO
} // namespace Core
