#pragma once
// Learns of failed connections of the network manager. Called on the
// network thread with the manager's mutex held.

#include <cstdint>

/** One connection failure, valid during the call. */
struct NetworkErrorRecord
{
	enum Code : uint32_t
	{
		kConnectionRetried = 1003,       ///< the connection failed and is tried again
		kConnectionLost = 1004,          ///< the connection failed and was given up
		kExternalConnectionFailed = 1005 ///< an external connection failed
	};

	uint32_t size; ///< sizeof(NetworkErrorRecord)
	uint32_t code;
	const char* host; ///< the connection's host text; null for an external connection
	uint16_t port;    ///< the connection's port; 0 for an external connection
	uint8_t local;    ///< 1 when the peer is on this machine
};

static_assert (sizeof (NetworkErrorRecord) == 24, "NetworkErrorRecord is a 24-byte record");

class INetworkErrorListener
{
public:
	virtual void onNetworkError (const NetworkErrorRecord* record) = 0;

protected:
	~INetworkErrorListener () = default;
};
