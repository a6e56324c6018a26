// Painting a 1280 × 800 desktop window (under an X server: run it with
// xvfb-run -a -s "-screen 0 1920x1200x24"): 64 placed speakers, each a cell
// with its title and a 150 × 35 level meter display on the meters of one
// speaker (SpeakerMeters).
//
// - full repaint: the whole window invalidated and painted at once, the X
//   server's work waited for (goal: under 16 ms at scale 1, 40 ms at 2);
// - meters-only frame: one meter pass of all 64 speakers, each display
//   redrawing itself at once as the meters ask, and the frame that puts the
//   64 areas on the screen (goal: under 3 ms);
// - the same frame beside it without a window: the 64 displays painted into
//   cairo images of their own, as the headless program paints them;
// - 64 speakers' meters at 20 Hz on screen for 2 s of real time: the meters
//   passed at 60 Hz with a reading every third pass, GTK's frames painting
//   what they invalidated; the process's share of one core, the X server's
//   work apart (counter "core_percent"; goal: under 20 %).

#include "audioviews/graphics/ViewEvents.h"
#include "audioviews/meters/LevelMeterDisplay.h"
#include "audioviews/meters/MeterImageCache.h"
#include "audioviews/meters/SpeakerMeters.h"
#include "platform/gui/GraphicsImagePort.h"
#include "platform/gui/GraphicsObjects.h"
#include "platform/gui/ThemeManager.h"
#include "platform/gui/UserControlView.h"
#include "platform/gui/View.h"
#include "platform/guidesktop/DesktopGui.h"
#include "platform/guidesktop/DesktopWindow.h"

#include "core/portable/RefCounted.h"

#include <benchmark/benchmark.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSpeakers = 64;
constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 800;

using MeterFixture::SpeakerMeters;

/** A placed speaker's cell: its frame, a fill and its title. */
class SpeakerCell final: public RefCounted,
						 public IUserControlCallback
{
public:
	explicit SpeakerCell (int index)
	: title (String ("SIM-00"))
	{
		title.appendIntValue (index);
	}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IUserControlCallback> (this, iid, object);
	}
	int32_t retain () override { return RefCounted::retain (); }
	int32_t release () override { return RefCounted::release (); }

	bool onEvent (const GuiEvent& event) override
	{
		if (event.eventClass != GuiEvent::kView || event.subCode != GuiEvent::kDraw)
			return false;
		AutoPtr<IGraphicsPort> port = ViewEvents::interfaceOf<IGraphicsPort> (event.first);
		if (!port || !view)
			return true;
		Rect area (0, 0, view->getSize ().getWidth (), view->getSize ().getHeight ());
		port->fillRect (area, Brush::solid ({235, 238, 242, 255}));
		port->frameRect (area, Pen {Pen::kSolid, {90, 100, 120, 255}, 1.f});
		GraphicsFont font;
		port->drawText (Rect (4, 2, area.right - 4, 22), title, font, Brush::solid ({20, 20, 20, 255}),
		                IGraphicsPort::kAlignLeft);
		return true;
	}
	IMouseHandler* createMouseHandler (const MouseEvent&) override { return nullptr; }
	ITouchHandler* createTouchHandler (const TouchEvent&) override { return nullptr; }
	IDragHandler* createDragHandler (const DragEvent&) override { return nullptr; }
	IUnknown* getController () override { return nullptr; }

	IView* view = nullptr;

private:
	String title;
};

struct Speaker
{
	std::unique_ptr<SpeakerMeters> meters = std::make_unique<SpeakerMeters> ();
	AutoPtr<SpeakerCell> cell;
	AutoPtr<IView> meterView;
};

struct Scene
{
	AutoPtr<DesktopWindow> window;
	AutoPtr<IView> root;
	std::vector<Speaker> speakers;
	IVisualStyle* style = nullptr;

	Scene ()
	{
		GetThemeManager ()->parseTheme (style, "", 0, String ());
		window = AutoPtr<DesktopWindow> (DesktopWindow::create (String ("Benchmark"), kWidth, kHeight));
		root = AutoPtr<IView> (ViewClasses::create (ViewClasses::kPlainView));
		root->setSize (Rect (0, 0, kWidth, kHeight), false);
		speakers.resize (kSpeakers);
		for (int i = 0; i < kSpeakers; i++)
		{
			Speaker& speaker = speakers[size_t (i)];
			int32_t left = (i % 8) * 160 + 5;
			int32_t top = (i / 8) * 100 + 5;
			IView* cellView = ViewClasses::createUserControlView ();
			cellView->setSize (Rect (left, top, left + 150, top + 55), false);
			speaker.cell = AutoPtr<SpeakerCell> (new SpeakerCell (i + 1));
			speaker.cell->view = cellView;
			queryAs<IUserControlView> (cellView)->setCallback (speaker.cell);
			root->addChildView (cellView);
			MeterDisplayModel* model = speaker.meters->models[0];
			model->setOption (MeterDisplayModel::kShowPeak, true);
			auto* display = new LevelMeterDisplay (model, Rect {left, top + 58, left + 150, top + 93}, true);
			ViewBox (display->getView ()).setTheme (style);
			speaker.meterView = AutoPtr<IView>::shared (display->getView ());
			root->addChildView (display->getView ());
		}
		window->setFrame (Rect (0, 0, kWidth, kHeight));
		window->setRootView (root);
		window->show ();
		settle ();
	}

	~Scene ()
	{
		for (Speaker& speaker : speakers)
			queryAs<IUserControlView> (speaker.cell->view)->setCallback (nullptr);
		window->close ();
		speakers.clear ();
		MeterImageCache::instance ().clear ();
		GetThemeManager ()->unloadTheme (style);
	}

	static void settle ()
	{
		gdk_display_sync (gdk_display_get_default ());
		while (g_main_context_iteration (nullptr, FALSE))
		{}
	}

	void paintAll ()
	{
		root->invalidate (Rect (0, 0, kWidth, kHeight));
		window->paintNow ();
		gdk_display_sync (gdk_display_get_default ());
	}
};

bool ensureDesktop (benchmark::State& state)
{
	static DesktopGui::Choice choice = DesktopGui::select (false);
	if (choice != DesktopGui::kDesktop)
		state.SkipWithError ("no X display: run under xvfb-run");
	return choice == DesktopGui::kDesktop;
}

void setScale (int32_t scale, Scene& scene)
{
	gdk_x11_display_set_window_scale (gdk_display_get_default (), scale);
	while (scene.window->getContentScaleFactor () != float (scale))
		g_main_context_iteration (nullptr, TRUE);
	Scene::settle ();
}

void BM_FullRepaint64Speakers (benchmark::State& state)
{
	if (!ensureDesktop (state))
		return;
	int32_t scale = int32_t (state.range (0));
	Scene scene;
	setScale (scale, scene);
	scene.paintAll ();
	for (auto _ : state)
		scene.paintAll ();
	setScale (1, scene);
	state.counters["scale"] = scale;
}
BENCHMARK (BM_FullRepaint64Speakers)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

void BM_MetersOnlyFrame64Speakers (benchmark::State& state)
{
	if (!ensureDesktop (state))
		return;
	Scene scene;
	scene.paintAll ();
	int64_t pass = 0;
	int64_t before = GetGraphicsService ()->countBitmapsCreated ();
	for (auto _ : state)
	{
		// Three passes at 60 Hz bring one reading (20 Hz): the frame that
		// carries it is timed.
		for (Speaker& speaker : scene.speakers)
			speaker.meters->pass (pass);
		scene.window->paintNow ();
		gdk_display_sync (gdk_display_get_default ());
		pass += 3;
	}
	state.counters["bitmaps_made"] = double (GetGraphicsService ()->countBitmapsCreated () - before);
}
BENCHMARK (BM_MetersOnlyFrame64Speakers)->Unit (benchmark::kMillisecond);

double processSeconds ()
{
	timespec now {};
	clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &now);
	return double (now.tv_sec) + double (now.tv_nsec) / 1e9;
}

void BM_Meters64SpeakersAt20HzOnScreen (benchmark::State& state)
{
	if (!ensureDesktop (state))
		return;
	Scene scene;
	scene.paintAll ();
	struct Pace
	{
		Scene* scene = nullptr;
		int64_t pass = 0;
	} pace {&scene};
	guint timer = g_timeout_add (
		1000 / 60,
		[] (gpointer data) -> gboolean {
			auto* paced = static_cast<Pace*> (data);
			for (Speaker& speaker : paced->scene->speakers)
				speaker.meters->pass (paced->pass);
			paced->pass++;
			return G_SOURCE_CONTINUE;
		},
		&pace);
	for (auto _ : state)
	{
		bool expired = false;
		g_timeout_add (
			2000,
			[] (gpointer flag) -> gboolean {
				*static_cast<bool*> (flag) = true;
				return G_SOURCE_REMOVE;
			},
			&expired);
		double cpuBefore = processSeconds ();
		auto wallBefore = std::chrono::steady_clock::now ();
		while (!expired)
			g_main_context_iteration (nullptr, TRUE);
		double wall = std::chrono::duration<double> (std::chrono::steady_clock::now () - wallBefore).count ();
		state.SetIterationTime (wall);
		state.counters["core_percent"] = (processSeconds () - cpuBefore) / wall * 100;
	}
	g_source_remove (timer);
	state.counters["passes_per_s"] = double (pace.pass) / (2.0 * double (state.iterations ()));
}
BENCHMARK (BM_Meters64SpeakersAt20HzOnScreen)->UseManualTime ()->Iterations (2)->Unit (benchmark::kMillisecond);

/** The peer: the same 64 displays repainted into cairo images of their own. */
void BM_MetersOnlyFrame64SpeakersIntoImages (benchmark::State& state)
{
	IVisualStyle* style = nullptr;
	GetThemeManager ()->parseTheme (style, "", 0, String ());
	struct Offscreen
	{
		std::unique_ptr<SpeakerMeters> meters = std::make_unique<SpeakerMeters> ();
		AutoPtr<IView> view;
		AutoPtr<GraphicsImagePort> image {new GraphicsImagePort (150, 35)};
	};
	std::vector<Offscreen> screens (kSpeakers);
	for (Offscreen& screen : screens)
	{
		auto* display = new LevelMeterDisplay (screen.meters->models[0], Rect {0, 0, 150, 35}, true);
		screen.view = AutoPtr<IView> (display->getView ());
		ViewBox (screen.view).setTheme (style);
		queryAs<IUserControlViewDriver> (screen.view)->injectEvent (ViewEvents::viewEvent (GuiEvent::kAttached));
	}
	int64_t pass = 0;
	for (auto _ : state)
	{
		for (Offscreen& screen : screens)
		{
			screen.meters->pass (pass);
			queryAs<IUserControlViewDriver> (screen.view)->injectEvent (ViewEvents::draw (screen.image));
		}
		pass += 3;
	}
	screens.clear ();
	MeterImageCache::instance ().clear ();
	GetThemeManager ()->unloadTheme (style);
}
BENCHMARK (BM_MetersOnlyFrame64SpeakersIntoImages)->Unit (benchmark::kMillisecond);

} // namespace
