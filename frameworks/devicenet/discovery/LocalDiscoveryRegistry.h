#pragma once
// The machine-local discovery registry: a table of 32 slots in POSIX shared
// memory where every process that uses the framework writes one slot per
// published server and keeps it fresh. A discovery tick turns the other
// processes' fresh slots into alive events and the slots that went away into
// leave events, as if they had come by UDP from this machine.
//
// The table is created readable and writable by its owner only, and every
// slot is read into a private copy and checked before it is used, so a stray
// or hostile writer cannot make a reader run past a field or announce a
// server of a process that does not exist.

#include "discovery/DiscoveryEntry.h"
#include "discovery/IUdpHandler.h"
#include "discovery/RegistrySlot.h"
#include "sockets/SharedMemory.h"

#include <cstdint>

namespace ZQ {

class LocalNetworkInfo;

class LocalDiscoveryRegistry
{
public:
	static constexpr int32_t kSlotCount = 32;
	static constexpr int32_t kSlotSize = 320;
	static constexpr int32_t kTableSize = 10240;
	static constexpr int64_t kStaleAge = 5000;  ///< older slots are not announced
	static constexpr int64_t kReuseAge = 10000; ///< slots this old may be taken over
	static constexpr const char* kName = "ZQNETLocalDiscoveryRegistry";

	struct Key
	{
		uint32_t hid = 0;
		uint64_t ownerPid = 0;
		uint16_t tcpPort = 0;
		uint16_t udpPort = 0;
		bool operator== (const Key& other) const
		{
			return hid == other.hid && ownerPid == other.ownerPid && tcpPort == other.tcpPort &&
			       udpPort == other.udpPort;
		}
	};

	/** The process's registry, made on first use. */
	static LocalDiscoveryRegistry& instance ();

	/** A registry over the named table; the process's network information by default. */
	explicit LocalDiscoveryRegistry (LocalNetworkInfo* network = nullptr, const char* name = kName);
	~LocalDiscoveryRegistry () { close (); }

	LocalDiscoveryRegistry (const LocalDiscoveryRegistry&) = delete;
	LocalDiscoveryRegistry& operator= (const LocalDiscoveryRegistry&) = delete;

	/** Maps the table, creating it when there is none; true when mapped. */
	bool open ();
	/** Unmaps the table; this process's slots stay. */
	void close ();
	bool isOpen () const { return region.base () != nullptr; }

	/** Writes a slot for an own server; nothing when every slot is live. */
	void add (uint32_t hid, uint16_t tcpPort, uint16_t udpPort, const DiscoveryBlock& block);
	/** Frees this process's slot of the key. */
	void remove (uint32_t hid);
	/** Writes a new change counter and host name into this process's slot of the key. */
	void update (uint32_t hid, uint8_t counter, const char* hostName);
	/** Refreshes this process's slots and reports the other processes' servers to the handler. */
	void scan (int64_t now, IUdpHandler& handler);

	/** The slot's place in the table, for tests; null when not mapped. */
	RegistrySlot* slotAt (int32_t index) const;
	/** Pretends to be another process, for tests. */
	void setOwnPid (uint64_t pid) { ownPid = pid; }
	/** Replaces the owner test, for tests. */
	void setOwnerTest (bool (*test) (int64_t pid)) { ownerAlive = test; }

private:
	LocalNetworkInfo& network;
	char name[SharedMemory::kNameSize] = {}; ///< a copy: the caller's text may not outlive the call
	uint64_t ownPid = 0;
	SharedMemory region;
	Key announced[kSlotCount];
	int32_t announcedCount = 0;
	bool (*ownerAlive) (int64_t pid);

	RegistrySlot* ownSlot (uint32_t hid) const;
	void report (IUdpHandler& handler, const ZqEventRecord& record, const Key& key);
};

} // namespace ZQ
