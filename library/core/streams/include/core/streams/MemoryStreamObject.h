#pragma once
// A counted memory stream that readers and writers take as IStream; its
// IMemoryStream side hands out the whole block at once.

#include "core/portable/RefCounted.h"
#include "core/streams/MemoryStream.h"
#include "text/streams/IMemoryStream.h"

namespace Core {
namespace IO {

class MemoryStreamObject: public RefCounted,
						  public IMemoryStream
{
public:
	explicit MemoryStreamObject (uint32_t growthStep = MemoryStream::kDefaultGrowthStep);

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	int32_t read (void* buffer, int32_t count) override;
	int32_t write (const void* buffer, int32_t count) override;
	int64_t tell () override;
	bool isSeekable () override;
	int64_t seek (int64_t offset, int32_t mode) override;

	void* getMemoryAddress () override;
	uint32_t getBytesWritten () override;
	bool setBytesWritten (uint32_t count) override;
	/** The block resized without clearing it. */
	bool allocateMemory (uint32_t size) override;

	MemoryStream& getStream () { return stream; }

private:
	MemoryStream stream;
};

} // namespace IO
} // namespace Core
