// 64 speakers' meters on screen: per speaker the meters of SpeakerMeters
// (21 ballistics fed at 20 Hz and ticked at 60 Hz, 7 models updated), and
// one horizontal 200 × 40 level meter display on its first model, repainted
// into a cairo image of its own whenever the display asked its view for a
// redraw. One iteration is one simulated second; ten of them run.
//
// Counters: "cpu_share", the share of one core a second takes (goal: under
// 5 %); "bitmaps_after_first_frame" (goal: 0); "allocs_per_frame", heap
// blocks per repaint of one display, meters included (goal: 0); "frames",
// repaints per second over all displays.

#include "audioviews/graphics/ViewEvents.h"
#include "audioviews/meters/LevelMeterDisplay.h"
#include "audioviews/meters/MeterImageCache.h"
#include "audioviews/meters/SpeakerMeters.h"
#include "platform/gui/GraphicsImagePort.h"
#include "platform/gui/ThemeManager.h"
#include "platform/gui/UserControlView.h"
#include "platform/gui/View.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kSpeakers = 64;

using MeterFixture::kPassesPerSecond;
using MeterFixture::SpeakerMeters;

struct Screen
{
	std::unique_ptr<SpeakerMeters> meters = std::make_unique<SpeakerMeters> ();
	AutoPtr<IView> view;
	AutoPtr<IUserControlViewDriver> driver;
	AutoPtr<GraphicsImagePort> image {new GraphicsImagePort (200, 40)};
	int32_t updatesSeen = 0;

	explicit Screen (IVisualStyle* style)
	{
		MeterDisplayModel* model = meters->models[0];
		model->setOption (MeterDisplayModel::kShowPeak, true);
		auto* display = new LevelMeterDisplay (model, Rect {0, 0, 200, 40}, true);
		view = display->getView ();
		driver = queryAs<IUserControlViewDriver> (view);
		ViewBox (view).setTheme (style);
		driver->injectEvent (ViewEvents::viewEvent (GuiEvent::kAttached));
		image->setMode (0);
	}

	/** Repaints when the display asked for it; the frames drawn. */
	int repaint ()
	{
		int32_t updates = view->countUpdates ();
		if (updates == updatesSeen)
			return 0;
		updatesSeen = updates;
		driver->injectEvent (ViewEvents::draw (image));
		return 1;
	}
};

int64_t runSecond (std::vector<std::unique_ptr<Screen>>& screens, int64_t& number)
{
	int64_t frames = 0;
	for (int p = 0; p < kPassesPerSecond; p++, number++)
		for (auto& screen : screens)
		{
			screen->meters->pass (number);
			frames += screen->repaint ();
		}
	return frames;
}

void displays64 (benchmark::State& state, const char* theme)
{
	IVisualStyle* style = nullptr;
	GetThemeManager ()->parseTheme (style, theme, int64_t (std::strlen (theme)), String ());
	std::vector<std::unique_ptr<Screen>> screens;
	for (int i = 0; i < kSpeakers; i++)
		screens.push_back (std::make_unique<Screen> (style));
	int64_t number = 0;
	runSecond (screens, number); // first frames
	int64_t bitmapsBefore = GetGraphicsService ()->countBitmapsCreated ();
	int64_t blocks = 0;
	int64_t frames = 0;
	{
		AllocationCounter::Scope counter;
		for (auto _ : state)
			frames += runSecond (screens, number);
		blocks = counter.count ();
	}
	double seconds = double (state.iterations ());
	state.counters["bitmaps_after_first_frame"] =
		double (GetGraphicsService ()->countBitmapsCreated () - bitmapsBefore);
	state.counters["allocs_per_frame"] = frames > 0 ? double (blocks) / double (frames) : 0;
	state.counters["frames"] = double (frames) / seconds;
	state.counters["cpu_share"] =
		benchmark::Counter (double (state.iterations ()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	screens.clear ();
	MeterImageCache::instance ().clear ();
	GetThemeManager ()->unloadTheme (style);
}

void BM_MeterDisplays64SpeakersRepaintingIntoCairo (benchmark::State& state)
{
	displays64 (state, "");
}

/** The same with the style's "cached" set: the 64 displays share their images. */
void BM_MeterDisplays64SpeakersSharingImages (benchmark::State& state)
{
	displays64 (state, "metric.cached = 1\n");
}

/** One frame of one display alone: the level moves, the display repaints. */
void BM_MeterDisplayFrame (benchmark::State& state)
{
	IVisualStyle* style = nullptr;
	GetThemeManager ()->parseTheme (style, "", 0, String ());
	{
		Screen screen (style);
		MeterDisplayModel* model = screen.meters->models[0];
		int64_t number = 0;
		for (auto _ : state)
		{
			model->setMeterValue (MeterDisplayModel::kLevel, 0, double (number++ % 60));
			screen.driver->injectEvent (ViewEvents::draw (screen.image));
		}
	}
	GetThemeManager ()->unloadTheme (style);
}

} // namespace

BENCHMARK (BM_MeterDisplayFrame);
BENCHMARK (BM_MeterDisplays64SpeakersRepaintingIntoCairo)->Unit (benchmark::kMillisecond)->Iterations (10);
BENCHMARK (BM_MeterDisplays64SpeakersSharingImages)->Unit (benchmark::kMillisecond)->Iterations (10);
