#pragma once
// Nodes for the network manager tests: a manager with parts of its own (its
// own endpoint registry, network information, discovery and server table),
// so that two nodes live in one process; endpoints that record what they
// are handed and pass chunks and file events on as a client's endpoint does.

#include "discovery/LocalDiscoveryRegistry.h"
#include "discovery/UdpDiscovery.h"
#include "manager/NetworkManager.h"
#include "netinfo/LocalNetworkInfo.h"
#include "registry/EndpointRegistry.h"
#include "servers/ServerTable.h"
#include "transfer/FileTransferManager.h"
#include "devicenet/ZqEvents.h"

#include "ManualClock.h"
#include "EventRecordSupport.h"
#include "SocketTestSupport.h"

#include "text/threads/ThreadFunctions.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace ZQ;

namespace ManagerTest {

using Bytes = std::vector<uint8_t>;

/** One node of the network in this process. */
struct Node
{
	explicit Node (const std::string& name, bool threadless = true)
	: discoveryRegistry (&network, ("zq-test-node-" + name).c_str ()),
	  discovery (&discoveryRegistry, &network),
	  manager (NetworkManager::Parts {&network, &registry, &discovery, &table, threadless})
	{}
	~Node ()
	{
		while (manager.isStarted ())
			manager.shutdown ();
	}

	LocalNetworkInfo network;
	EndpointRegistry registry;
	LocalDiscoveryRegistry discoveryRegistry;
	UdpDiscovery discovery;
	ServerTable table;
	NetworkManager manager;
};

/** What an endpoint was handed. */
struct Received
{
	uint32_t type;
	uint32_t a;
	uint32_t b;
	Bytes data;      ///< blob bytes of blob events
	float value;     ///< of parameter values
	uint32_t offset; ///< of chunks; the flags of status reports
	uint32_t total;
	uint32_t innerType;
};

/** An endpoint like a client's: records every event, hands chunks to its
    manager and file events to the file transfer manager. */
class ClientEndpoint: public INetworkEndpoint
{
public:
	explicit ClientEndpoint (NetworkManager& manager, bool registerNow = true)
	: manager (manager)
	{
		if (registerNow)
			manager.addEndpoint (&id, this);
	}
	~ClientEndpoint () { manager.removeEndpoint (this); }

	int32_t onEvent (EventObject* event, ZqEventRecord* record) override
	{
		threads.push_back (std::this_thread::get_id ());
		Received entry {record->type, record->a, record->b, {}, 0, 0, 0, 0};
		switch (record->type)
		{
		case JsonMessageEvent::kType:
		case ChunkEvent::kType:
		{
			const auto* blob = static_cast<const BlobEvent*> (record);
			entry.data.assign (blob->data, blob->data + blob->length);
			if (record->type == ChunkEvent::kType)
			{
				const auto* chunk = static_cast<const ChunkEvent*> (record);
				entry.offset = chunk->offset;
				entry.total = chunk->total;
				entry.innerType = chunk->innerType;
			}
			break;
		}
		case ParamValueEvent::kType:
			entry.value = static_cast<const ParamValueEvent*> (record)->value;
			break;
		case FileStatusEvent::kType:
			entry.value = static_cast<const FileStatusEvent*> (record)->rate;
			entry.offset = static_cast<const FileStatusEvent*> (record)->flags;
			break;
		default:
			break;
		}
		received.push_back (entry);
		if (record->type == FileRequestEvent::kType && onRequest)
			onRequest (*static_cast<const FileRequestEvent*> (record));
		if (record->type == FileDataEvent::kType || record->type == FileStatusEvent::kType ||
		    record->type == FileAbortEvent::kType)
			return manager.getFileTransferManager ().onEvent (event, record);
		return manager.onEvent (event, record);
	}
	void onNetworkState (bool) override {}
	void onIdle (int64_t) override { threads.push_back (std::this_thread::get_id ()); }

	std::vector<Received> of (uint32_t type) const
	{
		std::vector<Received> list;
		for (const Received& entry : received)
			if (entry.type == type)
				list.push_back (entry);
		return list;
	}

	NetworkManager& manager;
	int32_t id = 0;
	std::vector<Received> received;
	std::vector<std::thread::id> threads;
	std::function<void (const FileRequestEvent&)> onRequest;
};

inline ServerRecord serverRecord (const char* name)
{
	return ServerRecord {sizeof (ServerRecord), name, "SPK", "", "", 0};
}

/** Node B opens a server for its endpoint; node A adds it by hand. The
    server's id on A, or 0. */
inline int32_t connectByHand (Node& a, Node& b, ClientEndpoint& server, int32_t* serverId = nullptr)
{
	int32_t id = 0;
	ServerRecord record = serverRecord ("B");
	if (b.manager.openServer (&id, &server, &record, 0) != 0)
		return 0;
	server.id = id;
	if (serverId)
		*serverId = id;
	int32_t remote = 0;
	if (a.manager.addRemoteServer (&remote, "127.0.0.1", b.network.getTcpPort (), 0, id, &record) != 0)
		return 0;
	return remote;
}

using EventRecordTest::jsonMessage;

inline ParamValueEvent paramValue (uint32_t a, uint32_t b, const char* path, float value)
{
	auto record = EventRecordTest::plainRecord<ParamValueEvent> (a, b);
	std::snprintf (record.path, sizeof (record.path), "%s", path);
	record.value = value;
	return record;
}

/** Runs both nodes by hand, a process tick 10 ms of the hand-driven clock
    apart, until the condition holds or the rounds run out. */
inline bool run (ManualClock& clock, std::vector<Node*> nodes, const std::function<bool ()>& done, int rounds = 500)
{
	for (int round = 0; round < rounds; round++)
	{
		for (Node* node : nodes)
		{
			node->manager.processTick ();
			node->manager.runPass ();
		}
		clock.advance (NetworkManager::kProcessTickPeriod);
		if (done ())
			return true;
	}
	return false;
}

/** Waits for a condition that other threads make true; false after the time. */
inline bool waitFor (const std::function<bool ()>& done, int milliseconds = 5000)
{
	for (int waited = 0; waited < milliseconds; waited++)
	{
		if (done ())
			return true;
		Core::Threads::sleep (1);
	}
	return done ();
}

} // namespace ManagerTest
