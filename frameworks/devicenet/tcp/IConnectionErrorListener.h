#pragma once
// Told by the connection manager of every connection that failed, after it
// decided whether to retry it and before it drops a lost one.

class Connection;

class IConnectionErrorListener
{
public:
	virtual void onConnectionError (Connection* connection, bool retried) = 0;

protected:
	~IConnectionErrorListener () = default;
};
