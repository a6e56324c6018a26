#pragma once
// An event in the hands of the device network framework: one record of its
// type plus the links that put it into a queue. Event objects come from
// fixed pools or, when a pool is exhausted, from the heap; whoever holds one
// gives it back with exactly one release (), on any thread.
//
// The object's first word points to its table of operations; each type has
// one table for pool objects and one for heap objects, so the table alone
// tells where an object goes back to. While a block waits in its pool the
// same word links it to the next free block, and another thread may still
// read it there, so the word is only ever written and read atomically.

#include "devicenet/ZqEventRecord.h"

#include <cstdint>

class EventObject
{
public:
	/** The operations of one event type, for pool or heap objects. */
	struct Operations
	{
		void (*destroy) (EventObject* event);          ///< frees what the event holds
		void (*release) (EventObject* event);          ///< destroys and gives the memory back
		ZqEventRecord* (*record) (EventObject* event); ///< the event's record
	};

	/** Gives the object back to the pool or heap it came from. */
	void release () { operations ()->release (this); }
	/** The record the object carries. */
	ZqEventRecord* record () { return operations ()->record (this); }

private:
	const Operations* table; ///< first word: the pool's link while the block is free

public:
	EventObject* next = nullptr;        ///< the next event in a queue
	EventObject* nextSameKey = nullptr; ///< the next event in the same index slot of a queue
	uint16_t periodic = 0;              ///< sent by UDP when the peer announced a port
	uint16_t fromPeer = 0;              ///< read from a connection: delivered only to endpoints of this process
	uint32_t keyHash = 0;               ///< the queue's key hash (top bit set) while indexed there, else 0

protected:
	explicit EventObject (const Operations* operations) { __atomic_store_n (&table, operations, __ATOMIC_RELAXED); }
	~EventObject () = default;
	EventObject (const EventObject&) = delete;
	EventObject& operator= (const EventObject&) = delete;

	const Operations* operations () const { return __atomic_load_n (&table, __ATOMIC_RELAXED); }
};
