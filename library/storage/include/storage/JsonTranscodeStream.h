#pragma once
// A stream that collects a JSON document and delivers it as UBJSON to its
// target when flushed (or the other way round). Also converts a whole stream
// at once.

#include "core/portable/RefCounted.h"
#include "core/streams/MemoryStreamObject.h"
#include "text/streams/IStream.h"

class JsonTranscodeStream: public RefCounted,
						   public IFlushableStream
{
public:
	/** A new stream (one reference for the caller) without target. */
	static IFlushableStream* create (bool toUBJson);
	/** A new memory stream holding the conversion of the source, positioned
	    at 0 (one reference for the caller); null when the source does not read. */
	static IStream* convert (IStream& source, bool toUBJson);

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	int32_t read (void* buffer, int32_t size) override;
	int32_t write (const void* buffer, int32_t size) override;
	int64_t tell () override;
	bool isSeekable () override { return true; }
	int64_t seek (int64_t position, int32_t mode) override;

	/** Retains the new target, releases the previous one. */
	void setTargetStream (IStream* stream) override;
	/** setTargetStream: retains the new target and releases the previous one. */
	void setStream (IStream* stream) { setTargetStream (stream); }
	/** Converts what was written into the target, flushes a target that can
	    be flushed, then forgets the target. Nothing without target. */
	void flush () override;

private:
	AutoPtr<Core::IO::MemoryStreamObject> content;
	AutoPtr<IStream> target;
	bool toUBJson;

	explicit JsonTranscodeStream (bool toUBJson);
	~JsonTranscodeStream () override;

	/** Reads the source in its form and writes it in the other; false when it does not read. */
	static bool convert (IStream& source, IStream& target, bool toUBJson);
};
