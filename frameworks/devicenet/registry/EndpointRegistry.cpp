/*
 * Hands out endpoint ids from a bitmap, keeps id and endpoint pairs in 64 buckets, and delivers
 * queued events to the endpoint whose id they carry. Registration, lookup and dispatch share one
 * recursive mutex, while the event queue is used without it. An event travels from post through
 * drain to dispatch, which looks up its target only at delivery.
 */
#include "registry/EndpointRegistry.h"

namespace ZQ {

EndpointRegistry& EndpointRegistry::instance ()
{
	static EndpointRegistry registry;
	return registry;
}

EndpointRegistry::EndpointRegistry ()
: listedIds (5),
  usedBits (kBitmapGrowth / 32)
{
	bool made = true;
	for (int32_t i = 0; i < kBitmapGrowth / 32; i++)
		made = usedBits.add (0) && made;
	// With no words stored, a length of 0 makes the first allocateId go straight to growing the
	// bitmap.
	bitLength = made ? kBitmapGrowth : 0;
}

EndpointRegistry::~EndpointRegistry ()
{
	queue.clear ();
}

int32_t EndpointRegistry::allocateId ()
{
	int32_t words = bitLength / 32;
	for (int32_t w = 0; w < words; w++)
	{
		uint32_t bits = usedBits[w];
		if (bits == 0xFFFFFFFFu)
			continue;
		// The lowest zero bit is the lowest free id. With word 0 full and bits 0 to 4 of word 1
		// set, w is 1 and bit is 5, giving id 1 * 32 + 5 + 100 = 137.
		int bit = __builtin_ctz (~bits);
		usedBits[w] = bits | (1u << bit);
		return w * 32 + bit + kBaseId;
	}

	// All taken: lengthen the bitmap and take the first new bit.
	for (int32_t i = 0; i < kBitmapGrowth / 32; i++)
		if (!usedBits.add (0))
		{
			// A partial growth is undone, so the word count keeps matching bitLength.
			while (usedBits.count () > words)
				usedBits.removeAt (usedBits.count () - 1);
			return 0;
		}
	bitLength += kBitmapGrowth;
	// Bit 0 of the first new word is taken at once: growing from 128 bits gives id 4 * 32 + 100 =
	// 228.
	usedBits[words] = 1;
	return words * 32 + kBaseId;
}

void EndpointRegistry::freeId (int32_t id)
{
	// Reverses allocateId: id 137 gives index 37, which is bit 5 of word 1. Ids outside the bitmap
	// are ignored.
	int32_t index = id - kBaseId;
	if (index >= 0 && index < bitLength)
		usedBits[index / 32] &= ~(1u << (index % 32));
}

int32_t EndpointRegistry::registerEndpoint (IEndpoint* endpoint, bool listed, bool proxy)
{
	Core::Threads::ScopedLock lock (mutex);
	int32_t id = allocateId ();
	if (id == 0)
		return 0;

	// An id whose pair could not be stored is given back, never handed out
	// twice or left to name nothing.
	Entry entry;
	entry.id = id;
	entry.endpoint = endpoint;
	entry.proxy = proxy;
	if (!buckets[bucketOf (uint32_t (id))].add (entry))
	{
		freeId (id);
		return 0;
	}
	entryCount++;
	if (listed)
		listedIds.add (id);
	return id;
}

bool EndpointRegistry::unregisterId (int32_t id)
{
	Core::Threads::ScopedLock lock (mutex);
	freeId (id);
	listedIds.remove (id);
	Bucket& bucket = buckets[bucketOf (uint32_t (id))];
	for (int32_t i = 0; i < bucket.count (); i++)
		if (bucket[i].id == id)
		{
			bucket.removeAt (i);
			entryCount--;
			return true;
		}
	return false;
}

bool EndpointRegistry::unregisterEndpoint (IEndpoint* endpoint)
{
	Core::Threads::ScopedLock lock (mutex);
	// Ids are not derived from endpoints, so every bucket may have to be searched. The nested
	// unregisterId locks the mutex again and changes the bucket, which is harmless as the loops
	// end with its return.
	for (Bucket& bucket : buckets)
		for (int32_t i = 0; i < bucket.count (); i++)
			if (bucket[i].endpoint == endpoint)
				return unregisterId (bucket[i].id);
	return false;
}

bool EndpointRegistry::isListed (int32_t id)
{
	Core::Threads::ScopedLock lock (mutex);
	return listedIds.contains (id);
}

const EndpointRegistry::Entry* EndpointRegistry::find (int32_t id)
{
	Bucket& bucket = buckets[bucketOf (uint32_t (id))];
	for (int32_t i = 0; i < bucket.count (); i++)
		if (bucket[i].id == id)
			return &bucket[i];
	return nullptr;
}

IEndpoint* EndpointRegistry::lookup (int32_t id)
{
	Core::Threads::ScopedLock lock (mutex);
	const Entry* entry = find (id);
	return entry ? entry->endpoint : nullptr;
}

IEndpoint* EndpointRegistry::lookupProxy (int32_t id)
{
	Core::Threads::ScopedLock lock (mutex);
	const Entry* entry = find (id);
	return entry && entry->proxy ? entry->endpoint : nullptr;
}

void EndpointRegistry::post (EventObject* event)
{
	queue.append (event);
}

void EndpointRegistry::drain ()
{
	// Events posted by the endpoints while this runs are delivered in the same call.
	while (EventObject* event = queue.pop ())
		dispatch (event);
}

void EndpointRegistry::dispatch (EventObject* event)
{
	if (event == nullptr)
		return;
	// The mutex stays held while the endpoint runs; it may register or
	// unregister endpoints, as the mutex is recursive.
	Core::Threads::ScopedLock lock (mutex);
	ZqEventRecord* record = event->record ();
	IEndpoint* endpoint = lookup (int32_t (record->b));
	// An answer of 1 means that the endpoint took the event over; otherwise it is still ours to
	// release.
	if (endpoint == nullptr || endpoint->onEvent (event, record) != 1)
		event->release ();
}

} // namespace ZQ
