#pragma once
// The discovery service of the network manager: one list of the node's own
// servers and the remote servers it has heard of. It announces its own
// servers by broadcast at every tick, answers queries, queries silent
// servers and times them out, merges the servers of the machine-local
// registry, and tells every change to its observer.
//
// Everything runs on the network thread or under the network manager's
// mutex.

#include "discovery/DiscoveryEntry.h"
#include "discovery/IDiscoveryService.h"
#include "discovery/IUdpHandler.h"

#include "core/portable/Vector.h"

#include <cstdint>

namespace ZQ {

class LocalNetworkInfo;
struct SocketAddress;

class LocalDiscoveryRegistry;
class UdpTransport;

class UdpDiscovery: public IDiscoveryService,
					public IUdpHandler
{
public:
	static constexpr int64_t kTickPeriod = 2500;
	static constexpr int64_t kQueryInterval = 7500;
	static constexpr int64_t kLocalQueryInterval = 2500;
	static constexpr int32_t kQueryLimit = 3;
	static constexpr int32_t kLocalQueryLimit = 1;
	static constexpr int32_t kCounterModulus = 255;
	/** Remote servers kept at most; a new one beyond it pushes out the one
	    silent for longest, so that a flood of made-up senders cannot grow
	    the list without end. A server that announced itself within
	    kEvictableSilence is never pushed out: while the list is full of
	    such servers, a new one is not added (it is found once one falls
	    silent), so that a flood cannot push out the servers in use. */
	static constexpr int32_t kMaxRemoteEntries = 1024;
	/** Two announcement periods: a server silent this long has missed one. */
	static constexpr int64_t kEvictableSilence = 2 * kTickPeriod;

	/** The process's discovery, made on first use. */
	static UdpDiscovery& instance ();

	/** Uses the given registry and network information, the process's by default. */
	explicit UdpDiscovery (LocalDiscoveryRegistry* registry = nullptr, LocalNetworkInfo* network = nullptr);
	~UdpDiscovery ();

	UdpDiscovery (const UdpDiscovery&) = delete;
	UdpDiscovery& operator= (const UdpDiscovery&) = delete;

	void setTransport (UdpTransport* udp) { transport = udp; }

	// IDiscoveryService
	void setObserver (IDiscoveryObserver* discoveryObserver) override { observer = discoveryObserver; }
	bool start (bool flag) override;
	void stop () override;
	void startBrowsing () override { browsing = true; }
	void stopBrowsing () override { browsing = false; }
	void rescan (bool purge) override;
	bool publish (DiscoveryHandle& handle, const DiscoveryInfo& description, uint32_t flags) override;
	void unpublish (DiscoveryHandle handle) override;
	void rename (DiscoveryHandle handle, const char* hostName) override;
	bool tick () override;

	// IUdpHandler
	int32_t onUdpEvent (const char* address, uint16_t senderTcpPort, uint16_t senderUdpPort, int32_t locality,
	                    EventObject* event) override;

	bool isBrowsing () const { return browsing; }
	const Core::Vector<DiscoveryEntry*>& getEntries () const { return entries; }

private:
	UdpTransport* transport = nullptr;
	IDiscoveryObserver* observer = nullptr;
	Core::Vector<DiscoveryEntry*> entries;
	int64_t lastTick = 0;
	bool browsing = false;
	bool fullNoted = false; ///< a server was turned away since the list last had room
	LocalDiscoveryRegistry& registry;
	LocalNetworkInfo& network;

	DiscoveryEntry* findRemote (const char* address, uint16_t senderTcpPort, uint32_t hid, int32_t locality) const;
	/** Adds the server and tells the observer; the caller made room first. */
	void createRemote (const char* address, uint16_t senderTcpPort, uint16_t senderUdpPort, int32_t locality,
	                   uint32_t hid, const DiscoveryBlock& block);
	void removeEntry (DiscoveryEntry* entry);
	/** With the list of remote servers full, removes the one silent for
	    longest when it has been silent long enough; false when the list
	    stays full. */
	bool makeRoomForRemote ();
	/** Sends an alive event for an own entry, to the broadcast destination or to one address. */
	void announce (DiscoveryEntry* entry, const SocketAddress* to);
};

} // namespace ZQ
