#pragma once
// A byte stream over an open file descriptor, which it closes when the last
// reference goes.

#include "core/portable/RefCounted.h"
#include "text/streams/IStream.h"

namespace PlatformFiles {

class FileStream: public RefCounted,
				  public IStream
{
public:
	/** Takes over the descriptor. */
	explicit FileStream (int descriptor);
	~FileStream () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	int32_t read (void* buffer, int32_t size) override;
	int32_t write (const void* buffer, int32_t size) override;
	int64_t tell () override;
	bool isSeekable () override;
	int64_t seek (int64_t position, int32_t mode) override;

private:
	int descriptor;
};

} // namespace PlatformFiles
