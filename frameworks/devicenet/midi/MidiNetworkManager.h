#pragma once
// The MIDI network manager as far as the network manager needs it: the one
// built-in handler that the network manager creates at construction and
// gives an endpoint id while it runs. Its port protocol comes later; until
// then it takes no event.

#include "devicenet/INetworkEndpoint.h"
#include "sockets/ZQHeapObject.h"

#include <cstdint>

namespace ZQ {

class MidiNetworkManager: public INetworkEndpoint,
						  public ZQHeapObject
{
public:
	/** The process's manager, made on first use. */
	static MidiNetworkManager& instance ();

	int32_t onEvent (EventObject*, ZqEventRecord*) override { return 0; }
	void onNetworkState (bool) override {}
	void onIdle (int64_t) override {}

	int32_t endpointId = 0; ///< given by the network manager's start, 0 while stopped
};

} // namespace ZQ
