// All curves of a 12-band EQ block with two fixed filters at 1000 points, as
// an EQ curve display asks for them on a full refresh (goal: under 1 ms, no
// heap block per curve), beside one band's curve alone.

#include "speaker/eq/SpeakerEqComponents.h"

#include "AllocationCounter.h"

#include "core/streams/MemoryStreamObject.h"
#include "core/values/Variant.h"
#include "params/IParameter.h"
#include "storage/Attributes.h"
#include "storage/JsonArchive.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// The definition text in TwelveBandEq writes numBands as a literal 12, so a change here needs the
// same change there.
constexpr int kBands = 12;
constexpr int kPoints = 1000;

// Owns one component made ready for curve requests. The order counts: the parameters are added and
// set first, then a JSON definition refers to them by name, and only then is the definition loaded
// and the component initialized.
struct TwelveBandEq
{
	AutoPtr<ZeltEqComponent> eq {new ZeltEqComponent};

	TwelveBandEq ()
	{
		ParamContainer& list = eq->getParams ();
		std::string json = "{\"numBands\":12,\"displayRange\":{\"minFreq\":20,\"maxFreq\":20000},\"bands\":[";
		for (int n = 1; n <= kBands; n++)
		{
			const std::string i = std::to_string (n);
			IParameter* type = list.addInteger (0, 7, CString (("eqtype" + i).c_str ()), 0);
			IParameter* gain = list.addFloat (CString (("gain" + i).c_str ()), 0, -15., 15.);
			IParameter* q = list.addFloat (CString (("q" + i).c_str ()), 0, 0.1, 12.5);
			IParameter* freq = list.addFloat (CString (("freq" + i).c_str ()), 0, 20., 20000.);
			IParameter* on = list.addInteger (0, 1, CString (("on" + i).c_str ()), 0);
			// n % 8 stays in the parameter's range of 0 to 7: bands 1 to 12 get 1 to 7, 0, then 1
			// to 4, so each of the eight values occurs.
			type->setValue (Variant (int32_t (n % 8)), false);
			// Cycles through -6, -3, 0, 3 and 6; band 1 gets -3 and band 5 gets -6.
			gain->setValue (Variant (double (n % 5) * 3. - 6.), false);
			q->setValue (Variant (0.5 + 0.4 * n), false);
			// The doubling restarts at every tenth band, and 10 * n keeps the bands apart: band 1
			// lands at 60, band 9 at 12890, band 10 at 125, all inside 20 to 20000.
			freq->setValue (Variant (25. * double (1 << (n % 10)) + 10. * n), false);
			on->setValue (Variant (int32_t (1)), false);
			// These names must match the ones given to the parameters above. The comma goes before
			// each band but the first, which keeps the array valid JSON.
			json += std::string (n > 1 ? "," : "") + "{\"type\":\"eqtype" + i + "\",\"gain\":\"gain" + i +
			        "\",\"q\":\"q" + i + "\",\"freq\":\"freq" + i + "\",\"active\":\"on" + i + "\"}";
		}
		list.addFloat ("hpffreq", 0, 20., 1000.)->setValue (Variant (80.), false);
		list.addFloat ("lpffreq", 0, 1000., 20000.)->setValue (Variant (16000.), false);
		json += "],\"biquads\":[\"Peaking\",\"LowShelf\",\"HighShelf\",\"LowCut\",\"HighCut\",\"Notch\",\"AllPass\","
				"\"BandPass\"],\"numFilters\":2,\"filterDefaults\":{\"type\":\"LowCut\",\"q\":0.7},"
				"\"filters\":[{\"type\":\"LowCut\",\"freq\":\"hpffreq\"},{\"type\":\"HighCut\",\"freq\":\"lpffreq\"}]}";
		AutoPtr<Core::IO::MemoryStreamObject> stream (new Core::IO::MemoryStreamObject);
		stream->write (json.data (), int32_t (json.size ()));
		// Back to the start, so that the archive reads the text just written.
		stream->seek (0, 0);
		AutoPtr<Attributes> definition (new Attributes);
		JsonArchive archive (stream);
		archive.readAttributes (CString (), *definition);
		eq->loadDefinition (*definition);
		eq->initialize (nullptr);
	}
	// Runs before the eq member gives up its reference, so the component is terminated while it
	// still exists.
	~TwelveBandEq () { eq->terminate (); }
};

void BM_TwelveBandsTwoFiltersAllCurves (benchmark::State& state)
{
	TwelveBandEq setup;
	IEqBands& bands = *setup.eq;
	std::vector<float> curve (kPoints);
	bands.getBandResponse (curve.data (), 0, kPoints); // the component's grid made once, as by a first paint
	int curves = 0;
	int64_t blocks = 0;
	{
		// The scope opens after the buffer and the grid are made, and the count is read before the
		// counters are filled in, so neither adds to the heap blocks.
		AllocationCounter::Scope counter;
		for (auto _ : state)
		{
			// Sums what the calls return, not the number of calls: if each returns 1, a pass over
			// 12 bands and 2 filters gives 14.
			for (int32_t b = 0; b < bands.getBandCount (); b++)
				curves += bands.getBandResponse (curve.data (), b, kPoints);
			for (int32_t f = 0; f < bands.getFilterCount (); f++)
				curves += bands.getFilterResponse (curve.data (), f, kPoints);
			benchmark::DoNotOptimize (curve.data ());
		}
		blocks = counter.count ();
	}
	state.counters["curves_per_pass"] = double (curves) / double (state.iterations ());
	// Without the test, a run in which no curve was made would divide by zero.
	state.counters["allocs_per_curve"] = curves ? double (blocks) / double (curves) : 0.;
}
BENCHMARK (BM_TwelveBandsTwoFiltersAllCurves)->Unit (benchmark::kMicrosecond);

void BM_OneBandCurve (benchmark::State& state)
{
	std::vector<float> curve (kPoints);
	const EqBandSpec spec {EqFilterType::kPeaking, 2.f, 1000.f, 6.f};
	for (auto _ : state)
	{
		// Called on the class with every input as an argument, so this measures the calculation
		// without parameters or a TwelveBandEq.
		EQComponent::computeResponse (curve.data (), kPoints, spec, 20.f, 20000.f);
		benchmark::DoNotOptimize (curve.data ());
	}
}
BENCHMARK (BM_OneBandCurve)->Unit (benchmark::kMicrosecond);

} // namespace
