#pragma once
// The address record of zqnet and the free functions that convert, resolve
// and print it. Connections, the listener, the UDP transport and the local
// network information all keep addresses in this one form, so that none of
// them needs to know the platform's socket address structures.

#include <cstdint>

struct sockaddr;

namespace ZQ {

/** Address families by meaning; the platform's values are mapped inside this layer. */
enum : uint32_t
{
	kFamilyIPv4 = 4,
	kFamilyIPv6 = 6
};

/** The platform's value of a family, or -1 for none of the two. */
int32_t toPlatformFamily (uint32_t family);

/** Sizes of the texts that the address functions fill. */
enum : int32_t
{
	kAddressTextSize = 256,
	kHostNameSize = 256
};

struct SocketAddress
{
	uint32_t size = sizeof (SocketAddress); ///< checked by every operation that takes the record
	uint32_t family = kFamilyIPv4;
	uint16_t port = 0; ///< host byte order
	uint16_t reserved = 0;
	uint8_t address[16] = {}; ///< network byte order; IPv4 uses the first four bytes
	uint32_t flowInfo = 0;
	uint32_t scopeId = 0;

	/** The record's size field and family are ones the operations accept. */
	bool isValid () const;
	/** Zero address bytes: the any-address of either family. */
	bool isAnyAddress () const;
	/** The same family and the same address bytes (4 for IPv4, 16 else); ports are not compared. */
	bool sameHost (const SocketAddress& other) const;

	/** An IPv4 address from its four bytes in reading order, e.g. (127, 0, 0, 1). */
	static SocketAddress ipv4 (uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint16_t port = 0);
};

static_assert (sizeof (SocketAddress) == 36, "SocketAddress is a 36-byte record");

/** Resolves a host name or numeric text. The first IPv4 result wins; an
    IPv6 one is taken only when there is no IPv4 result. The port becomes 0,
    so a caller that holds a port restores it afterwards. */
bool resolveHost (SocketAddress& address, const char* host);

/** The host name of an address (reverse lookup) into 256 bytes. */
bool lookupHostName (const SocketAddress& address, char* out);

/** The numeric text of an address, without port, into 256 bytes. */
bool addressToText (char* out, const SocketAddress& address);

/** Reads numeric text in the family that the record already has; the port stays. */
bool addressFromText (SocketAddress& address, const char* text);

/** From a platform socket address of the given length (at least that of its family's structure). */
bool fromPlatformAddress (SocketAddress& address, const struct sockaddr* platformAddress, int32_t length);

/** Into a platform socket address; length gives the room on entry and the size used on return. */
bool toPlatformAddress (struct sockaddr* platformAddress, int32_t& length, const SocketAddress& address);

/** This machine's host name into 256 bytes. */
bool getHostName (char* out);

} // namespace ZQ
