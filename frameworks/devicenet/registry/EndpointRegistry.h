#pragma once
// Numeric endpoint ids for every source and target of events in the
// process, and the one queue through which events wait to be delivered by
// their target id (B).
//
// Ids are allocated densely from 100: the lowest free id is always taken,
// so an id freed by unregistering is handed out again. The registry keeps
// only the endpoint pointers and never owns them.
//
// The proxies of connections are registered as such: an event read from a
// connection (marked fromPeer) is not handed to them unless relaying is on,
// which a node that routes between its peers turns on; the program does not.

#include "devicenet/INetworkEndpoint.h"
#include "queue/EventQueue.h"
#include "core/portable/Vector.h"
#include "text/threads/Mutex.h"

#include <atomic>

namespace ZQ {

class EndpointRegistry
{
public:
	static constexpr int32_t kBaseId = 100;
	static constexpr int32_t kBitmapGrowth = 128;

	/** The registry of the process, made on first use. */
	static EndpointRegistry& instance ();

	EndpointRegistry ();
	~EndpointRegistry ();
	EndpointRegistry (const EndpointRegistry&) = delete;
	EndpointRegistry& operator= (const EndpointRegistry&) = delete;

	/** A new id for the endpoint, or 0 when memory is short. Listed ids are
	    those of the proxies of external connections; proxy marks an endpoint
	    that stands for one on the far side of a connection. */
	int32_t registerEndpoint (IEndpoint* endpoint, bool listed, bool proxy = false);
	/** Frees the id; true when an endpoint had it. */
	bool unregisterId (int32_t id);
	/** Frees the id of the endpoint; false when it is not registered. */
	bool unregisterEndpoint (IEndpoint* endpoint);
	bool isListed (int32_t id);
	/** The endpoint of an id, or null. */
	IEndpoint* lookup (int32_t id);
	/** The endpoint of an id when it was registered as a proxy, or null. */
	IEndpoint* lookupProxy (int32_t id);

	/** Whether events read from a connection may go to the proxies of
	    connections, and so out to other peers; off unless turned on. */
	void setRelaying (bool state) { relaying = state; }
	bool isRelaying () const { return relaying; }

	/** Queues an event for delivery. */
	void post (EventObject* event);
	/** True when a waiting event absorbed the record. */
	bool coalesce (const ZqEventRecord& record) { return queue.coalesce (record); }
	bool hasWaiting () const { return !queue.isEmpty (); }
	/** Delivers every waiting event. */
	void drain ();
	/** Delivers one event to the endpoint its B names; an event nobody takes
	    is released. */
	void dispatch (EventObject* event);

	Core::Threads::Mutex& getMutex () { return mutex; }

private:
	static constexpr int kBuckets = 64;

	struct Entry
	{
		int32_t id = 0;
		IEndpoint* endpoint = nullptr;
		bool proxy = false;
		bool operator== (const Entry& other) const { return id == other.id && endpoint == other.endpoint; }
	};

	/** The pairs of the ids of one bucket, in order of registration. */
	struct Bucket: Core::Vector<Entry>
	{
		Bucket ()
		: Core::Vector<Entry> (5)
		{}
	};

	Core::Threads::Mutex mutex;
	Bucket buckets[kBuckets];
	int32_t entryCount = 0;
	Core::Vector<int32_t> listedIds;
	Core::Vector<uint32_t> usedBits;
	int32_t bitLength = 0;
	EventQueue queue;
	std::atomic<bool> relaying {false};

	static int bucketOf (uint32_t id) { return int (id % kBuckets); }
	int32_t allocateId ();
	void freeId (int32_t id);
	const Entry* find (int32_t id);
};

} // namespace ZQ
