#pragma once
// A connection to a remote server. It opens lazily, on the first event to
// send, and is retried after a failure: without limit when the server is on
// this machine, else up to three times in a row without a successful
// exchange in between; then it is lost.

#include "tcp/SocketConnection.h"

namespace ZQ {

class OutgoingConnection: public SocketConnection
{
public:
	static constexpr int32_t kMaxRetries = 3;

	OutgoingConnection (ConnectionManager* owner, const char* host, uint16_t tcpPort, uint16_t udpPort, bool local);
	~OutgoingConnection () override;

	int32_t getType () const override { return kOutgoing; }
	bool process (bool sendOnly) override;
	bool retry () override;

	int32_t users = 0; ///< server entries that use this connection
	int32_t getRetries () const { return retries; }

protected:
	int32_t retries = 0;

	void connect ();
	void disconnect ();
};

} // namespace ZQ
