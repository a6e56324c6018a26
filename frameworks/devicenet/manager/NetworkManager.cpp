/*
 * Runs the device network of a process behind one start-counted object. Clients' events go through
 * sendEvent into the registry's queue, which processTick and the last shutdown drain, while the
 * network thread repeats runPass to tick discovery and move the connections' data. Incoming events
 * reach onEvent, which joins chunks and offers the rest to the built-in endpoints. The mutex keeps
 * passes apart from changes to servers and connections, and chunkMutex covers the chunk assembler.
 * Most server calls need a startup first; the last shutdown undoes it.
 */
#include "manager/NetworkManager.h"

#include "base/Clock.h"
#include "base/ZQReport.h"
#include "discovery/UdpDiscovery.h"
#include "discovery/UdpTransport.h"
#include "events/EventFactory.h"
#include "midi/MidiNetworkManager.h"
#include "netinfo/LocalNetworkInfo.h"
#include "queue/MeterMergeTable.h"
#include "registry/EndpointRegistry.h"
#include "tcp/ExternalConnection.h"
#include "tcp/OutgoingConnection.h"
#include "tcp/ProxyEndpoint.h"
#include "transfer/FileTransferManager.h"
#include "devicenet/ZQNet.h"
#include "devicenet/ZQResult.h"
#include "devicenet/ZqEvents.h"

#include "core/portable/SystemClock.h"
#include "text/threads/CoreThread.h"
#include "text/threads/ThreadFunctions.h"

#include <cstring>

namespace ZQ {

/** The thread "NetworkManager": runs the manager's loop until it is stopped. */
class NetworkThread: public Core::Threads::CoreThread,
					 public ZQHeapObject
{
public:
	explicit NetworkThread (NetworkManager& manager)
	: manager (manager)
	{
		setName ("NetworkManager");
	}
	// Runs on the new thread and returns once stopRequested is seen and the remaining output has
	// been sent.
	int32_t run () override { return manager.runLoop (stopRequested); }

	/** Ends the loop after its pass; a later start makes a new thread with a flag of its own. */
	std::atomic<bool> stopRequested {false};

private:
	NetworkManager& manager;
};

namespace {

/** Priority index and process tick of each level of setPriority. */
struct PriorityLevel
{
	int32_t index;
	int32_t tick;
};
// Level 0 gives index 1 and a 10 ms tick; levels 1 and 2 both give index 3 and 5 ms.
constexpr PriorityLevel kPriorityLevels[] = {{1, 10}, {3, 5}, {3, 5}};

// measure casts records of these types to BlobEvent and adds their length, so a type may be listed
// only if its record derives from BlobEvent.
bool isBlobType (uint32_t type)
{
	switch (type)
	{
	case BinaryObjectEvent::kType:
	case JsonMessageEvent::kType:
	case EchoQueryEvent::kType:
	case EchoReplyEvent::kType:
	case MidiSysExBlobEvent::kType:
	case BinaryJsonMessageEvent::kType:
	case CompressedBinaryJsonMessageEvent::kType:
	case CompressedJsonMessageEvent::kType:
		return true;
	default:
		return false;
	}
}

// onUdpEvent leaves these out of the relay, so subscribers do not get discovery traffic.
bool isDiscoveryType (uint32_t type)
{
	return type == DiscoveryAliveEvent::kType || type == DiscoveryLeaveEvent::kType ||
	       type == DiscoveryQueryEvent::kType || type == NoOperationEvent::kType;
}

} // namespace

//************************************************************************************************
// Construction
//************************************************************************************************

NetworkManager& NetworkManager::instance ()
{
	// Made once and listed for deletion when the library is unloaded.
	static NetworkManager* manager = [] {
		// C++ runs the initialiser of a function static once, even when several threads make the
		// first call together.
		NetworkManager* made = new NetworkManager;
		Core::Portable::DeletableList::addObject (made);
		return made;
	}();
	return *manager;
}

NetworkManager::NetworkManager ()
: NetworkManager (Parts {})
{}

// A part left null falls back to the process-wide instance. Members are initialised in the order
// of their declaration, so network and registry must be declared before connections, and all five
// arguments of directory before directory.
NetworkManager::NetworkManager (const Parts& parts)
: registry (parts.registry ? *parts.registry : EndpointRegistry::instance ()),
  network (parts.network ? *parts.network : LocalNetworkInfo::instance ()),
  discovery (parts.discovery ? *parts.discovery : UdpDiscovery::instance ()),
  table (parts.table ? *parts.table : ServerTable::instance ()),
  connections (&network, &registry),
  directory (table, discovery, connections, registry, network),
  threadless (parts.threadless)
{
	connections.setErrorListener (this);
	discovery.setObserver (&directory);
	discovery.setTransport (connections.getUdpTransport ());
	// Sets the 10 ms tick and the matching refresh period before a thread can use them.
	setPriority (0);
	midi = new MidiNetworkManager (*this);
	// builtIns and builtInIds are parallel lists: startup and shutdown use one index for both. If
	// the id cannot be added, the handler list is emptied too, so the lengths stay equal.
	if (builtIns.add (midi) && !builtInIds.add (0))
		builtIns.removeAll ();
}

NetworkManager::~NetworkManager ()
{
	// Each shutdown undoes one startup, so after three startups this runs three times. The
	// built-ins must still exist here, because the last shutdown calls them.
	while (isStarted ())
		shutdown ();
	// Waits for a thread that shut the manager down from its own callback and was left in ended;
	// it still refers to this object.
	reapThread ();
	delete transfers;
	delete midi;
	// The discovery object is not owned and may outlive the manager, so it must not keep pointers
	// to the members destroyed next.
	discovery.setObserver (nullptr);
	discovery.setTransport (nullptr);
}

FileTransferManager& NetworkManager::getFileTransferManager ()
{
	// Made on first use, which is why shutdown tests transfers for null before it cancels
	// anything.
	if (transfers == nullptr)
		transfers = new FileTransferManager (*this);
	return *transfers;
}

//************************************************************************************************
// Start and stop
//************************************************************************************************

int32_t NetworkManager::startup (bool flag)
{
	// Must come before the lock: the old thread may still need the mutex to finish, and joining it
	// with the mutex held would deadlock.
	reapThread ();
	Core::Threads::ScopedLock lock (mutex);
	if (startCount.load () > 0)
	{
		// A nested startup only raises the count; its flag has no effect, as discovery already
		// runs.
		startCount++;
		return kZQOk;
	}
	// On failure the count is still 0 and no built-in is registered, so startup can simply be
	// tried again.
	if (!discovery.start (flag))
		return kZQStartFailed;
	for (int32_t i = 0; i < builtIns.count (); i++)
	{
		// The built-ins get new ids at each first startup, and midi keeps a copy of its own. 0
		// stands for not registered.
		builtInIds[i] = registry.registerEndpoint (builtIns[i], false);
		if (builtIns[i] == midi)
			midi->endpointId = builtInIds[i];
		builtIns[i]->onNetworkState (true);
	}
	// With threadless set no thread is made, and the last shutdown sends the remaining output
	// itself.
	thread = threadless ? nullptr : new (std::nothrow) NetworkThread (*this);
	if (thread)
	{
		// Applies a priority chosen before the thread existed; setPriority could only store it
		// then.
		thread->setPriority (priorityIndex);
		// The thread's first pass waits for the mutex held here, so it begins after startCount has
		// become 1.
		thread->start ();
	}
	startCount = 1;
	return kZQOk;
}

// The last shutdown works in three steps: unregister and signal the thread under the mutex, wait
// for it without the mutex, then close the connections under it again. Keep this order, since the
// thread still sends queued output while it ends.
int32_t NetworkManager::shutdown ()
{
	NetworkThread* running = nullptr;
	{
		Core::Threads::ScopedLock lock (mutex);
		if (startCount.load () <= 0)
			return kZQNotStarted;
		// With a count of 2 this leaves 1 and returns: the network stays up for the other user.
		if (--startCount > 0)
			return kZQOk;
		// What the clients sent since the last acting process tick is routed
		// now, so that it reaches its connections before they close: a
		// client's last process tick does nothing when it comes within the
		// tick period of the one before.
		registry.drain ();
		for (int32_t i = 0; i < builtIns.count (); i++)
		{
			// Comes after the drain, so that queued events are routed while these ids still exist.
			registry.unregisterId (builtInIds[i]);
			builtInIds[i] = 0;
			builtIns[i]->onNetworkState (false);
		}
		midi->endpointId = 0;
		if (transfers)
			transfers->cancelAll ();
		if (relayOn)
		{
			// relayOn is reset with the handler, so that the first subscription after a restart
			// adds the handler again.
			connections.getUdpTransport ()->removeHandler (this);
			relayOn = false;
		}
		// Taking the pointer out of the member under the mutex makes this call the only one that
		// ends the thread.
		running = thread;
		thread = nullptr;
		if (running)
			running->stopRequested = true;
	}
	// The thread takes the mutex for each pass: it is joined without it.
	if (running)
		finishThread (running);
	else
		sendRemaining ();
	// A thread that was joined has already emptied its queues in sendRemaining; closing the
	// connections earlier would lose that output.
	Core::Threads::ScopedLock lock (mutex);
	connections.closeAll ();
	discovery.stop ();
	table.clearRemote ();
	{
		// chunkMutex is taken inside mutex here. Code that holds chunkMutex must therefore not
		// wait for mutex, or two threads could block each other.
		Core::Threads::ScopedLock chunkLock (chunkMutex);
		chunks.clear ();
	}
	return kZQOk;
}

void NetworkManager::finishThread (NetworkThread* running)
{
	// A thread cannot wait for its own end: a shutdown from one of the
	// network thread's callbacks leaves the thread to finish its pass and end
	// its loop, and the next startup (or the destructor) waits for it. The
	// thread is not cancelled: it would stop in the middle of this shutdown.
	if (running->isStarted () && running->getHandle () == Core::Threads::currentThread ())
	{
		ZQReportMessage (0, "Process thread terminated!!!");
		// A thread parked by an earlier shutdown is waited for first, as the store below would
		// overwrite the only pointer to it.
		reapThread ();
		// Ownership passes to ended; reapThread joins and deletes the thread later.
		ended.store (running);
		return;
	}
	running->join ();
	delete running;
}

void NetworkManager::reapThread ()
{
	// The exchange hands the pointer to one caller only, so two callers cannot both join and
	// delete the same thread.
	NetworkThread* last = ended.exchange (nullptr);
	if (last == nullptr)
		return;
	if (last->isStarted () && last->getHandle () == Core::Threads::currentThread ())
	{
		// Still on that thread: its end is waited for later.
		ended.store (last);
		return;
	}
	last->join ();
	delete last;
}

// One round of network work, with the mutex held throughout. The result tells runLoop whether to
// keep its shortest interval or slow down.
bool NetworkManager::runPass ()
{
	Core::Threads::ScopedLock lock (mutex);
	// During a flush the pass only sends, and it reports busy so that the next pass follows after
	// one tick.
	if (flushing.load ())
	{
		connections.processConnections (true);
		return true;
	}
	// The steps are tested one by one rather than joined with ||, which would skip the later ones
	// as soon as one was busy.
	bool busy = network.tick ();
	if (discovery.tick ())
		busy = true;
	if (connections.isListening () && connections.acceptConnections ())
		busy = true;
	if (connections.processConnections (false))
		busy = true;
	return busy;
}

int32_t NetworkManager::runLoop (const std::atomic<bool>& stopRequested)
{
	// Passes follow a schedule: a busy pass is due one tick after the last
	// one was due, an idle one idle x tick after, so that neither the pass's
	// own time nor a sleep that ends late slows the thread below its rate.
	int32_t idle = 0;
	uint64_t due = Core::Platform::getTicks ();
	const double tickSeconds = Core::Platform::getTickFactor ();
	// The flag is read only between passes, so a stop takes effect after the current pass and its
	// sleep.
	while (!stopRequested.load ())
	{
		uint64_t started = Core::Platform::getTicks ();
		bool busy = runPass ();
		uint64_t finished = Core::Platform::getTicks ();
		// getTickFactor is used as seconds per counter tick, so multiplying by 1e9 gives
		// nanoseconds.
		passNanoseconds += int64_t (double (finished - started) * tickSeconds * 1e9);
		passes++;
		if (busy)
			idle = 0;
		else if (idle < kMaxIdleSteps)
			idle++;
		// With a 10 ms tick, a busy pass and the first idle one give 10 ms, the second idle one 20
		// and the third 30, up to kMaxIdleSteps ticks. The tick is read afresh each time, so
		// setPriority also acts on a running loop.
		int32_t sleep = (idle == 0 ? 1 : idle) * processTickMs.load ();
		lastSleep = sleep;
		// Milliseconds become counter ticks: at 1e-9 seconds per tick, 10 ms are about 10,000,000.
		uint64_t period = uint64_t (double (sleep) / 1000.0 / tickSeconds);
		// Say the period is 10 ms and the pass was due at 100. If it finishes at 104, due becomes
		// 110 and the sleep is 6. At 115 there is no sleep and the schedule is kept; at 125 it is
		// given up and due becomes 135.
		due += period;
		// A thread that fell behind by more than a period starts afresh.
		if (due + period < finished)
			due = finished + period;
		if (due > finished)
			Core::Threads::sleepMicroseconds (uint32_t (double (due - finished) * tickSeconds * 1e6));
	}
	// Runs on the network thread itself, before shutdown's join returns and the connections are
	// closed.
	sendRemaining ();
	return 0;
}

// Called at the end of runLoop, or by shutdown when there is no thread. The mutex is held over all
// rounds, so no other call can change the connections in between.
void NetworkManager::sendRemaining ()
{
	// What is still queued on the connections goes out before the end; the
	// rounds are bounded, as each send-only round drops what cannot go out.
	Core::Threads::ScopedLock lock (mutex);
	for (int32_t round = 0; round < 1000 && connections.hasPendingOutput (); round++)
	{
		ZQReportMessage (0, "Sending events to network before shutdown");
		connections.processConnections (true);
	}
}

//************************************************************************************************
// Settings
//************************************************************************************************

int32_t NetworkManager::setDiscoveryOptions (int32_t tcpPort, int32_t udpPort, uint32_t bits)
{
	// The ports and interface mode are fixed while the network runs; the caller has to shut down
	// first.
	if (isStarted ())
		return kZQAlreadyStarted;
	network.setPerInterface ((bits & 1) != 0);
	// Needs both low bits: 1 sets per-interface alone, 3 sets both, and 2 sets neither.
	network.setAnyAddressOnly ((bits & 3) == 3);
	network.setConfiguredTcpPort (uint16_t (tcpPort));
	network.setConfiguredUdpPort (uint16_t (udpPort));
	return kZQOk;
}

int32_t NetworkManager::setLocalName (const char* name)
{
	// A null name counts as an empty one.
	const char* text = name ? name : "";
	// Compares only as much as localName can store, so a longer name that is cut to the same text
	// counts as unchanged and causes no renaming.
	if (std::strncmp (text, localName, sizeof (localName) - 1) == 0)
		return kZQOk;
	copyText (localName, sizeof (localName), text);
	Core::Threads::ScopedLock lock (mutex);
	directory.setLocalName (localName);
	// Servers already open are renamed as well; entries without a discovery handle have nothing to
	// rename.
	for (LocalServerEntry* entry : table.getLocals ())
		if (entry->handle)
			discovery.rename (entry->handle, localName);
	return kZQOk;
}

int32_t NetworkManager::setPriority (int32_t level)
{
	// The level indexes a table of three entries, so it is checked first.
	if (level < 0 || level > 2)
		return kZQFailed;
	priorityIndex = kPriorityLevels[level].index;
	processTickMs = kPriorityLevels[level].tick;
	if (thread)
		thread->setPriority (priorityIndex);
	// The period times the tick is 3000 at every level: 300 x 10 at level 0, 600 x 5 at levels 1
	// and 2.
	network.setRefreshPeriod (3000 / kPriorityLevels[level].tick);
	return kZQOk;
}

int32_t NetworkManager::setLocalOnlyDiscovery (bool state)
{
	Core::Threads::ScopedLock lock (mutex);
	// Invalidates the network information only on a real change, so repeating the same state costs
	// nothing.
	if (state != network.isAnyAddressOnly ())
	{
		network.setAnyAddressOnly (state);
		network.invalidate ();
	}
	return kZQOk;
}

int32_t NetworkManager::setMeterMergeMode (uint32_t meterId, uint32_t mode)
{
	return MeterMergeTable::instance ().setMode (meterId, mode);
}

//************************************************************************************************
// Servers
//************************************************************************************************

int32_t NetworkManager::addServerObserver (IServerObserver* observer)
{
	Core::Threads::ScopedLock lock (mutex);
	if (!isStarted ())
		return kZQNotStarted;
	// Tested before the observer is added: the first observer starts browsing, a later one only
	// asks for a rescan. Adding it first would make the list look occupied and browsing would not
	// start.
	if (!table.hasObservers ())
		discovery.startBrowsing ();
	else
		discovery.rescan (false);
	table.addObserver (observer);
	return kZQOk;
}

int32_t NetworkManager::removeServerObserver (IServerObserver* observer)
{
	Core::Threads::ScopedLock lock (mutex);
	if (!isStarted ())
		return kZQNotStarted;
	// The reverse order of adding: the observer leaves first, so that the test below sees whether
	// it was the last and browsing can stop.
	table.removeObserver (observer);
	if (!table.hasObservers ())
		discovery.stopBrowsing ();
	return kZQOk;
}

int32_t NetworkManager::openServer (int32_t* id, INetworkEndpoint* endpoint, const ServerRecord* record, uint32_t flags)
{
	Core::Threads::ScopedLock lock (mutex);
	if (!isStarted ())
		return kZQNotStarted;
	if (record == nullptr)
		return kZQFailed;
	// Only a server that is not private needs to be reached from outside, so listening and the
	// unicast socket wait for the first such server. A process with private servers alone opens
	// neither here.
	if (!(flags & kServerPrivate))
	{
		if (!connections.isListening ())
			connections.startListening ();
		connections.getUdpTransport ()->ensureUnicastOpen ();
	}
	// 0 is the directory's sign of failure, so a valid id is nonzero. id itself may be null if the
	// caller does not need it.
	int32_t made = directory.openServer (endpoint, *record, flags);
	if (made == 0)
		return kZQFailed;
	if (id)
		*id = made;
	return kZQOk;
}

int32_t NetworkManager::closeServer (INetworkEndpoint* endpoint)
{
	Core::Threads::ScopedLock lock (mutex);
	return directory.closeServer (endpoint);
}

int32_t NetworkManager::reannounceServer (INetworkEndpoint* endpoint)
{
	Core::Threads::ScopedLock lock (mutex);
	LocalServerEntry* entry = table.findLocalByEndpoint (endpoint);
	if (entry == nullptr)
		return kZQNoSuchId;
	if (entry->handle)
		discovery.rename (entry->handle, nullptr);
	return kZQOk;
}

int32_t NetworkManager::addRemoteServer (int32_t* id, const char* host, int32_t tcpPort, int32_t udpPort, int32_t hid,
                                         const ServerRecord* record)
{
	Core::Threads::ScopedLock lock (mutex);
	if (!isStarted ())
		return kZQNotStarted;
	// hid, the TCP port and a non-empty host are required; the UDP port may be 0.
	if (hid == 0 || tcpPort == 0 || host == nullptr || host[0] == 0)
		return kZQFailed;
	// Stands in for a null record, so that the directory gets a valid reference with empty texts.
	ServerRecord empty {sizeof (ServerRecord), "", "", "", "", 0};
	int32_t made = directory.addRemoteServer (host, uint16_t (tcpPort), uint16_t (udpPort), uint32_t (hid),
	                                          record ? *record : empty);
	if (made == 0)
		return kZQFailed;
	if (id)
		*id = made;
	return kZQOk;
}

int32_t NetworkManager::removeRemoteServer (int32_t id)
{
	Core::Threads::ScopedLock lock (mutex);
	return directory.removeRemoteServer (id);
}

int32_t NetworkManager::getServerInfo (ServerInfo* info, int32_t id)
{
	if (info == nullptr)
		return kZQFailed;
	Core::Threads::ScopedLock lock (mutex);
	return directory.getServerInfo (*info, id);
}

int32_t NetworkManager::rescanServers (bool purge)
{
	// resetDiscovery locks the same mutex again while it is held here, so the mutex has to be
	// recursive.
	Core::Threads::ScopedLock lock (mutex);
	if (purge)
		resetDiscovery ();
	if (table.hasObservers ())
		discovery.rescan (purge);
	return kZQOk;
}

int32_t NetworkManager::resetDiscovery ()
{
	Core::Threads::ScopedLock lock (mutex);
	network.invalidate ();
	connections.getUdpTransport ()->rebuildAll ();
	return kZQOk;
}

//************************************************************************************************
// Endpoints and connections
//************************************************************************************************

int32_t NetworkManager::addEndpoint (int32_t* id, INetworkEndpoint* endpoint)
{
	// Endpoints concern the registry alone, so they can be added before startup and without the
	// manager's mutex.
	int32_t made = registry.registerEndpoint (endpoint, false);
	if (made == 0)
		return kZQFailed;
	if (id)
		*id = made;
	return kZQOk;
}

int32_t NetworkManager::removeEndpoint (INetworkEndpoint* endpoint)
{
	return registry.unregisterEndpoint (endpoint) ? kZQOk : kZQNoSuchId;
}

bool NetworkManager::isConnected (int32_t id)
{
	return registry.isListed (id);
}

bool NetworkManager::isFromServer (int32_t sourceId, int32_t serverId)
{
	if (sourceId == 0 || serverId == 0)
		return false;
	if (sourceId == serverId)
		return true;
	// Ids of a remote device are its proxies: they must lie on the server's
	// connection. A server of this process is reached without one, and so are
	// the endpoints that speak for it.
	Core::Threads::ScopedLock lock (registry.getMutex ());
	// Both lookups and the comparison run under the registry's mutex, so that they see the same
	// state of the list.
	ProxyEndpoint* server = ProxyEndpoint::find (registry, serverId);
	ProxyEndpoint* source = ProxyEndpoint::find (registry, sourceId);
	// A remote server needs a source proxy on the same connection. The null test matters: two
	// proxies that have both lost their connection would otherwise match.
	if (server)
		return source && server->connection && source->connection == server->connection;
	// The server is no proxy, so the source must not be one either, and both ids must still be
	// registered.
	return source == nullptr && registry.lookup (serverId) && registry.lookup (sourceId);
}

int32_t NetworkManager::setRelaying (bool state)
{
	registry.setRelaying (state);
	return kZQOk;
}

int32_t NetworkManager::addExternalConnection (ExternalConnection** connection, IConnectionStream* stream,
                                               int32_t idValue, bool stampSource, INetworkEndpoint* handler)
{
	// The lock also covers the fields set below, so no pass can process the connection before they
	// are filled in.
	Core::Threads::ScopedLock lock (mutex);
	ExternalConnection* made = connections.addExternalConnection (stream);
	if (made == nullptr)
		return kZQFailed;
	made->idValue = uint32_t (idValue);
	made->stampSource = stampSource;
	made->handler = handler;
	if (connection)
		*connection = made;
	return kZQOk;
}

int32_t NetworkManager::setExternalConnectionValue (IConnectionStream* stream, int32_t idValue)
{
	Core::Threads::ScopedLock lock (mutex);
	ExternalConnection* connection = connections.findExternalConnection (stream);
	if (connection == nullptr)
		return kZQNoSuchId;
	connection->idValue = uint32_t (idValue);
	return kZQOk;
}

int32_t NetworkManager::removeExternalConnection (IConnectionStream* stream)
{
	Core::Threads::ScopedLock lock (mutex);
	return connections.removeExternalConnection (stream) ? kZQOk : kZQNoSuchId;
}

int32_t NetworkManager::closeAllConnections ()
{
	Core::Threads::ScopedLock lock (mutex);
	connections.resetConnections ();
	return kZQOk;
}

int32_t NetworkManager::addErrorListener (INetworkErrorListener* listener)
{
	if (listener == nullptr)
		return kZQFailed;
	Core::Threads::ScopedLock lock (mutex);
	return errorListeners.add (listener) ? kZQOk : kZQFailed;
}

int32_t NetworkManager::removeErrorListener (INetworkErrorListener* listener)
{
	if (listener == nullptr)
		return kZQFailed;
	Core::Threads::ScopedLock lock (mutex);
	return errorListeners.remove (listener) ? kZQOk : kZQNoSuchId;
}

// Cleans up after a failed connection, then tells the listeners. Half-joined messages go first,
// then manually added servers at the same address, if the connection was an outgoing one.
void NetworkManager::onConnectionError (Connection* connection, bool retried)
{
	const char* host = nullptr;
	uint16_t port = 0;
	connection->getPeer (host, port);
	// A message whose chunks came over this connection cannot be finished:
	// the stream starts afresh.
	{
		Core::Threads::ScopedLock chunkLock (chunkMutex);
		// The test has to be a plain function pointer, so the lambda captures nothing and gets the
		// connection through context. It selects messages whose source id the connection knows.
		chunks.dropSources (
			[] (uint32_t id, void* context) { return static_cast<Connection*> (context)->findRemoteId (id) != 0; },
			connection);
	}
	bool external = connection->getType () == Connection::kExternal;
	// An external connection has no network address to report: its host is null and its port 0.
	NetworkErrorRecord record {sizeof (NetworkErrorRecord), 0, external ? nullptr : host,
	                           uint16_t (external ? 0 : port), uint8_t (connection->isLocal () ? 1 : 0)};
	record.code = external ? NetworkErrorRecord::kExternalConnectionFailed
	                       : (retried ? NetworkErrorRecord::kConnectionRetried : NetworkErrorRecord::kConnectionLost);
	// The host text is copied first: removing the manual servers may destroy
	// the connection that holds it.
	char hostText[Connection::kNameSize] = {};
	copyText (hostText, sizeof (hostText), host);
	if (record.host)
		record.host = hostText;
	// For each manual entry removed at this address, the callback also removes its outgoing
	// connection, found by address, both ports, hid and the local flag.
	if (connection->getType () == Connection::kOutgoing)
		table.removeManualByAddress (
			hostText, port,
			[] (RemoteServerEntry* entry, void* context) {
				OutgoingTarget target;
				target.address = entry->address;
				target.tcpPort = entry->tcpPort;
				target.udpPort = entry->udpPort;
				target.hid = entry->hid;
				target.local = entry->local;
				static_cast<ConnectionManager*> (context)->removeOutgoingConnection (target);
			},
			&connections);
	// The record and its host text live on this stack frame, so a listener must copy whatever it
	// wants to keep.
	for (INetworkErrorListener* listener : errorListeners)
		listener->onNetworkError (&record);
}

//************************************************************************************************
// Sending
//************************************************************************************************

uint32_t NetworkManager::measure (const ZqEventRecord& record)
{
	// Added in 64 bits: a size of 64 and a length of 4294967295 would wrap to 63 in 32 bits and
	// pass as a small event. The clamp keeps such a sum at the top of the range instead.
	uint64_t size = record.size;
	if (isBlobType (record.type))
		size += static_cast<const BlobEvent&> (record).length;
	return size > UINT32_MAX ? UINT32_MAX : uint32_t (size);
}

// Checks the size, tries to merge the record with what is queued, and otherwise posts a copy.
// Sending itself happens later, when the registry is drained.
int32_t NetworkManager::sendEvent (const ZqEventRecord* record, bool periodic)
{
	if (record == nullptr)
		return kZQFailed;
	if (measure (*record) > kMaxEventSize)
	{
		// Only chunkable messages may exceed the limit, and only when not periodic; other large
		// events are refused.
		if (ChunkAssembler::isChunkedType (record->type) && !periodic)
			return splitMessage (*static_cast<const BlobEvent*> (record));
		ZQReportMessage (0, "Event too large!!!");
		return kZQTooLarge;
	}
	if (registry.coalesce (*record))
		return kZQOk;
	// The queue gets a clone, so the caller may change its record after the call; onUdpEvent does
	// so between subscribers.
	EventObject* event = EventFactory::instance ().clone (*record);
	if (event == nullptr)
		return kZQFailed;
	if (periodic)
		event->periodic = 1;
	registry.post (event);
	return kZQOk;
}

// A message of two and a half full chunks goes out as three events, at offsets 0, 1 and 2 chunks,
// each with the whole length as total. They must be posted in this order, because ChunkAssembler
// refuses a chunk that does not begin where the last one ended.
int32_t NetworkManager::splitMessage (const BlobEvent& message)
{
	for (uint32_t offset = 0; offset < message.length;)
	{
		uint32_t remaining = message.length - offset;
		ChunkEvent chunk {};
		chunk.type = ChunkEvent::kType;
		chunk.size = sizeof (ChunkEvent);
		chunk.a = message.a;
		chunk.b = message.b;
		chunk.data = message.data + offset;
		chunk.length = remaining < ChunkEvent::kMaxChunk ? remaining : ChunkEvent::kMaxChunk;
		chunk.innerType = message.type;
		chunk.offset = offset;
		chunk.total = message.length;
		EventObject* event = EventFactory::instance ().clone (chunk);
		// Chunks already posted stay queued; the assembler that gets them drops the unfinished
		// message after its time-out.
		if (event == nullptr)
			return kZQTooLarge;
		registry.post (event);
		offset += chunk.length;
	}
	return kZQOk;
}

// Goes straight to the UDP transport, past the registry's queue, so it does not wait for a process
// tick. Large messages are refused here, not split.
int32_t NetworkManager::broadcastEvent (const ZqEventRecord* record)
{
	if (record == nullptr)
		return kZQFailed;
	if (measure (*record) > kMaxEventSize)
	{
		ZQReportMessage (0, "Event too large!!!");
		return kZQTooLarge;
	}
	return connections.getUdpTransport ()->post (*record) == 1 ? kZQOk : kZQFailed;
}

// Finds the outgoing connection of a remote server and asks it for the local id of remoteId.
// Returns 0 for an unknown server, one that is not remote, or one without a connection.
int32_t NetworkManager::mapRemoteEndpoint (int32_t serverId, uint32_t remoteId)
{
	Core::Threads::ScopedLock lock (mutex);
	ServerEntry* entry = table.findById (serverId, false);
	if (entry == nullptr || entry->kind () != ServerEntry::kRemote)
		return 0;
	auto* remote = static_cast<RemoteServerEntry*> (entry);
	OutgoingTarget target;
	target.address = remote->address;
	target.tcpPort = remote->tcpPort;
	target.udpPort = remote->udpPort;
	target.hid = remote->hid;
	target.local = remote->local;
	OutgoingConnection* connection = connections.findOutgoingConnection (target);
	return connection ? connection->mapRemoteEndpoint (remoteId) : 0;
}

//************************************************************************************************
// Receiving
//************************************************************************************************

int32_t NetworkManager::onEvent (EventObject* event, ZqEventRecord* record)
{
	if (record == nullptr)
		return 0;
	// Chunks are not shown to the built-in endpoints; the joined message comes back through the
	// registry as an event of its own.
	if (record->type == ChunkEvent::kType)
		return handleChunk (*static_cast<const ChunkEvent*> (record));
	for (INetworkEndpoint* handler : builtIns)
	{
		// 1 ends the search and tells the caller that the event is kept, 2 ends it without keeping
		// the event, and any other result passes it to the next handler.
		int32_t result = handler->onEvent (event, record);
		if (result == 1)
			return 1;
		if (result == 2)
			return 0;
	}
	return 0;
}

int32_t NetworkManager::handleChunk (const ChunkEvent& chunk)
{
	EventObject* whole = nullptr;
	{
		Core::Threads::ScopedLock chunkLock (chunkMutex);
		JsonMessageEvent message {};
		// The clone is made under the lock because message points into the assembler's buffer,
		// which the next chunk frees. Dispatching waits until the lock is released, so handlers
		// may cause further chunks to be handled.
		if (chunks.add (chunk, Clock::now (), message) == ChunkAssembler::kComplete)
			whole = EventFactory::instance ().clone (message);
	}
	// Every chunk's bytes are copied: none is kept, the caller releases it.
	if (whole)
		registry.dispatch (whole);
	return 0;
}

// The clients' regular call: routes queued events, drops stale chunk messages, advances file
// transfers and gives the built-ins their idle time.
int32_t NetworkManager::processTick ()
{
	int64_t now = Clock::now ();
	// A call within the period does nothing and still returns kZQOk, so clients may call as often
	// as they like.
	if (now - lastProcessTick < kProcessTickPeriod)
		return kZQOk;
	// Set before the work, so that a handler calling processTick again within the period returns
	// at once instead of starting a nested round.
	lastProcessTick = now;
	registry.drain ();
	{
		Core::Threads::ScopedLock chunkLock (chunkMutex);
		chunks.expire (now);
	}
	getFileTransferManager ().tick ();
	for (INetworkEndpoint* handler : builtIns)
		handler->onIdle (now);
	return kZQOk;
}

// Waits until the connections have no pending output or the time is up. It sends nothing itself:
// the flag switches the network thread's passes to sending only. The result is kZQOk in both
// cases.
int32_t NetworkManager::flush (int32_t milliseconds)
{
	// The old value is kept and put back at the end, so that a nested flush does not switch off
	// the outer one.
	bool before = flushing.exchange (true);
	int64_t deadline = Clock::now () + milliseconds;
	// Bounded by count as well, so a clock driven by hand cannot hold it.
	for (int32_t round = 0; round <= milliseconds / kFlushSleep + 1; round++)
	{
		{
			// Held for the check alone and released before the sleep; otherwise the network thread
			// could not run the passes waited for.
			Core::Threads::ScopedLock lock (mutex);
			if (!connections.hasPendingOutput ())
				break;
		}
		if (Clock::now () >= deadline)
			break;
		Core::Threads::sleep (kFlushSleep);
	}
	flushing = before;
	return kZQOk;
}

//************************************************************************************************
// UDP relay
//************************************************************************************************

int32_t NetworkManager::subscribeUdp (int32_t endpointId, int32_t serverId, bool on, bool wasOn)
{
	if (endpointId == 0)
		return kZQFailed;
	UdpMappingEvent mapping {};
	mapping.type = UdpMappingEvent::kType;
	mapping.size = sizeof (mapping);
	mapping.b = uint32_t (serverId);
	// The subscription does not change. If it is on, the mapping is sent once more with the
	// current UDP port, and the subscriber list stays untouched.
	if (on == wasOn)
	{
		if (on)
		{
			mapping.udpPort = network.getUdpPort ();
			sendEvent (&mapping, false);
		}
		return kZQOk;
	}
	Core::Threads::ScopedLock lock (mutex);
	if (!isStarted ())
		return kZQNotStarted;
	ServerEntry* entry = table.findById (serverId, false);
	if (entry == nullptr)
		return kZQNoSuchId;
	if (on)
	{
		// The list holds an endpoint once, so a single remove is enough and onUdpEvent sends it
		// one copy.
		if (!entry->subscribers.contains (endpointId))
			entry->subscribers.add (endpointId);
		// One handler serves all subscriptions and stays until shutdown. relayOn takes the result,
		// so a failed attempt is repeated at the next subscription.
		if (!relayOn)
			relayOn = connections.getUdpTransport ()->addHandler (this);
		// Only a sole subscriber causes a mapping to be sent; later ones share the traffic it
		// brings, as onUdpEvent copies each event to the whole list.
		if (entry->subscribers.count () == 1)
		{
			mapping.udpPort = network.getUdpPort ();
			sendEvent (&mapping, false);
		}
	}
	else
		entry->subscribers.remove (endpointId);
	return kZQOk;
}

int32_t NetworkManager::onUdpEvent (const char* address, uint16_t senderTcpPort, uint16_t, int32_t locality,
                                    EventObject* event)
{
	ZqEventRecord* record = event ? event->record () : nullptr;
	if (record == nullptr || isDiscoveryType (record->type))
		return 0;
	// An event from this node is looked up by its id alone; otherwise the sender's address and
	// port are needed too.
	ServerEntry* entry = locality == kLocalityThisNode
	                         ? table.findById (int32_t (record->a), true)
	                         : table.findRemote (address, senderTcpPort, record->a, locality == kLocalityThisMachine);
	if (entry == nullptr || entry->subscribers.isEmpty ())
		return 0;
	// The record belongs to the caller, so a and b are saved here and restored after the loop. For
	// entry 7 with subscribers 3 and 5, the copies carry a = 7 with b = 3, then a = 7 with b = 5.
	uint32_t a = record->a;
	uint32_t b = record->b;
	record->a = uint32_t (entry->id);
	for (int32_t subscriber : entry->subscribers)
	{
		record->b = uint32_t (subscriber);
		sendEvent (record, false);
	}
	record->a = a;
	record->b = b;
	return 0;
}

} // namespace ZQ

//************************************************************************************************
// Exports
//************************************************************************************************

ZQ_EXPORT INetworkManager* ZQGetNetworkManager ()
{
	// The library keeps ownership of the manager; callers must not delete it.
	return &ZQ::NetworkManager::instance ();
}

ZQ_EXPORT IFileTransferManager* ZQGetFileTransferManager ()
{
	// The first call may create both the network manager and its transfer manager, which the
	// network manager deletes in its destructor.
	return &ZQ::NetworkManager::instance ().getFileTransferManager ();
}
