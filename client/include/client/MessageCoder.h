#pragma once
// The zlib contexts of one thread for compressed messages (ZM, ZB): made on
// the thread's first compressed message, reset between messages and freed
// when the thread ends. The coder also keeps the block that the last message
// was inflated into, so that the next one of a usual size neither allocates
// nor grows it again, and frees no large block after each message.

#include "core/portable/RefCounted.h"
#include "core/streams/MemoryStreamObject.h"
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

	/** An empty stream to inflate a message into: the one kept from an earlier
	    message, else a new one. */
	AutoPtr<Core::IO::MemoryStreamObject> takeBuffer ();
	/** Keeps the stream for the next message, unless its block is larger than
	    kKeptBufferLimit. */
	void keepBuffer (AutoPtr<Core::IO::MemoryStreamObject> buffer);

	static constexpr uint32_t kKeptBufferLimit = 1024 * 1024;

private:
	AutoPtr<IDataTransformer> inflater;
	AutoPtr<IDataTransformer> deflater;
	AutoPtr<IStream> expanding;
	AutoPtr<IStream> compressing;
	AutoPtr<Core::IO::MemoryStreamObject> keptBuffer;
};
