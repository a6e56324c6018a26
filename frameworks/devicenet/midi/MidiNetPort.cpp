/*
 * Carries a MIDI port's traffic over the network manager, for both the owned local port and its
 * remote mirror. The owner pointer tells the two apart: with an owner, incoming events are
 * delivered to it and connect or disconnect announcements create or delete connections; without
 * one, adding or removing a connection sends those announcements. Outgoing short messages gather
 * in one batch record while MIDI is enabled, so target and batch.b have to change together.
 */
#include "midi/MidiNetPort.h"

#include "manager/NetworkManager.h"
#include "midi/MidiEventCodec.h"
#include "midi/MidiNetworkManager.h"
#include "devicenet/ZQResult.h"

namespace ZQ {

namespace {

BinaryObjectEvent announcement (uint32_t source, uint32_t target, uint32_t kind)
{
	BinaryObjectEvent record {};
	record.type = BinaryObjectEvent::kType;
	record.size = sizeof (record);
	record.a = source;
	record.b = target;
	record.kind = kind;
	return record;
}

} // namespace

MidiNetPort::MidiNetPort (NetworkManager& manager, const char* name, const char* portName, uint32_t serverId,
                          uint32_t value, IMidiReceiver* owner)
: MidiPort (name, portName, serverId, value, owner),
  manager (manager),
  endpoint (*this)
{
	batch.type = MidiShortListEvent::kType;
	batch.size = sizeof (batch);
}

void MidiNetPort::open ()
{
	int32_t id = 0;
	manager.addEndpoint (&id, &endpoint);
	target = uint32_t (id);
	// Batched messages of a local port go to its own endpoint as single ones do.
	batch.b = target;
}

void MidiNetPort::close ()
{
	target = uint32_t (manager.removeEndpoint (&endpoint));
	batch.b = 0;
}

void MidiNetPort::configure (uint32_t setting)
{
	// The setting is the endpoint id on the owner's side; mapRemoteEndpoint turns it into a local
	// id that reaches it and expects the manager's mutex to be held. A result of 0 means that the
	// server or its connection is not there.
	target = uint32_t (manager.mapRemoteEndpoint (int32_t (serverId), setting));
	batch.b = target;
}

void MidiNetPort::reset ()
{
	target = 0;
	batch.count = 0;
	batch.b = 0;
}

void MidiNetPort::flushBatch ()
{
	if (batch.count == 0)
		return;
	manager.sendEvent (&batch, false);
	batch.count = 0;
}

bool MidiNetPort::send (const MidiMessage& message)
{
	if (MidiNetworkManager::isMidiEnabled ())
	{
		if (message.sysex == nullptr)
		{
			if (batch.count >= MidiShortListEvent::kMaxMessages)
				flushBatch ();
			// Message n starts at byte 3 * n, so the third one (count 2) is written at offsets 6
			// to 8. The flush above keeps count below kMaxMessages, which keeps the write inside
			// the array.
			uint8_t* bytes = batch.messages + 3 * batch.count;
			bytes[0] = uint8_t (message.data);
			bytes[1] = uint8_t (message.data >> 8);
			bytes[2] = uint8_t (message.data >> 16);
			batch.count++;
			return true;
		}
		// Short messages queued earlier must leave before the sysex, or the receiver would get
		// them in the wrong order.
		flushBatch ();
	}
	return MidiEventCodec::send (manager, message, target) == kZQOk;
}

void MidiNetPort::onIdle (int64_t nowMs, bool switchChanged)
{
	// With lastFlush at 100, a call at 119 waits and one at 120 flushes. A change of the switch
	// flushes regardless, so messages batched before MIDI was switched off are not left behind.
	if (!switchChanged && nowMs - lastFlush < kFlushPeriod)
		return;
	lastFlush = nowMs;
	flushBatch ();
}

void MidiNetPort::connectionChanged (MidiConnection* connection, bool added)
{
	if (owner)
		return;
	auto* net = static_cast<MidiNetConnection*> (connection);
	if (added)
	{
		// The endpoint is registered first because the announcement carries its id as the source,
		// to which the owner's port then sends.
		int32_t id = 0;
		manager.addEndpoint (&id, net->getEndpoint ());
		net->endpointId = uint32_t (id);
		BinaryObjectEvent record = announcement (net->endpointId, target, kConnectKind);
		manager.sendEvent (&record, false);
	}
	else
	{
		// Announced while endpointId is still set: the owner's port finds the connection to delete
		// by this id.
		BinaryObjectEvent record = announcement (net->endpointId, target, kDisconnectKind);
		manager.sendEvent (&record, false);
		net->endpointId = uint32_t (manager.removeEndpoint (net->getEndpoint ()));
	}
}

MidiNetConnection* MidiNetPort::findByEndpointId (uint32_t id) const
{
	for (int32_t i = 0; i < connections.count (); i++)
	{
		auto* net = static_cast<MidiNetConnection*> (connections.at (i));
		if (net->endpointId == id)
			return net;
	}
	return nullptr;
}

int32_t MidiNetPort::onEvent (const ZqEventRecord& record)
{
	if (MidiEventCodec::deliver (record, owner))
		return 0;
	if (record.type != BinaryObjectEvent::kType)
		return 0;
	uint32_t kind = static_cast<const BinaryObjectEvent&> (record).kind;
	// Source 0 names no remote connection; it would match a local client's connection.
	if (record.a == 0)
		return 0;
	if (kind == kDisconnectKind)
	{
		// An announcement for an unknown id is ignored, so a repeated disconnect does nothing.
		if (MidiNetConnection* connection = findByEndpointId (record.a))
		{
			removeConnection (connection);
			delete connection;
		}
	}
	else if (kind == kConnectKind && findByEndpointId (record.a) == nullptr)
	{
		auto* connection = new (std::nothrow) MidiNetConnection (manager);
		if (connection)
		{
			// The client stays null, which makes MidiNetConnection::deliver send messages as
			// events to this id.
			connection->endpointId = record.a;
			addConnection (connection);
			// addConnection reports no result here, so membership is checked; a connection that
			// was not taken would otherwise leak.
			if (!connections.contains (connection))
				delete connection;
		}
	}
	return 0;
}

} // namespace ZQ
