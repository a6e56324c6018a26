#pragma once
// Base of every object that receives events into its own queue: the TCP
// connections and the UDP transport. It coalesces what it is given, keeps
// the rest in its queue for the network thread to write, and counts the
// transport's traffic under its statistics index.

#include "devicenet/INetworkEndpoint.h"
#include "devicenet/INetworkActivityManager.h"
#include "queue/EventQueue.h"

namespace ZQ {

class NetworkActivityManager;

class QueuedEndpoint: public IEndpoint
{
public:
	explicit QueuedEndpoint (int32_t statisticsIndex);
	virtual ~QueuedEndpoint ();

	/** Takes the event: a waiting event absorbs it (and it is released) or
	    it is queued. Always answers 1. */
	int32_t onEvent (EventObject* event, ZqEventRecord* record) override;
	/** Queues a pooled copy of the record unless a waiting event absorbs it;
	    1 when taken, 0 for an unknown type or when no copy could be made. */
	virtual int32_t post (const ZqEventRecord& record);

	bool hasWaiting () const { return !queue.isEmpty (); }
	EventQueue& getQueue () { return queue; }
	int32_t getStatisticsIndex () const { return statisticsIndex; }

	/** Counts an event written by this transport and tells the listeners. */
	void countSent (const ZqEventRecord& record, uint32_t bytes, const char* address);
	/** Counts an event read by this transport and tells the listeners. */
	void countReceived (const ZqEventRecord& record, uint32_t bytes, const char* address);

protected:
	int32_t statisticsIndex;
	NetworkActivityManager* activity;
	EventQueue queue;
};

} // namespace ZQ
