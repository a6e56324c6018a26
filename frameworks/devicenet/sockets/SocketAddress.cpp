/*
 * Converts between the library's own address record and the platform's IPv4 and IPv6 structures,
 * and resolves and prints addresses on top of that. The two platform conversions are the core:
 * resolveHost ends in one and lookupHostName begins with the other. Functions that fill a record
 * check its size field first, so the caller must pass an initialised one. The port is swapped
 * between host and network order at this border, while address bytes are copied as they are.
 */
#include "sockets/SocketAddress.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstring>

namespace ZQ {

namespace {

int32_t addressBytes (uint32_t family)
{
	return family == kFamilyIPv4 ? 4 : 16;
}

// Copies a text into a buffer of the given size, cut and always terminated.
void copyText (char* out, const char* text, int32_t size)
{
	int32_t n = 0;
	while (n < size - 1 && text[n] != 0)
	{
		out[n] = text[n];
		n++;
	}
	out[n] = 0;
}

} // namespace

int32_t toPlatformFamily (uint32_t family)
{
	// The platform functions reject -1, so an unknown family fails there rather than being taken
	// for IPv4.
	return family == kFamilyIPv4 ? AF_INET : family == kFamilyIPv6 ? AF_INET6 : -1;
}

bool SocketAddress::isValid () const
{
	return size == sizeof (SocketAddress) && (family == kFamilyIPv4 || family == kFamilyIPv6);
}

bool SocketAddress::isAnyAddress () const
{
	// All 16 bytes count, for IPv4 too, so an IPv4 record must keep its last twelve at zero. The
	// functions here that fill a record do so.
	for (uint8_t byte : address)
		if (byte != 0)
			return false;
	return true;
}

bool SocketAddress::sameHost (const SocketAddress& other) const
{
	// Only the bytes in use are compared: 4 for IPv4, 16 for IPv6. The scope id is ignored, like
	// the port.
	return family == other.family && std::memcmp (address, other.address, addressBytes (family)) == 0;
}

SocketAddress SocketAddress::ipv4 (uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint16_t port)
{
	SocketAddress result;
	result.port = port;
	result.address[0] = a;
	result.address[1] = b;
	result.address[2] = c;
	result.address[3] = d;
	return result;
}

bool fromPlatformAddress (SocketAddress& address, const sockaddr* platformAddress, int32_t length)
{
	if (address.size != sizeof (SocketAddress) || platformAddress == nullptr)
		return false;
	if (platformAddress->sa_family == AF_INET && length >= int32_t (sizeof (sockaddr_in)))
	{
		sockaddr_in in;
		// Copying into a local structure avoids reading the caller's memory through a pointer that
		// may not be aligned for it.
		std::memcpy (&in, platformAddress, sizeof (in));
		address.family = kFamilyIPv4;
		address.port = ntohs (in.sin_port);
		address.reserved = 0;
		std::memset (address.address, 0, sizeof (address.address));
		std::memcpy (address.address, &in.sin_addr, 4);
		address.flowInfo = 0;
		address.scopeId = 0;
		return true;
	}
	if (platformAddress->sa_family == AF_INET6 && length >= int32_t (sizeof (sockaddr_in6)))
	{
		sockaddr_in6 in6;
		std::memcpy (&in6, platformAddress, sizeof (in6));
		address.family = kFamilyIPv6;
		address.port = ntohs (in6.sin6_port);
		address.reserved = 0;
		std::memcpy (address.address, &in6.sin6_addr, 16);
		// Flow info passes through unswapped here and in toPlatformAddress, so a round trip
		// preserves it. Unlike the port, it is not in host order.
		address.flowInfo = in6.sin6_flowinfo;
		address.scopeId = in6.sin6_scope_id;
		return true;
	}
	return false;
}

bool toPlatformAddress (sockaddr* platformAddress, int32_t& length, const SocketAddress& address)
{
	if (!address.isValid () || platformAddress == nullptr)
		return false;
	if (address.family == kFamilyIPv4)
	{
		// Too little room fails before anything is written, and length keeps the caller's value.
		if (length < int32_t (sizeof (sockaddr_in)))
			return false;
		sockaddr_in in {};
		in.sin_family = AF_INET;
		in.sin_port = htons (address.port);
		std::memcpy (&in.sin_addr, address.address, 4);
		std::memcpy (platformAddress, &in, sizeof (in));
		length = sizeof (in);
		return true;
	}
	if (length < int32_t (sizeof (sockaddr_in6)))
		return false;
	sockaddr_in6 in6 {};
	in6.sin6_family = AF_INET6;
	in6.sin6_port = htons (address.port);
	in6.sin6_flowinfo = address.flowInfo;
	std::memcpy (&in6.sin6_addr, address.address, 16);
	in6.sin6_scope_id = address.scopeId;
	std::memcpy (platformAddress, &in6, sizeof (in6));
	length = sizeof (in6);
	return true;
}

bool resolveHost (SocketAddress& address, const char* host)
{
	// Only the size is checked, because the family is an output here: the chosen result replaces
	// it.
	if (address.size != sizeof (SocketAddress) || host == nullptr)
		return false;
	addrinfo* list = nullptr;
	// Without a service name the results carry port 0. The call may block while it waits for a
	// name server.
	if (getaddrinfo (host, nullptr, nullptr, &list) != 0)
		return false;

	const addrinfo* chosen = nullptr;
	for (const addrinfo* entry = list; entry; entry = entry->ai_next)
		if (entry->ai_family == AF_INET && entry->ai_addr && entry->ai_addrlen >= sizeof (sockaddr_in))
		{
			chosen = entry;
			break;
		}
	if (chosen == nullptr)
		for (const addrinfo* entry = list; entry; entry = entry->ai_next)
			if (entry->ai_family == AF_INET6 && entry->ai_addr && entry->ai_addrlen >= sizeof (sockaddr_in6))
			{
				chosen = entry;
				break;
			}

	// The address is copied out before the list that holds it is freed. When nothing was chosen
	// the record stays unchanged, and the list is still freed.
	bool result = chosen && fromPlatformAddress (address, chosen->ai_addr, int32_t (chosen->ai_addrlen));
	freeaddrinfo (list);
	return result;
}

bool lookupHostName (const SocketAddress& address, char* out)
{
	sockaddr_storage storage;
	int32_t length = sizeof (storage);
	if (out == nullptr || !toPlatformAddress (reinterpret_cast<sockaddr*> (&storage), length, address))
		return false;
	// With flags 0, an address that has no name yields its numeric text, so true does not prove
	// that a name was found.
	return getnameinfo (reinterpret_cast<sockaddr*> (&storage), socklen_t (length), out, kHostNameSize, nullptr, 0,
	                    0) == 0;
}

bool addressToText (char* out, const SocketAddress& address)
{
	if (out == nullptr || !address.isValid ())
		return false;
	return inet_ntop (toPlatformFamily (address.family), address.address, out, kAddressTextSize) != nullptr;
}

bool addressFromText (SocketAddress& address, const char* text)
{
	if (text == nullptr || !address.isValid ())
		return false;
	uint8_t bytes[16] = {};
	// The family must match the text: an IPv4 record refuses "::1". Host names are refused too and
	// need resolveHost.
	if (inet_pton (toPlatformFamily (address.family), text, bytes) != 1)
		return false;
	// All 16 bytes are copied, so an IPv4 text also clears the twelve unused ones. Parsing into a
	// local array first leaves the record intact on bad text.
	std::memcpy (address.address, bytes, sizeof (bytes));
	return true;
}

bool getHostName (char* out)
{
	if (out == nullptr)
		return false;
	// gethostname may leave a cut name unterminated; the extra zero byte, which it is never given,
	// ends the text.
	char name[kHostNameSize + 1] = {};
	if (gethostname (name, kHostNameSize) != 0)
		return false;
	copyText (out, name, kHostNameSize);
	return true;
}

} // namespace ZQ
