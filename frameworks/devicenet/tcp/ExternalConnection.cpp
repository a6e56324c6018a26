/*
 * Serves a stream supplied by the user: it counts as local, answers fixed text as its peer, and
 * offers events to an optional handler before the base class.
 */
#include "tcp/ExternalConnection.h"

#include "devicenet/INetworkActivityManager.h"
#include "devicenet/INetworkEndpoint.h"

namespace ZQ {

ExternalConnection::ExternalConnection (ConnectionManager* owner, IConnectionStream* externalStream)
: Connection (NetworkActivityCounters::kExternalConnection, owner)
{
	local = true;
	setStream (externalStream);
}

void ExternalConnection::getPeer (const char*& host, uint16_t& port) const
{
	host = "(External)";
	port = 0;
}

bool ExternalConnection::process (bool sendOnly)
{
	bool activity = processCommon (sendOnly);
	checkError ("External connection is in error state!!!");
	return activity;
}

void ExternalConnection::stampIds (ZqEventRecord& record, bool outgoing)
{
	// One field is written per call: with stampSource set, an outgoing record gets b = 0 and an
	// incoming one a = idValue; without it, the two fields trade places.
	if (stampSource)
	{
		if (outgoing)
			record.b = 0;
		else
			record.a = idValue;
	}
	else
	{
		if (outgoing)
			record.a = 0;
		else
			record.b = idValue;
	}
}

bool ExternalConnection::handleEvent (EventObject* event, ZqEventRecord& record)
{
	if (handler && handler->onEvent (nullptr, &record) == 2)
		return true;
	return Connection::handleEvent (event, record);
}

} // namespace ZQ
