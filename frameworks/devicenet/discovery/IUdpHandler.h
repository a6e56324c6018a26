#pragma once
// Receives every event that the UDP transport reads, in the order the
// handlers registered.

#include "devicenet/EventObject.h"

#include <cstdint>

namespace ZQ {

/** Where a datagram came from. */
enum UdpLocality : int32_t
{
	kLocalityRemote = 0,      ///< another machine
	kLocalityThisMachine = 1, ///< this machine, another node
	kLocalityThisNode = 2     ///< this very node (its own datagram)
};

class IUdpHandler
{
public:
	/** address is the source address as text without port; answer 1 to take
	    the event object over, anything else leaves it to the caller. */
	virtual int32_t onUdpEvent (const char* address, uint16_t senderTcpPort, uint16_t senderUdpPort, int32_t locality,
	                            EventObject* event) = 0;

protected:
	~IUdpHandler () = default;
};

} // namespace ZQ
