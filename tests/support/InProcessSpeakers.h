#pragma once
// Simulated speakers in the test's own process: each speaker is opened on a
// device node of its own parts and joined to the test's client node by an
// in-memory stream pair, as two nodes are joined in the network manager
// tests. Speaking first, a speaker becomes known to the client by a proxy id
// that serves as its server id. A step runs both nodes and the speakers and
// moves the hand-driven clock, and with it the signal handler's clock;
// ThreadSleep moves that clock on instead of waiting.

#include "SimulatedSpeaker.h"

#include "ManagerTestSupport.h"
#include "platform/system/SignalHandler.h"
#include "platform/system/SystemTicks.h"
#include "tcp/ExternalConnection.h"
#include "tcp/MemoryStreamPair.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace SimSpeaker {

/** One event as the test's client received it: the record's bytes, and the blob's for blob types. */
struct ReceivedEvent
{
	uint32_t type = 0;
	uint32_t a = 0;
	uint32_t b = 0;
	std::vector<uint8_t> record;
	std::vector<uint8_t> blob;
	int64_t time = 0;

	template<class Record>
	const Record& as () const
	{
		return *reinterpret_cast<const Record*> (record.data ());
	}
	std::string text () const { return std::string (blob.begin (), blob.end ()); }
};

/** The test's client: records every event; file events go to the file
    transfer manager, chunks to the network manager. */
class RecordingClient: public INetworkEndpoint
{
public:
	explicit RecordingClient (ZQ::NetworkManager& manager)
	: manager (manager)
	{
		manager.addEndpoint (&id, this);
	}
	~RecordingClient () { manager.removeEndpoint (this); }

	int32_t onEvent (EventObject* event, ZqEventRecord* record) override
	{
		if (record->type == ChunkEvent::kType)
			return manager.onEvent (event, record);
		ReceivedEvent entry;
		entry.type = record->type;
		entry.a = record->a;
		entry.b = record->b;
		entry.time = ZQ::Clock::now ();
		uint32_t size = record->size < 8192 ? record->size : 8192;
		const auto* bytes = reinterpret_cast<const uint8_t*> (record);
		entry.record.assign (bytes, bytes + size);
		if (isBlob (record->type))
		{
			const auto* blob = static_cast<const BlobEvent*> (record);
			entry.blob.assign (blob->data, blob->data + blob->length);
		}
		received.push_back (std::move (entry));
		if (record->type == FileDataEvent::kType || record->type == FileStatusEvent::kType ||
		    record->type == FileAbortEvent::kType)
			return manager.getFileTransferManager ().onEvent (event, record);
		return 0;
	}
	void onNetworkState (bool) override {}
	void onIdle (int64_t) override {}

	std::vector<const ReceivedEvent*> of (uint32_t type) const
	{
		std::vector<const ReceivedEvent*> list;
		for (const ReceivedEvent& entry : received)
			if (entry.type == type)
				list.push_back (&entry);
		return list;
	}
	/** Messages of any of the four encodings, decoded; their ids in order. */
	std::vector<std::string> messageIds () const
	{
		std::vector<std::string> ids;
		for (const ReceivedEvent& entry : received)
			if (isMessage (entry.type))
			{
				JsonValue message;
				decodeMessage (entry.type, entry.blob.data (), uint32_t (entry.blob.size ()), message, nullptr);
				ids.push_back (message.textOf ("id"));
			}
		return ids;
	}
	static bool isMessage (uint32_t type)
	{
		return type == JsonMessageEvent::kType || type == CompressedJsonMessageEvent::kType ||
		       type == BinaryJsonMessageEvent::kType || type == CompressedBinaryJsonMessageEvent::kType;
	}
	static bool isBlob (uint32_t type) { return isMessage (type) || type == BinaryObjectEvent::kType; }

	ZQ::NetworkManager& manager;
	int32_t id = 0;
	std::vector<ReceivedEvent> received;
};

class InProcessSpeakers
{
public:
	struct Joined
	{
		std::unique_ptr<ZQ::MemoryStreamPair> pair;
		std::unique_ptr<SimulatedSpeaker> speaker;
		int32_t serverId = 0;
		int32_t clientProxy = 0; ///< the id the speaker knows the client by
	};

	ManualClock clock;
	ManagerTest::Node client {"sim-client"};
	ManagerTest::Node device {"sim-device"};
	RecordingClient endpoint {client.manager};
	std::vector<Joined> speakers;

	InProcessSpeakers ()
	{
		device.manager.startup (false);
		GetSignalHandler ()->setClock ([] { return ZQ::Clock::now (); });
		SetThreadSleeper ([] (int32_t milliseconds) { ZQ::Clock::advance (milliseconds); });
	}
	~InProcessSpeakers ()
	{
		for (Joined& joined : speakers)
		{
			client.manager.removeExternalConnection (&joined.pair->first ());
			device.manager.removeExternalConnection (&joined.pair->second ());
			joined.speaker.reset ();
		}
		SetThreadSleeper (nullptr);
		GetSignalHandler ()->setClock (nullptr);
	}

	/** A speaker with the image of its family, opened and known to the client; null when that fails. */
	SimulatedSpeaker* add (const std::string& type, const std::string& pid, const DeviceImage& image)
	{
		Joined joined;
		joined.pair = std::make_unique<ZQ::MemoryStreamPair> ();
		ZQ::ExternalConnection* clientSide = nullptr;
		ZQ::ExternalConnection* deviceSide = nullptr;
		if (client.manager.addExternalConnection (&clientSide, &joined.pair->first (), endpoint.id, false, nullptr) !=
		        0 ||
		    device.manager.addExternalConnection (&deviceSide, &joined.pair->second (), 0, true, nullptr) != 0)
			return nullptr;
		// What the client sends reaches the speaker from a proxy of this
		// connection, so that the speaker's answers find their way back.
		int32_t clientProxy = deviceSide->mapRemoteEndpoint (1);
		device.manager.setExternalConnectionValue (&joined.pair->second (), clientProxy);
		joined.clientProxy = clientProxy;
		joined.speaker = std::make_unique<SimulatedSpeaker> (type, pid, image, &device.manager,
		                                                     &device.manager.getFileTransferManager (),
		                                                     [] { return ZQ::Clock::now (); });
		if (joined.speaker->open (INetworkManager::kServerPrivate) != 0)
			return nullptr;
		size_t before = endpoint.received.size ();
		auto hello = EventRecordTest::plainRecord<KeepAliveEvent> (0, uint32_t (clientProxy));
		joined.speaker->send (hello);
		if (!run ([&] { return endpoint.received.size () > before; }))
			return nullptr;
		joined.serverId = int32_t (endpoint.received.back ().a);
		endpoint.received.pop_back ();
		speakers.push_back (std::move (joined));
		return speakers.back ().speaker.get ();
	}

	int32_t serverId (size_t index = 0) const { return speakers[index].serverId; }
	/** Hangs up the speaker's end of its connection: the client reads what was written, then sees it fail. */
	void hangUp (size_t index = 0)
	{
		for (ZQ::NetworkManager* manager : {&device.manager})
		{
			manager->processTick ();
			manager->runPass ();
		}
		speakers[index].pair->close (speakers[index].pair->second ());
	}
	SimulatedSpeaker& speaker (size_t index = 0) { return *speakers[index].speaker; }

	/** One pass of both nodes and the speakers, then 10 ms more on the clock. */
	void step ()
	{
		for (ManagerTest::Node* node : {&client, &device})
		{
			node->manager.processTick ();
			node->manager.runPass ();
		}
		for (Joined& joined : speakers)
			joined.speaker->tick ();
		clock.advance (ZQ::NetworkManager::kProcessTickPeriod);
	}
	/** Subscribes a client root to the speaker at the index and routes what
	    the speaker sends to the root's endpoint; true once the speaker has the
	    root as its client. */
	template<class Root>
	bool subscribeRoot (Root& root, size_t index = 0)
	{
		root.subscribe (uint32_t (serverId (index)));
		client.manager.setExternalConnectionValue (&speakers[index].pair->first (), int32_t (root.getEndpointId ()));
		return run ([&] { return speaker (index).hasClients (); });
	}
	/** Steps until the condition holds; false when the rounds run out. */
	bool run (const std::function<bool ()>& done, int rounds = 500)
	{
		for (int round = 0; round < rounds; round++)
		{
			step ();
			if (done ())
				return true;
		}
		return false;
	}
	/** Steps for the time given. */
	void runFor (int64_t milliseconds)
	{
		int64_t end = clock.now () + milliseconds;
		while (clock.now () < end)
			step ();
	}

	/** Sends a message (JSON text as JM) from the test's client to a speaker. */
	int32_t sendJson (const std::string& text, size_t index = 0)
	{
		auto record =
			EventRecordTest::plainRecord<JsonMessageEvent> (uint32_t (endpoint.id), uint32_t (serverId (index)));
		record.data = reinterpret_cast<const uint8_t*> (text.data ());
		record.length = uint32_t (text.size ());
		return client.manager.sendEvent (&record, false);
	}
	/** Any record from the test's client to a speaker. */
	int32_t sendRecord (ZqEventRecord& record, size_t index = 0)
	{
		record.a = uint32_t (endpoint.id);
		record.b = uint32_t (serverId (index));
		return client.manager.sendEvent (&record, false);
	}
};

/** A Subscribe as a client builds it. */
inline std::string subscribeText (int encoding, const std::string& options)
{
	return "{\"id\":\"Subscribe\",\"url\":\"\",\"clientName\":\"Zelt Control\",\"clientInternalName\":\"zelt.control\","
	       "\"clientType\":\"Linux\",\"clientDescription\":\"test-host\",\"clientIdentifier\":\"TEST-0001\","
	       "\"clientOptions\":\"" +
	       options + "\",\"clientEncoding\":" + std::to_string (encoding) + "}";
}

inline DeviceImage familyImage (const std::string& family)
{
	DeviceImage image;
	image.loadFile (DeviceImage::imagesFolder () + "/" + family + ".json");
	return image;
}

} // namespace SimSpeaker
