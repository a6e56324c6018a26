// The crossover display against its time goal (no peer): a repaint with four
// crossover blocks as sources, both bands of each on (24 dB Linkwitz-Riley
// high-pass, 24 dB Bessel low-pass), 1000 px wide, on a cairo image and on a
// warmed recording port (goal: under 2 ms), counting heap blocks per repaint
// (goal for the display: none after the first).

#include "speaker/blocks/XOverComponent.h"
#include "speaker/blocks/XOverDisplay.h"

#include "audioviews/displays/DisplayEvents.h"
#include "audioviews/graphics/GraphicsFactory.h"
#include "params/IListParam.h"
#include "params/IParameter.h"
#include "platform/gui/GraphicsRecordingPort.h"
#include "platform/gui/View.h"
#include "storage/Attributes.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>

namespace {

Variant textValue (const char* text)
{
	Variant value;
	value.fromString (String (text));
	return value;
}

/** A crossover block with both bands on, as a speaker's definition makes it. */
AutoPtr<XOverComponent> makeBlock (double lowCut, double highCut)
{
	// The parameters must exist before loadDefinition, because the definition holds only their
	// names; the values are set last.
	AutoPtr<XOverComponent> block (new XOverComponent ("xover"));
	ParamContainer& params = block->getParams ();
	AutoPtr<Attributes> definition (new Attributes);
	AutoPtr<Attributes> range (new Attributes);
	range->setAttribute ("minFreq", Variant (20.));
	range->setAttribute ("maxFreq", Variant (20000.));
	range->setAttribute ("minLevel", Variant (-36.));
	range->setAttribute ("maxLevel", Variant (6.));
	definition->setAttribute ("displayRange", Variant (range->asUnknown (), true), IAttributeList::kShare);
	// One row per band, high-pass first: type, frequency, on switch. The same strings name the
	// parameters and fill the definition, so the two cannot drift apart.
	const char* names[2][3] = {{"hptype", "hpfreq", "hpon"}, {"lptype", "lpfreq", "lpon"}};
	for (auto& n : names)
	{
		IParameter* type = params.addList (n[0], 0);
		int32_t i = 0;
		// The order sets each entry's index, which the type values below rely on: 0 Butterworth
		// 12, 1 Bessel 24, 2 Linkwitz-Riley 24.
		for (const char* text : {"Butterworth 12", "Bessel 24", "Linkwitz-Riley 24"})
			queryAs<IListParam> (type)->addString (String (text), i++);
		params.addFloat (n[1], 0, 10., 40000.);
		params.addInteger (0, 1, n[2], 0);
		AutoPtr<Attributes> band (new Attributes);
		band->setAttribute ("type", textValue (n[0]));
		band->setAttribute ("freq", textValue (n[1]));
		band->setAttribute ("active", textValue (n[2]));
		// Runs once per row under the same key, so "bands" receives the high-pass entry and then
		// the low-pass one.
		definition->queueAttribute ("bands", Variant (band->asUnknown (), true), IAttributeList::kShare);
	}
	block->loadDefinition (*definition);
	// Index 2 is Linkwitz-Riley 24 for the high-pass; index 1 below is Bessel 24 for the low-pass.
	params.lookup ("hptype")->setValue (Variant (int32_t (2)), false);
	params.lookup ("lptype")->setValue (Variant (int32_t (1)), false);
	params.lookup ("hpfreq")->setValue (Variant (lowCut), false);
	params.lookup ("lpfreq")->setValue (Variant (highCut), false);
	params.lookup ("hpon")->setValue (Variant (int32_t (1)), false);
	params.lookup ("lpon")->setValue (Variant (int32_t (1)), false);
	return block;
}

void XOverRepaint (benchmark::State& state, bool cairo)
{
	// Declared before the view, so the blocks held here are released after it.
	std::vector<AutoPtr<XOverComponent>> blocks;
	auto* display = new XOverDisplay ({});
	for (int i = 0; i < 4; i++)
	{
		// The blocks get high-passes at 40, 80, 120 and 160 and low-passes at 2000, 4000, 6000 and
		// 8000, so their curves differ and all corners lie within the display range of 20 to
		// 20000.
		blocks.push_back (makeBlock (40. * (i + 1), 2000. * (i + 1)));
		display->addSource (blocks.back ());
	}
	AutoPtr<IView> view (display->getView ());
	view->setSize ({0, 0, 1000, 300}, false);
	// No window is opened here, so the attach event is sent by hand, after the size is set and
	// before the first draw.
	display->onEvent (DisplayEvents::make (GuiEvent::kView, GuiEvent::kAttached));

	// Same size as the view, so a repaint covers the whole image. It is made in both variants,
	// though only the cairo one draws on it.
	AutoPtr<IBitmap> bitmap (GraphicsFactory::createBitmap (1000, 300, IBitmap::kOpaque, 1.f));
	AutoPtr<IGraphicsPort> port (cairo ? GraphicsFactory::createBitmapGraphics (bitmap) : nullptr);
	AutoPtr<GraphicsRecordingPort> recording (new GraphicsRecordingPort);
	// A plain pointer that owns nothing; port and recording keep their objects alive until the
	// function ends.
	IGraphicsPort* target = cairo ? port.get () : static_cast<IGraphicsPort*> (recording.get ());
	display->onEvent (DisplayEvents::draw (target)); // warm
	recording->clear ();
	int64_t heapBlocks = 0;
	{
		AllocationCounter::Scope counter;
		for (auto _ : state)
		{
			display->onEvent (DisplayEvents::draw (target));
			// Empties the recording after each pass so that it does not grow with the iterations.
			// The call is part of the measured time in both variants, but with cairo nothing was
			// recorded.
			recording->clear ();
		}
		// Read inside the scope and before the counters are set, so that only the loop is counted.
		heapBlocks = counter.count ();
	}
	state.counters["allocs_per_repaint"] = double (heapBlocks) / double (state.iterations ());
	// A constant shown beside the result for comparison; times are reported in microseconds, so
	// the goal corresponds to 2000 there.
	state.counters["goal_ms"] = 2;
}
// The second argument is only the label in the benchmark's name; the third is the value passed as
// the cairo flag.
BENCHMARK_CAPTURE (XOverRepaint, cairo, true)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (XOverRepaint, recording, false)->Unit (benchmark::kMicrosecond);

} // namespace
