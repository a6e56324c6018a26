#pragma once
// A MIDI port that speaks for itself on the network: a local port registers
// an endpoint that receives its clients' messages and their connection
// announcements; a remote port sends to the endpoint of the port it mirrors.
// While MIDI is switched on, short messages are batched into MA events of up
// to 15 messages, sent when full, before a system-exclusive message, and at
// least every 20 ms of idle calls.

#include "midi/MidiNetConnection.h"
#include "midi/MidiPort.h"
#include "devicenet/ZqEvents.h"

#include <cstdint>

namespace ZQ {

class NetworkManager;

class MidiNetPort: public MidiPort
{
public:
	static constexpr int64_t kFlushPeriod = 20;
	static constexpr uint32_t kConnectKind = 0x4D696463;    ///< "Midc"
	static constexpr uint32_t kDisconnectKind = 0x4D696464; ///< "Midd"

	MidiNetPort (NetworkManager& manager, const char* name, const char* portName, uint32_t serverId, uint32_t value,
	             IMidiReceiver* owner);

	uint32_t kind () const override { return 0; }
	void open () override;
	void close () override;
	uint32_t getSetting () const override { return target; }
	void configure (uint32_t setting) override;
	void reset () override;
	bool send (const MidiMessage& message) override;
	MidiConnection* createConnection () override { return new (std::nothrow) MidiNetConnection (manager); }
	bool hasActivity () const override { return false; }
	void onIdle (int64_t nowMs, bool switchChanged) override;
	void connectionChanged (MidiConnection* connection, bool added) override;
	/** Events addressed to the port's endpoint. */
	int32_t onEvent (const ZqEventRecord& record);

	uint32_t getTarget () const { return target; }
	int32_t countBatched () const { return batch.count; }

private:
	class Endpoint: public INetworkEndpoint
	{
	public:
		explicit Endpoint (MidiNetPort& port)
		: port (port)
		{}
		int32_t onEvent (EventObject*, ZqEventRecord* record) override { return record ? port.onEvent (*record) : 0; }
		void onNetworkState (bool) override {}
		void onIdle (int64_t) override {}

	private:
		MidiNetPort& port;
	};

	NetworkManager& manager;
	Endpoint endpoint;
	uint32_t target = 0;
	MidiShortListEvent batch {};
	int64_t lastFlush = 0;

	void flushBatch ();
	MidiNetConnection* findByEndpointId (uint32_t id) const;
};

} // namespace ZQ
