#pragma once
// The traffic counters of the framework's transports and the listeners told
// of every event sent or received (reached through ZQGetNetworkActivityManager).

#include "devicenet/ZqEventRecord.h"

#include <cstdint>

/** Counters of one transport kind. */
struct TransportCounters
{
	uint64_t bytesReceived;
	uint64_t bytesSent;
	uint64_t eventsReceived;
	uint64_t eventsSent;
};

struct NetworkActivityCounters
{
	enum Index
	{
		kUdpTransport = 0,
		kAcceptedConnection = 1,
		kOutgoingConnection = 2,
		kExternalConnection = 3,
		kNumTransports = 4
	};

	uint32_t size; ///< sizeof(NetworkActivityCounters)
	TransportCounters transports[kNumTransports];
};

static_assert (sizeof (NetworkActivityCounters) == 136, "the counter record is 136 bytes");

/** Told of every event a transport sends or receives, on the network thread. */
class INetworkActivityListener
{
public:
	virtual void onEventSent (int32_t statisticsIndex, const ZqEventRecord* record, uint32_t bytes,
	                          const char* address) = 0;
	virtual void onEventReceived (int32_t statisticsIndex, const ZqEventRecord* record, uint32_t bytes,
	                              const char* address) = 0;

protected:
	~INetworkActivityListener () = default;
};

class INetworkActivityManager
{
public:
	virtual const NetworkActivityCounters* getCounters () = 0;
	virtual void resetCounters () = 0;
	virtual void addActivityListener (INetworkActivityListener* listener) = 0;
	virtual void removeActivityListener (INetworkActivityListener* listener) = 0;

protected:
	~INetworkActivityManager () = default;
};
