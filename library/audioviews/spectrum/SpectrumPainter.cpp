/*
 * Draws the spectrum's background, data, scale and overlay on a graphics port, with the geometry
 * inherited from SpectrumLayout. readStyle supplies the colours and style images, setRect the
 * size, and configure the ranges and mode; configure has to follow a new size, as it derives the
 * slopes and has the segment images rebuilt. draw then picks one drawing method by mode. In
 * segment mode drawBackground comes before draw, because it builds the image of lit segments along
 * with the background. Separators, bars and marks are drawn per band, while band averages run
 * through a spline.
 */
#include "audioviews/spectrum/SpectrumPainter.h"

#include "audioviews/graphics/GraphicsFactory.h"
#include "audioviews/scales/FrequencyScale.h"
#include "audioviews/scales/LevelRange.h"
#include "audioviews/graphics/StyleReader.h"

#include "app/LineBatch.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kBatchPoints = 16384;

/** A line batch of the dense modes, made on first use, kept until exit. */
LineBatch& makeBatch (bool antialias)
{
	// Never deleted. Each accessor below binds its own batch to a static reference, so all
	// painters share them; a drawing method therefore sets the pen colours first and flushes
	// before it returns.
	auto* batch = new LineBatch (kBatchPoints, Pen {Pen::kSolid, {0, 0, 0, 255}, 1.f});
	batch->modeBit = antialias;
	return *batch;
}

Pen pen (const Colour& colour, float width = 1.f)
{
	return Pen {Pen::kSolid, colour, width};
}

/** Spline values far off the area are held where any port can take them. */
float holdPathY (double y)
{
	return float (std::isnan (y) ? 0. : std::clamp (y, -1e6, 1e6));
}

} // namespace

LineBatch& SpectrumPainter::spectrumBatch ()
{
	static LineBatch& batch = makeBatch (false);
	return batch;
}

LineBatch& SpectrumPainter::peakBatch ()
{
	static LineBatch& batch = makeBatch (true);
	return batch;
}

LineBatch& SpectrumPainter::averageBatch ()
{
	static LineBatch& batch = makeBatch (true);
	return batch;
}

LineBatch& SpectrumPainter::lineBatch ()
{
	static LineBatch& batch = makeBatch (true);
	return batch;
}

// The base starts with null providers because the two scales are members, which are built after
// the base. The body hands them over.
SpectrumPainter::SpectrumPainter (const Rect& rect)
: ScalePainter (rect, nullptr, nullptr),
  frequencyScale (new FrequencyScale),
  levelRange (new LevelRange)
{
	updateSize ();
	setHorizontalProvider (frequencyScale->asScaleProvider ());
	setVerticalProvider (levelRange->asScaleProvider ());
	for (int32_t& edge : edges)
		edge = 0;
}

SpectrumPainter::~SpectrumPainter ()
{
	backImage = nullptr;
	overlayImage = nullptr;
	segmentOnImage = nullptr;
	segmentBackImage = nullptr;
}

void SpectrumPainter::updateSize ()
{
	width = std::max (0, rect.getWidth ());
	height = std::max (0, rect.getHeight ());
}

void SpectrumPainter::setRect (const Rect& newRect)
{
	ScalePainter::setRect (newRect);
	updateSize ();
	// Only the keyboard bitmap is dropped here. Slopes and segment images change with the next
	// configure.
	keyboardImage = nullptr;
}

void SpectrumPainter::configure (const SpectrumConfig& config)
{
	bool frequenciesChanged = SpectrumLayout::configure (config);
	sonogramMode = mode > kAverageLine;
	levelRange->setRange (config.levelLow, config.levelHigh);
	levelRange->setStepMode (mode == kSegments ? 1 : 0);
	if (frequenciesChanged)
		frequencyScale->setRange (config.freqLow, config.freqHigh);
	if (mode == kSegments)
	{
		// One segment more than the range holds, as in SegmentColumn: 210 rows for -60 to 0 dB in
		// 3 dB segments give 10 rows each, and a label margin of 5.
		double segmentHeight = height / ((double (levelMax) - levelMin) / dBPerSegment + 1.);
		labelMarginY = trunc (segmentHeight) / 2;
		// A null background makes the next drawBackground build both segment images again.
		segmentBackImage = nullptr;
	}
	keyboardImage = nullptr;
}

// The order of reading matters: fillColor, frameColor and curveColor serve as fallbacks for later
// entries, so they must be read before those. Entries that fall back on their own member keep
// their present value when the style lacks them.
void SpectrumPainter::readStyle (IUnknown* style)
{
	StyleReader reader (style);
	const Colour white {255, 255, 255, 255};
	const Colour black {0, 0, 0, 255};
	fillColor = reader.getColour ("fft.fillColor", fillColor);
	altFillColor = reader.getColour ("alt.fillColor", fillColor);
	frameColor = reader.getColour ("fft.frameColor", frameColor);
	backColor = reader.getColour ("displayback", backColor);
	peakColor = reader.getColour ("fft.peakColor", white);
	avgColor = reader.getColour ("fft.avgColor", frameColor);
	curveColor = reader.getColour ("fft.curveColor", frameColor);
	sideColor = reader.getColour ("fft.sideColor", curveColor);
	curvePenSize = float (reader.getMetric ("fft.curvePenSize", curvePenSize));
	segmentOffColor = reader.getColour ("segment.offColor", {24, 51, 63, 255});
	segmentOffHighlightColor = reader.getColour ("segment.offHighlightColor", {65, 69, 72, 255});
	segmentOnColor = reader.getColour ("segment.onColor", {66, 148, 196, 255});
	segmentOnHighlightColor = reader.getColour ("segment.onHighlightColor", {203, 204, 137, 255});
	segmentAvgCurveColor = reader.getColour ("segment.avgCurveColor", white);
	whiteNoteTopColor = reader.getColour ("whiteNoteTopColor", fillColor);
	whiteNoteMiddleColor = reader.getColour ("whiteNoteMiddleColor", fillColor);
	whiteNoteBottomColor = reader.getColour ("whiteNoteBottomColor", fillColor);
	blackNoteTopColor = reader.getColour ("blackNoteTopColor", black);
	blackNoteBottomColor = reader.getColour ("blackNoteBottomColor", black);
	backImage = AutoPtr<IImage>::shared (reader.getImage ("backimage"));
	overlayImage = AutoPtr<IImage>::shared (reader.getImage ("overlayImage"));
	embeddedScale = reader.getMetric ("embeddedScale", 0.) != 0.;
	equalWidthAndGap = reader.getMetric ("equalWidthAndGap", 0.) != 0.;
	frequencyScale->setShowUnit (reader.getMetric ("freqCurve.appendUnits", 1.) != 0.);
	levelRange->setShowUnit (reader.getMetric ("magCurve.appendUnits", 1.) != 0.);
	scaledGraphicsThreshold = reader.getInt ("useScaledGraphicsThreshold", scaledGraphicsThreshold);
	readGridStyle (style);
	keyboardImage = nullptr;
}

Colour SpectrumPainter::separatorColor (int32_t bands) const
{
	// The tenth mode has no gaps at any width, so its separators keep the full strength of 191
	// that separatorAlpha reaches at most.
	return Colour {0, 0, 0, mode == kTenth ? uint8_t (191) : separatorAlpha (bands)};
}

// Layers ------------------------------------------------------------------------

void SpectrumPainter::drawBackground (IGraphicsPort& port)
{
	if (mode == kSegments)
	{
		if (!segmentBackImage)
		{
			// The images are made at the resolution of the port that will show them.
			imageScale = port.getContentScale ();
			prepareSegmentImages ();
		}
		if (segmentBackImage)
			port.drawImage (segmentBackImage, Point {0, 0});
		return;
	}
	if (!backImage || mode >= kWaterfall)
		port.fillRect ({0, 0, width, height}, Brush::solid (backColor));
	else
		port.drawImage (backImage, {0, 0, backImage->getWidth (), backImage->getHeight ()}, {0, 0, width, height},
		                ImageMode ());
}

void SpectrumPainter::drawScale (IGraphicsPort& port)
{
	if (mode != kSegments)
	{
		drawHorizontalTicks (port, micro);
		if (mode < kAverageLine)
			drawVerticalTicks (port, micro);
	}
	port.frameRect ({0, 0, width, height}, pen (outlineColor));
	if (embeddedScale)
	{
		drawHorizontal (port, 1);
		drawVertical (port);
	}
}

void SpectrumPainter::drawOverlay (IGraphicsPort& port)
{
	// The keyboard goes first so that the overlay image lies over it as well.
	if (mode == kSemitone)
		drawKeyboardOverlay (port);
	if (overlayImage)
		port.drawImage (overlayImage, {0, 0, overlayImage->getWidth (), overlayImage->getHeight ()},
		                {0, 0, width, height}, ImageMode ());
}

void SpectrumPainter::setImageScale (float factor)
{
	imageScale = factor;
	prepareSegmentImages ();
}

// Draws a reference line through point for a spectrum that falls 3 dB per octave, as it looks
// under the current tilt. With a configured slope of 3 the two terms cancel and the line is level.
void SpectrumPainter::drawSlopeLine (IGraphicsPort& port, Point point)
{
	if (mode != kDense || width <= 0)
		return;
	double slope = height * double (levelInverse) * 3. / (double (octaveInverse) * width) + slopePerPixel;
	// Both ends are extrapolated from point. At slope -0.1 and width 1000, the point (500, 100)
	// gives a line from row 51 to row 149.
	Point from {0, trunc (double (point.y) + trunc (point.x * slope + 0.5))};
	Point to {width, trunc (double (point.y) - trunc ((double (width) - point.x) * slope + 0.5))};
	uint32_t oldMode = port.getMode ();
	port.setMode (oldMode | IGraphicsPort::kAntialias);
	port.drawLine (from, to, pen (peakColor, 2.f));
	port.setMode (oldMode);
}

// Data --------------------------------------------------------------------------

void SpectrumPainter::draw (IGraphicsPort& port, const SpectrumData& data)
{
	switch (mode)
	{
	case kOctave:
	case kThird:
	case kTenth:
	case kSemitone:
		drawBands (port, data);
		break;
	case kSegments:
		drawSegments (port, data);
		break;
	case kDense:
		drawDense (port, data);
		break;
	case kAverageLine:
		drawAverageLine (port, data);
		break;
	default:
		break;
	}
}

void SpectrumPainter::drawAlternate (IGraphicsPort& port, const SpectrumData& data)
{
	// Only drawAverageLine reads curveColor, so the other modes look the same as with draw.
	Colour kept = curveColor;
	curveColor = sideColor;
	draw (port, data);
	curveColor = kept;
}

// Levels below low go 15 rows under the area, which lets the curve sink out of sight instead of
// running along the bottom. low sits 1 dB above levelMin in drawBands.
double SpectrumPainter::averageY (double level, double low, double high) const
{
	if (level < low)
		return height + 15;
	if (level > high)
		return 0;
	return barY (level);
}

void SpectrumPainter::drawBands (IGraphicsPort& port, const SpectrumData& data)
{
	int32_t n = countBands (data.count);
	if (n <= 0 || data.values == nullptr)
		return;
	const SpectrumBandTable& table = getBandTable ();
	int32_t g = gap ();
	int32_t keyTop = keyboardTop (data.count);
	bool keyboard = keyTop < height;
	Colour separator = separatorColor (n);
	// n comes from countBands, so it does not exceed the band table that getBandEdges reads.
	getBandEdges (edges, n);

	for (int32_t i = 0; i < n; i++)
	{
		int32_t right = edges[i];
		int32_t left = i == 0 ? 0 : edges[i - 1] + g;
		// Bands below the frequency range have their edges held at 0, and would leave only slivers
		// at the left border.
		if (right < 2)
			continue;
		int32_t y = barY (data.values[i]);
		bool alternate = (mode == kTenth && i % 2 == 0) || (mode == kSemitone && SpectrumBands::pitchClass (i) == 0);
		port.fillRect ({left, y, right, height}, Brush::solid (alternate ? altFillColor : fillColor));
		// Carries the fill colour through the gap behind the keyboard, starting at the bar's top
		// if that is lower.
		if (keyboard && g != 0)
			port.drawLine ({left - 1, std::max (y, keyTop)}, {left - 1, height}, pen (fillColor));
		// Without gaps the separator takes the bar's own last column and stops above the keyboard.
		if (g == 0)
			port.drawLine ({right - 1, y}, {right - 1, keyTop}, pen (separator));
		if (data.peaks)
		{
			float peak = data.peaks[i];
			// Peaks on or beyond the limits are left out, so no mark sticks to the border.
			if (peak > levelMin && peak < levelMax)
			{
				int32_t py = round (levelToY (peak));
				port.drawLine ({left, py}, {g != 0 ? right : right - 1, py}, pen (peakColor));
			}
		}
	}

	if (data.averages == nullptr)
		return;
	averageSpline.removeAll ();
	double low = levelMin + 1.;
	double previous = -1.;
	auto addPoint = [&] (double x, double level) {
		// Centres outside the frequency range are all held at the same border x. Only the first of
		// them is kept, so neighbouring spline points differ in x.
		if (x == previous)
			return;
		previous = x;
		averageSpline.addPoint ({x, averageY (level, low, levelMax)});
	};
	if (mode == kSemitone)
	{
		if (n <= 2)
			return;
		// Three semitones are averaged into one point at the middle one, which smooths the curve.
		// Bands left over at the end are ignored.
		for (int32_t i = 1; i + 1 < n; i += 3)
			addPoint (frequencyToX (table.centres[i]),
			          (double (data.averages[i - 1]) + data.averages[i] + data.averages[i + 1]) * 0.333);
	}
	else
		for (int32_t i = 0; i < n; i++)
			addPoint (frequencyToX (table.centres[i]), data.averages[i]);
	strokeAverages (port);
}

void SpectrumPainter::strokeAverages (IGraphicsPort& port)
{
	// The spline must be prepared after its last point and before evaluate.
	averageSpline.prepare ();
	if (!averagePath)
		averagePath = GraphicsFactory::createPath (0);
	if (!averagePath)
		return;
	averagePath->reset ();
	// One sample every 3 pixels is joined by straight lines. The path object is kept and reset for
	// the next draw.
	for (int32_t x = 0; x <= width; x += 3)
	{
		PointF point {float (x), holdPathY (averageSpline.evaluate (x))};
		if (x == 0)
			averagePath->moveTo (point);
		else
			averagePath->lineTo (point);
	}
	port.strokePath (averagePath, pen (segmentAvgCurveColor, curvePenSize));
}

void SpectrumPainter::drawDense (IGraphicsPort& port, const SpectrumData& data)
{
	int32_t n = data.count;
	if (n <= 0 || data.values == nullptr)
		return;
	LineBatch& frame = spectrumBatch ();
	LineBatch& peaks = peakBatch ();
	LineBatch& averages = averageBatch ();
	frame.pen.colour = frameColor;
	peaks.pen.colour = peakColor;
	averages.pen.colour = avgColor;

	auto markY = [&] (double level, double shift) {
		// The 30 dB margin leaves room for the tilt, which can lift a level from below the range
		// into view.
		if (level < levelMin - 30.)
			return height;
		if (level > levelMax)
			return 0;
		return round (levelToY (level) + slopeOffset + shift);
	};
	int32_t t = 0;
	Point lastPeak {0, 0};
	Point lastAverage {0, 0};
	if (slopePoints)
	{
		if (data.peaks)
			lastPeak = {0, std::clamp (markY (data.peaks[0], 0.), 0, std::max (0, height - 1))};
		if (data.averages)
			lastAverage = {0, std::clamp (markY (data.averages[0], 0.), 0, std::max (0, height - 1))};
	}
	double perBand = double (width) / n;
	for (int32_t i = 0; i < n; i++)
	{
		int32_t xs = round (i * perBand);
		int32_t xe = std::min (width, round ((i + 1) * perBand));
		// The shift changes only when the level does, so a run of equal values keeps a flat top
		// instead of turning into stairs.
		if (i > 0 && data.values[i] != data.values[i - 1])
			t = round (-xe * double (slopePerPixel));
		// Both parts may reach 2^30, and their sum would no longer fit int32_t.
		int64_t level = int64_t (round (levelToY (data.values[i]) + slopeOffset)) + t;
		int32_t y = int32_t (std::clamp<int64_t> (level, 0, std::max (0, height - 1)));
		// With more bands than pixels, some bands span no column and draw no bar; their peak and
		// average marks are still added.
		for (int32_t c = xs; c < xe; c++)
			frame.addLine (port, {c, y}, {c, height});

		// Joined points follow the exact tilt, while separate marks use the step of the bars so
		// that they stay aligned with them.
		double shift = slopePoints ? -xe * double (slopePerPixel) : t;
		auto mark = [&] (LineBatch& batch, const float* levels, Point& last) {
			if (levels == nullptr)
				return;
			int32_t my = markY (levels[i], shift);
			if (slopePoints)
			{
				// Each line starts where the previous one ended, so last has to persist across
				// bands, separately for peaks and averages.
				Point next {xe, my};
				batch.addLine (port, last, next);
				last = next;
			}
			else
				batch.addLine (port, {xs, my}, {xe, my});
		};
		mark (peaks, data.peaks, lastPeak);
		mark (averages, data.averages, lastAverage);
	}
	frame.flush (port);
	if (data.peaks)
		peaks.flush (port);
	if (data.averages)
		averages.flush (port);
}

void SpectrumPainter::drawAverageLine (IGraphicsPort& port, const SpectrumData& data)
{
	int32_t n = data.count;
	if (n <= 0 || data.averages == nullptr)
		return;
	LineBatch& batch = lineBatch ();
	batch.pen.colour = curveColor;
	int32_t bottom = std::max (0, height - 1);
	// The line starts at the left border on the first point's level, before tilt.
	Point last {0, std::clamp (round (levelToY (data.averages[0])), 0, bottom)};
	for (int32_t k = 0; k < n; k++)
	{
		// Points sit in the middle of their share of the width: 4 points on 100 pixels give 13,
		// 38, 63 and 88.
		int32_t x = std::min (width, trunc ((k + 0.5) * width / n + 0.5));
		// In this mode slopePerPixel is the fixed tilt of 3 dB per octave, and the result is held
		// inside the area.
		Point next {x, std::clamp (round (levelToY (data.averages[k]) - x * double (slopePerPixel)), 0, bottom)};
		batch.addLine (port, last, next);
		last = next;
	}
	// Extends the last level to the right border, as the last point lies half a share before it.
	batch.addLine (port, last, {width, last.y});
	batch.flush (port);
}
