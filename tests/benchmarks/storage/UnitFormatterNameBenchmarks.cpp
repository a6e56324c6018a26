// Unit formatters by the composite names that devices send in range events
// ("base/min/max"): 40,000 names never seen before, each asked of the
// formatter factory and its adapter released again, beside the same number of
// requests for one name that is known. Every round uses new names, so the
// registry stays at its cap of kept names and the rest are made for the
// caller.

#include "storage/FormatterFactory.h"
#include "storage/IFormatter.h"

#include "core/values/CString.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kNames = 40000;

void DistinctDeviceUnitNames (benchmark::State& state)
{
	static int64_t serial = 0;
	std::vector<MutableCString> names (kNames);
	for (auto _ : state)
	{
		state.PauseTiming ();
		for (MutableCString& name : names)
		{
			char text[64];
			std::snprintf (text, sizeof (text), "float/Off %lld/Full", static_cast<long long> (serial++));
			name = text;
		}
		state.ResumeTiming ();
		for (const MutableCString& name : names)
		{
			AutoPtr<IFormatter> formatter (FormatterFactory::createFormatter (name));
			benchmark::DoNotOptimize (formatter.get ());
		}
	}
	state.SetItemsProcessed (state.iterations () * kNames);
}
BENCHMARK (DistinctDeviceUnitNames)->Unit (benchmark::kMillisecond);

void OneKnownUnitName (benchmark::State& state)
{
	const MutableCString name ("float/Off/Full");
	for (auto _ : state)
		for (int i = 0; i < kNames; i++)
		{
			AutoPtr<IFormatter> formatter (FormatterFactory::createFormatter (name));
			benchmark::DoNotOptimize (formatter.get ());
		}
	state.SetItemsProcessed (state.iterations () * kNames);
}
BENCHMARK (OneKnownUnitName)->Unit (benchmark::kMillisecond);

} // namespace
