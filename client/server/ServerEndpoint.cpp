/*
 * Acts as one server on the network: it hands incoming events on by type, keeps the list of
 * attached clients and sends events under its own endpoint id. Attaching and the keep-alive and
 * file events handled here set a client's lastSeen, and checkTimeouts removes clients that stay
 * silent too long. The list holds plain pointers that it owns, so code that takes a record out
 * must delete it too.
 */
#include "client/ServerEndpoint.h"

#include "devicenet/ZQNet.h"

#include <cstdio>

ServerEndpoint::ServerEndpoint (INetworkManager* network, IFileTransferManager* transfers)
: network (network ? *network : *ZQGetNetworkManager ()),
  transfers (transfers ? *transfers : *ZQGetFileTransferManager ())
{}

ServerEndpoint::~ServerEndpoint ()
{
	for (int32_t i = 0; i < clients.count (); i++)
		delete clients[i];
}

int32_t ServerEndpoint::onEvent (EventObject* event, ZqEventRecord* record)
{
	int32_t result = 0;
	switch (record->type)
	{
	case JsonMessageEvent::kType:
	case BinaryJsonMessageEvent::kType:
	case CompressedJsonMessageEvent::kType:
	case CompressedBinaryJsonMessageEvent::kType:
		onMessage (record);
		break;
	case KeepAliveEvent::kType:
		touchClient (*record);
		break;
	case FileAbortEvent::kType:
	case FileDataEvent::kType:
	case FileStatusEvent::kType:
		// File traffic counts as a sign of life, so a long transfer does not let its client time
		// out.
		touchClient (*record);
		result = transfers.onEvent (event, record);
		break;
	case FileRequestEvent::kType:
		onFileRequest (record);
		break;
	case BinaryObjectEvent::kType:
		onBlobEvent (record);
		break;
	case ParamColorEvent::kType:
	case ParamEditEvent::kType:
	case ParamIncrementEvent::kType:
	case ParamTextEvent::kType:
	case ParamStringEvent::kType:
	case ParamValueEvent::kType:
		onParameterEvent (record);
		break;
	case TaggedValuesEvent::kType:
		onTimecodeEvent (record);
		break;
	case TypeInfoEvent::kType:
		onMiEvent (record);
		break;
	default:
		result = network.onEvent (event, record);
		break;
	}
	// Runs after each event, whichever branch took it. The result is 0 unless the transfer or
	// network manager supplied one.
	afterEvent ();
	return result;
}

ServerEndpoint::ClientRecord* ServerEndpoint::attachClient (uint32_t clientId)
{
	// 0 is no client's id; sendDebugText uses it to address all clients.
	if (clientId == 0)
		return nullptr;
	// Attaching twice returns the same record and leaves its lastSeen alone.
	if (ClientRecord* known = findClient (clientId))
		return known;
	ZQReportMessage (0, "Client %d attached to server %d", int32_t (clientId), int32_t (endpointId));
	auto* client = new ClientRecord;
	client->clientId = clientId;
	// A new client starts with a full time-out period instead of looking silent from the outset.
	client->lastSeen = now ();
	if (!clients.add (client))
	{
		delete client;
		return nullptr;
	}
	return client;
}

bool ServerEndpoint::removeClient (uint32_t clientId)
{
	for (int32_t i = 0; i < clients.count (); i++)
		if (clients[i]->clientId == clientId)
		{
			ZQReportMessage (0, "Client %d removed from server %d", int32_t (clientId), int32_t (endpointId));
			transfers.cancelEndpoint (int32_t (clientId), false);
			delete clients[i];
			clients.removeAt (i);
			// 0 means that no check has been made yet. Otherwise the time without clients would
			// look like a stall to checkTimeouts.
			if (clients.isEmpty ())
				lastCheck = 0;
			onClientsChanged ();
			return true;
		}
	return false;
}

ServerEndpoint::ClientRecord* ServerEndpoint::findClient (uint32_t clientId) const
{
	for (int32_t i = 0; i < clients.count (); i++)
		if (clients[i]->clientId == clientId)
			return clients[i];
	return nullptr;
}

void ServerEndpoint::touchClient (const ZqEventRecord& record)
{
	if (ClientRecord* client = findClient (record.a))
		client->lastSeen = now ();
}

int32_t ServerEndpoint::send (ZqEventRecord& record, bool noSplit)
{
	record.a = endpointId;
	int32_t result = network.sendEvent (&record, noSplit);
	// With noSplit set, afterEvent is left out as well.
	if (!noSplit)
		afterEvent ();
	return result;
}

void ServerEndpoint::sendToAll (ZqEventRecord& record, bool noSplit)
{
	for (int32_t i = 0; i < clients.count (); i++)
	{
		// Both ids are written anew for each client, because sendEvent gets the record through a
		// non-const pointer.
		record.a = endpointId;
		record.b = clients[i]->clientId;
		network.sendEvent (&record, noSplit);
	}
	if (!noSplit)
		afterEvent ();
}

// Differs from send in that afterEvent is not called, so it does not set off a further round when
// used from there.
int32_t ServerEndpoint::sendNow (ZqEventRecord& record)
{
	record.a = endpointId;
	return network.sendEvent (&record, false);
}

void ServerEndpoint::sendDebugText (const char* text, uint32_t clientId)
{
	DebugTextEvent record {};
	record.type = DebugTextEvent::kType;
	record.size = sizeof (record);
	// Longer text is cut to the field and still terminated; null is sent as empty text.
	std::snprintf (record.text, sizeof (record.text), "%s", text ? text : "");
	if (clientId != 0)
	{
		record.a = endpointId;
		record.b = clientId;
		network.sendEvent (&record, false);
	}
	else
		for (int32_t i = 0; i < clients.count (); i++)
		{
			record.a = endpointId;
			record.b = clients[i]->clientId;
			network.sendEvent (&record, false);
		}
	afterEvent ();
}

void ServerEndpoint::checkTimeouts ()
{
	if (clients.isEmpty ())
		return;
	int64_t time = now ();
	int64_t elapsed = time - lastCheck;
	// However often this is called, the clients are looked at no more than once per
	// kCheckInterval.
	if (elapsed < kCheckInterval)
		return;
	if (lastCheck != 0 && elapsed >= kStallLimit)
	{
		// The endpoint itself was held up: nobody is blamed for the gap.
		ZQReportMessage (0, "Extending client time out");
		// Puts each client's silence back to 0, so the loop below measures a full clientTimeout
		// afresh.
		for (int32_t i = 0; i < clients.count (); i++)
			clients[i]->lastSeen = time;
	}
	lastCheck = time;
	bool removed = false;
	// The index moves on only when nothing was removed, because removal shifts the next client
	// into place i. After removing index 1, the former index 2 is the next one tested at 1.
	for (int32_t i = 0; i < clients.count ();)
		if (time - clients[i]->lastSeen >= int64_t (clientTimeout))
		{
			removeTimedOut (i);
			removed = true;
		}
		else
			i++;
	if (removed)
		afterRemovals ();
}

void ServerEndpoint::removeMarkedClients ()
{
	bool removed = false;
	for (int32_t i = 0; i < clients.count ();)
		if (clients[i]->remove)
		{
			// Marked clients leave the same way as silent ones, including the time-out message and
			// the onClientTimedOut call.
			removeTimedOut (i);
			removed = true;
		}
		else
			i++;
	if (removed)
		afterRemovals ();
}

void ServerEndpoint::removeTimedOut (int32_t index)
{
	ClientRecord* client = clients[index];
	ZQReportMessage (0, "Client %d removed from server %d - TIMED OUT!", int32_t (client->clientId),
	                 int32_t (endpointId));
	// The hook gets the record while it is still valid and listed. It is deleted last, as the
	// steps before still use it.
	onClientTimedOut (*client);
	transfers.cancelEndpoint (int32_t (client->clientId), true);
	clients.removeAt (index);
	delete client;
}

void ServerEndpoint::afterRemovals ()
{
	// Called once per pass, so onClientsChanged is signalled a single time however many clients
	// went.
	if (clients.isEmpty ())
		lastCheck = 0;
	onClientsChanged ();
}
