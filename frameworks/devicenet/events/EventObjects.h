#pragma once
// The concrete event objects: a record of one type, for the blob types with
// the buffer that holds the bytes, and their operation tables for pool and
// heap objects.

#include "devicenet/EventObject.h"
#include "devicenet/ZqEvents.h"
#include "base/ZQAllocation.h"
#include "events/EventPool.h"
#include "text/buffer/Buffer.h"

#include <new>

namespace ZQ {

/** An event whose record is all fixed fields. */
template<class R>
class RecordEvent: public EventObject
{
public:
	explicit RecordEvent (const Operations* operations)
	: EventObject (operations)
	{}

	R data;
};

/** An event that keeps the bytes of a blob record in its own buffer. */
class BlobEventObject: public EventObject
{
public:
	/** The record as a blob record. */
	BlobEvent& blob () { return *static_cast<BlobEvent*> (record ()); }

	/** Sizes the buffer to length bytes (keeping the bytes it holds) and
	    points the record at it; false when memory is short. */
	bool setLength (uint32_t length)
	{
		if (!buffer.resize (length))
			return false;
		blob ().data = buffer.begin ();
		blob ().length = length;
		return true;
	}

	/** Sizes the buffer and copies length bytes from source into it. */
	bool assign (const uint8_t* source, uint32_t length)
	{
		if (length > 0 && source == nullptr)
			return false;
		if (!setLength (length))
			return false;
		buffer.copyFrom (source, length);
		return true;
	}

	uint8_t* bytes () const { return buffer.begin (); }

	Core::Buffer buffer;

protected:
	explicit BlobEventObject (const Operations* operations)
	: EventObject (operations)
	{}
};

template<class R>
class BlobRecordEvent: public BlobEventObject
{
public:
	explicit BlobRecordEvent (const Operations* operations)
	: BlobEventObject (operations)
	{}

	R data;
};

/** The two operation tables of an event class drawn from pool kPool. */
template<class Object, int kPool>
struct EventOperations
{
	static void destroy (EventObject* event) { static_cast<Object*> (event)->~Object (); }

	static void releaseToPool (EventObject* event)
	{
		destroy (event);
		EventPool::giveBackCached (kPool, event);
	}

	static void releaseToHeap (EventObject* event)
	{
		destroy (event);
		zq_free (event);
	}

	static ZqEventRecord* record (EventObject* event) { return &static_cast<Object*> (event)->data; }

	static constexpr EventObject::Operations kPooled = {destroy, releaseToPool, record};
	static constexpr EventObject::Operations kHeap = {destroy, releaseToHeap, record};
};

/** A new event object of class Object from pool kPool, or from the heap
    when the pool is exhausted (or kPool is EventPool::kHeapOnly); null when
    the heap fails too. The record is left for the caller to initialize. */
template<class Object, int kPool>
Object* makeEventObject ()
{
	using Ops = EventOperations<Object, kPool>;
	if constexpr (kPool != EventPool::kHeapOnly)
	{
		static_assert (sizeof (Object) <= EventPool::kBlockSizes[kPool], "event too large for its pool");
		static_assert (alignof (Object) <= 16, "pool blocks are 16-byte aligned");
		if (void* block = EventPool::takeCached (kPool))
			return new (block) Object (&Ops::kPooled);
	}
	void* block = zq_malloc (sizeof (Object));
	if (block == nullptr)
		return nullptr;
	return new (block) Object (&Ops::kHeap);
}

} // namespace ZQ
