/*
 * Keeps per-transport byte and event totals and passes each counted event on to the registered
 * listeners. The totals are changed with relaxed atomics and no lock, while the mutex guards the
 * listener list. An atomic copy of the list's length lets eventSent and eventReceived skip the
 * mutex when nobody listens.
 */
#include "activity/NetworkActivityManager.h"
#include "devicenet/ZQNet.h"

#include <cstring>

ZQ_EXPORT INetworkActivityManager* ZQGetNetworkActivityManager ()
{
	return &ZQ::NetworkActivityManager::instance ();
}

namespace ZQ {

NetworkActivityManager& NetworkActivityManager::instance ()
{
	static NetworkActivityManager manager;
	return manager;
}

NetworkActivityManager::NetworkActivityManager ()
: listeners (5)
{
	// Clears the whole struct first, since the size field set next lies inside it.
	std::memset (&counters, 0, sizeof (counters));
	counters.size = sizeof (NetworkActivityCounters);
}

namespace {

// The counters are written by the network thread and read without a lock
// by anyone; relaxed atomic additions keep each counter whole.
void addTo (uint64_t& counter, uint64_t amount)
{
	__atomic_fetch_add (&counter, amount, __ATOMIC_RELAXED);
}

} // namespace

void NetworkActivityManager::resetCounters ()
{
	// Each total is cleared on its own, so a concurrent reader can see some already 0 and others
	// not; the size field stays.
	for (TransportCounters& t : counters.transports)
	{
		__atomic_store_n (&t.bytesReceived, 0, __ATOMIC_RELAXED);
		__atomic_store_n (&t.bytesSent, 0, __ATOMIC_RELAXED);
		__atomic_store_n (&t.eventsReceived, 0, __ATOMIC_RELAXED);
		__atomic_store_n (&t.eventsSent, 0, __ATOMIC_RELAXED);
	}
}

void NetworkActivityManager::addActivityListener (INetworkActivityListener* listener)
{
	Core::Threads::ScopedLock lock (mutex);
	if (listeners.add (listener))
		listenerCount.store (listeners.count ());
}

void NetworkActivityManager::removeActivityListener (INetworkActivityListener* listener)
{
	Core::Threads::ScopedLock lock (mutex);
	listeners.remove (listener);
	listenerCount.store (listeners.count ());
}

// An index outside the table is neither counted nor reported. Listeners run on the calling thread
// with the mutex held, so a removal from another thread waits until the callbacks finish.
void NetworkActivityManager::eventSent (int32_t index, const ZqEventRecord& record, uint32_t bytes, const char* address)
{
	if (index < 0 || index >= NetworkActivityCounters::kNumTransports)
		return;
	addTo (counters.transports[index].bytesSent, bytes);
	addTo (counters.transports[index].eventsSent, 1);
	if (listenerCount.load () == 0)
		return;
	Core::Threads::ScopedLock lock (mutex);
	for (int32_t i = 0; i < listeners.count (); i++)
		listeners[i]->onEventSent (index, &record, bytes, address);
}

void NetworkActivityManager::eventReceived (int32_t index, const ZqEventRecord& record, uint32_t bytes,
                                            const char* address)
{
	if (index < 0 || index >= NetworkActivityCounters::kNumTransports)
		return;
	addTo (counters.transports[index].bytesReceived, bytes);
	addTo (counters.transports[index].eventsReceived, 1);
	if (listenerCount.load () == 0)
		return;
	// The unlocked test above is only a shortcut; the loop reads the list's count again under the
	// mutex.
	Core::Threads::ScopedLock lock (mutex);
	for (int32_t i = 0; i < listeners.count (); i++)
		listeners[i]->onEventReceived (index, &record, bytes, address);
}

} // namespace ZQ
