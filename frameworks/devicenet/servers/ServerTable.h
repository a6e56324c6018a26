#pragma once
// The servers the network manager knows, local ones first, and the
// observers it tells when they come, go or change. Every operation runs
// under the network manager's mutex; observers are called with it held.

#include "servers/ServerEntry.h"

#include "core/portable/Vector.h"

#include <cstdint>

class IServerObserver;
class INetworkEndpoint;

namespace ZQ {

class ServerTable
{
public:
	/** The process's table, made on first use. */
	static ServerTable& instance ();

	ServerTable ();
	~ServerTable ();
	ServerTable (const ServerTable&) = delete;
	ServerTable& operator= (const ServerTable&) = delete;

	/** Appends a local server; observers learn of it with announceLocal. */
	bool addLocal (LocalServerEntry* entry);
	/** Takes it out and tells every observer; the caller owns it again. */
	void removeLocal (LocalServerEntry* entry);
	void announceLocal (LocalServerEntry* entry);
	/** Appends a remote server and tells every observer; false when the list cannot grow. */
	bool addRemote (RemoteServerEntry* entry);
	/** Takes it out and tells every observer; the caller owns it again. */
	void removeRemote (RemoteServerEntry* entry);
	void announceChange (ServerEntry* entry);
	/** Tells every observer of every remote server's removal, deletes them all. */
	void clearRemote ();

	/** Appends the observer and replays to it alone the confirmed local servers, then the remote ones. */
	bool addObserver (IServerObserver* observer);
	void removeObserver (IServerObserver* observer);
	bool hasObservers () const { return !observers.isEmpty (); }
	bool hasLocal () const { return !locals.isEmpty (); }

	LocalServerEntry* findLocalByEndpoint (INetworkEndpoint* endpoint) const;
	ServerEntry* findByKey (DiscoveryHandle handle, bool localOnly) const;
	ServerEntry* findById (int32_t id, bool localOnly) const;
	RemoteServerEntry* findRemote (const char* address, uint16_t tcpPort, uint32_t hid, bool acceptLocal) const;
	/** Removes (newest first) and deletes every manual entry of that address and port, telling every observer;
	    calls beforeDelete for each so the caller can release what the entry used. */
	void removeManualByAddress (const char* address, uint16_t tcpPort,
	                            void (*beforeDelete) (RemoteServerEntry*, void*) = nullptr, void* context = nullptr);

	const Core::Vector<LocalServerEntry*>& getLocals () const { return locals; }
	const Core::Vector<RemoteServerEntry*>& getRemotes () const { return remotes; }

private:
	Core::Vector<LocalServerEntry*> locals;
	Core::Vector<RemoteServerEntry*> remotes;
	Core::Vector<IServerObserver*> observers;

	void tellAdded (ServerEntry* entry);
	void tellRemoved (int32_t id);
};

} // namespace ZQ
