#pragma once
// A read-only view of a part of another stream. The part is clamped to the
// source when the view is made, and every read seeks the source to the view's
// position first, so reads never reach outside the part.

#include "core/portable/RefCounted.h"
#include "text/streams/IStream.h"

class SectionStream: public RefCounted,
					 public IStream
{
public:
	/** A view (one reference) of length bytes from offset, cut to the
	    source's end; null for a negative offset or length, or a source that
	    can't seek. The source is retained. */
	static SectionStream* create (IStream& source, int64_t offset, int64_t length);

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	int32_t read (void* buffer, int32_t size) override;
	/** Refused: the view is read-only. */
	int32_t write (const void* buffer, int32_t size) override { return -1; }
	int64_t tell () override { return position; }
	bool isSeekable () override { return true; }
	/** Positions outside 0..length are refused. */
	int64_t seek (int64_t offset, int32_t mode) override;

	int64_t getOffset () const { return offset; }
	int64_t getLength () const { return length; }

private:
	SectionStream (IStream& source, int64_t offset, int64_t length);
	~SectionStream () override;

	IStream& source;
	int64_t offset;
	int64_t length;
	int64_t position = 0;
};
