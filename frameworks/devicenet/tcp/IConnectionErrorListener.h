#pragma once
// Told by the connection manager of every connection that failed, after it
// decided whether to retry it and before it drops a lost one.

#include <cstdint>

namespace ZQ {

class Connection;

/** The codes by which a connection failure is told to the network's error listeners. */
enum ConnectionErrorCode : uint32_t
{
	kConnectionRetried = 1003,       ///< the connection failed and is tried again
	kConnectionLost = 1004,          ///< the connection failed and was given up
	kExternalConnectionFailed = 1005 ///< an external connection failed
};

/** The code of a failure that the connection manager reported with the given retried flag. */
uint32_t connectionErrorCode (const Connection& connection, bool retried);

class IConnectionErrorListener
{
public:
	virtual void onConnectionError (Connection* connection, bool retried) = 0;

protected:
	~IConnectionErrorListener () = default;
};

} // namespace ZQ
