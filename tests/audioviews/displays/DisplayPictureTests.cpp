// Pictures of the curve displays for a person to look at: written as PNG
// into the test's temporary folder and, when the environment variable
// ZC_METER_SNAPSHOTS names a folder, there as well. The test checks that
// each picture was written and is not one plain colour.

#include "DisplayHost.h"

#include "audioviews/displays/DynamicsCurveDisplay.h"
#include "audioviews/displays/ParamEqCurveDisplay.h"
#include "audioviews/graphics/GraphicsFactory.h"

#include "storage/files/TestFolder.h"

#include "../painters/CairoMetrics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

using namespace DisplayTests;

namespace {

// Each entry needs its own line end, as the literals are joined into one text. The bands' curve
// colours differ, so a viewer can tell the curves apart.
const char* const kLook = "colour.displayback = #1C1F24\n"
						  "colour.gridColor = #3A4048\n"
						  "colour.fineColor = #2A2F36\n"
						  "colour.textColor = #9AA4B0\n"
						  "colour.outlineColor = #50565E\n"
						  "colour.curveSUM = #F0F0F0\n"
						  "colour.displayHandle = #FFB000\n"
						  "colour.handleHiLite = #FFFFFF\n"
						  "colour.curveLC = #E04040\n"
						  "colour.curveLF = #E08040\n"
						  "colour.curveLMF = #E0E040\n"
						  "colour.curveMF = #40E040\n"
						  "colour.curveHMF = #40E0E0\n"
						  "colour.curveHF = #4080E0\n"
						  "colour.curveHC = #A040E0\n"
						  "colour.fillColor = #FFB000\n"
						  "metric.fillActive = 1\n"
						  "metric.fillOpacity = 0.2\n"
						  "font.textfont = 10 Sans\n";

/** Paints the display into a new bitmap and writes it; the bitmap. */
AutoPtr<IBitmap> snapshot (ParamDisplay& display, int32_t width, int32_t height, const std::string& folder,
                           const std::string& name)
{
	AutoPtr<IBitmap> bitmap (GraphicsFactory::createBitmap (width, height, IBitmap::kOpaque, 1.f));
	AutoPtr<IGraphicsPort> port (GraphicsFactory::createBitmapGraphics (bitmap));
	display.onEvent (DisplayEvents::draw (port));
	EXPECT_TRUE (bitmap->writePng ((folder + "/" + name + ".png").c_str ())) << name;
	// The result of this second write is not checked, so an unusable folder does not fail the
	// test.
	if (const char* target = std::getenv ("ZC_METER_SNAPSHOTS"))
		bitmap->writePng ((std::string (target) + "/" + name + ".png").c_str ());
	std::set<uint32_t> colours;
	// Samples every third pixel both ways, which is 100 x 67 points for a picture of 300 x 200.
	for (int32_t y = 0; y < height; y += 3)
		for (int32_t x = 0; x < width; x += 3)
		{
			Colour c = bitmap->getPixel (x, y);
			colours.insert (uint32_t (c.red) << 16 | uint32_t (c.green) << 8 | c.blue);
		}
	// Asks for at least four different colours among the samples, so a ground with a single line
	// on it does not pass.
	EXPECT_GT (colours.size (), 3u) << name;
	return bitmap;
}

} // namespace

TEST (CurveDisplayPictures, DynamicsViews)
{
	ViewTests::CairoMetrics metrics;
	TestSupport::TestFolder folder;
	struct Case
	{
		const char* name;
		int32_t type;
		float threshold, ratio, knee;
		bool hover;
	};
	for (Case c : {Case {"dynamics-compressor-knee0", IDynamicsCurve::kCompressor, -24, 4, 0, false},
	               Case {"dynamics-compressor-knee6", IDynamicsCurve::kCompressor, -24, 4, 6, false},
	               Case {"dynamics-expander-knee0", IDynamicsCurve::kExpander, -30, 0.5f, 0, false},
	               Case {"dynamics-expander-knee6", IDynamicsCurve::kExpander, -30, 0.5f, 6, false},
	               Case {"dynamics-compressor-hovered", IDynamicsCurve::kCompressor, -24, 4, 6, true}})
	{
		AutoPtr<FakeDynamics> fake (new FakeDynamics);
		fake->type = c.type;
		fake->threshold = c.threshold;
		// Both ratios are set, since the fake picks one by the index it is asked for.
		fake->ratio = fake->lowRatio = c.ratio;
		fake->kneeDb = c.knee;
		fake->level = -6.f;
		Host host (new DynamicsCurveDisplay ({}, fake, {16, 0}), 300, 200, kLook);
		host.attach ();
		// Points at the threshold on the line where output equals input: -24 in a range of -60 to
		// 0 lies 24/60 from the right and from the top, which is (180, 80). The numbers are fixed
		// here, so they must follow any change of the case's threshold or the fake's range.
		if (c.hover)
			host.hover ({int32_t (300 * (1 - 24. / 60)), int32_t (200 * 24. / 60)});
		snapshot (*host.display, 300, 200, folder.getPath (), c.name);
	}
}

TEST (CurveDisplayPictures, EqViews)
{
	ViewTests::CairoMetrics metrics;
	TestSupport::TestFolder folder;
	struct View
	{
		const char* name;
		StyleFlags style;
	};
	for (int32_t count : {4, 7})
		for (View view : {View {"display", {16, 0}}, View {"transparent", {24, 0}}, View {"micro", {16, 2}},
		                  View {"select", {16, 10}}})
		{
			AutoPtr<FakeEq> fake (new FakeEq);
			fake->range = {20.f, 20000.f, -18.f, 18.f};
			// Frequencies rise by a constant factor from 40 to 12000 Hz; four bands lie at 40,
			// 268, 1793 and 12000. Gains alternate in sign and grow, 3, -5, 7, -9, reaching 15 for
			// the seventh band and so staying inside the range of 18. Band 1 is inactive, so that
			// look is pictured too.
			for (int32_t i = 0; i < count; i++)
				fake->bands.push_back ({float (40. * std::pow (300., double (i) / (count - 1))),
				                        float ((i % 2 ? -1 : 1) * (3 + 2 * i)), 1.2f, i != 1});
			fake->selected = 2;
			fake->current = 2;
			Host host (new ParamEqCurveDisplay ({}, fake, view.style), 400, 200, kLook);
			host.attach ();
			// Hovers a band other than the selected one, so both states appear in one picture.
			// Index 3 exists because the smaller count is four.
			host.hover (host.display->pixelOf (fake->bands[3].freq, fake->bands[3].gain));
			// Count and view both go into the name, as in eq-4-bands-micro; without either, later
			// pictures would overwrite earlier ones.
			snapshot (*host.display, 400, 200, folder.getPath (),
			          std::string ("eq-") + std::to_string (count) + "-bands-" + view.name);
		}
}
