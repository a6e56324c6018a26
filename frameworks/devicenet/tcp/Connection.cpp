#include "tcp/Connection.h"
#include "tcp/ConnectionManager.h"
#include "tcp/ProxyEndpoint.h"
#include "tcp/StreamFraming.h"

#include "base/ZQAllocation.h"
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
	// One set per thread: a network thread uses them alone, and two network
	// managers of one process (as in tests) never share them.
	static thread_local Buffers buffers;
	return buffers;
}

//************************************************************************************************
// ProxyEndpoint
//************************************************************************************************

int32_t ProxyEndpoint::onEvent (EventObject* event, ZqEventRecord* record)
{
	if (connection == nullptr)
	{
		__atomic_add_fetch (&dropped, 1u, __ATOMIC_RELAXED);
		return 0; // the caller releases it
	}
	if (event && event->fromPeer && !connection->getRegistry ().isRelaying ())
	{
		__atomic_add_fetch (&refused, 1u, __ATOMIC_RELAXED);
		connection->noteRefused (*record);
		return 0;
	}
	record->b = remoteId;
	connection->onEvent (event, record);
	return 1;
}

ProxyEndpoint* ProxyEndpoint::find (EndpointRegistry& registry, int32_t id)
{
	// Only proxies are registered as such, and only by connections.
	return static_cast<ProxyEndpoint*> (registry.lookupProxy (id));
}

//************************************************************************************************
// Connection
//************************************************************************************************

Connection::Connection (int32_t transportKind, ConnectionManager* owner)
: QueuedEndpoint (transportKind),
  owner (owner),
  registry (owner ? owner->getRegistry () : EndpointRegistry::instance ()),
  proxies (5)
{}

Connection::~Connection ()
{
	destroyProxies ();
	receiveQueue.clear ();
	queue.clear ();
	zq_free (received);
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

bool Connection::moveProxiesTo (Connection& other)
{
	if (!other.proxies.resize (other.proxies.count () + proxies.count ()))
		return false;
	// A dispatch on the client's thread reads the proxies' connections with
	// the registry's mutex held.
	Core::Threads::ScopedLock lock (registry.getMutex ());
	for (ProxyEndpoint* proxy : proxies)
	{
		proxy->connection = &other;
		other.proxies.add (proxy);
	}
	proxies.removeAll ();
	return true;
}

void Connection::setStream (IConnectionStream* newStream)
{
	stream = newStream;
	// Bytes of an earlier stream never join those of a new one.
	receivedStart = receivedEnd = 0;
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
	proxy->localId = uint32_t (registry.registerEndpoint (proxy, getType () == kExternal, true));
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
	if (stream == nullptr || !stream->hasError (kErrorWait))
		return;
	// A peer that hung up after writing is heard out first: the connection
	// fails only once nothing is left to read.
	if (hasWholeRecord () || stream->bytesAvailable () > 0)
		return;
	ZQReportMessage (0, "%s", message);
	failed = true;
}

bool Connection::hasWholeRecord () const
{
	int32_t waiting = receivedEnd - receivedStart;
	if (waiting < kHeaderSize)
		return false;
	const uint8_t* header = received + receivedStart;
	// A bad header counts as whole: taking it fails the connection at once.
	return !hasPrefix (header) || readLength (header) > kMaxPayload || waiting >= kHeaderSize + readLength (header);
}

int32_t Connection::takeRecord ()
{
	if (receivedEnd - receivedStart < kHeaderSize)
		return 0;
	const uint8_t* header = received + receivedStart;
	uint16_t length = readLength (header);
	if (!hasPrefix (header) || length > kMaxPayload)
		return -1;
	if (receivedEnd - receivedStart < kHeaderSize + length)
		return 0;
	const uint8_t* payload = header + kHeaderSize;
	bool current = header[2] == kVersion[0] && header[3] == kVersion[1];
	receivedStart += kHeaderSize + length;
	// Another version's payload is skipped; its length keeps the stream in step.
	if (current)
		if (EventObject* event = EventFactory::instance ().readEvent (payload, length))
		{
			exchanged = true;
			countReceived (*event->record (), length, name);
			receiveQueue.append (event);
		}
	return 1;
}

bool Connection::receiveEvents (bool& activity)
{
	if (received == nullptr)
	{
		received = static_cast<uint8_t*> (zq_malloc (kReceiveBufferSize));
		if (received == nullptr)
			return true; // nothing is read this cycle; memory may come back
	}

	// Whatever has arrived is read into the connection's own buffer and every
	// whole record is taken from there, so that the kernel's receive memory is
	// freed however the peer writes. At most kMaxPassesPerCycle records per
	// cycle; an unfinished record gets a few short waits, then the next cycle.
	int32_t records = 0;
	int32_t waits = 0;
	for (;;)
	{
		while (records < kMaxPassesPerCycle)
		{
			int32_t taken = takeRecord ();
			if (taken < 0)
				return false;
			if (taken == 0)
				break;
			records++;
			waits = 0;
			activity = true;
		}
		if (records >= kMaxPassesPerCycle)
			break;

		// Only an unfinished record is waited for; otherwise what has not
		// arrived yet is read in the next pass, and the pass costs no time.
		bool partial = receivedEnd > receivedStart;
		if (!stream->waitReadable (partial ? kReadWait : 0))
		{
			if (partial && ++waits <= kMaxPayloadWaits)
				continue;
			break;
		}
		int32_t available = stream->bytesAvailable ();
		if (available < 0)
			return false;
		if (available == 0)
			break; // the peer has closed; the error check decides when it fails

		if (receivedStart > 0)
		{
			std::memmove (received, received + receivedStart, size_t (receivedEnd - receivedStart));
			receivedEnd -= receivedStart;
			receivedStart = 0;
		}
		int32_t room = kReceiveBufferSize - receivedEnd;
		int32_t size = available < room ? available : room;
		if (size <= 0)
			break;
		int32_t read = stream->read (received + receivedEnd, size);
		if (read < 0)
			return false;
		receivedEnd += read;
		activity = true;
		if (read == 0)
			break;
	}
	return true;
}

bool Connection::sendPending (bool sendOnly, bool& activity)
{
	Buffers& buffers = Buffers::shared ();
	bool ok = true;
	bool wrote = false;
	// Writability is asked before the first record and again after each write
	// to the stream, not for every record that is only packed.
	bool writable = false;
	while (!queue.isEmpty ())
	{
		activity = true;
		if (!writable && !stream->waitWritable (kWriteWait))
		{
			if (sendOnly)
				dropOutgoing ();
			break;
		}
		writable = true;
		EventObject* event = queue.pop ();
		if (event == nullptr)
			break;
		ZqEventRecord* record = event->record ();
		bool done = event->periodic != 0 && sendPeriodic (*record);
		if (!done)
		{
			stampIds (*record, true);
			bool wroteStream = false;
			SendResult result = sendEvent (*record, wroteStream);
			if (wroteStream)
				writable = false;
			if (result == kSent)
				wrote = true;
			else if (result == kRefused)
				ZQReportMessage (0, "Event %c%c to %s cannot be written; dropped", char (record->type >> 8),
				                 char (record->type), name);
			else
				ok = false;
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

Connection::SendResult Connection::sendEvent (const ZqEventRecord& record, bool& wroteStream)
{
	Buffers& buffers = Buffers::shared ();
	uint8_t* scratch = buffers.scratch;
	int32_t length = EventFactory::instance ().writeEvent (scratch + kHeaderSize, kMaxPayload, record);
	if (length <= 0)
		return kRefused;
	writeHeader (scratch, uint16_t (length));
	int32_t total = length + kHeaderSize;

	if (buffers.writeUsed > 0 && buffers.writeUsed + total > writeLimit)
	{
		int32_t size = buffers.writeUsed;
		buffers.writeUsed = 0;
		wroteStream = true;
		if (stream->write (buffers.write, size) != size)
			return kWriteFailed;
	}
	if (total > writeLimit)
	{
		wroteStream = true;
		if (stream->write (scratch, total) != total)
			return kWriteFailed;
	}
	else
	{
		std::memcpy (buffers.write + buffers.writeUsed, scratch, size_t (total));
		buffers.writeUsed += total;
	}
	countSent (record, uint32_t (total), name);
	return kSent;
}

void Connection::noteRefused (const ZqEventRecord& record)
{
	// Once for each connection that sends such events, so that a peer that
	// keeps trying cannot fill the log.
	ProxyEndpoint* source = ProxyEndpoint::find (registry, int32_t (record.a));
	Connection* sender = source ? source->connection : nullptr;
	Connection& noted = sender ? *sender : *this;
	if (noted.refusedNoted)
		return;
	noted.refusedNoted = true;
	// The names are fixed when a connection is made (an external one has none).
	const char* from = sender && sender->name[0] ? sender->name : "a peer";
	const char* to = name[0] ? name : "(External)";
	ZQReportMessage (0, "Event %c%c from %s for endpoint %u on %s dropped: events from peers are not relayed",
	                 char (record.type >> 8), char (record.type), from, unsigned (record.b), to);
}

bool Connection::deliverEvents ()
{
	bool delivered = false;
	while (EventObject* event = receiveQueue.pop ())
	{
		delivered = true;
		// Its target must be an endpoint of this process (checked where it is
		// handed over, since ids may change hands until then).
		event->fromPeer = 1;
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
