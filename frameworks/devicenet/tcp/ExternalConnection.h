#pragma once
// A connection over a stream that the user of the framework hands in. The
// stream stays the caller's: the connection never destroys it.

#include "tcp/Connection.h"

class INetworkEndpoint;

namespace ZQ {

class ExternalConnection: public Connection
{
public:
	ExternalConnection (ConnectionManager* owner, IConnectionStream* stream);

	int32_t getType () const override { return kExternal; }
	void getPeer (const char*& host, uint16_t& port) const override;
	bool process (bool sendOnly) override;
	void stampIds (ZqEventRecord& record, bool outgoing) override;
	bool handleEvent (EventObject* event, ZqEventRecord& record) override;

	uint32_t idValue = 0;
	bool stampSource = false;
	INetworkEndpoint* handler = nullptr;
};

} // namespace ZQ
