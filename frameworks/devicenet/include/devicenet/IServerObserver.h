#pragma once
// Learns when servers of the device network come, go or change. Called on
// the network thread (or the caller's thread for replays) with the network
// manager's mutex held: an observer must not wait for another thread that may
// itself be waiting for that mutex.

#include "devicenet/ServerInfo.h"

#include <cstdint>

class IServerObserver
{
public:
	/** A server is known; the record is valid during the call. */
	virtual void serverAdded (int32_t id, const ServerRecord* record) = 0;
	virtual void serverRemoved (int32_t id) = 0;
	/** The server's announced host name changed. */
	virtual void serverChanged (int32_t id) = 0;

protected:
	~IServerObserver () = default;
};
