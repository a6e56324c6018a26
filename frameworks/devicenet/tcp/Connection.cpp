#include "tcp/Connection.h"
#include "tcp/ProxyEndpoint.h"
#include "tcp/StreamFraming.h"

#include "base/ZQReport.h"
#include "events/EventFactory.h"
#include "registry/EndpointRegistry.h"
#include "devicenet/ZqEvents.h"

#include <cstdio>
#include <cstring>

namespace ZQ {

using namespace StreamFraming;

//************************************************************************************************
// StreamFraming::Buffers
//************************************************************************************************

StreamFraming::Buffers& StreamFraming::Buffers::shared ()
{
	static Buffers buffers;
	return buffers;
}

//************************************************************************************************
// ProxyEndpoint
//************************************************************************************************

int32_t ProxyEndpoint::onEvent (EventObject* event, ZqEventRecord* record)
{
	record->b = remoteId;
	connection->onEvent (event, record);
	return 1;
}

//************************************************************************************************
// Connection
//************************************************************************************************

Connection::Connection (int32_t transportKind, ConnectionManager* owner)
: QueuedEndpoint (transportKind),
  owner (owner),
  registry (EndpointRegistry::instance ()),
  proxies (5)
{}

Connection::~Connection ()
{
	destroyProxies ();
	receiveQueue.clear ();
	queue.clear ();
}

void Connection::destroyProxies ()
{
	// Unregistering first: a dispatch in progress on the client's thread holds
	// the registry's mutex, so no proxy is destroyed while it is being called.
	for (ProxyEndpoint* proxy : proxies)
		registry.unregisterId (int32_t (proxy->localId));
	for (ProxyEndpoint* proxy : proxies)
		delete proxy;
	proxies.removeAll ();
}

void Connection::setStream (IConnectionStream* newStream)
{
	stream = newStream;
	headerPending = false;
	if (stream == nullptr)
		return;
	int32_t block = stream->blockSize ();
	if (block >= kWriteBufferSize || block <= 0)
		writeLimit = kWriteBufferSize;
	else
		writeLimit = kWriteBufferSize - (kWriteBufferSize % block);
}

void Connection::setName (const char* text)
{
	std::snprintf (name, kNameSize, "%s", text ? text : "");
}

int32_t Connection::mapRemoteEndpoint (uint32_t remoteId)
{
	for (ProxyEndpoint* proxy : proxies)
		if (proxy->remoteId == remoteId)
			return int32_t (proxy->localId);
	return addProxy (remoteId);
}

int32_t Connection::addProxy (uint32_t remoteId)
{
	ProxyEndpoint* proxy = new (std::nothrow) ProxyEndpoint (remoteId, this);
	if (proxy == nullptr)
		return 0;
	if (!proxies.add (proxy))
	{
		delete proxy;
		return 0;
	}
	proxy->localId = uint32_t (registry.registerEndpoint (proxy, getType () == kExternal));
	if (proxy->localId == 0)
	{
		proxies.remove (proxy);
		delete proxy;
		return 0;
	}
	return int32_t (proxy->localId);
}

uint32_t Connection::findRemoteId (uint32_t localId) const
{
	for (ProxyEndpoint* proxy : proxies)
		if (proxy->localId == localId)
			return proxy->remoteId;
	return 0;
}

bool Connection::removeProxy (uint32_t remoteId)
{
	for (int32_t i = 0; i < proxies.count (); i++)
	{
		ProxyEndpoint* proxy = proxies[i];
		if (proxy->remoteId == remoteId)
		{
			proxies.removeAt (i);
			registry.unregisterId (int32_t (proxy->localId));
			delete proxy;
			return true;
		}
	}
	return false;
}

bool Connection::process (bool sendOnly)
{
	return processCommon (sendOnly);
}

bool Connection::processCommon (bool sendOnly)
{
	bool activity = false;
	exchanged = false;
	if (stream == nullptr)
		dropOutgoing ();
	else
	{
		bool received = receiveEvents (activity);
		if (!received)
			failed = true;
		if (received || sendOnly)
			if (!sendPending (sendOnly, activity))
				failed = true;
	}
	if (deliverEvents ())
		activity = true;
	return activity;
}

void Connection::checkError (const char* message)
{
	if (stream && stream->hasError (kErrorWait))
	{
		ZQReportMessage (0, "%s", message);
		failed = true;
	}
}

bool Connection::receiveEvents (bool& activity)
{
	if (!stream->waitReadable (kReadWait))
		return true;

	Buffers& buffers = Buffers::shared ();
	uint8_t* scratch = buffers.scratch;
	for (int32_t pass = 0;; pass++)
	{
		if (pass >= kMaxPassesPerCycle && !headerPending)
			break;
		activity = true;

		if (!headerPending)
		{
			int32_t available = stream->bytesAvailable ();
			if (available < 0)
				return false;
			if (available < kHeaderSize)
				break;
			if (stream->read (scratch, kHeaderSize) != kHeaderSize)
				return false;
			uint16_t length = readLength (scratch);
			if (!hasPrefix (scratch) || length > kMaxPayload)
				return false;
			headerPrefix[0] = scratch[0];
			headerPrefix[1] = scratch[1];
			headerVersion[0] = scratch[2];
			headerVersion[1] = scratch[3];
			headerLength = length;
			headerPending = true;
		}

		// The payload may still be on its way: a few short waits, then the
		// header is kept and the payload resumed in the next cycle.
		int32_t waits = 0;
		bool complete = true;
		for (;;)
		{
			int32_t available = stream->bytesAvailable ();
			if (available < 0)
				return false;
			if (available >= headerLength)
				break;
			if (++waits > kMaxPayloadWaits)
			{
				complete = false;
				break;
			}
			stream->waitReadable (kReadWait);
		}
		if (!complete)
			break;

		if (headerLength > 0 && stream->read (scratch, headerLength) != headerLength)
			return false;
		headerPending = false;

		if (headerVersion[0] == kVersion[0] && headerVersion[1] == kVersion[1])
			if (EventObject* event = EventFactory::instance ().readEvent (scratch, headerLength))
			{
				exchanged = true;
				countReceived (*event->record (), headerLength, name);
				receiveQueue.append (event);
			}

		if (!stream->waitReadable (kReadWait))
			break;
	}
	return true;
}

bool Connection::sendPending (bool sendOnly, bool& activity)
{
	Buffers& buffers = Buffers::shared ();
	bool ok = true;
	bool wrote = false;
	while (!queue.isEmpty ())
	{
		activity = true;
		if (!stream->waitWritable (kWriteWait))
		{
			if (sendOnly)
				dropOutgoing ();
			break;
		}
		EventObject* event = queue.pop ();
		if (event == nullptr)
			break;
		ZqEventRecord* record = event->record ();
		bool done = event->periodic != 0 && sendPeriodic (*record);
		if (!done)
		{
			stampIds (*record, true);
			ok = sendEvent (*record);
			wrote = wrote || ok;
		}
		event->release ();
		if (!ok)
			break;
	}

	if (ok && buffers.writeUsed > 0)
	{
		int32_t size = buffers.writeUsed;
		buffers.writeUsed = 0;
		ok = stream->write (buffers.write, size) == size;
	}
	// Records packed for this connection never reach another one.
	buffers.writeUsed = 0;
	if (ok && wrote)
		exchanged = true;
	return ok;
}

bool Connection::sendEvent (const ZqEventRecord& record)
{
	Buffers& buffers = Buffers::shared ();
	uint8_t* scratch = buffers.scratch;
	int32_t length = EventFactory::instance ().writeEvent (scratch + kHeaderSize, kMaxPayload, record);
	if (length <= 0)
		return false;
	writeHeader (scratch, uint16_t (length));
	int32_t total = length + kHeaderSize;

	if (buffers.writeUsed > 0 && buffers.writeUsed + total > writeLimit)
	{
		int32_t size = buffers.writeUsed;
		buffers.writeUsed = 0;
		if (stream->write (buffers.write, size) != size)
			return false;
	}
	if (total > writeLimit)
	{
		if (stream->write (scratch, total) != total)
			return false;
	}
	else
	{
		std::memcpy (buffers.write + buffers.writeUsed, scratch, size_t (total));
		buffers.writeUsed += total;
	}
	countSent (record, uint32_t (total), name);
	return true;
}

bool Connection::deliverEvents ()
{
	bool delivered = false;
	while (EventObject* event = receiveQueue.pop ())
	{
		delivered = true;
		ZqEventRecord* record = event->record ();
		if (record->a != 0)
			record->a = uint32_t (mapRemoteEndpoint (record->a));
		stampIds (*record, false);
		if (handleEvent (event, *record) || registry.coalesce (*record))
			event->release ();
		else
			registry.post (event);
	}
	return delivered;
}

bool Connection::handleEvent (EventObject* event, ZqEventRecord& record)
{
	if (record.type != EchoQueryEvent::kType)
		return false;
	const EchoQueryEvent& query = static_cast<const EchoQueryEvent&> (record);
	EchoReplyEvent reply {};
	reply.type = EchoReplyEvent::kType;
	reply.size = sizeof (EchoReplyEvent);
	reply.a = query.b;
	// The query's sender is known here by its proxy; the reply goes back to
	// the remote endpoint's own id.
	uint32_t remoteSender = findRemoteId (query.a);
	reply.b = remoteSender != 0 ? remoteSender : query.a;
	reply.data = query.data;
	reply.length = query.length;
	QueuedEndpoint::post (reply);
	return true;
}

} // namespace ZQ
