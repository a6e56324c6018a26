/*
 * Reads the system's interface list and picks IPv4 addresses, interface names and a hardware
 * address from it. InterfaceIterator owns one list between begin and end, and its destructor frees
 * it, so the functions below can return from anywhere. Those concerned with IPv4 step through
 * nextQualified, which filters the entries, while the hardware address search uses the unfiltered
 * next because link-layer entries are not IPv4.
 */
#include "sockets/NetworkInterfaces.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstdio>
#include <cstring>

namespace ZQ {

namespace {

// The result is built aside, so address keeps its old value when the entry has no IPv4 address.
bool getIPv4 (SocketAddress& address, const sockaddr* platformAddress)
{
	if (platformAddress == nullptr || platformAddress->sa_family != AF_INET)
		return false;
	SocketAddress result;
	if (!fromPlatformAddress (result, platformAddress, sizeof (sockaddr_in)))
		return false;
	result.port = 0;
	address = result;
	return true;
}

} // namespace

//************************************************************************************************
// InterfaceIterator
//************************************************************************************************

bool InterfaceIterator::begin ()
{
	// Frees a list left from an earlier begin before its pointer is overwritten.
	end ();
	if (getifaddrs (&list) != 0)
	{
		list = nullptr;
		return false;
	}
	current = list;
	return true;
}

const ifaddrs* InterfaceIterator::next ()
{
	const ifaddrs* entry = current;
	if (current)
		current = current->ifa_next;
	return entry;
}

// The returned entry belongs to the list and is valid only until end or the next begin.
const ifaddrs* InterfaceIterator::nextQualified (SocketAddress& address)
{
	while (const ifaddrs* entry = next ())
		if (qualifies (entry) && getAddress (address, entry))
			return entry;
	return nullptr;
}

void InterfaceIterator::end ()
{
	if (list)
		freeifaddrs (list);
	list = current = nullptr;
}

bool InterfaceIterator::qualifies (const ifaddrs* entry)
{
	// The system may list an interface without an address, so the pointer is tested before its
	// family is read.
	return entry && entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET && (entry->ifa_flags & IFF_RUNNING) &&
	       !(entry->ifa_flags & IFF_LOOPBACK);
}

bool InterfaceIterator::getAddress (SocketAddress& address, const ifaddrs* entry)
{
	return entry && getIPv4 (address, entry->ifa_addr);
}

bool InterfaceIterator::getNetmask (SocketAddress& mask, const ifaddrs* entry)
{
	return entry && getIPv4 (mask, entry->ifa_netmask);
}

//************************************************************************************************

bool getFirstInterfaceAddress (SocketAddress& address)
{
	InterfaceIterator iterator;
	return iterator.begin () && iterator.nextQualified (address) != nullptr;
}

void getInterfaceAddresses (Core::Vector<SocketAddress>& addresses)
{
	InterfaceIterator iterator;
	if (!iterator.begin ())
		return;
	SocketAddress address;
	while (iterator.nextQualified (address))
		addresses.add (address);
}

int32_t getInterfaceAddresses (SocketAddress addresses[], int32_t maxCount)
{
	InterfaceIterator iterator;
	if (!iterator.begin ())
		return 0;
	int32_t count = 0;
	// Each address is written straight into the next free slot, and the count grows only when one
	// was found.
	while (count < maxCount && iterator.nextQualified (addresses[count]))
		count++;
	return count;
}

int32_t getSubnetAddresses (SocketAddress addresses[], int32_t maxCount)
{
	InterfaceIterator iterator;
	if (!iterator.begin ())
		return 0;
	int32_t count = 0;
	SocketAddress address, mask;
	while (count < maxCount)
	{
		const ifaddrs* entry = iterator.nextQualified (address);
		if (entry == nullptr)
			break;
		// Without a netmask the entry cannot be compared with the addresses already kept, so it is
		// passed over.
		if (!InterfaceIterator::getNetmask (mask, entry))
			continue;
		bool known = false;
		for (int32_t i = 0; i < count && !known; i++)
			known = isSameSubnet (addresses[i], address, mask);
		if (!known)
			addresses[count++] = address;
	}
	return count;
}

bool isSameSubnet (const SocketAddress& a, const SocketAddress& b, const SocketAddress& mask)
{
	if (a.family != b.family || a.family != mask.family)
		return false;
	int32_t bytes = a.family == kFamilyIPv4 ? 4 : 16;
	for (int32_t i = 0; i < bytes; i++)
		if (((a.address[i] ^ b.address[i]) & mask.address[i]) != 0)
			return false;
	return true;
}

bool getInterfaceName (char* out, const SocketAddress& ipv4)
{
	InterfaceIterator iterator;
	if (out == nullptr || !iterator.begin ())
		return false;
	SocketAddress address;
	while (const ifaddrs* entry = iterator.nextQualified (address))
		if (address.sameHost (ipv4) && entry->ifa_name)
		{
			std::snprintf (out, kInterfaceNameSize, "%s", entry->ifa_name);
			return true;
		}
	return false;
}

bool getHardwareAddress (uint8_t out[6])
{
	// Zeroed before anything can fail, so a false answer comes with six zero bytes.
	std::memset (out, 0, 6);
	InterfaceIterator iterator;
	if (!iterator.begin ())
		return false;
	// Link-layer entries come as packet addresses here. The loopback carries
	// a hardware address of six zero bytes, which names no hardware: skipped.
	while (const ifaddrs* entry = iterator.next ())
	{
		if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET || (entry->ifa_flags & IFF_LOOPBACK))
			continue;
		sockaddr_ll link;
		std::memcpy (&link, entry->ifa_addr, sizeof (link));
		// Six bytes are copied below, so a link with a shorter address is passed over.
		if (link.sll_halen < 6)
			continue;
		static const uint8_t kZero[6] = {};
		if (std::memcmp (link.sll_addr, kZero, 6) == 0)
			continue;
		std::memcpy (out, link.sll_addr, 6);
		return true;
	}
	return false;
}

void formatHardwareAddress (char* text, const uint8_t bytes[6])
{
	// The text must be terminated on entry, as writing starts at its end. The address takes 17
	// characters, so it fits whole after at most 14; after more it is cut, and from 31 on nothing
	// is added.
	size_t used = std::strlen (text);
	if (used >= size_t (kHardwareAddressTextSize - 1))
		return;
	std::snprintf (text + used, kHardwareAddressTextSize - used, "%02X:%02X:%02X:%02X:%02X:%02X", bytes[0], bytes[1],
	               bytes[2], bytes[3], bytes[4], bytes[5]);
}

bool formatHardwareAddress (char* text)
{
	uint8_t bytes[6];
	// When no address is found, the text is left as it was.
	if (!getHardwareAddress (bytes))
		return false;
	formatHardwareAddress (text, bytes);
	return true;
}

} // namespace ZQ
