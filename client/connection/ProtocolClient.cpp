/*
 * Ties one endpoint of the network manager to one server. Incoming records are sorted by type, and
 * those that carry device content go on only if they came over the server's connection; other
 * types fall through to the network manager. Outgoing records get both endpoint ids just before
 * they are sent. connect, renew and disconnect share serverId and linked, and a small array,
 * oldest entry first, remembers which parameters changed lately.
 */
#include "client/ProtocolClient.h"

#include "core/portable/DebugOutput.h"
#include "devicenet/ZQNet.h"

ProtocolClient::ProtocolClient (INetworkManager* network, IFileTransferManager* transfers)
: network (network ? *network : *ZQGetNetworkManager ()),
  transfers (transfers ? *transfers : *ZQGetFileTransferManager ())
{
	int32_t id = 0;
	// The bare name network is the parameter here and may be null, so the member is reached
	// through this.
	check (this->network.addEndpoint (&id, this), "endpoint registration");
	endpointId = uint32_t (id);
}

ProtocolClient::~ProtocolClient ()
{
	// The manager was given this pointer in the constructor, so it is taken back before the object
	// goes.
	network.removeEndpoint (this);
}

// Only logs: a nonzero result does not stop the caller, so connect still sends its record after a
// failed link.
void ProtocolClient::check (int32_t result, const char* what) const
{
	if (result != 0)
		DebugOutput::warning ("%s for endpoint %u failed (%d)\n", what, endpointId, int (result));
}

bool ProtocolClient::isFromServer (const ZqEventRecord& record)
{
	// The device may speak from any of its endpoint ids (a renewed server, a
	// second entry of the same device), but only over its own connection.
	return network.isFromServer (int32_t (record.a), int32_t (serverId));
}

int32_t ProtocolClient::onEvent (EventObject* event, ZqEventRecord* record)
{
	if (record == nullptr)
		return 0;
	// What the device says reaches the mirror and the transfers only from the
	// device; the chunks of a message go to the network manager below and
	// come back as the whole message, which is asked here then.
	switch (record->type)
	{
	case FileAbortEvent::kType:
	case FileDataEvent::kType:
	case FileStatusEvent::kType:
		// Here the transfer manager's own result is returned; the other filtered cases return 0
		// whether the record was used or dropped.
		return isFromServer (*record) ? transfers.onEvent (event, record) : 0;
	case zqTypeCode ('M', 'B'):
	case zqTypeCode ('M', 'S'):
		if (isFromServer (*record))
			onMeterEvent (*record);
		return 0;
	case zqTypeCode ('T', 'C'):
		if (isFromServer (*record))
			onTCEvent (*record);
		return 0;
	case ParamColorEvent::kType:
	case ParamListEvent::kType:
	case ParamRangeEvent::kType:
	case ParamStringEvent::kType:
	case ParamValueEvent::kType:
		if (isFromServer (*record))
			onParamEvent (*record);
		return 0;
	case JsonMessageEvent::kType:
	case BinaryJsonMessageEvent::kType:
	case CompressedJsonMessageEvent::kType:
	case CompressedBinaryJsonMessageEvent::kType:
		if (isFromServer (*record))
			onJsonMessage (*record);
		return 0;
	case BinaryObjectEvent::kType:
		if (isFromServer (*record))
			onBOEvent (*record);
		return 0;
	case DebugTextEvent::kType:
		if (isFromServer (*record))
			onDebugTextEvent (*record);
		return 0;
	case zqTypeCode ('L', 'R'):
		if (isFromServer (*record))
			onLREvent (*record);
		return 0;
	default:
		return network.onEvent (event, record);
	}
}

void ProtocolClient::send (ZqEventRecord& record)
{
	record.a = endpointId;
	record.b = serverId;
	check (network.sendEvent (&record, false), "send");
}

void ProtocolClient::connect (uint32_t server, ZqEventRecord& record)
{
	// Set first, because both the link request and send read it. The link call gets linked as it
	// stood before, and its result then decides the new value.
	serverId = server;
	int32_t result = network.subscribeUdp (int32_t (endpointId), int32_t (serverId), true, linked);
	check (result, "link");
	linked = result == 0;
	send (record);
}

void ProtocolClient::renew (ZqEventRecord& record)
{
	if (linked)
		check (network.subscribeUdp (int32_t (endpointId), int32_t (serverId), true, true), "link");
	send (record);
}

void ProtocolClient::disconnect (ZqEventRecord* record)
{
	if (record)
	{
		// The link is taken down before the message goes out, and serverId is cleared last because
		// both steps still need it.
		check (network.subscribeUdp (int32_t (endpointId), int32_t (serverId), false, linked), "unlink");
		linked = false;
		send (*record);
	}
	transfers.cancelEndpoint (int32_t (endpointId), false);
	serverId = 0;
}

void ProtocolClient::keepAlive ()
{
	int64_t t = now ();
	if (t - lastSendTime < kKeepAliveInterval)
		return;
	KeepAliveEvent record {};
	record.type = KeepAliveEvent::kType;
	record.size = sizeof (ZqEventRecord);
	record.a = endpointId;
	record.b = serverId;
	check (network.sendEvent (&record, false), "keep-alive");
	// Advances even when sending failed, so the next attempt waits a full interval.
	lastSendTime = t;
}

void ProtocolClient::markSent ()
{
	lastSendTime = now ();
}

// Closes the gap and keeps the order: with three entries, removing index 0 moves 1 and 2 down and
// blanks slot 2.
void ProtocolClient::removeRecentAt (int index)
{
	for (int i = index; i + 1 < recentCount; i++)
		recentChanges[i] = recentChanges[i + 1];
	recentCount--;
	recentChanges[recentCount] = RecentChange ();
}

void ProtocolClient::noteRecentChange (IParameter* parameter)
{
	int64_t t = now ();
	bool found = false;
	for (int i = 0; i < recentCount; i++)
		if (recentChanges[i].object == parameter)
		{
			removeRecentAt (i);
			found = true;
			break;
		}
	// A found entry has already freed its slot, so only a new parameter may push out the oldest.
	// Either way the append below stays within the array.
	if (!found)
		while (recentCount >= kRecentChangeCapacity)
			removeRecentAt (0);
	recentChanges[recentCount++] = RecentChange {parameter, t};
}

// The limit itself is too old: with ageMs 200, a change at 1000 is recent at 1199 but not at 1200.
bool ProtocolClient::wasChangedRecently (IParameter* parameter, int32_t ageMs)
{
	int64_t t = now ();
	for (int i = 0; i < recentCount; i++)
		if (recentChanges[i].object == parameter && t - recentChanges[i].time < int64_t (ageMs))
			return true;
	return false;
}

void ProtocolClient::forgetRecentChange (IParameter* parameter)
{
	// Runs backwards because removeRecentAt shifts the later entries down.
	for (int i = recentCount - 1; i >= 0; i--)
		if (recentChanges[i].object == parameter)
			removeRecentAt (i);
}

void ProtocolClient::clearRecentChanges ()
{
	for (int i = 0; i < recentCount; i++)
		recentChanges[i] = RecentChange ();
	recentCount = 0;
}
