#pragma once
// A connection of a MIDI port that carries messages as events: a client's
// connection on a remote port (registered to receive the remote owner's
// messages) or a local port's connection for a remote client (messages go
// out to the id that reaches that client).

#include "midi/MidiConnection.h"
#include "devicenet/INetworkEndpoint.h"

#include <cstdint>

namespace ZQ {

class NetworkManager;

class MidiNetConnection: public MidiConnection
{
public:
	explicit MidiNetConnection (NetworkManager& manager)
	: manager (manager),
	  endpoint (*this)
	{}

	/** To the client; without one, as an event to endpointId. */
	bool deliver (const MidiMessage& message) override;
	/** Hands the messages of a MIDI event to the client. */
	void receive (const ZqEventRecord& record);

	INetworkEndpoint* getEndpoint () { return &endpoint; }

	uint32_t endpointId = 0;

private:
	class Endpoint: public INetworkEndpoint
	{
	public:
		explicit Endpoint (MidiNetConnection& connection)
		: connection (connection)
		{}
		int32_t onEvent (EventObject*, ZqEventRecord* record) override
		{
			if (record)
				connection.receive (*record);
			return 0;
		}
		void onNetworkState (bool) override {}
		void onIdle (int64_t) override {}

	private:
		MidiNetConnection& connection;
	};

	NetworkManager& manager;
	Endpoint endpoint;
};

} // namespace ZQ
