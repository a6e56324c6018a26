/*
 * Paints a spectrum as a scrolling waterfall, and leaves the other modes to SpectrumPainter. Each
 * draw scrolls a kept bitmap, turns the new data into one line of colours through the colour map,
 * writes it at the bottom or right edge and copies the bitmap to the port; drawCached only copies.
 * configure chooses which axis carries time and which provider serves it, and setRect builds a new
 * bitmap and so discards the history. The scale and legend code borrows the painter's rectangle
 * and providers for a while and has to put them back.
 */
#include "audioviews/spectrum/SonogramPainter.h"

#include "audioviews/graphics/GraphicsFactory.h"
#include "audioviews/scales/FrequencyScale.h"
#include "audioviews/scales/LevelRange.h"
#include "audioviews/graphics/StyleReader.h"

#include "core/values/String.h"

#include <algorithm>
#include <cmath>

namespace {

// Step k of steps from one colour to the other; k equal to steps gives exactly the second. From
// 200 to 100, step 1 of 3 gives 167, as the integer division drops the fraction. steps must not be
// 0.
Colour blend (const Colour& from, const Colour& to, int32_t k, int32_t steps)
{
	auto mix = [&] (uint8_t a, uint8_t b) { return uint8_t (a + (int32_t (b) - a) * k / steps); };
	return {mix (from.red, to.red), mix (from.green, to.green), mix (from.blue, to.blue), 255};
}

void putPixel (uint8_t* pixel, const Colour& colour)
{
	// Bytes lie in the order blue, green, red; the fourth byte of the pixel is left as it was.
	pixel[0] = colour.blue;
	pixel[1] = colour.green;
	pixel[2] = colour.red;
}

Colour getPixel (const uint8_t* pixel)
{
	return {pixel[2], pixel[1], pixel[0], 255};
}

} // namespace

SonogramPainter::SonogramPainter (const Rect& rect)
: SpectrumPainter (rect),
  colorMap (new WaterfallColorMap),
  timeCurve (new TimeCurve),
  line (64)
{
	// The base constructor cannot reach this class's setRect, so the bitmap and line buffer are
	// set up here.
	setRect (rect);
}

SonogramPainter::~SonogramPainter ()
{
	// The pixel access was obtained from the bitmap, so it is let go first.
	pixels = nullptr;
	waterfall = nullptr;
}

void SonogramPainter::setRect (const Rect& newRect)
{
	SpectrumPainter::setRect (newRect);
	if (isWaterfallMode ())
		setTimeSpan ();
	pixels = nullptr;
	float scale = std::isfinite (imageScale) && imageScale > 0 ? imageScale : 1.f;
	// An empty rectangle still gets a 1 by 1 bitmap, and an unusable scale counts as 1.
	waterfall = GraphicsFactory::createBitmap (std::max (1, width), std::max (1, height), IBitmap::kOpaque, scale);
	if (waterfall)
	{
		AutoPtr<IGraphicsPort> port = GraphicsFactory::createBitmapGraphics (waterfall);
		if (port)
			drawBackground (*port);
		pixels = queryAs<IBitmapPixels> (waterfall);
		// A line runs across the width or the height depending on the mode, so the buffer is sized
		// for the longer side, in bitmap pixels.
		int32_t longest = std::max (waterfall->getPixelWidth (), waterfall->getPixelHeight ());
		line.resize (longest);
	}
	updateSlopeFactor ();
}

// Sets the level that fillLine adds per position in kWaterfallSloped. It depends on the width, so
// setRect has to refresh it as well as configure.
void SonogramPainter::updateSlopeFactor ()
{
	slopePerPixel3 = float (3. / (double (width) * octaveInverse));
}

void SonogramPainter::setColorMap (IWaterfallColorMap* map)
{
	// Null brings in a default map, so colorMap can be used without a check elsewhere. The new map
	// gets its level range only at the next configure.
	colorMap = map ? AutoPtr<IWaterfallColorMap>::shared (map) : AutoPtr<IWaterfallColorMap> (new WaterfallColorMap);
}

void SonogramPainter::setTimeSpan ()
{
	double span = secondsPerRow;
	// Top minus bottom is negative, as is left minus right: the axis runs from the past up to 0.
	// 200 rows of 0.05 s give -10 s.
	if (mode == kWaterfall || mode == kWaterfallSloped)
		span = double (secondsPerRow) * (rect.top - rect.bottom);
	else if (mode == kWaterfallColumns)
		span = double (secondsPerRow) * (rect.left - rect.right);
	timeCurve->setSpan (float (span));
}

void SonogramPainter::configure (const SpectrumConfig& config)
{
	SpectrumPainter::configure (config);
	secondsPerRow = config.secondsPerBlock;
	// These settings go back to their defaults on each call, so a change of mode carries nothing
	// over from the last one.
	frequencyScale->setLogScale (true);
	flipVertical = false;
	verticalTime = true;
	if (mode == kWaterfall || mode == kWaterfallSloped)
	{
		flipVertical = true;
		setHorizontalProvider (frequencyScale->asScaleProvider ());
		setVerticalProvider (timeCurve);
	}
	else if (mode == kWaterfallColumns)
	{
		verticalTime = false;
		// getInfoText computes the frequency of this mode with a linear formula, so the two have
		// to change together.
		frequencyScale->setLogScale (false);
		setHorizontalProvider (timeCurve);
		setVerticalProvider (frequencyScale->asScaleProvider ());
	}
	else
	{
		setHorizontalProvider (frequencyScale->asScaleProvider ());
		setVerticalProvider (levelRange->asScaleProvider ());
	}
	setTimeSpan ();
	colorMap->setRange (levelMin, levelMax);
	updateSlopeFactor ();
}

void SonogramPainter::readStyle (IUnknown* style)
{
	colorMap->readStyle (style);
	SpectrumPainter::readStyle (style);
	StyleReader reader (style);
	// Units are on unless the style sets the metric to 0. A 0 does not switch them off again once
	// they are on.
	if (reader.getMetric ("timeCurve.appendUnits", 1.) != 0.)
		timeCurve->appendUnits = true;
	if (isWaterfallMode ())
	{
		// Runs after the base has read its colours, so the waterfall entries override them and the
		// present colours serve as fallback.
		textColor = reader.getColour ("wf.text", textColor);
		gridColor = reader.getColour ("wf.grid", gridColor);
		fineColor = reader.getColour ("wf.fine", fineColor);
	}
}

// Frames ------------------------------------------------------------------------

void SonogramPainter::draw (IGraphicsPort& port, const SpectrumData& data)
{
	if (mode == kNone)
		return;
	if (!isWaterfallMode ())
	{
		SpectrumPainter::draw (port, data);
		return;
	}
	if (!waterfall)
		return;
	// Every call moves the picture on by one frame. A repaint without new data should go through
	// drawCached instead.
	addFrame (data);
	port.drawImage (waterfall, Point {0, 0});
}

void SonogramPainter::drawCached (IGraphicsPort& port, const SpectrumData& data)
{
	if (!isWaterfallMode ())
		SpectrumPainter::draw (port, data);
	else if (waterfall)
		port.drawImage (waterfall, Point {0, 0});
}

// Expects count and data.count above 0 and a line buffer of at least count entries, which addFrame
// checks beforehand.
void SonogramPainter::fillLine (const SpectrumData& data, int32_t count)
{
	// Band i at its pixel; the pixels between two bands blend their colours,
	// those after the last band take its colour.
	int32_t n = data.count;
	int32_t previous = -1;
	Colour previousColour;
	for (int32_t i = 0; i < n; i++)
	{
		int32_t at;
		if (verticalTime)
			at = std::min (count - 1, trunc (double (i) * count / n + 0.5));
		else // rows counted from the bottom
			at = count - 1 - std::max (0, trunc (count - 0.5 - trunc (double (i) * count / n)));
		float level = data.values[i];
		if (mode == kWaterfallSloped)
			level += at * slopePerPixel3;
		Colour colour;
		colorMap->map (level, colour);
		if (previous >= 0 && at - previous > 1)
			for (int32_t p = previous + 1; p < at; p++)
				line[p] = blend (previousColour, colour, p - previous, at - previous);
		if (at >= 0 && at < count)
			line[at] = colour;
		previous = std::max (previous, at);
		previousColour = colour;
	}
	for (int32_t p = std::max (0, previous + 1); p < count; p++)
		line[p] = previousColour;
}

void SonogramPainter::addFrame (const SpectrumData& data)
{
	if (!pixels || data.count <= 0 || data.values == nullptr)
		return;
	int32_t moved = std::clamp (rowPixels, 0, 1 << 20);
	// Older rows move up, or left in the column mode, which frees the far edge for the new frame.
	// This comes before the lock, as the code below reads the shifted pixels.
	if (verticalTime)
		pixels->scrollPixels ({0, moved, width, height}, 0, -moved);
	else
		pixels->scrollPixels ({moved, 0, width, height}, -moved, 0);

	BitmapPixelLock lock;
	if (!pixels->lockBits (lock))
		return;
	int32_t across = verticalTime ? lock.width : lock.height;
	int32_t deep = verticalTime ? lock.height : lock.width;
	// The scroll distance in bitmap pixels: moving by 1 at an image scale of 2 leaves 2 rows to
	// fill. It is held to the bitmap's depth.
	int32_t step = std::min (deep, round (double (moved) * imageScale));
	if (across > 0 && step > 0 && across <= line.getCapacity ())
	{
		fillLine (data, across);
		auto at = [&] (int32_t p, int32_t d) {
			// p along the line, d rows or columns into the bitmap; the columns
			// of mode 8 run from the bottom up.
			return verticalTime ? lock.address + int64_t (d) * lock.rowBytes + int64_t (p) * 4
			                    : lock.address + int64_t (across - 1 - p) * lock.rowBytes + int64_t (d) * 4;
		};
		// The last line of the previous frame after the scroll, or negative when the new frame
		// fills the whole depth; the new colour then stands in for the old.
		int32_t oldIndex = deep - step - 1;
		for (int32_t p = 0; p < across; p++)
		{
			const Colour& newest = line[p];
			Colour old = oldIndex >= 0 ? getPixel (at (p, oldIndex)) : newest;
			// Fades from the old line to the new. With deep 100 and step 2, row 97 is old, row 98
			// is the halfway blend and row 99 the newest colour.
			for (int32_t k = 1; k <= step; k++)
				putPixel (at (p, deep - step - 1 + k), step == 1 ? newest : blend (old, newest, k, step));
		}
	}
	pixels->unlockBits (lock);
}

// Scale, legend, read-outs --------------------------------------------------------

void SonogramPainter::drawScale (IGraphicsPort& port)
{
	if (!isWaterfallMode ())
	{
		SpectrumPainter::drawScale (port);
		return;
	}
	if (embeddedScale)
	{
		drawHorizontal (port, 1);
		drawVertical (port);
	}
	Rect full = rect;
	int32_t strip = trunc (font.size + 3.5);
	// Calls the ScalePainter version on purpose: this class's own setRect would replace the bitmap
	// and lose the picture.
	ScalePainter::setRect ({full.left, full.bottom - strip, full.right, full.bottom});
	drawHorizontalTicks (port, micro);
	ScalePainter::setRect ({full.left, full.top, full.right, full.top + strip});
	drawVerticalTicks (port, micro);
	ScalePainter::setRect (full);
	port.frameRect ({0, 0, width, height}, Pen {Pen::kSolid, outlineColor, 1.f});
}

void SonogramPainter::drawColorScale (IGraphicsPort& port, const Rect& legend)
{
	int32_t legendWidth = std::max (1, legend.getWidth ());
	int32_t legendHeight = std::max (1, legend.getHeight ());
	bool tall = legendHeight > legendWidth;
	float scale = port.getContentScale ();
	AutoPtr<IBitmap> bitmap = GraphicsFactory::createBitmap (legendWidth, legendHeight, IBitmap::kOpaque,
	                                                         std::isfinite (scale) && scale > 0 ? scale : 1.f);
	if (bitmap)
	{
		AutoPtr<IGraphicsPort> bitmapPort = GraphicsFactory::createBitmapGraphics (bitmap);
		if (bitmapPort)
		{
			double range = double (levelMax) - levelMin;
			int32_t count = tall ? legendHeight : legendWidth;
			for (int32_t i = 0; i < count; i++)
			{
				// Tall legends have levelMax at the top, wide ones levelMin at the left. For -96
				// to 0 over 100 rows, row 0 is 0 and row 99 is -95.04.
				double level =
					tall ? range * (legendHeight - i) / legendHeight + levelMin : range * i / legendWidth + levelMin;
				Colour colour;
				colorMap->map (float (level), colour);
				Rect cell = tall ? Rect {0, i, legendWidth, i + 1} : Rect {i, 0, i + 1, legendHeight};
				bitmapPort->fillRect (cell, Brush::solid (colour));
			}
		}
		port.drawImage (bitmap, Point {legend.left, legend.top});
	}

	// The level scale beside it, drawn in a strip of the scale rectangle; the
	// painter's own rectangle, providers and flip come back afterwards.
	Rect kept = rect;
	bool keptFlip = flipVertical;
	// Holding these in AutoPtr keeps the providers alive while the setters below swap them out.
	AutoPtr<IScaleProvider> keptHorizontal = horizontalProvider;
	AutoPtr<IScaleProvider> keptVertical = verticalProvider;
	int32_t fontStrip = trunc (font.size + 1.5);
	if (tall)
	{
		setVerticalProvider (levelRange->asScaleProvider ());
		flipVertical = false;
		ScalePainter::setRect (legend);
		drawVertical (port);
		// The ticks take at most 30 percent of the legend's width: at a width of 40 and a font
		// size of 12, the strip is 12 rather than 13.
		int32_t strip = std::min (fontStrip, round (0.3 * legend.getWidth ()));
		ScalePainter::setRect ({legend.left, legend.top, legend.left + strip, legend.bottom});
		drawVerticalTicks (port, micro);
	}
	else
	{
		setHorizontalProvider (levelRange->asScaleProvider ());
		ScalePainter::setRect (legend);
		drawHorizontal (port, 1);
		ScalePainter::setRect ({legend.left, legend.bottom - fontStrip, legend.right, legend.bottom});
		drawHorizontalTicks (port, micro);
	}
	ScalePainter::setRect (kept);
	flipVertical = keptFlip;
	setHorizontalProvider (keptHorizontal);
	setVerticalProvider (keptVertical);
	port.frameRect (legend, Pen {Pen::kSolid, gridColor, 1.f});
}

void SonogramPainter::getInfoText (Point point, String& text) const
{
	if (!isWaterfallMode ())
	{
		appendFrequencyText (text, point.x);
		text.appendASCII (" | ");
		appendLevelText (text, point.y);
		return;
	}
	if (verticalTime)
	{
		appendFrequencyText (text, point.x);
		text.appendASCII (" | ");
		if (mode == kWaterfall)
			appendTimeText (text, (double (height) - point.y) * secondsPerRow);
		return;
	}
	double frequency =
		height > 1 ? (double (freqMax) - freqMin) * (1. - double (point.y) / (height - 1)) + freqMin : double (freqMin);
	text.append (getFreqText ());
	appendNumber (text, ": %.1f Hz | ", frequency);
	appendNoteText (text, frequency);
	text.appendASCII (" | ");
	// Time counts back from the right edge, where the newest column is.
	appendTimeText (text, (double (width) - point.x) * secondsPerRow);
}
