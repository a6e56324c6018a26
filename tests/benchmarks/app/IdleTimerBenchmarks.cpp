// One idle pass of the GUI loop over 100 running timers of which none is
// due, on the monotonic clock (goal: under 5 us, no allocation and no lock
// per timer), beside the same pass over no timers (the signal handler's
// pump alone) and beside 100 plain reads of the monotonic clock (what the
// timers cannot do without: one tick read each).

#include "app/IdleTimer.h"

#include "platform/gui/Gui.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <vector>

namespace {

class Timer: public IdleTimer
{
public:
	tresult queryInterface (UIDRef, void**) override { return kNoInterface; }
	int32_t retain () override { return 1; }
	int32_t release () override { return 1; }
	void onTimer () override { fired++; }
	int64_t fired = 0;
};

void IdlePass_100TimersNoneDue (benchmark::State& state)
{
	std::vector<std::unique_ptr<Timer>> timers;
	for (int i = 0; i < 100; i++)
	{
		timers.push_back (std::make_unique<Timer> ());
		timers.back ()->start (3600 * 1000, true); // an hour: never due while measured
	}
	for (auto _ : state)
		GetGUI ()->runPass ();
	int64_t fired = 0;
	for (auto& timer : timers)
		fired += timer->fired;
	if (fired != 0)
		state.SkipWithError ("a timer fired");
}
BENCHMARK (IdlePass_100TimersNoneDue);

void IdlePass_NoTimers (benchmark::State& state)
{
	for (auto _ : state)
		GetGUI ()->runPass ();
}
BENCHMARK (IdlePass_NoTimers);

void MonotonicClock_100Reads (benchmark::State& state)
{
	for (auto _ : state)
		for (int i = 0; i < 100; i++)
		{
			timespec now;
			clock_gettime (CLOCK_MONOTONIC, &now);
			benchmark::DoNotOptimize (now);
		}
}
BENCHMARK (MonotonicClock_100Reads);

} // namespace
