/*
 * Finds this machine's addresses and keeps them as a list with a primary address. Control normally
 * enters through tick, which counts calls and now and then forces refresh; refresh rebuilds the
 * list, compares it with the previous one and raises interfacesChanged on a difference.
 * bindAddresses and isLocalAddress work from that list, while isLocalHostName and getLocalHostText
 * query the interfaces anew at each call. Only tick clears interfacesChanged.
 */
#include "netinfo/LocalNetworkInfo.h"
#include "core/portable/AsciiCase.h"
#include "sockets/NetworkInterfaces.h"
#include "base/ZQReport.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace ZQ {

//************************************************************************************************
// LocalNetworkInfo::AddressList
//************************************************************************************************

bool LocalNetworkInfo::AddressList::differsFrom (const AddressList& other) const
{
	// The comparison goes by position, so the same addresses in another order count as a change.
	if (count != other.count)
		return true;
	for (int32_t i = 0; i < count; i++)
		if (!addresses[i].sameHost (other.addresses[i]))
			return true;
	return false;
}

void LocalNetworkInfo::AddressList::toText (char out[kListTextSize]) const
{
	out[0] = 0;
	size_t used = 0;
	for (int32_t i = 0; i < count; i++)
	{
		char address[kAddressTextSize] = {};
		addressToText (address, addresses[i]);
		if (used > 0 && used <= kListTextSize - 2)
			used += std::snprintf (out + used, kListTextSize - used, ";");
		if (used < kListTextSize - 1)
			std::snprintf (out + used, kListTextSize - used, "eth%d=%s", int (i), address);
		// Measured again because snprintf returns the length it wanted to write, which can exceed
		// what fitted. This keeps the remaining size from wrapping around.
		used = std::strlen (out);
	}
}

//************************************************************************************************
// LocalNetworkInfo
//************************************************************************************************

LocalNetworkInfo& LocalNetworkInfo::instance ()
{
	// Never destroyed: the network thread may still read it while the process ends.
	static LocalNetworkInfo* theInstance = new (std::nothrow) LocalNetworkInfo;
	return *theInstance;
}

const LocalNetworkInfo::AddressList& LocalNetworkInfo::refresh (bool force)
{
	// The settings perInterface and anyAddressOnly therefore take effect only at the next forced
	// refresh once a list has been read.
	if (!force && initialized)
		return list;
	initialized = true;
	AddressList old = list;

	SocketAddress primary; // the any-address
	AddressList fresh;
	if (!anyAddressOnly)
	{
		getFirstInterfaceAddress (primary);
		primary.port = 0;
		if (perInterface)
			fresh.count = getSubnetAddresses (fresh.addresses, kMaxAddresses);
	}
	// The list is never left empty: without subnet addresses it holds the primary one, which is
	// the any-address when anyAddressOnly is set.
	if (fresh.count == 0)
	{
		fresh.addresses[0] = primary;
		fresh.count = 1;
	}
	else
		primary = fresh.addresses[0];
	list = fresh;

	addressToText (primaryAddressText, primary);
	listValid = true;

	// The first read has no earlier list to compare with, so it does not count as a change.
	if (old.count > 0 && list.differsFrom (old))
	{
		interfacesChanged = true;
		char oldText[kListTextSize];
		char newText[kListTextSize];
		old.toText (oldText);
		list.toText (newText);
		ZQReportMessage (0, "IP address change detected from \"%s\" to \"%s\"\n", oldText, newText);
	}
	return list;
}

int32_t LocalNetworkInfo::bindAddresses (bool force, SocketAddress (&addresses)[kMaxAddresses])
{
	const AddressList& current = refresh (force);
	int32_t count = current.count;
	for (int32_t i = 0; i < count; i++)
		addresses[i] = current.addresses[i];
	// Two listed addresses give three entries, the last being loopback; a full list of ten leaves
	// no room for it.
	if (count < kMaxAddresses)
		addresses[count++] = SocketAddress::ipv4 (127, 0, 0, 1);
	return count;
}

bool LocalNetworkInfo::tick ()
{
	// Cleared before the early return, so that a change is visible for one pass only.
	interfacesChanged = false;
	if (listValid)
	{
		// With a period of 100, the counts 0 to 100 return early and the next call, which sees
		// 101, refreshes. An invalidated list skips the counting.
		int32_t counted = tickCount++;
		if (counted <= refreshPeriod)
			return false;
	}
	tickCount = 0;
	refresh (true);
	return true;
}

bool LocalNetworkInfo::isLocalAddress (const SocketAddress& address)
{
	static const uint8_t kIPv6Loopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
	if (address.family == kFamilyIPv4 && address.sameHost (SocketAddress::ipv4 (127, 0, 0, 1)))
		return true;
	if (address.family == kFamilyIPv6 && std::memcmp (address.address, kIPv6Loopback, 16) == 0)
		return true;
	// Without force the list is read only if that has not happened yet, so this check normally
	// costs no interface query.
	const AddressList& current = refresh (false);
	for (int32_t i = 0; i < current.count; i++)
		if (current.addresses[i].sameHost (address))
			return true;
	return false;
}

bool LocalNetworkInfo::isLocalHostName (const char* text)
{
	if (text == nullptr)
		return false;
	if (std::strcmp (text, "localhost") == 0 || std::strcmp (text, "127.0.0.1") == 0)
		return true;
	char address[kAddressTextSize];
	// With perInterface every interface address is compared, otherwise only the first. The
	// comparison is textual and resolves no host names; ignoring case matters for the hex digits
	// of IPv6 addresses.
	if (perInterface)
	{
		Core::Vector<SocketAddress> addresses;
		getInterfaceAddresses (addresses);
		if (addresses.isEmpty ())
			addresses.add (SocketAddress ()); // the any-address
		for (const SocketAddress& each : addresses)
			if (addressToText (address, each) && Core::equalsIgnoringAsciiCase (text, address))
				return true;
		return false;
	}
	SocketAddress first;
	getFirstInterfaceAddress (first);
	return addressToText (address, first) && Core::equalsIgnoringAsciiCase (text, address);
}

void LocalNetworkInfo::getLocalHostText (char* out)
{
	// Reads the first interface address directly, so neither anyAddressOnly nor the age of the
	// list affects the result.
	SocketAddress first;
	getFirstInterfaceAddress (first);
	if (!addressToText (out, first))
		std::snprintf (out, kAddressTextSize, "0.0.0.0");
}

} // namespace ZQ
