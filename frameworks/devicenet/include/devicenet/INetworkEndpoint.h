#pragma once
// The targets of events inside one process.

#include "devicenet/EventObject.h"

#include <cstdint>

/** Anything that can be registered with an endpoint id and receive events. */
class IEndpoint
{
public:
	/** Receives an event. Answer 1 to keep the event object (and release it
	    later); with any other answer the caller releases it. */
	virtual int32_t onEvent (EventObject* event, ZqEventRecord* record) = 0;

protected:
	~IEndpoint () = default;
};

/** An endpoint that a client of the network manager registers. */
class INetworkEndpoint: public IEndpoint
{
public:
	virtual void onNetworkState (bool started) = 0;
	virtual void onIdle (int64_t nowMs) = 0;

protected:
	~INetworkEndpoint () = default;
};
