// 64 speakers' meters: per speaker 21 ballistics fed at 20 Hz and ticked at
// 60 Hz, and 7 meter models updated at 60 Hz. One iteration is one second of
// meters; "cpu_share" is the share of one core that second takes (the goal is
// under 1 %), "allocs_per_second" the heap blocks it allocates (goal: none).
// The second run also pumps the signal handler every pass, as the GUI loop
// does, which delivers the parameters' deferred "changed".

#include "audioviews/meters/MeterBallistics.h"
#include "audioviews/meters/MeterDisplayModel.h"

#include "params/FloatParam.h"
#include "platform/system/SignalHandler.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

namespace {

std::atomic<bool> counting {false};
std::atomic<int64_t> blocks {0};

} // namespace

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
extern "C" void* __libc_malloc (size_t size);
extern "C" void* __libc_calloc (size_t count, size_t size);
extern "C" void* __libc_realloc (void* block, size_t size);

extern "C" void* malloc (size_t size)
{
	if (counting.load (std::memory_order_relaxed))
		blocks.fetch_add (1, std::memory_order_relaxed);
	return __libc_malloc (size);
}

extern "C" void* calloc (size_t count, size_t size)
{
	if (counting.load (std::memory_order_relaxed))
		blocks.fetch_add (1, std::memory_order_relaxed);
	return __libc_calloc (count, size);
}

extern "C" void* realloc (void* block, size_t size)
{
	if (counting.load (std::memory_order_relaxed))
		blocks.fetch_add (1, std::memory_order_relaxed);
	return __libc_realloc (block, size);
}
#endif

namespace {

constexpr int kSpeakers = 64;
constexpr int kPassesPerSecond = 60;

struct Listener: IMeterModelListener
{
	int64_t calls = 0;
	void meterModelChanged (int32_t) override { calls++; }
};

/** Readings that move up and down, made once: the benchmark times the
    meters, not the making of their input. */
struct Readings
{
	float values[64];
	Readings ()
	{
		for (int i = 0; i < 64; i++)
			values[i] = float (0.5 + 0.45 * std::sin (double (i) * 0.37));
	}
};
const Readings kReadings;

struct SpeakerMeters
{
	AutoPtr<MeterDisplayModel> models[7];
	Listener listener;
	AutoPtr<FloatParam> plain[14];
	MeterBallistics ballistics[21];

	SpeakerMeters ()
	{
		for (int i = 0; i < 7; i++)
		{
			models[i] = new MeterDisplayModel;
			models[i]->setChannelCount (1);
			models[i]->setOption (MeterDisplayModel::kFaderScale, true);
			models[i]->addListener (&listener);
			ballistics[i].setLevelParam (models[i]->createMeter (MeterDisplayModel::kLevel, 0));
			ballistics[i].setPeakParam (models[i]->createMeter (MeterDisplayModel::kPeak, 0));
			ballistics[i].setReleaseTime (1.);
		}
		for (int i = 0; i < 14; i++)
		{
			plain[i] = new FloatParam ("meter", 0., 1.);
			ballistics[7 + i].setLevelParam (plain[i]->asParameter ());
			ballistics[7 + i].setInverted (i % 2 == 1);
			ballistics[7 + i].setReleaseTime (0.5);
		}
	}

	void pass (int64_t number)
	{
		int64_t now = 10000 + number * 1000 / kPassesPerSecond;
		if (number % 3 == 0)
			for (int i = 0; i < 21; i++)
				ballistics[i].process (kReadings.values[(number + i) & 63], now);
		for (MeterBallistics& b : ballistics)
			b.tick (now);
		for (AutoPtr<MeterDisplayModel>& model : models)
			model->update ();
	}
};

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
	blocks = 0;
	counting = true;
	for (auto _ : state)
		runSecond (speakers, number, pump);
	counting = false;
	double seconds = double (state.iterations ());
	state.counters["allocs_per_second"] = double (blocks.load ()) / seconds;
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
