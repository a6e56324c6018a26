// The group settings and stored settings against their time goals (no peer):
// a change of the group reaching 32 members until all 32 values are queued
// (goal 1 ms); one member step with 32 pending joins (goal 1 ms); storing and
// restoring one speaker's settings (goal 2 ms each).

#include "speaker/SpeakerRootComponent.h"
#include "speaker/ZeltSpeakerComponent.h"

#include "NullNetworkManager.h"
#include "TestSpeakerRoom.h"

#include "core/values/Variant.h"
#include "params/IParameter.h"
#include "platform/system/SignalHandler.h"
#include "storage/Attributes.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

/** Counts the events it is asked to send and otherwise does nothing. */
class GroupCountingNetwork: public NullNetworkManager
{
public:
	long sent = 0;
	int32_t sendEvent (const ZqEventRecord*, bool) override { return ++sent, 0; }
	int32_t setMeterMergeMode (uint32_t, uint32_t) override { return 0; }
};

int64_t groupClock = 1000000;

void deliver ()
{
	while (GetSignalHandler ()->processPending () > 0)
	{}
}

/** 32 subscribed Zelt speakers and a room, with a hand-driven clock. */
struct GroupBench
{
	static constexpr int kMembers = 32;
	GroupCountingNetwork network;
	NullFileTransferManager transfers;
	TestRoomServices services;
	std::vector<AutoPtr<SpeakerRootComponent>> roots;
	AutoPtr<TestSpeakerRoom> room;

	GroupBench ()
	{
		GetSignalHandler ()->setClock ([] { return groupClock; });
		static bool loaded = SpeakerRootComponent::loadComponentDefinitions ();
		(void)loaded;
		for (int i = 0; i < kMembers; i++)
		{
			AutoPtr<SpeakerRootComponent> root (new SpeakerRootComponent (String ("ZeltJ6"), &network, &transfers));
			root->initialize (nullptr);
			root->subscribe (uint32_t (i + 1));
			roots.push_back (root);
		}
		room = new TestSpeakerRoom;
		services.rooms.push_back (room);
		deliver ();
	}
	~GroupBench ()
	{
		for (auto& root : roots)
			room->leave (*root->getSpeaker ());
		services.rooms.clear ();
		room = nullptr;
		for (auto& root : roots)
			root->unsubscribe (false);
		roots.clear ();
		deliver ();
		GetSignalHandler ()->setClock (nullptr);
	}
	void placeAll ()
	{
		for (auto& root : roots)
			room->place (*root->getSpeaker ());
	}
	void finishJoins ()
	{
		GroupSettingsComponent& group = room->getGroup ();
		for (int round = 0; round < 3 && group.countPendingMembers () > 0; round++)
		{
			groupClock += 700;
			group.stepMembers ();
			// The devices answer their resets: the triggers back at 0.
			for (auto& root : roots)
				if (IParameter* trigger = root->getSpeaker ()->getParameterByTag (44))
					trigger->setValue (Variant (0.), false);
		}
		deliver ();
	}
};

// A change of the group's volume until every member has queued its value.
void BM_GroupChangeReaches32Members (benchmark::State& state)
{
	GroupBench bench;
	bench.placeAll ();
	bench.finishJoins ();
	IParameter* volume = bench.room->getGroup ().findParameterByPath (String ("line/ch1/volume"));
	double value = -1.;
	for (auto _ : state)
	{
		long before = bench.network.sent;
		value = value < -20. ? -1. : value - 0.5;
		volume->setValue (Variant (value), true);
		deliver ();
		if (bench.network.sent - before < GroupBench::kMembers)
			state.SkipWithError ("not every member got the value");
	}
}
BENCHMARK (BM_GroupChangeReaches32Members)->Unit (benchmark::kMicrosecond);

// One member step with 32 joins pending: each member's factory reset.
void BM_StepWith32PendingJoins (benchmark::State& state)
{
	GroupBench bench;
	GroupSettingsComponent& group = bench.room->getGroup ();
	for (auto _ : state)
	{
		state.PauseTiming ();
		for (auto& root : bench.roots)
			bench.room->leave (*root->getSpeaker ());
		bench.placeAll ();
		groupClock += 31;
		state.ResumeTiming ();
		group.stepMembers ();
		state.PauseTiming ();
		if (group.countPendingMembers () != GroupBench::kMembers)
			state.SkipWithError ("not every join was stepped");
		deliver ();
		state.ResumeTiming ();
	}
}
BENCHMARK (BM_StepWith32PendingJoins)->Unit (benchmark::kMicrosecond);

// One speaker's settings stored, then restored, through the settings filter.
void BM_StoreSpeakerSettings (benchmark::State& state)
{
	GroupBench bench;
	SpeakerComponent& speaker = *bench.roots[0]->getSpeaker ();
	for (auto _ : state)
	{
		AutoPtr<Attributes> settings (new Attributes);
		SpeakerComponent::storeSettings (speaker, *settings);
		benchmark::DoNotOptimize (settings->countAttributes ());
	}
}
BENCHMARK (BM_StoreSpeakerSettings)->Unit (benchmark::kMicrosecond);

void BM_RestoreSpeakerSettings (benchmark::State& state)
{
	GroupBench bench;
	SpeakerComponent& source = *bench.roots[0]->getSpeaker ();
	SpeakerComponent& target = *bench.roots[1]->getSpeaker ();
	AutoPtr<Attributes> settings (new Attributes);
	source.findParameterByPath (String ("line/ch1/eq/gain2"))->setValue (Variant (3.0), false);
	SpeakerComponent::storeSettings (source, *settings);
	for (auto _ : state)
	{
		SpeakerComponent::restoreSettings (target, *settings);
		deliver ();
	}
}
BENCHMARK (BM_RestoreSpeakerSettings)->Unit (benchmark::kMicrosecond);

} // namespace
