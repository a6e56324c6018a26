// Pictures of every mode for a person to look at: PNGs under the test's
// temporary folder and, when ZC_METER_SNAPSHOTS names a folder (the level
// meters' pictures go there too), copies there.

#include "audioviews/scales/LevelRange.h"
#include "audioviews/spectrum/SonogramPainter.h"

#include "platform/gui/GraphicsImagePort.h"

#include "storage/files/TestFolder.h"

#include "../painters/CairoMetrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Renders spectrum painters into in-memory images and saves each as a PNG, so the automatic checks
// cover little more than that a picture was written; how it looks is left to a person. The test
// sets a fixed look on a painter, configures it, draws into an image port and hands that port to
// the writer with a name that must be unique, since it becomes the file name. Modes 0 to 9 are fed
// made-up levels, while the colour legends and the EQ grid are drawn without spectrum data.
void writePicture (const GraphicsImagePort& port, const TestSupport::TestFolder& folder, const std::string& name)
{
	std::string path = folder / (name + ".png");
	EXPECT_TRUE (port.writePng (path.c_str ())) << name;
	EXPECT_GT (TestSupport::readFile (path).size (), 100u) << name;
	// getenv gives null when the variable is unset, so that is tested before the first character
	// is read; an empty value counts as unset.
	if (const char* pictures = std::getenv ("ZC_METER_SNAPSHOTS"))
		if (*pictures)
			port.writePng ((std::string (pictures) + "/" + name + ".png").c_str ());
}

void setLook (SpectrumPainter& painter)
{
	painter.backColor = {18, 24, 32, 255};
	painter.fillColor = {70, 150, 200, 255};
	painter.altFillColor = {110, 190, 120, 255};
	painter.frameColor = {70, 150, 200, 255};
	painter.avgColor = {240, 200, 80, 255};
	painter.curveColor = {240, 200, 80, 255};
	painter.peakColor = {255, 255, 255, 255};
	painter.segmentAvgCurveColor = {255, 255, 255, 255};
	painter.segmentOffColor = {24, 51, 63, 255};
	painter.segmentOffHighlightColor = {65, 69, 72, 255};
	painter.segmentOnColor = {66, 148, 196, 255};
	painter.segmentOnHighlightColor = {203, 204, 137, 255};
	painter.whiteNoteTopColor = {200, 200, 200, 255};
	painter.whiteNoteMiddleColor = {250, 250, 250, 255};
	painter.whiteNoteBottomColor = {170, 170, 170, 255};
	painter.blackNoteTopColor = {60, 60, 60, 255};
	painter.blackNoteBottomColor = {0, 0, 0, 255};
	painter.gridColor = {90, 100, 110, 255};
	painter.fineColor = {45, 52, 60, 255};
	painter.outlineColor = {150, 160, 170, 255};
	painter.textColor = {200, 210, 220, 255};
	painter.embeddedScale = true;
}

/** A spectrum falling with frequency, with a few peaks moving over time. */
struct Synthetic
{
	std::vector<float> values;
	std::vector<float> peaks;
	std::vector<float> averages;

	Synthetic (int32_t count, int32_t time)
	{
		for (int32_t i = 0; i < count; i++)
		{
			// Position from 0 to 1 across the bands; a single band gets 0 instead of a division by
			// zero.
			double share = count > 1 ? double (i) / (count - 1) : 0.;
			// A slope from -20 to -65 dB, about three ripples of 12 dB, and a 15 dB bump whose
			// centre swings between shares 0.1 and 0.5. At time 0, share 0 gives about -20 and
			// share 1 about -63.2.
			double level = -20. - 45. * share + 12. * std::sin (share * 19. + time * 0.15) +
			               15. * std::exp (-std::pow ((share - 0.3 - 0.2 * std::sin (time * 0.05)) * 12., 2.));
			values.push_back (float (level));
			peaks.push_back (float (level + 4.));
			averages.push_back (float (level - 2.));
		}
	}

	// The result points into this object's vectors, so it must not outlive them; a temporary
	// passed straight to draw lasts until that call returns.
	SpectrumData data () const { return {values.data (), peaks.data (), averages.data (), int32_t (values.size ())}; }
};

} // namespace

TEST (SpectrumPictures, EveryModeTheLegendAndTheEqGrid)
{
	ViewTests::CairoMetrics metrics;
	TestSupport::TestFolder folder;
	// Bands per mode, indexed by mode number, so a new mode needs an entry here.
	const int32_t counts[] = {10, 31, 100, 121, 31, 480, 96, 160, 120, 160};
	for (int32_t mode = 0; mode <= 9; mode++)
	{
		SonogramPainter painter ({0, 0, 480, 240});
		setLook (painter);
		SpectrumConfig config;
		config.mode = mode;
		config.slope = mode == 5 ? 3.f : 0.f;
		config.levelLow = mode >= 7 ? -90.f : -84.f;
		painter.configure (config);
		painter.setResolution (2);
		painter.setRect ({0, 0, 480, 240});
		GraphicsImagePort port (480, 240);
		port.setMode (0);
		painter.drawBackground (port);
		// Modes from 7 up get 120 frames on one painter and port, nearly one full swing of the
		// bump (about 126 frames).
		int32_t frames = mode >= 7 ? 120 : 1;
		for (int32_t t = 0; t < frames; t++)
			painter.draw (port, Synthetic (counts[mode], t).data ());
		painter.drawScale (port);
		painter.drawOverlay (port);
		writePicture (port, folder, "spectrum-mode-" + std::to_string (mode));
	}

	SonogramPainter legend ({0, 0, 480, 240});
	setLook (legend);
	SpectrumConfig config;
	config.mode = 7;
	config.levelLow = -90.f;
	legend.configure (config);
	GraphicsImagePort tall (60, 240);
	legend.drawColorScale (tall, {0, 0, 60, 240});
	writePicture (tall, folder, "spectrum-legend-tall");
	GraphicsImagePort wide (320, 40);
	legend.drawColorScale (wide, {0, 0, 320, 40});
	writePicture (wide, folder, "spectrum-legend-wide");

	// The grid behind the parametric EQ: mode 1 keeping the painter's own
	// level range, the scale at +-18 dB.
	SonogramPainter grid ({0, 0, 480, 240});
	setLook (grid);
	SpectrumConfig eq;
	eq.mode = 1;
	eq.flags = 3 | SpectrumConfig::kKeepLevelRange;
	eq.levelLow = -18.f;
	eq.levelHigh = 18.f;
	grid.configure (eq);
	GraphicsImagePort eqPort (480, 240);
	grid.drawBackground (eqPort);
	grid.drawScale (eqPort);
	writePicture (eqPort, folder, "spectrum-eq-grid");
	// The painter's minimum stays at -84 although levelLow is -18, while the scale's range follows
	// levelHigh.
	EXPECT_EQ (grid.levelMin, -84.f);
	EXPECT_EQ (grid.getLevelRange ().getMaxLevel (), 18.f);
}
