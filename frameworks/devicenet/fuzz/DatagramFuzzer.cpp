// libFuzzer target of the UDP datagram reader: every datagram is outside
// input. A decoded event goes on to the discovery as another machine's (or
// this machine's) datagram would, so announcements, queries and leave
// events from the wire are taken apart and kept as entries.

#include "discovery/Datagram.h"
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	static ZQ::LocalNetworkInfo network;
	static ZQ::LocalDiscoveryRegistry registry (&network, "zq-fuzz-datagram-unused");
	static ZQ::UdpDiscovery discovery (&registry, &network);
	discovery.startBrowsing ();

	uint16_t port = 0;
	EventObject* event = nullptr;
	ZQ::Datagram::ReadResult result =
		ZQ::Datagram::read (data, int32_t (size > INT32_MAX ? INT32_MAX : size), port, event);
	check ((result == ZQ::Datagram::kEvent) == (event != nullptr));
	if (event == nullptr)
		return 0;
	int32_t locality = size > 0 && (data[size - 1] & 1) ? ZQ::kLocalityThisMachine : ZQ::kLocalityRemote;
	discovery.onUdpEvent ("10.1.2.3", port, 4000, locality, event);
	event->release ();
	for (ZQ::DiscoveryEntry* entry : discovery.getEntries ())
		check (entry->block.hasTerminatedTexts () && std::memchr (entry->address, 0, sizeof (entry->address)));
	if (discovery.getEntries ().count () > 64)
		discovery.rescan (true);
	return 0;
}
