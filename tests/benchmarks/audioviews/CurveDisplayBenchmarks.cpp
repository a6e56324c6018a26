// The curve displays against their time goals (no peer):
// - one EQ mouse move with 8 bands and 2 filters at 1000 px: the band set on
//   the component, its record refreshed by "eqBandChanged", the view
//   repainted into a cairo image (goal: under 5 ms);
// - a repaint of the EQ view without change, which copies the picture the
//   view keeps, counting heap blocks and bitmaps made (goal: under 1 ms, no
//   heap block, no bitmap), on cairo and on a warmed recording port;
// - the 400 x 300 dynamics curve bitmap rebuilt (goal: under 2 ms), and a
//   plain repaint, which only copies it.

#include "audioviews/displays/DisplayFakes.h" // the tests' fakes

#include "audioviews/displays/DisplaySignals.h"
#include "audioviews/displays/DynamicsCurveDisplay.h"
#include "audioviews/displays/ParamEqCurveDisplay.h"
#include "audioviews/graphics/GraphicsFactory.h"
#include "core/object/Message.h"
#include "platform/gui/ThemeManager.h"
#include "platform/gui/View.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

using namespace DisplayTests;

template<class Display>
AutoPtr<IView> place (Display* display, int32_t width, int32_t height)
{
	AutoPtr<IView> view (display->getView ());
	view->setSize ({0, 0, width, height}, false);
	display->onEvent (DisplayEvents::make (GuiEvent::kView, GuiEvent::kAttached));
	return view;
}

struct EqSetup
{
	AutoPtr<FakeEq> fake {new FakeEq};
	ParamEqCurveDisplay* display = nullptr;
	AutoPtr<IView> view;

	/** With a style text for the view, when not empty. */
	explicit EqSetup (const char* style = "")
	{
		fake->range = {20.f, 20000.f, -18.f, 18.f};
		for (int32_t i = 0; i < 8; i++)
			fake->bands.push_back ({float (40. * std::pow (400., i / 7.)), float (i % 3 - 1) * 4.f, 1.f, true});
		fake->filterCount = 2;
		fake->selected = 3;
		display = new ParamEqCurveDisplay ({}, fake, {16, 0});
		if (*style)
		{
			IVisualStyle* parsed = nullptr;
			GetThemeManager ()->parseTheme (parsed, style, int64_t (std::strlen (style)), String ());
			ViewBox (display->getView ()).setOwnStyle (parsed);
		}
		view = place (display, 1000, 300);
	}
};

void EqMouseMove (benchmark::State& state)
{
	EqSetup setup;
	AutoPtr<IBitmap> bitmap (GraphicsFactory::createBitmap (1000, 300, IBitmap::kOpaque, 1.f));
	AutoPtr<IGraphicsPort> port (GraphicsFactory::createBitmapGraphics (bitmap));
	Message changed (DisplaySignals::kEqBandChanged, Variant (int64_t (3)));
	float freq = 500.f;
	for (auto _ : state)
	{
		freq = freq > 5000.f ? 500.f : freq * 1.01f;
		setup.fake->setBandFrequency (3, freq);
		setup.fake->signal (changed);
		setup.display->onEvent (DisplayEvents::draw (port));
	}
	state.counters["goal_ms"] = 5;
}
BENCHMARK (EqMouseMove)->Unit (benchmark::kMillisecond);

void EqRepaint (benchmark::State& state, bool cairo, const char* style)
{
	EqSetup setup (style);
	AutoPtr<IBitmap> bitmap (GraphicsFactory::createBitmap (1000, 300, IBitmap::kOpaque, 1.f));
	AutoPtr<IGraphicsPort> port (cairo ? GraphicsFactory::createBitmapGraphics (bitmap) : nullptr);
	AutoPtr<GraphicsRecordingPort> recording (new GraphicsRecordingPort);
	IGraphicsPort* target = cairo ? port.get () : static_cast<IGraphicsPort*> (recording.get ());
	setup.display->onEvent (DisplayEvents::draw (target)); // warm
	recording->clear ();
	const int64_t made = GetGraphicsService ()->countBitmapsCreated ();
	int64_t blocks = 0;
	{
		AllocationCounter::Scope counter;
		for (auto _ : state)
		{
			setup.display->onEvent (DisplayEvents::draw (target));
			recording->clear ();
		}
		blocks = counter.count ();
	}
	state.counters["allocs_per_repaint"] = double (blocks) / double (state.iterations ());
	state.counters["bitmaps_made"] = double (GetGraphicsService ()->countBitmapsCreated () - made);
	state.counters["goal_ms"] = 1;
}
BENCHMARK_CAPTURE (EqRepaint, cairo, true, "")->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (EqRepaint, recording, false, "")->Unit (benchmark::kMicrosecond);
// Without the unit labels.
BENCHMARK_CAPTURE (EqRepaint, cairo_without_labels, true, "metric.drawUnits = 0\n")->Unit (benchmark::kMicrosecond);

struct DynamicsSetup
{
	AutoPtr<FakeDynamics> fake {new FakeDynamics};
	DynamicsCurveDisplay* display = nullptr;
	AutoPtr<IView> view;

	DynamicsSetup ()
	{
		fake->kneeDb = 6.f;
		display = new DynamicsCurveDisplay ({}, fake, {16, 0});
		view = place (display, 400, 300);
	}
};

void DynamicsRebuild (benchmark::State& state)
{
	DynamicsSetup setup;
	for (auto _ : state)
		setup.display->renderCurve ();
	state.counters["goal_ms"] = 2;
}
BENCHMARK (DynamicsRebuild)->Unit (benchmark::kMillisecond);

void DynamicsRepaint (benchmark::State& state)
{
	DynamicsSetup setup;
	AutoPtr<IBitmap> bitmap (GraphicsFactory::createBitmap (400, 300, IBitmap::kOpaque, 1.f));
	AutoPtr<IGraphicsPort> port (GraphicsFactory::createBitmapGraphics (bitmap));
	const int64_t made = GetGraphicsService ()->countBitmapsCreated ();
	for (auto _ : state)
		setup.display->onEvent (DisplayEvents::draw (port));
	state.counters["bitmaps_made"] = double (GetGraphicsService ()->countBitmapsCreated () - made);
}
BENCHMARK (DynamicsRepaint)->Unit (benchmark::kMicrosecond);

} // namespace
