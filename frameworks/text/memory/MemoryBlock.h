#pragma once
// Reference-counted owner of one growable Buffer, shown through IMemoryBlock.
// Its owner grows the buffer directly; other code reads it through the interface.

#include "text/memory/IMemoryBlock.h"
#include "text/buffer/Buffer.h"
#include "core/portable/RefCounted.h"

namespace Core {

class MemoryBlock: public RefCounted,
				   public IMemoryBlock
{
public:
	MemoryBlock () = default;

	Buffer& getBuffer () { return buffer; }
	const Buffer& getBuffer () const { return buffer; }

	// IMemoryBlock
	void* getAddress () override { return buffer.getAlignedAddress (); }
	uint32_t getSize () override { return buffer.getSize (); }

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

private:
	Buffer buffer;
};

} // namespace Core
