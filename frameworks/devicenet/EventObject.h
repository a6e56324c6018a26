#pragma once
// An event in the hands of the device network framework: one record of its
// type plus the links that put it into a queue. Event objects come from
// fixed pools or, when a pool is exhausted, from the heap; whoever holds one
// gives it back with exactly one release (), on any thread.

#include "devicenet/ZqEventRecord.h"

#include <cstdint>

class EventObject
{
public:
	/** Gives the object back to the pool or heap it came from. */
	virtual void release () = 0;
	/** The record the object carries. */
	virtual ZqEventRecord* record () = 0;

	EventObject* next = nullptr;       ///< the next event in a queue
	EventObject** previous = nullptr;  ///< the link that points to this event in a queue
	uint32_t periodic = 0;             ///< sent by UDP when the peer announced a port

protected:
	EventObject () = default;
	virtual ~EventObject () = default;
	EventObject (const EventObject&) = delete;
	EventObject& operator= (const EventObject&) = delete;
};
