#pragma once
// A connection that the listener accepted. It is never retried: a failure
// drops it at the end of the cycle.

#include "tcp/SocketConnection.h"

namespace ZQ {

class LocalNetworkInfo;

class IncomingConnection: public SocketConnection
{
public:
	IncomingConnection (ConnectionManager* owner);

	/** Takes an accepted socket over; false when no stream could be made. */
	bool open (Socket* socket, LocalNetworkInfo& network);

	int32_t getType () const override { return kIncoming; }
	bool process (bool sendOnly) override;
};

} // namespace ZQ
