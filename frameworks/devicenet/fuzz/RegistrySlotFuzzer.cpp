// libFuzzer target of the machine-local registry reader: the shared table
// may hold anything another process wrote. The input fills the table; a
// scan turns what it accepts into alive and leave events for a discovery.
// Runs inside a private namespace (its /dev/shm is private too).

#include "discovery/LocalDiscoveryRegistry.h"
#include "discovery/UdpDiscovery.h"
#include "netinfo/LocalNetworkInfo.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void check (bool condition)
{
	if (!condition)
		std::abort ();
}

/** Odd process ids live: the input decides, no real process is needed. */
bool oddOwnersLive (int64_t pid)
{
	return (pid & 1) != 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	static ZQ::LocalNetworkInfo network;
	static ZQ::LocalDiscoveryRegistry table (&network, "zq-fuzz-registry");
	static ZQ::LocalDiscoveryRegistry unused (&network, "zq-fuzz-registry-unused");
	static ZQ::UdpDiscovery discovery (&unused, &network);
	static bool opened = false;
	if (!opened)
	{
		network.refresh (true);
		opened = table.open ();
		check (opened);
		table.setOwnerTest (oddOwnersLive);
		discovery.startBrowsing ();
	}

	// Slot by slot: a slot the input does not reach is free.
	for (int32_t i = 0; i < ZQ::LocalDiscoveryRegistry::kSlotCount; i++)
	{
		uint8_t* slot = reinterpret_cast<uint8_t*> (table.slotAt (i));
		size_t offset = size_t (i) * ZQ::LocalDiscoveryRegistry::kSlotSize;
		size_t count = offset < size ? size - offset : 0;
		if (count > size_t (ZQ::LocalDiscoveryRegistry::kSlotSize))
			count = ZQ::LocalDiscoveryRegistry::kSlotSize;
		std::memset (slot, 0, ZQ::LocalDiscoveryRegistry::kSlotSize);
		if (count)
			std::memcpy (slot, data + offset, count);

		ZQ::RegistrySlot copy;
		ZQ::SlotState state = ZQ::readSlot (slot, copy, oddOwnersLive);
		if (state == ZQ::kSlotValid)
			check (copy.inUse == 1 && copy.block.hasTerminatedTexts () && (copy.ownerPid & 1));
	}
	int64_t now = size >= 16 ? int64_t (data[8]) << 8 : 0;
	table.scan (now, discovery);
	for (ZQ::DiscoveryEntry* entry : discovery.getEntries ())
		check (entry->block.hasTerminatedTexts ());
	if (discovery.getEntries ().count () > 64)
		discovery.rescan (true);
	return 0;
}
