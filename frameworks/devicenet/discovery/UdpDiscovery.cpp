/*
 * Keeps one list of heap-allocated entries, own servers and heard ones told apart by the own flag,
 * and frees each when it is unpublished, removed or the list is cleared. publish and rename mark
 * an entry and set lastTick to 0; the next tick reports the marks to the observer and queues the
 * alive events. Received events enter through onUdpEvent, which creates, refreshes or removes
 * remote entries, while tick turns their silence into queries and finally removal. setTransport
 * has to come before start, since start registers with the transport it finds.
 */
#include "discovery/UdpDiscovery.h"
#include "discovery/LocalDiscoveryRegistry.h"
#include "discovery/UdpTransport.h"

#include "base/Clock.h"
#include "base/ZQReport.h"
#include "base/UidText.h"
#include "netinfo/LocalNetworkInfo.h"
#include "devicenet/ZqEvents.h"

#include <cstring>
#include <initializer_list>

namespace ZQ {

UdpDiscovery& UdpDiscovery::instance ()
{
	static UdpDiscovery discovery;
	return discovery;
}

UdpDiscovery::UdpDiscovery (LocalDiscoveryRegistry* registryObject, LocalNetworkInfo* networkInfo)
: entries (5),
  registry (registryObject ? *registryObject : LocalDiscoveryRegistry::instance ()),
  network (networkInfo ? *networkInfo : LocalNetworkInfo::instance ())
{}

UdpDiscovery::~UdpDiscovery ()
{
	for (DiscoveryEntry* entry : entries)
		delete entry;
	entries.removeAll ();
}

bool UdpDiscovery::start (bool)
{
	// The hasHandler test keeps a repeated start from registering this object twice. Without a
	// transport, start still opens the registry and returns true.
	if (transport && !transport->hasHandler (this))
		transport->addHandler (this);
	registry.open ();
	return true;
}

void UdpDiscovery::stop ()
{
	if (transport)
		transport->removeHandler (this);
	// Own and remote entries go together, with no leave event and no call to the observer, so
	// handles from publish are dead after this.
	for (DiscoveryEntry* entry : entries)
		delete entry;
	entries.removeAll ();
	registry.close ();
}

void UdpDiscovery::rescan (bool purge)
{
	if (purge)
	{
		Core::Vector<DiscoveryEntry*> remote (5);
		for (DiscoveryEntry* entry : entries)
			if (!entry->own)
				remote.add (entry);
		for (DiscoveryEntry* entry : remote)
			removeEntry (entry);
	}
	// With lastTick at 0, the next tick passes its period test at once instead of up to 2500 ms
	// later.
	lastTick = 0;
}

//************************************************************************************************
// Own servers
//************************************************************************************************

bool UdpDiscovery::publish (DiscoveryHandle& handle, const DiscoveryInfo& description, uint32_t flags)
{
	DiscoveryEntry* entry = new (std::nothrow) DiscoveryEntry;
	if (entry == nullptr)
		return false;
	entry->own = true;
	// The observer hears of the registration from the next tick, when the caller already has its
	// handle.
	entry->registrationPending = true;
	entry->isPrivate = (flags & kPublishPrivate) != 0;
	entry->localOnly = (flags & kPublishLocalOnly) != 0;
	entry->hid = description.hid;
	DiscoveryBlock& block = entry->block;
	block.flags = int32_t (description.opt & 0xFFFF);
	UID uid;
	// A missing, unparsable or null UID does not fail the call: the server is published without
	// kHasUid, and receivers then report an empty cid.
	if (description.cid && parseUid (uid, description.cid, UID::kBraced) && !uid.isNull ())
	{
		std::memcpy (block.uid, &uid, sizeof (block.uid));
		block.flags = int32_t (uint32_t (block.flags) | DiscoveryBlock::kHasUid);
	}
	copyText (block.name, DiscoveryBlock::kTextSize, description.name);
	copyText (block.cat, DiscoveryBlock::kTextSize, description.cat);
	copyText (block.pid, DiscoveryBlock::kTextSize, description.pid);
	copyText (block.hostName, DiscoveryBlock::kTextSize, description.hostName);
	if (!entries.add (entry))
	{
		delete entry;
		return false;
	}
	lastTick = 0;
	handle = entry;
	if (!entry->isPrivate)
		registry.add (entry->hid, description.tcpPort, description.udpPort, block);
	return true;
}

void UdpDiscovery::unpublish (DiscoveryHandle handle)
{
	if (handle == nullptr || !entries.contains (handle))
		return;
	if (!handle->isPrivate)
	{
		// Only servers that tick announces get a leave event, so neither private nor localOnly
		// ones. It reads hid from the entry and must be built before the delete.
		if (!handle->localOnly && transport)
		{
			DiscoveryLeaveEvent leave {};
			leave.type = DiscoveryLeaveEvent::kType;
			leave.size = sizeof (leave);
			leave.a = handle->hid;
			transport->post (leave);
		}
		registry.remove (handle->hid);
	}
	entries.remove (handle);
	delete handle;
}

void UdpDiscovery::rename (DiscoveryHandle handle, const char* hostName)
{
	if (handle == nullptr || !entries.contains (handle))
		return;
	DiscoveryBlock& block = handle->block;
	// The comparison covers just the part that fits the field, so a long name that was cut when
	// stored still counts as unchanged.
	if (hostName && std::strncmp (hostName, block.hostName, DiscoveryBlock::kTextSize - 1) != 0)
		copyText (block.hostName, DiscoveryBlock::kTextSize, hostName);
	// The counter moves even when the text stays the same, and receivers take any difference as a
	// change. It wraps below 255: after 254 comes (254 + 1) % 255 = 0.
	block.setCounter (uint8_t ((block.counter () + 1) % kCounterModulus));
	handle->changePending = true;
	if (!handle->isPrivate)
		registry.update (handle->hid, block.counter (), block.hostName);
	lastTick = 0;
}

void UdpDiscovery::announce (DiscoveryEntry* entry, const SocketAddress* to)
{
	if (transport == nullptr)
		return;
	DiscoveryAliveEvent alive {};
	alive.type = DiscoveryAliveEvent::kType;
	alive.size = sizeof (alive);
	alive.a = entry->hid;
	// The event's fields from flags onward must be laid out just like DiscoveryBlock, since the
	// whole block is copied over them; onUdpEvent reads them back the same way.
	std::memcpy (&alive.flags, &entry->block, sizeof (DiscoveryBlock));
	if (to)
		transport->sendTo (to, &alive);
	else
		transport->post (alive);
}

//************************************************************************************************
// Tick
//************************************************************************************************

bool UdpDiscovery::tick ()
{
	int64_t now = Clock::now ();
	if (now - lastTick < kTickPeriod)
		return false;
	lastTick = now;
	registry.scan (now, *this);

	// Timed-out entries are collected and removed after the loop, because removal would shift the
	// positions that i counts through.
	Core::Vector<DiscoveryEntry*> removed (5);
	for (int32_t i = 0; i < entries.count (); i++)
	{
		DiscoveryEntry* entry = entries[i];
		if (entry->own)
		{
			if (entry->registrationPending)
			{
				entry->registrationPending = false;
				if (observer)
					observer->onRegistrationReply (entry);
			}
			if (entry->changePending)
			{
				entry->changePending = false;
				if (observer)
					observer->onServiceChanged (entry, entry->block.hostName);
			}
			if (!entry->isPrivate && !entry->localOnly)
				announce (entry, nullptr);
			continue;
		}
		// Silence allowed before the first query: 2500 ms on this machine, 7500 ms elsewhere, and
		// three times that with kSlowQuery, so 22500 ms for a slow remote server.
		int64_t interval = (entry->sameMachine ? kLocalQueryInterval : kQueryInterval) *
		                   ((entry->block.flags & DiscoveryBlock::kSlowQuery) ? 3 : 1);
		if (now - entry->lastSeen < interval)
			continue;
		// Sending a query does not move lastSeen, so a silent server is queried again on each
		// further tick. With ticks 2500 ms apart, a remote one is queried at about 7500, 10000 and
		// 12500 ms of silence and removed at 15000; one on this machine is queried at 2500 and
		// removed at 5000.
		if (entry->queryCount < (entry->sameMachine ? kLocalQueryLimit : kQueryLimit))
		{
			ZQReportMessage (0, "ZQ Discovery sending query event to %s", entry->address);
			SocketAddress to;
			if (addressFromText (to, entry->address) && transport)
			{
				to.port = entry->udpPort;
				DiscoveryQueryEvent query {};
				query.type = DiscoveryQueryEvent::kType;
				query.size = sizeof (query);
				query.b = entry->hid;
				transport->sendTo (&to, &query);
			}
			// Counted even when no query could be sent, so an entry with an unreadable address
			// still times out.
			entry->queryCount++;
		}
		else
		{
			ZQReportMessage (0, "ZQ Discovery time out for server %s:%d!", entry->address, int (entry->tcpPort));
			removed.add (entry);
		}
	}
	for (DiscoveryEntry* entry : removed)
		removeEntry (entry);
	return true;
}

void UdpDiscovery::removeEntry (DiscoveryEntry* entry)
{
	if (observer)
		observer->onServiceRemoved (entry);
	entries.remove (entry);
	delete entry;
}

bool UdpDiscovery::makeRoomForRemote ()
{
	int32_t remote = 0;
	DiscoveryEntry* silent = nullptr;
	for (DiscoveryEntry* entry : entries)
	{
		if (entry->own)
			continue;
		remote++;
		if (silent == nullptr || entry->lastSeen < silent->lastSeen)
			silent = entry;
	}
	if (remote < kMaxRemoteEntries)
	{
		// Room below the limit rearms the message, so a long full spell is logged once and not for
		// each server turned away.
		fullNoted = false;
		return true;
	}
	// At 1024 remote servers the longest silent one goes if it was last heard 5000 ms ago or more;
	// at 4999 ms it stays and the newcomer is refused.
	if (silent && Clock::now () - silent->lastSeen >= kEvictableSilence)
	{
		removeEntry (silent);
		return true;
	}
	if (!fullNoted)
		ZQReportMessage (0, "ZQ Discovery list full (%d servers, all heard lately): new servers wait", int (remote));
	fullNoted = true;
	return false;
}

//************************************************************************************************
// Received events
//************************************************************************************************

DiscoveryEntry* UdpDiscovery::findRemote (const char* address, uint16_t senderTcpPort, uint32_t hid,
                                          int32_t locality) const
{
	for (DiscoveryEntry* entry : entries)
	{
		if (entry->own || entry->tcpPort != senderTcpPort || entry->hid != hid)
			continue;
		// For a server on this machine, port and hid are enough, because it can be heard through
		// more than one local address.
		if ((locality == kLocalityThisMachine && entry->sameMachine) ||
		    std::strncmp (entry->address, address, DiscoveryEntry::kAddressSize - 1) == 0)
			return entry;
	}
	return nullptr;
}

void UdpDiscovery::createRemote (const char* address, uint16_t senderTcpPort, uint16_t senderUdpPort, int32_t locality,
                                 uint32_t hid, const DiscoveryBlock& block)
{
	DiscoveryEntry* entry = new (std::nothrow) DiscoveryEntry;
	if (entry == nullptr)
		return;
	copyText (entry->address, DiscoveryEntry::kAddressSize, address);
	entry->tcpPort = senderTcpPort;
	entry->udpPort = senderUdpPort;
	entry->sameMachine = locality == kLocalityThisMachine;
	entry->hid = hid;
	entry->block = block;
	// Texts from the wire are cut inside their fields before anyone reads them.
	for (char* text : {entry->block.name, entry->block.cat, entry->block.pid, entry->block.hostName})
		text[DiscoveryBlock::kTextSize - 1] = 0;
	entry->lastSeen = Clock::now ();
	if (!entries.add (entry))
	{
		delete entry;
		return;
	}

	// Braced UID text is 38 characters plus the terminator. This buffer lives on the stack, so an
	// observer that needs cid after the callback has to copy it; the other texts point into the
	// entry.
	char cid[40] = {};
	if (entry->block.flags & int32_t (DiscoveryBlock::kHasUid))
	{
		UID uid;
		std::memcpy (&uid, entry->block.uid, sizeof (uid));
		if (!uid.isNull ())
			uid.toText (cid, sizeof (cid), UID::kBraced);
	}
	DiscoveryInfo info;
	info.name = entry->block.name;
	info.cat = entry->block.cat;
	info.cid = cid;
	info.pid = entry->block.pid;
	info.opt = uint32_t (entry->block.flags) & 0xFFFF;
	info.address = entry->address;
	info.hostName = entry->block.hostName;
	info.tcpPort = senderTcpPort;
	info.udpPort = senderUdpPort;
	info.hid = hid;
	if (observer)
		observer->onServiceResolved (entry, info, locality == kLocalityThisMachine);
}

int32_t UdpDiscovery::onUdpEvent (const char* address, uint16_t senderTcpPort, uint16_t senderUdpPort, int32_t locality,
                                  EventObject* event)
{
	// This node's own broadcasts can come back to it; without this test it would list its own
	// servers as remote.
	if (locality == kLocalityThisNode || event == nullptr || address == nullptr)
		return 0;
	const ZqEventRecord* record = event->record ();
	switch (record->type)
	{
	case DiscoveryQueryEvent::kType:
		for (DiscoveryEntry* entry : entries)
		{
			if (!entry->own || entry->isPrivate || entry->hid != record->b)
				continue;
			ZQReportMessage (0, "ZQ Discovery reply to query event to %s", address);
			SocketAddress to;
			if (addressFromText (to, address))
			{
				to.port = senderUdpPort;
				announce (entry, &to);
			}
			break;
		}
		return 0;

	case DiscoveryLeaveEvent::kType:
		if (DiscoveryEntry* entry = findRemote (address, senderTcpPort, record->a, locality))
		{
			ZQReportMessage (0, "Removing server via UDP discovery %s : tcp %d udp %d (leave event)", address,
			                 int (senderTcpPort), int (senderUdpPort));
			removeEntry (entry);
		}
		return 0;

	case DiscoveryAliveEvent::kType:
		// Unknown servers are added only while browsing. Otherwise the event falls through to
		// default and merely keeps a known entry alive.
		if (browsing)
		{
			const auto* alive = static_cast<const DiscoveryAliveEvent*> (record);
			DiscoveryBlock block;
			std::memcpy (static_cast<void*> (&block), &alive->flags, sizeof (block));
			DiscoveryEntry* entry = findRemote (address, senderTcpPort, record->a, locality);
			if (entry == nullptr)
			{
				if (!makeRoomForRemote ())
					return 0;
				ZQReportMessage (0, "Adding server via UDP discovery %s : tcp %d udp %d (alive event)", address,
				                 int (senderTcpPort), int (senderUdpPort));
				createRemote (address, senderTcpPort, senderUdpPort, locality, record->a, block);
				entry = findRemote (address, senderTcpPort, record->a, locality);
				if (entry == nullptr)
					return 0;
			}
			entry->lastSeen = Clock::now ();
			entry->queryCount = 0;
			// Any difference counts, not just a higher value, so the step from 254 to 0 is
			// noticed. Only the counter and host name are taken over; the other block fields stay
			// as first received.
			if (block.counter () != entry->block.counter ())
			{
				entry->block.setCounter (block.counter ());
				block.hostName[DiscoveryBlock::kTextSize - 1] = 0;
				if (std::strcmp (block.hostName, entry->block.hostName) != 0)
				{
					copyText (entry->block.hostName, DiscoveryBlock::kTextSize, block.hostName);
					ZQReportMessage (0, "Server name changed via UDP discovery %s : %s (alive event)", address,
					                 entry->block.hostName);
				}
				if (observer)
					observer->onServiceChanged (entry, entry->block.hostName);
			}
			return 0;
		}
		[[fallthrough]];

	default:
		// Any other event type also shows that the server lives, provided its a field matches the
		// hid of a known entry.
		if (DiscoveryEntry* entry = findRemote (address, senderTcpPort, record->a, locality))
		{
			entry->lastSeen = Clock::now ();
			entry->queryCount = 0;
		}
		return 0;
	}
}

} // namespace ZQ
