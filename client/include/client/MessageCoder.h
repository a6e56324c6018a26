#pragma once
// The zlib contexts of one thread for compressed messages (ZM, ZB): made on
// the thread's first compressed message, reset between messages and freed
// when the thread ends.

#include "core/portable/RefCounted.h"
#include "text/streams/IDataTransformer.h"
#include "text/streams/IStream.h"

#include <cstdint>

class MessageCoder
{
public:
	MessageCoder ();
	~MessageCoder ();
	MessageCoder (const MessageCoder&) = delete;
	MessageCoder& operator= (const MessageCoder&) = delete;

	/** The calling thread's coder. */
	static MessageCoder& forThisThread ();

	/** Writes the bytes as one complete zlib stream into target. */
	void compress (IStream& target, const void* data, uint32_t length);
	/** Inflates the zlib stream into target; false when it expands beyond limit
	    bytes (the rest is not inflated). */
	bool expand (IStream& target, const void* data, uint32_t length, uint32_t limit);

private:
	AutoPtr<IDataTransformer> inflater;
	AutoPtr<IDataTransformer> deflater;
	AutoPtr<IStream> expanding;
	AutoPtr<IStream> compressing;
};
