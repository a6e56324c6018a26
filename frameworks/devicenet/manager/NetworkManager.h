#pragma once
// The network manager: the one object through which a client takes part in
// the device network. It owns the network thread, the connection manager
// (listener, connections, UDP transport), the server directory and the error
// listeners, and drives the discovery and the local network information.
// The process has one, made by ZQGetNetworkManager; tests make more, each
// with parts of its own.

#include "discovery/IUdpHandler.h"
#include "manager/ChunkAssembler.h"
#include "servers/ServerDirectory.h"
#include "sockets/ZQHeapObject.h"
#include "tcp/ConnectionManager.h"
#include "tcp/IConnectionErrorListener.h"
#include "devicenet/INetworkManager.h"

#include "base/DeletableList.h"
#include "core/portable/Vector.h"
#include "text/threads/Mutex.h"

#include <atomic>
#include <cstdint>

namespace ZQ {

class EndpointRegistry;
class FileTransferManager;
class LocalNetworkInfo;
class MidiNetworkManager;
class NetworkThread;
class UdpDiscovery;

class NetworkManager: public INetworkManager,
					  public IConnectionErrorListener,
					  public IUdpHandler,
					  public Core::Portable::Deletable,
					  public ZQHeapObject
{
public:
	static constexpr uint32_t kMaxEventSize = 16384;
	static constexpr int64_t kProcessTickPeriod = 10;
	static constexpr int32_t kMaxIdleSteps = 10;
	static constexpr int32_t kFlushSleep = 10;

	/** What the manager works with; the process's objects where left null. */
	struct Parts
	{
		LocalNetworkInfo* network = nullptr;
		EndpointRegistry* registry = nullptr;
		UdpDiscovery* discovery = nullptr;
		ServerTable* table = nullptr;
		/** No network thread: the caller runs the passes (runPass) itself. */
		bool threadless = false;
	};

	/** The process's manager, made on first use and deleted at unload. */
	static NetworkManager& instance ();

	NetworkManager ();
	explicit NetworkManager (const Parts& parts);
	~NetworkManager () override;

	NetworkManager (const NetworkManager&) = delete;
	NetworkManager& operator= (const NetworkManager&) = delete;

	// INetworkManager
	int32_t onEvent (EventObject* event, ZqEventRecord* record) override;
	int32_t startup (bool flag) override;
	int32_t shutdown () override;
	int32_t setDiscoveryOptions (int32_t tcpPort, int32_t udpPort, uint32_t bits) override;
	int32_t setLocalName (const char* name) override;
	int32_t setPriority (int32_t level) override;
	int32_t addServerObserver (IServerObserver* observer) override;
	int32_t removeServerObserver (IServerObserver* observer) override;
	int32_t openServer (int32_t* id, INetworkEndpoint* endpoint, const ServerRecord* record, uint32_t flags) override;
	int32_t closeServer (INetworkEndpoint* endpoint) override;
	int32_t reannounceServer (INetworkEndpoint* endpoint) override;
	int32_t addRemoteServer (int32_t* id, const char* host, int32_t tcpPort, int32_t udpPort, int32_t hid,
	                         const ServerRecord* record) override;
	int32_t removeRemoteServer (int32_t id) override;
	int32_t addEndpoint (int32_t* id, INetworkEndpoint* endpoint) override;
	int32_t removeEndpoint (INetworkEndpoint* endpoint) override;
	int32_t sendEvent (const ZqEventRecord* record, bool periodic) override;
	int32_t broadcastEvent (const ZqEventRecord* record) override;
	int32_t subscribeUdp (int32_t endpointId, int32_t serverId, bool on, bool wasOn) override;
	int32_t processTick () override;
	int32_t getServerInfo (ServerInfo* info, int32_t id) override;
	int32_t addExternalConnection (ExternalConnection** connection, IConnectionStream* stream, int32_t idValue,
	                               bool stampSource, INetworkEndpoint* handler) override;
	int32_t setExternalConnectionValue (IConnectionStream* stream, int32_t idValue) override;
	int32_t removeExternalConnection (IConnectionStream* stream) override;
	int32_t rescanServers (bool purge) override;
	int32_t resetDiscovery () override;
	int32_t addErrorListener (INetworkErrorListener* listener) override;
	int32_t removeErrorListener (INetworkErrorListener* listener) override;
	int32_t closeAllConnections () override;
	int32_t flush (int32_t milliseconds) override;
	int32_t setLocalOnlyDiscovery (bool state) override;
	bool isConnected (int32_t id) override;
	int32_t setMeterMergeMode (uint32_t meterId, uint32_t mode) override;
	bool isFromServer (int32_t sourceId, int32_t serverId) override;
	int32_t setRelaying (bool state) override;

	// IConnectionErrorListener
	void onConnectionError (Connection* connection, bool retried) override;
	// IUdpHandler: the UDP relay
	int32_t onUdpEvent (const char* address, uint16_t senderTcpPort, uint16_t senderUdpPort, int32_t locality,
	                    EventObject* event) override;

	/** The body of the network thread: passes until the flag is raised. */
	int32_t runLoop (const std::atomic<bool>& stopRequested);
	/** One pass of the loop, under the mutex; true when it was busy. */
	bool runPass ();

	/** The file transfer manager that sends through this manager, made on first use. */
	FileTransferManager& getFileTransferManager ();
	/** The MIDI network manager made with this manager, its only built-in handler. */
	MidiNetworkManager& getMidiManager () { return *midi; }
	/** Under the mutex: the local id that reaches endpoint remoteId on the
	    outgoing connection of remote server serverId (its proxy, made when
	    needed); 0 when there is no such server or connection. */
	int32_t mapRemoteEndpoint (int32_t serverId, uint32_t remoteId);

	bool isStarted () const { return startCount.load () > 0; }
	int32_t getProcessTick () const { return processTickMs.load (); }
	Core::Threads::Mutex& getMutex () { return mutex; }
	ConnectionManager& getConnections () { return connections; }
	ServerDirectory& getDirectory () { return directory; }
	EndpointRegistry& getRegistry () { return registry; }
	LocalNetworkInfo& getNetwork () { return network; }
	UdpDiscovery& getDiscovery () { return discovery; }
	const ChunkAssembler& getChunks () const { return chunks; }
	/** The last sleep of the loop, in ms. */
	int32_t getLastSleep () const { return lastSleep.load (); }
	/** Passes of the loop and the time they took (without the sleeps), for measurements. */
	int64_t countPasses () const { return passes.load (); }
	int64_t getPassNanoseconds () const { return passNanoseconds.load (); }

	/** The measured size of an event: record, plus the blob of the blob types. */
	static uint32_t measure (const ZqEventRecord& record);

private:
	Core::Threads::Mutex mutex;
	std::atomic<int32_t> startCount {0};
	bool relayOn = false;
	NetworkThread* thread = nullptr;
	int32_t priorityIndex = -1;
	std::atomic<int32_t> processTickMs {10};
	std::atomic<bool> flushing {false};
	/** A thread that was told to stop from inside itself, not yet waited for. */
	std::atomic<NetworkThread*> ended {nullptr};
	int64_t lastProcessTick = -kProcessTickPeriod;
	char localName[ServerEntry::kTextSize] = {};
	EndpointRegistry& registry;
	LocalNetworkInfo& network;
	UdpDiscovery& discovery;
	ServerTable& table;
	ConnectionManager connections;
	ServerDirectory directory;
	Core::Threads::Mutex chunkMutex; ///< innermost: taken under the registry's or the manager's mutex
	ChunkAssembler chunks;
	Core::Vector<INetworkEndpoint*> builtIns {5};
	Core::Vector<int32_t> builtInIds {5};
	Core::Vector<INetworkErrorListener*> errorListeners {5};
	FileTransferManager* transfers = nullptr;
	MidiNetworkManager* midi = nullptr;
	std::atomic<int32_t> lastSleep {0};
	std::atomic<int64_t> passes {0};
	std::atomic<int64_t> passNanoseconds {0};

	bool threadless = false;

	/** Waits for the stopped thread and deletes it; on the thread itself, leaves that to reapThread. */
	void finishThread (NetworkThread* running);
	/** Waits for and deletes a thread that stopped from inside itself, unless called on it. */
	void reapThread ();
	/** Sends what is still queued on the connections; the last step of the loop. */
	void sendRemaining ();
	int32_t splitMessage (const BlobEvent& message);
	int32_t handleChunk (const ChunkEvent& chunk);
};

} // namespace ZQ
