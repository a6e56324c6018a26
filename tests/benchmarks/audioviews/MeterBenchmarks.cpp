// 64 speakers' meters: per speaker 21 ballistics fed at 20 Hz and ticked at
// 60 Hz, and 7 meter models updated at 60 Hz. One iteration is one second of
// meters; "cpu_share" is the share of one core that second takes (the goal is
// under 1 %), "allocs_per_second" the heap blocks it allocates (goal: none).
// The second run also pumps the signal handler every pass, as the GUI loop
// does, which delivers the parameters' deferred "changed".

#include "audioviews/meters/SpeakerMeters.h"
#include "platform/system/SignalHandler.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kSpeakers = 64;

using MeterFixture::kPassesPerSecond;
using MeterFixture::SpeakerMeters;

void runSecond (std::vector<std::unique_ptr<SpeakerMeters>>& speakers, int64_t& number, bool pump)
{
	for (int p = 0; p < kPassesPerSecond; p++, number++)
	{
		for (auto& speaker : speakers)
			speaker->pass (number);
		if (pump)
			GetSignalHandler ()->processPending ();
	}
}

void meterSecond (benchmark::State& state, bool pump)
{
	std::vector<std::unique_ptr<SpeakerMeters>> speakers;
	for (int i = 0; i < kSpeakers; i++)
		speakers.push_back (std::make_unique<SpeakerMeters> ());
	int64_t number = 0;
	runSecond (speakers, number, pump); // snapshots and first signals
	int64_t blocks = 0;
	{
		AllocationCounter::Scope counter;
		for (auto _ : state)
			runSecond (speakers, number, pump);
		blocks = counter.count ();
	}
	double seconds = double (state.iterations ());
	state.counters["allocs_per_second"] = double (blocks) / seconds;
	// Time per iteration over the one second it simulates.
	state.counters["cpu_share"] =
		benchmark::Counter (double (state.iterations ()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	GetSignalHandler ()->processPending ();
}

void BM_MeterSecond64Speakers (benchmark::State& state)
{
	meterSecond (state, false);
}

void BM_MeterSecond64SpeakersWithSignalPump (benchmark::State& state)
{
	meterSecond (state, true);
}

} // namespace

BENCHMARK (BM_MeterSecond64Speakers)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_MeterSecond64SpeakersWithSignalPump)->Unit (benchmark::kMillisecond);
