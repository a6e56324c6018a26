// The speaker model against its time goals (no peer): 64 Zelt speakers
// announced, built, subscribed and synchronized (goal 1 s); 64 speakers'
// meters at 20 Hz with ballistics and 60 idle passes a second (goal 5% of one
// core); a linkable change on a master with 16 slaves until all 16 values are
// queued (goal 0.2 ms). The simulated speakers run in this process; run it
// inside ../shared/tools/netns-run.

#include "speaker/SpeakerLinkManager.h"
#include "speaker/SpeakerRootComponent.h"
#include "speaker/ZeltSpeakerComponent.h"

#include "InProcessSpeakers.h"
#include "NullNetworkManager.h"

#include "core/values/Variant.h"
#include "params/IParameter.h"
#include "platform/system/SignalHandler.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

/** Counts the events it is asked to send and otherwise does nothing. */
class CountingNetwork: public NullNetworkManager
{
public:
	long sent = 0;
	int32_t sendEvent (const ZqEventRecord*, bool) override { return ++sent, 0; }
	int32_t setMeterMergeMode (uint32_t, uint32_t) override { return 0; }
};

int64_t handClock = 1000000;

void pump ()
{
	while (GetSignalHandler ()->processPending () > 0)
	{}
}

bool definitionsLoaded ()
{
	static bool loaded = SpeakerRootComponent::loadComponentDefinitions ();
	return loaded;
}

double cpuSeconds ()
{
	timespec now {};
	clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &now);
	return double (now.tv_sec) + double (now.tv_nsec) * 1e-9;
}

// 64 simulated Zelt speakers: roots built, subscribed and synchronized.
void BM_Announce64ZeltSpeakers (benchmark::State& state)
{
	if (!definitionsLoaded ())
		return state.SkipWithError ("no definitions");
	for (auto _ : state)
	{
		state.PauseTiming ();
		auto sim = std::make_unique<SimSpeaker::InProcessSpeakers> ();
		SimSpeaker::DeviceImage image = SimSpeaker::familyImage ("ZeltJ5");
		for (int i = 0; i < 64; i++)
			if (!sim->add ("ZeltJ5/1.4", "SIM-" + std::to_string (i), image))
				return state.SkipWithError ("speaker not added");
		state.ResumeTiming ();

		std::vector<AutoPtr<SpeakerRootComponent>> roots;
		for (int i = 0; i < 64; i++)
		{
			AutoPtr<SpeakerRootComponent> root (new SpeakerRootComponent (
				String ("ZeltJ5"), &sim->client.manager, &sim->client.manager.getFileTransferManager ()));
			root->initialize (nullptr);
			root->subscribe (uint32_t (sim->serverId (size_t (i))));
			sim->client.manager.setExternalConnectionValue (&sim->speakers[size_t (i)].pair->first (),
			                                                int32_t (root->getEndpointId ()));
			roots.push_back (root);
		}
		bool done = sim->run ([&] {
			for (size_t i = 0; i < roots.size (); i++)
				if (!sim->speaker (i).hasClients ())
					return false;
			return true;
		});
		// One more round delivers the last Synchronize messages.
		sim->step ();
		pump ();
		if (!done)
			state.SkipWithError ("not all subscribed");

		state.PauseTiming ();
		for (AutoPtr<SpeakerRootComponent>& root : roots)
			root->unsubscribe (false);
		roots.clear ();
		sim.reset ();
		state.ResumeTiming ();
	}
}
BENCHMARK (BM_Announce64ZeltSpeakers)->Unit (benchmark::kMillisecond)->Iterations (3);

/** A 'levl' frame of a Zelt speaker with four outputs, as the speakers stream it. */
MeterBytesEvent levelFrame (int step)
{
	MeterBytesEvent event {};
	event.type = MeterBytesEvent::kType;
	event.size = sizeof (event);
	event.meterId = uint32_t ('l') << 24 | uint32_t ('e') << 16 | uint32_t ('v') << 8 | uint32_t ('l');
	event.groups[0] = {0, 0, 2};
	event.groups[1] = {4, 2, 8};
	event.groups[2] = {9, 10, 2};
	event.groupCount = 3;
	event.valueCount = 12;
	for (int i = 0; i < 12; i++)
		event.values[i] = uint8_t ((step * 5 + i * 37) & 0xFF);
	return event;
}

// One second of meters of 64 speakers: 20 frames each and 60 idle passes.
void BM_Meters64SpeakersOneSecond (benchmark::State& state)
{
	if (!definitionsLoaded ())
		return state.SkipWithError ("no definitions");
	GetSignalHandler ()->setClock ([] { return handClock; });
	CountingNetwork network;
	NullFileTransferManager transfers;
	std::vector<AutoPtr<SpeakerRootComponent>> roots;
	for (int i = 0; i < 64; i++)
	{
		AutoPtr<SpeakerRootComponent> root (new SpeakerRootComponent (String ("ZeltJ5"), &network, &transfers));
		root->initialize (nullptr);
		SpeakerComponent& speaker = *root->getSpeaker ();
		speaker.getMainMeterModel (true);
		speaker.getDevMeterModel (true);
		for (int o = 0; o < speaker.getOutputCount (); o++)
			speaker.getOutputMeterModel (o, true);
		roots.push_back (root);
	}
	pump ();
	double cpu = 0.;
	int step = 0;
	for (auto _ : state)
	{
		double start = cpuSeconds ();
		for (int tick = 0; tick < 60; tick++)
		{
			handClock += 1000 / 60;
			if (tick % 3 == 0)
			{
				MeterBytesEvent frame = levelFrame (step++);
				for (AutoPtr<SpeakerRootComponent>& root : roots)
					root->onMeterEvent (frame);
			}
			for (AutoPtr<SpeakerRootComponent>& root : roots)
				root->getSpeaker ()->onIdle ();
		}
		cpu += cpuSeconds () - start;
	}
	state.counters["share_of_core"] = cpu / double (state.iterations ());
	roots.clear ();
	GetSignalHandler ()->setClock (nullptr);
}
BENCHMARK (BM_Meters64SpeakersOneSecond)->Unit (benchmark::kMillisecond);

// A linkable change on a master with 16 slaves until the 16 values are queued.
void BM_MasterChangeReaches16Slaves (benchmark::State& state)
{
	if (!definitionsLoaded ())
		return state.SkipWithError ("no definitions");
	CountingNetwork network;
	NullFileTransferManager transfers;
	std::vector<AutoPtr<SpeakerRootComponent>> roots;
	for (int i = 0; i < 17; i++)
	{
		AutoPtr<SpeakerRootComponent> root (new SpeakerRootComponent (String ("ZeltJ6"), &network, &transfers));
		root->initialize (nullptr);
		root->subscribe (uint32_t (i + 1));
		SpeakerComponent& speaker = *root->getSpeaker ();
		std::string id = i == 0 ? "M" : "S" + std::to_string (i);
		speaker.findParameter ("id")->fromString (String (id.c_str ()), false);
		speaker.findParameter ("ctrl_id")->fromString (String ("M"), false);
		roots.push_back (root);
	}
	pump ();
	IParameter* gain = roots[0]->getSpeaker ()->getOutputChannel (0)->findParameter ("gain");
	double value = -1.;
	for (auto _ : state)
	{
		long before = network.sent;
		value = value < -10. ? -1. : value - 0.5;
		gain->setValue (Variant (value), true);
		pump ();
		if (network.sent - before != 17)
			state.SkipWithError ("not every slave got the value");
	}
	for (AutoPtr<SpeakerRootComponent>& root : roots)
		root->unsubscribe (false);
	roots.clear ();
}
BENCHMARK (BM_MasterChangeReaches16Slaves)->Unit (benchmark::kMicrosecond);

} // namespace
