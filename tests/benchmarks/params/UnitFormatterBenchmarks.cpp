// The named unit formatters and value curves as devices use them: each name's
// toString on a record (goal: under 300 ns), the same through the formatter
// factory's adapter, which also makes a String, and the nine curves both ways
// (goal: under 50 ns a mapping).

#include "params/NamedValueCurves.h"
#include "params/UnitFormatters.h"

#include "core/values/String.h"
#include "core/values/Variant.h"
#include "storage/CurveRegistry.h"
#include "storage/FormatterFactory.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

struct Sample
{
	const char* name;
	float value;
};

// A typical value for each name, in registration order.
constexpr Sample kSamples[] = {
	{"onoff", 1},      {"yesno", 0},         {"lowhigh", 1},       {"fahrenheit", 72},   {"celsius", 25},
	{"ch_name", 3},    {"freq", 1500},       {"freq.0", 250},      {"eqq", 0.7071f},     {"gain", -3},
	{"gain.0", -3},    {"gain.1", -3},       {"gain.0.value", -3}, {"gain.1.value", -3}, {"gain.value", -3},
	{"gain.db", 0.5f}, {"gain.db.value", 2}, {"time", 0.25f},      {"ms", 12.5f},        {"ms.fine", 9.5f},
	{"ratio", 4},      {"pan", 0.75f},       {"pan.100", 0.01f},   {"bpm", 98.125f},     {"bpm.value", 120},
	{"count", 7},
};

const float kRange[] = {1.f, 100.f};

void ToStringOnARecord (benchmark::State& state, const Sample sample)
{
	const UnitFormatter* formatter = UnitFormatterRegistry::createFormatter (sample.name);
	if (formatter == nullptr)
	{
		state.SkipWithError ("unknown name");
		return;
	}
	char text[128];
	UnitFormatContext context;
	context.text = text;
	context.size = sizeof (text);
	context.range = kRange;
	for (auto _ : state)
	{
		context.value = sample.value;
		formatter->toString (context);
		benchmark::DoNotOptimize (text);
		benchmark::ClobberMemory ();
	}
}

// The reference: one plain snprintf of a float with a unit, the text "freq"
// writes byte for byte without printf.
void PlainSnprintfOfAFloat (benchmark::State& state)
{
	char text[128];
	float value = 1.5f;
	for (auto _ : state)
	{
		std::snprintf (text, sizeof (text), "%.02f kHz", double (value));
		benchmark::DoNotOptimize (text);
		benchmark::ClobberMemory ();
	}
}
BENCHMARK (PlainSnprintfOfAFloat);

void PrintThroughTheAdapter (benchmark::State& state, const Sample sample)
{
	AutoPtr<IFormatter> formatter (FormatterFactory::createFormatter (sample.name));
	if (!formatter)
	{
		state.SkipWithError ("unknown name");
		return;
	}
	Variant value (double (sample.value));
	for (auto _ : state)
	{
		String text;
		formatter->print (text, value);
		benchmark::DoNotOptimize (text);
	}
}

void CurveBothWays (benchmark::State& state, const char* name)
{
	std::unique_ptr<ValueCurve> curve (CurveRegistry::createCurve (name));
	if (!curve)
	{
		state.SkipWithError ("unknown name");
		return;
	}
	if (std::string (name) == "skew" || std::string (name) == "fadergain")
		curve->setRange (0.1f, 10.f, 1.f);
	else if (std::string (name) == "bilinear")
		curve->setRange (0.f, 100.f, 20.f);
	float positions[16];
	for (int i = 0; i < 16; i++)
		positions[i] = float (i) / 15.f;
	int i = 0;
	for (auto _ : state)
	{
		// One position to a plain value and that value back: two mappings.
		float plain = curve->toPlain (positions[i++ & 15]);
		benchmark::DoNotOptimize (plain);
		float back = curve->toNormalized (plain);
		benchmark::DoNotOptimize (back);
	}
	state.counters["ns_per_mapping"] = benchmark::Counter (double (state.iterations ()) * 2,
	                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

const bool registered = [] {
	for (const Sample& sample : kSamples)
		benchmark::RegisterBenchmark ((std::string ("ToString/") + sample.name).c_str (), ToStringOnARecord, sample);
	for (const Sample& sample : kSamples)
		benchmark::RegisterBenchmark ((std::string ("AdapterPrint/") + sample.name).c_str (), PrintThroughTheAdapter,
		                              sample);
	for (const char* name :
	     {"skew", "exp", "ratio", "bilinear", "fader", "fadergain", "gaterange", "fadercurve", "metercurve"})
		benchmark::RegisterBenchmark ((std::string ("CurveBothWays/") + name).c_str (), CurveBothWays, name);
	return true;
}();

} // namespace
