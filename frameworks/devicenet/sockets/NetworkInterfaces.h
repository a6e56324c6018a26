#pragma once
// The machine's interface list as zqnet uses it. An entry qualifies when its
// address is IPv4 and the interface is running and not the loopback; whether
// it is up is not consulted. Every call reads a fresh list and frees it.

#include "sockets/SocketAddress.h"

#include "core/portable/Vector.h"

#include <cstdint>

struct ifaddrs;

namespace ZQ {

/** Sizes of the interface texts. */
enum : int32_t
{
	kInterfaceNameSize = 32,
	kHardwareAddressTextSize = 32
};

/** The first qualifying address, port 0. */
bool getFirstInterfaceAddress (SocketAddress& address);

/** Appends every qualifying address, port 0, in list order; an entry that cannot be stored is skipped. */
void getInterfaceAddresses (Core::Vector<SocketAddress>& addresses);
/** Fills up to maxCount qualifying addresses; answers the count. */
int32_t getInterfaceAddresses (SocketAddress addresses[], int32_t maxCount);

/** One qualifying address per subnet (entries with an IPv4 netmask), in list order, at most maxCount. */
int32_t getSubnetAddresses (SocketAddress addresses[], int32_t maxCount);

/** All three of one family and a XOR b masked to zero. */
bool isSameSubnet (const SocketAddress& a, const SocketAddress& b, const SocketAddress& mask);

/** The name of the qualifying interface that holds the given IPv4 address, at most 31 characters. */
bool getInterfaceName (char* out, const SocketAddress& ipv4);

/** The six bytes of the first hardware address; all zero and false when there is none. */
bool getHardwareAddress (uint8_t out[6]);

/** Appends the first hardware address as "XX:XX:XX:XX:XX:XX" to a 32-byte text; false when there is none. */
bool formatHardwareAddress (char* text);
/** Appends six given bytes in the same form. */
void formatHardwareAddress (char* text, const uint8_t bytes[6]);

/** Walks one interface list from begin to end. */
class InterfaceIterator
{
public:
	InterfaceIterator () = default;
	~InterfaceIterator () { end (); }

	InterfaceIterator (const InterfaceIterator&) = delete;
	InterfaceIterator& operator= (const InterfaceIterator&) = delete;

	bool begin ();
	/** The current entry, then advances; null at the end. */
	const ifaddrs* next ();
	/** The next qualifying entry, its address stored in address; null at the end. */
	const ifaddrs* nextQualified (SocketAddress& address);
	void end ();

	static bool qualifies (const ifaddrs* entry);
	static bool getAddress (SocketAddress& address, const ifaddrs* entry);
	static bool getNetmask (SocketAddress& mask, const ifaddrs* entry);

private:
	ifaddrs* list = nullptr;
	ifaddrs* current = nullptr;
};

} // namespace ZQ
