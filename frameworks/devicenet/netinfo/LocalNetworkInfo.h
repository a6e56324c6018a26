#pragma once
// This machine's network addresses as the framework uses them: the list that
// the TCP and UDP sockets bind to, the primary address, the ports actually
// bound and whether the addresses changed. The network thread calls tick ()
// once per pass; it re-reads the addresses every (refreshPeriod + 2)-th call
// and raises interfacesChanged for that one pass when they differ, so the
// listener and the UDP transport rebuild their sockets in the same pass.

#include "sockets/SocketAddress.h"
#include "sockets/ZQHeapObject.h"

#include <cstdint>

namespace ZQ {

class LocalNetworkInfo: public ZQHeapObject
{
public:
	static constexpr int32_t kMaxAddresses = 10;
	static constexpr int32_t kInitialRefreshPeriod = 100;
	static constexpr int32_t kListTextSize = 256;

	struct AddressList
	{
		SocketAddress addresses[kMaxAddresses];
		int32_t count = 0;

		bool differsFrom (const AddressList& other) const;
		/** "eth0=A;eth1=B…", cut to 255 characters. */
		void toText (char out[kListTextSize]) const;
	};

	/** The process-wide object, made on first use and never destroyed. */
	static LocalNetworkInfo& instance ();

	LocalNetworkInfo () = default;
	LocalNetworkInfo (const LocalNetworkInfo&) = delete;
	LocalNetworkInfo& operator= (const LocalNetworkInfo&) = delete;

	/** Re-reads the addresses; without force only the first time. */
	const AddressList& refresh (bool force);
	/** The places a per-interface socket binds: the addresses of refresh (force),
	    then loopback when there is room for it. Returns their count. */
	int32_t bindAddresses (bool force, SocketAddress (&addresses)[kMaxAddresses]);
	/** Clears interfacesChanged and refreshes when the period has run out or the list was invalidated; true when it refreshed. */
	bool tick ();
	/** The next tick refreshes at once. */
	void invalidate () { listValid = false; }

	/** The loopback address or one of the listed addresses. */
	bool isLocalAddress (const SocketAddress& address);
	/** The text names this machine: localhost, 127.0.0.1 or an interface address. */
	bool isLocalHostName (const char* text);
	/** Text of the current primary address into 256 bytes; 0.0.0.0 when there is none. */
	void getLocalHostText (char* out);

	bool hasInterfacesChanged () const { return interfacesChanged; }
	const char* getPrimaryAddressText () const { return primaryAddressText; }
	const AddressList& getAddressList () const { return list; }

	bool isPerInterface () const { return perInterface; }
	void setPerInterface (bool state) { perInterface = state; }
	bool isAnyAddressOnly () const { return anyAddressOnly; }
	void setAnyAddressOnly (bool state) { anyAddressOnly = state; }
	uint16_t getConfiguredTcpPort () const { return configuredTcpPort; }
	void setConfiguredTcpPort (uint16_t port) { configuredTcpPort = port; }
	uint16_t getConfiguredUdpPort () const { return configuredUdpPort; }
	void setConfiguredUdpPort (uint16_t port) { configuredUdpPort = port; }
	int32_t getRefreshPeriod () const { return refreshPeriod; }
	void setRefreshPeriod (int32_t period) { refreshPeriod = period; }
	uint16_t getTcpPort () const { return tcpPort; }
	void setTcpPort (uint16_t port) { tcpPort = port; }
	uint16_t getUdpPort () const { return udpPort; }
	void setUdpPort (uint16_t port) { udpPort = port; }

private:
	char hostNameSuffix[32] = {};
	bool perInterface = false;
	bool anyAddressOnly = false;
	uint16_t configuredTcpPort = 0;
	uint16_t configuredUdpPort = 0;
	int32_t refreshPeriod = kInitialRefreshPeriod;
	uint16_t tcpPort = 0;
	uint16_t udpPort = 0;
	char primaryAddressText[kAddressTextSize] = {};
	bool interfacesChanged = false;
	AddressList list;
	bool listValid = false;
	bool initialized = false;
	int32_t tickCount = 0;
};

} // namespace ZQ
