#pragma once
// A queue of event objects between threads, with coalescing.
//
// Events are linked through their own next field, so queuing
// allocates nothing and an event is in one queue at a time. Before a new
// event is queued, coalesce () lets a waiting event of the same kind and
// address absorb it: a fast stream of parameter changes, meter frames or
// status reports then costs one waiting event per key.
//
// Waiting events of the coalescing types are also indexed by a hash of what
// makes two of them coalesce (type, ids, and path, meter, tag or transfer
// id), each slot a list in queue order; a new record is compared only with
// the events of its slot, oldest first. The index doubles whenever it holds
// more events than slots, so a post costs the same whatever the queue's
// length.

#include "devicenet/EventObject.h"
#include "text/threads/Mutex.h"

namespace ZQ {

class MeterMergeTable;

class EventQueue
{
public:
	EventQueue () = default;
	~EventQueue ();
	EventQueue (const EventQueue&) = delete;
	EventQueue& operator= (const EventQueue&) = delete;

	/** Links the event at the tail; the queue holds it until it is popped. */
	void append (EventObject* event);
	/** Unlinks and returns the oldest event, or null. */
	EventObject* pop ();
	/** Tests the head without locking. */
	bool isEmpty () const { return __atomic_load_n (&head, __ATOMIC_ACQUIRE) == nullptr; }
	/** Releases every waiting event. */
	void clear ();

	/** True when a waiting event absorbed the record; the caller then does
	    not queue it. Only the coalescing types take part. */
	bool coalesce (const ZqEventRecord& record);
	/** The same with another meter merge table (the process's by default). */
	bool coalesce (const ZqEventRecord& record, const MeterMergeTable& meterModes);

private:
	static constexpr uint32_t kInlineSlots = 64;
	/** A larger index is kept when the queue runs empty; beyond it, freed. */
	static constexpr uint32_t kKeptSlots = 8192;

	struct Slot
	{
		EventObject* first = nullptr;
		EventObject* last = nullptr;
	};

	Core::Threads::Mutex mutex;
	EventObject* head = nullptr;
	EventObject* tail = nullptr;
	Slot* slots = inlineSlots; ///< inlineSlots or a heap array of mask + 1 slots
	uint32_t mask = kInlineSlots - 1;
	uint32_t indexed = 0; ///< events in the index
	Slot inlineSlots[kInlineSlots];

	void grow ();
	void releaseIndex ();
};

} // namespace ZQ
