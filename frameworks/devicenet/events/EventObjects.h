#pragma once
// The concrete event objects: a record of one type, for the blob types with
// the buffer that holds the bytes, in a pool variant and a heap variant.
// Which of the two an object is, is told by its release () alone.

#include "devicenet/EventObject.h"
#include "devicenet/ZqEvents.h"
#include "devicenet/base/ZQAllocation.h"
#include "devicenet/events/EventPool.h"
#include "text/buffer/Buffer.h"

#include <new>

/** An event whose record is all fixed fields. */
template<class R>
class RecordEvent : public EventObject
{
public:
	ZqEventRecord* record () override { return &data; }

	R data {};
};

/** An event that keeps the bytes of a blob record in its own buffer. */
class BlobEventObject : public EventObject
{
public:
	/** The record as a blob record. */
	virtual BlobEvent& blob () = 0;

	/** Sizes the buffer to length bytes (keeping the bytes it holds) and
	    points the record at it; false when memory is short. */
	bool setLength (uint32_t length)
	{
		if(!buffer.resize (length))
			return false;
		blob ().data = buffer.begin ();
		blob ().length = length;
		return true;
	}

	/** Sizes the buffer and copies length bytes from source into it. */
	bool assign (const uint8_t* source, uint32_t length)
	{
		if(length > 0 && source == nullptr)
			return false;
		if(!setLength (length))
			return false;
		buffer.copyFrom (source, length);
		return true;
	}

	uint8_t* bytes () const { return buffer.begin (); }

	Core::Buffer buffer;
};

template<class R>
class BlobRecordEvent : public BlobEventObject
{
public:
	ZqEventRecord* record () override { return &data; }
	BlobEvent& blob () override { return data; }

	R data {};
};

/** An event in a block of pool kPool; release () puts the block back. */
template<class Base, int kPool>
class PooledEvent final : public Base
{
public:
	void release () override
	{
		void* block = this;
		this->~PooledEvent ();
		EventPool::get (kPool).giveBack (block);
	}
};

/** An event taken from the heap; release () frees it. */
template<class Base>
class HeapEvent final : public Base
{
public:
	void release () override
	{
		void* block = this;
		this->~HeapEvent ();
		zq_free (block);
	}
};

/** A new event object of class Base from pool kPool, or from the heap when
    the pool is exhausted (or kPool is EventPool::kHeapOnly); null when the
    heap fails too. */
template<class Base, int kPool>
Base* makeEventObject ()
{
	if constexpr(kPool != EventPool::kHeapOnly)
	{
		static_assert (sizeof(PooledEvent<Base, kPool>) <= EventPool::kBlockSizes[kPool], "event too large for its pool");
		static_assert (alignof(PooledEvent<Base, kPool>) <= 16, "pool blocks are 16-byte aligned");
		if(void* block = EventPool::get (kPool).take ())
			return new (block) PooledEvent<Base, kPool> ();
	}
	void* block = zq_malloc (sizeof(HeapEvent<Base>));
	if(block == nullptr)
		return nullptr;
	return new (block) HeapEvent<Base> ();
}
