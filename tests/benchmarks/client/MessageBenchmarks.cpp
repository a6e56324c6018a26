// Device messages and the protocol client against their goals (no peer): a ZM
// Synchronize of 2000 values decoded (inflated and parsed into attributes);
// parameter events handed to the network manager, as records and through a
// real parameter change in a remote tree; the heap blocks of the keep-alive
// and of the recent-change table (none expected).

#include "client/ClientConnection.h"
#include "client/ClientRootComponent.h"
#include "client/MessageAttributes.h"

#include "params/IParameter.h"
#include "platform/system/SignalHandler.h"

#include "AllocationCounter.h"
#include "InProcessSpeakers.h"
#include "NullNetworkManager.h"

#include <benchmark/benchmark.h>

#include <cstring>

using namespace SimSpeaker;

namespace {

void DecodeSynchronizeOf2000Values (benchmark::State& state)
{
	DeviceImage family = familyImage ("ZeltJ5");
	DeviceImage image = DeviceImage::makeLarge (2000, &family);
	uint32_t code = uint32_t (state.range (0));
	std::vector<uint8_t> bytes = encodeMessage (code, [&] (IAttributeHandler& handler) {
		String root;
		handler.startObject (root);
		String id ("Synchronize");
		handler.setValue ("id", Variant (id.getObject (), true));
		image.writeSynchronize (handler, 0);
		handler.endObject (root);
	});
	BlobEvent event {};
	event.type = code;
	event.size = sizeof (JsonMessageEvent);
	event.data = bytes.data ();
	event.length = uint32_t (bytes.size ());
	// The second argument 1 releases each message outside the timing: the
	// decoding alone; 0 times its release as well.
	const bool releaseUntimed = state.range (1) != 0;
	for (auto _ : state)
	{
		AutoPtr<MessageAttributes> message (new MessageAttributes (event));
		benchmark::DoNotOptimize (message->getId ().str ());
		if (releaseUntimed)
		{
			state.PauseTiming ();
			message = nullptr;
			state.ResumeTiming ();
		}
	}
	AutoPtr<MessageAttributes> check (new MessageAttributes (event));
	if (check->getId () != "Synchronize")
		state.SkipWithError ("the message did not decode");
	state.counters["bytes"] = double (bytes.size ());
}
BENCHMARK (DecodeSynchronizeOf2000Values)
	->Args ({JsonMessageEvent::kType, 0})
	->Args ({CompressedJsonMessageEvent::kType, 0})
	->Args ({CompressedJsonMessageEvent::kType, 1})
	->Unit (benchmark::kMillisecond);

/** Counts what reaches it; every other operation does nothing. */
class CountingNetwork: public NullNetworkManager,
					   public NullFileTransferManager
{
public:
	int64_t events = 0;

	CountingNetwork () { endpointId = 3; }

	/** Serves both managers' onEvent. */
	int32_t onEvent (EventObject*, ZqEventRecord*) override { return 0; }
	int32_t sendEvent (const ZqEventRecord* record, bool) override
	{
		events++;
		benchmark::DoNotOptimize (record->type);
		return 0;
	}
};

class BenchConnection: public ClientConnection
{
public:
	explicit BenchConnection (CountingNetwork& network)
	: ClientConnection (String ("Zelt Control"), String ("zelt.control"), &network, &network)
	{}
	int64_t clock = 100000;
	int64_t now () override { return clock; }
	Object* findMessageTarget (const String&) override { return nullptr; }
};

/** A PV record with its path filled, handed to the manager through the client. */
void ParamValueEventsToSendEvent (benchmark::State& state)
{
	CountingNetwork network;
	ClientConnection::setIdentifierFolder ("/tmp/zc-benchmark-identity");
	BenchConnection client (network);
	ParamValueEvent record {};
	float value = 0.f;
	for (auto _ : state)
	{
		record = ParamValueEvent {};
		record.type = ParamValueEvent::kType;
		record.size = sizeof (ParamValueEvent);
		std::strncpy (record.path, "Speaker/line/ch1/volume", sizeof (record.path) - 1);
		record.value = value;
		value += 0.001f;
		client.send (record);
	}
	state.SetItemsProcessed (network.events);
}
BENCHMARK (ParamValueEventsToSendEvent);

class BenchRoot: public ClientRootComponent
{
public:
	explicit BenchRoot (CountingNetwork& network)
	: ClientRootComponent (String (), &network, &network)
	{}
	int64_t now () override { return 100000; }
};

/** The user's change of a device parameter (Speaker/line/ch1/volume, with
    update) through its remote component and the root to the manager's
    sendEvent: the goal is at least 500,000 a second. */
void ParameterChangesThroughTheRootToSendEvent (benchmark::State& state)
{
	CountingNetwork network;
	ClientConnection::setIdentifierFolder ("/tmp/zc-benchmark-identity");
	{
		AutoPtr<BenchRoot> root (new BenchRoot (network));
		auto* speaker = new RemoteComponent (String ("Speaker"));
		auto* line = new RemoteComponent (String ("line"));
		auto* ch1 = new RemoteComponent (String ("ch1"));
		root->addComponent (speaker);
		speaker->addComponent (line);
		line->addComponent (ch1);
		IParameter* volume = ch1->getParams ().addFloat ("volume", 0, -80, 10);
		volume->setFlag (IParameter::kPublic, true);
		root->subscribe (7);
		network.events = 0;
		const Variant values[] = {Variant (-6.), Variant (-12.)};
		int i = 0;
		for (auto _ : state)
			volume->setValue (values[i++ & 1], true);
		state.SetItemsProcessed (network.events);
		if (network.events != int64_t (state.iterations ()))
			state.SkipWithError ("not every change reached sendEvent");
		root->unsubscribe (false);
	}
	GetSignalHandler ()->processPending ();
}
BENCHMARK (ParameterChangesThroughTheRootToSendEvent);

/** One keep-alive a pass (the clock moves 1500 ms) and one recent change
    noted and looked up: the heap blocks of 1000 passes. */
void KeepAliveAndRecentChangesAllocateNothing (benchmark::State& state)
{
	CountingNetwork network;
	ClientConnection::setIdentifierFolder ("/tmp/zc-benchmark-identity");
	BenchConnection client (network);
	IParameter* parameters[100];
	for (int i = 0; i < 100; i++)
		parameters[i] = reinterpret_cast<IParameter*> (uintptr_t (0x1000 + 16 * i));
	int64_t blocks = 0;
	for (auto _ : state)
	{
		AllocationCounter::Scope counter;
		for (int i = 0; i < 1000; i++)
		{
			client.clock += 1500;
			client.keepAlive ();
			client.noteRecentChange (parameters[i % 100]);
			benchmark::DoNotOptimize (client.wasChangedRecently (parameters[(i * 7) % 100], 1000));
		}
		blocks = counter.count ();
	}
	state.counters["blocks"] = double (blocks);
	if (!AllocationCounter::isAvailable ())
		state.counters["blocks"] = -1;
}
BENCHMARK (KeepAliveAndRecentChangesAllocateNothing);

} // namespace
