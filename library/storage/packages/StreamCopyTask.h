#pragma once
// Writes an item as a copy of a stream.

#include "storage/ArchiveSaveTask.h"

class StreamCopyTask: public ArchiveSaveTask
{
public:
	/** Retains the source. */
	explicit StreamCopyTask (IStream& source);
	~StreamCopyTask () override;
	/** A memory stream in one write of its whole content; any other stream
	    from its start. */
	tresult write (IStream& stream, IUnknown* progress) override;

private:
	IStream& source;
};
