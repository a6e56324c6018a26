#include "discovery/LocalDiscoveryRegistry.h"

#include "base/Clock.h"
#include "base/ZQReport.h"
#include "events/EventFactory.h"
#include "netinfo/LocalNetworkInfo.h"
#include "sockets/Socket.h"
#include "devicenet/ZqEvents.h"

#include <cstring>

namespace ZQ {

static_assert (LocalDiscoveryRegistry::kSlotCount * LocalDiscoveryRegistry::kSlotSize <=
                   LocalDiscoveryRegistry::kTableSize,
               "the slots fit the table");
static_assert (sizeof (DiscoveryAliveEvent) == sizeof (ZqEventRecord) + sizeof (DiscoveryBlock),
               "an alive event carries the registry block as its body");

namespace {

/** The stamp lies at most age milliseconds before now. A stamp from the
    shared table may be anything: one in the future counts as not recent,
    and no subtraction can overflow. */
bool isRecent (int64_t stamp, int64_t now, int64_t age)
{
	return stamp <= now && stamp >= now - age;
}

} // namespace

LocalDiscoveryRegistry& LocalDiscoveryRegistry::instance ()
{
	static LocalDiscoveryRegistry registry;
	return registry;
}

LocalDiscoveryRegistry::LocalDiscoveryRegistry (LocalNetworkInfo* networkInfo, const char* tableName)
: network (networkInfo ? *networkInfo : LocalNetworkInfo::instance ()),
  ownerAlive (isProcessAlive)
{
	copyText (name, sizeof (name), tableName ? tableName : kName);
}

bool LocalDiscoveryRegistry::open ()
{
	ownPid = uint64_t (processId ());
	if (isOpen ())
		return true;
	// Readable and writable by the owner only: no other user can plant or
	// change a slot. A table that another user made first, or may write, is
	// not used at all: discovery then runs on UDP alone.
	if (!region.open (name, kTableSize, true) && !region.wasRefused ())
		region.create (name, kTableSize, false);
	if (region.wasRefused ())
		ZQReportMessage (0, "Local discovery registry \"%s\" is not private to this user: not used", name);
	return isOpen ();
}

void LocalDiscoveryRegistry::close ()
{
	region.close ();
	announcedCount = 0;
}

RegistrySlot* LocalDiscoveryRegistry::slotAt (int32_t index) const
{
	if (!isOpen () || index < 0 || index >= kSlotCount)
		return nullptr;
	return reinterpret_cast<RegistrySlot*> (static_cast<uint8_t*> (region.base ()) + index * kSlotSize);
}

RegistrySlot* LocalDiscoveryRegistry::ownSlot (uint32_t hid) const
{
	for (int32_t i = 0; i < kSlotCount && isOpen (); i++)
	{
		RegistrySlot* slot = slotAt (i);
		if (__atomic_load_n (&slot->inUse, __ATOMIC_ACQUIRE) != 0 && slot->ownerPid == ownPid && slot->hid == hid)
			return slot;
	}
	return nullptr;
}

void LocalDiscoveryRegistry::add (uint32_t hid, uint16_t tcpPort, uint16_t udpPort, const DiscoveryBlock& block)
{
	if (!isOpen ())
		return;
	int64_t now = Clock::now ();
	RegistrySlot* claimed = nullptr;
	for (int32_t i = 0; i < kSlotCount && claimed == nullptr; i++)
	{
		uint32_t expected = 0;
		RegistrySlot* slot = slotAt (i);
		if (__atomic_compare_exchange_n (&slot->inUse, &expected, 1u, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
			claimed = slot;
	}
	// No free slot: take over one that its owner has not refreshed for long.
	// The take-over compares the observed time stamp, so two processes never
	// take the same slot.
	for (int32_t i = 0; i < kSlotCount && claimed == nullptr; i++)
	{
		RegistrySlot* slot = slotAt (i);
		int64_t stamp = __atomic_load_n (&slot->timestamp, __ATOMIC_ACQUIRE);
		if (isRecent (stamp, now, kReuseAge - 1))
			continue;
		if (__atomic_compare_exchange_n (&slot->timestamp, &stamp, now, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
		{
			__atomic_store_n (&slot->inUse, 1u, __ATOMIC_SEQ_CST);
			claimed = slot;
		}
	}
	if (claimed == nullptr)
		return;
	__atomic_store_n (&claimed->timestamp, now, __ATOMIC_SEQ_CST);
	claimed->hid = hid;
	claimed->ownerPid = ownPid;
	claimed->tcpPort = tcpPort;
	claimed->udpPort = udpPort;
	std::memcpy (static_cast<void*> (&claimed->block), &block, sizeof (DiscoveryBlock));
	// The stamp once more, as a release store, publishes what was written above
	// (a plain fence here is one that the thread sanitizer cannot follow).
	__atomic_store_n (&claimed->timestamp, now, __ATOMIC_RELEASE);
}

void LocalDiscoveryRegistry::remove (uint32_t hid)
{
	if (RegistrySlot* slot = ownSlot (hid))
		__atomic_store_n (&slot->inUse, 0u, __ATOMIC_SEQ_CST);
}

void LocalDiscoveryRegistry::update (uint32_t hid, uint8_t counter, const char* hostName)
{
	RegistrySlot* slot = ownSlot (hid);
	if (slot == nullptr)
		return;
	DiscoveryBlock& block = slot->block;
	block.setCounter (counter);
	copyText (block.hostName, DiscoveryBlock::kTextSize, hostName);
}

void LocalDiscoveryRegistry::report (IUdpHandler& handler, const ZqEventRecord& record, const Key& key)
{
	EventObject* event = EventFactory::instance ().clone (record);
	if (event == nullptr)
		return;
	if (handler.onUdpEvent (network.getPrimaryAddressText (), key.tcpPort, key.udpPort, kLocalityThisMachine, event) !=
	    1)
		event->release ();
}

void LocalDiscoveryRegistry::scan (int64_t now, IUdpHandler& handler)
{
	if (!isOpen () || network.getPrimaryAddressText ()[0] == 0)
		return;
	Key alive[kSlotCount];
	int32_t aliveCount = 0;
	Key stale[kSlotCount];
	int32_t staleCount = 0;

	for (int32_t i = 0; i < kSlotCount; i++)
	{
		RegistrySlot* shared = slotAt (i);
		RegistrySlot slot;
		SlotState state = readSlot (shared, slot, ownerAlive);
		if (state == kSlotFree || state == kSlotGarbage)
			continue;
		Key key;
		key.hid = slot.hid;
		key.ownerPid = slot.ownerPid;
		key.tcpPort = slot.tcpPort;
		key.udpPort = slot.udpPort;
		if (slot.ownerPid == ownPid)
		{
			__atomic_store_n (&shared->timestamp, now, __ATOMIC_RELEASE);
			continue;
		}
		// A malformed slot, or one whose process has gone, counts as stale: it
		// is not announced, and a server it announced before times out.
		if (state == kSlotInvalid || !isRecent (slot.timestamp, now, kStaleAge))
		{
			if (staleCount < kSlotCount)
				stale[staleCount++] = key;
			continue;
		}
		if (aliveCount < kSlotCount)
			alive[aliveCount++] = key;
		DiscoveryAliveEvent record {};
		record.type = DiscoveryAliveEvent::kType;
		record.size = sizeof (record);
		record.a = slot.hid;
		std::memcpy (&record.flags, &slot.block, sizeof (DiscoveryBlock));
		report (handler, record, key);
	}

	auto listed = [] (const Key* keys, int32_t count, const Key& key) {
		for (int32_t i = 0; i < count; i++)
			if (keys[i] == key)
				return true;
		return false;
	};
	for (int32_t i = 0; i < announcedCount; i++)
	{
		const Key& key = announced[i];
		if (listed (alive, aliveCount, key) || listed (stale, staleCount, key))
			continue;
		DiscoveryLeaveEvent record {};
		record.type = DiscoveryLeaveEvent::kType;
		record.size = sizeof (record);
		record.a = key.hid;
		report (handler, record, key);
	}
	for (int32_t i = 0; i < aliveCount; i++)
		announced[i] = alive[i];
	announcedCount = aliveCount;
}

} // namespace ZQ
