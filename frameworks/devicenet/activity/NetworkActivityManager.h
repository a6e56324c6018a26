#pragma once
// Counts the traffic of every transport by its statistics index and tells
// the activity listeners of each event.

#include "devicenet/INetworkActivityManager.h"
#include "core/portable/Vector.h"
#include "text/threads/Mutex.h"

#include <atomic>

namespace ZQ {

class NetworkActivityManager final: public INetworkActivityManager
{
public:
	/** The manager of the process, made on first use. */
	static NetworkActivityManager& instance ();

	NetworkActivityManager ();

	// INetworkActivityManager
	const NetworkActivityCounters* getCounters () override { return &counters; }
	void resetCounters () override;
	void addActivityListener (INetworkActivityListener* listener) override;
	void removeActivityListener (INetworkActivityListener* listener) override;

	/** An event of bytes bytes was written by a transport of the index. */
	void eventSent (int32_t statisticsIndex, const ZqEventRecord& record, uint32_t bytes, const char* address);
	/** An event of bytes bytes was read by a transport of the index. */
	void eventReceived (int32_t statisticsIndex, const ZqEventRecord& record, uint32_t bytes, const char* address);

private:
	NetworkActivityCounters counters;
	Core::Threads::Mutex mutex;
	Core::Vector<INetworkActivityListener*> listeners;
	std::atomic<int32_t> listenerCount {0};
};

} // namespace ZQ
