// The lit-segment display (mode 4) and the piano keyboard of the semitone
// display: both work from images prepared once per geometry.

#include "audioviews/spectrum/SpectrumPainter.h"

#include "audioviews/graphics/GraphicsFactory.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kColumns = SpectrumBands::kThirdCount;
constexpr int32_t kKeyboardBitmapWidth = 1200;

Pen pen (const Colour& colour)
{
	return Pen {Pen::kSolid, colour, 1.f};
}

} // namespace

// Lights each column by copying the lower part of the prepared lit image over the background.
// Without that image, separators, peaks and averages are still drawn.
void SpectrumPainter::drawSegments (IGraphicsPort& port, const SpectrumData& data)
{
	int32_t n = std::clamp (data.count, 0, kColumns);
	if (n <= 0 || data.values == nullptr)
		return;
	int32_t g = gap ();
	Colour separator = separatorColor (n);
	// Must be computed on each draw, since prepareSegmentImages and drawBands write to the same
	// edges array.
	getColumnEdges (edges, n, g);
	int32_t imageWidth = segmentOnImage ? segmentOnImage->getWidth () : 0;

	for (int32_t i = 0; i < n; i++)
	{
		int32_t right = edges[i];
		int32_t left = i == 0 ? 0 : edges[i - 1] + g;
		if (segmentOnImage)
		{
			int32_t top = segmentTop (data.values[i]);
			// Source and target use the same rows, so lit segments cover the unlit ones exactly.
			// Only the width is stretched, as columns may differ by a pixel.
			if (top < height)
				port.drawImage (segmentOnImage, {0, top, imageWidth, height}, {left, top, right, height}, ImageMode ());
		}
		if (g == 0)
			port.drawLine ({right - 1, 0}, {right - 1, height}, pen (separator));
		if (data.peaks)
		{
			float peak = data.peaks[i];
			if (peak > levelMin && peak < levelMax)
			{
				int32_t py = round (levelToY (peak));
				port.drawLine ({left, py}, {right, py}, pen (peakColor));
			}
		}
	}

	if (data.averages == nullptr)
		return;
	double half = dBPerSegment / 2.;
	double top = levelMax + half;
	double bottom = levelMin - half;
	// Negative, so that levels below top give positive rows. It spans the range widened by half a
	// segment at each end: for -60 to 0 dB, 3 dB segments and height 210, 0 dB gives row 5, the
	// middle of the top segment.
	double perDb = top > bottom ? -height / (top - bottom) : 0.;
	averageSpline.removeAll ();
	for (int32_t i = 0; i < n; i++)
	{
		double level = data.averages[i];
		double px = std::min (width, trunc ((i + 0.5) * width / n + 0.5));
		double py;
		// Placed below the area, as in averageY, to let the curve drop out of view.
		if (level < bottom + 1.)
			py = height + 15;
		else if (level > top)
			py = 0;
		else
			py = std::clamp (round ((level - top) * perDb), 0, std::max (0, height - 1));
		averageSpline.addPoint ({px, py});
	}
	strokeAverages (port);
}

// Paints one full column of segments, used for both the lit and the unlit image. SegmentColumn is
// stepped through once from the top, so the calls must stay in this order: half segment, next
// until false, then rest and last separator, which read where next stopped.
void SpectrumPainter::paintColumn (IGraphicsPort& port, int32_t columnWidth, int32_t columnHeight, const Colour& normal,
                                   const Colour& highlight)
{
	SegmentColumn column (*this, columnHeight);
	Pen separator = pen ({0, 0, 0, column.getSeparatorAlpha ()});
	SegmentColumn::Segment segment;
	if (column.getHalfSegment (segment))
		port.fillRect ({0, segment.top, columnWidth, segment.bottom},
		               Brush::solid (segment.highlight ? highlight : normal));
	while (column.next (segment))
	{
		port.fillRect ({0, segment.top, columnWidth, segment.bottom},
		               Brush::solid (segment.highlight ? highlight : normal));
		// Drawn after the fill, which would otherwise cover it.
		port.drawLine ({0, segment.top}, {columnWidth, segment.top}, separator);
	}
	if (column.getRest (segment))
		port.fillRect ({0, segment.top, columnWidth, segment.bottom},
		               Brush::solid (segment.highlight ? highlight : normal));
	int32_t last = column.getLastSeparatorRow ();
	// Lies on top of the rest if there is one, otherwise on the bottom row.
	port.drawLine ({0, last}, {columnWidth, last}, separator);
}

// Builds the lit column and the whole unlit background from the current layout, colours and
// imageScale. If the background bitmap can't be made, segmentBackImage stays null and
// drawBackground tries again next time.
void SpectrumPainter::prepareSegmentImages ()
{
	int32_t g = gap ();
	double columnWidth = double (width - (kColumns - 1) * g) / kColumns;
	// Gaps can use up a small width, so both sizes are held at 1 or more.
	int32_t bitmapWidth = std::max (1, trunc (columnWidth));
	int32_t bitmapHeight = std::max (1, height);
	float scale = std::isfinite (imageScale) && imageScale > 0 ? imageScale : 1.f;

	segmentOnImage = GraphicsFactory::createBitmap (bitmapWidth, bitmapHeight, IBitmap::kOpaque, scale);
	AutoPtr<IBitmap> offImage = GraphicsFactory::createBitmap (bitmapWidth, bitmapHeight, IBitmap::kOpaque, scale);
	segmentBackImage = GraphicsFactory::createBitmap (std::max (1, width), bitmapHeight, IBitmap::kOpaque, scale);
	if (segmentOnImage)
	{
		AutoPtr<IGraphicsPort> port = GraphicsFactory::createBitmapGraphics (segmentOnImage);
		if (port)
		{
			paintColumn (*port, bitmapWidth, bitmapHeight, segmentOnColor, segmentOnHighlightColor);
			// The overlay is painted into the lit image too.
			drawOverlay (*port);
		}
	}
	if (!offImage || !segmentBackImage)
		return;
	AutoPtr<IGraphicsPort> offPort = GraphicsFactory::createBitmapGraphics (offImage);
	AutoPtr<IGraphicsPort> backPort = GraphicsFactory::createBitmapGraphics (segmentBackImage);
	if (!offPort || !backPort)
		return;
	paintColumn (*offPort, bitmapWidth, bitmapHeight, segmentOffColor, segmentOffHighlightColor);
	getColumnEdges (edges, kColumns, g);
	for (int32_t i = 0; i < kColumns; i++)
	{
		int32_t left = i == 0 ? 0 : edges[i - 1] + g;
		// The unlit column is needed only here: it is stretched into each column of the background
		// and then released.
		backPort->drawImage (offImage, {0, 0, bitmapWidth, bitmapHeight}, {left, 0, edges[i], height}, ImageMode ());
	}
}

// Paints the front strip of the white keys in one piece, then the part above it key by key. Each
// key fill ends at blackBottom, so it can't cover the border of a neighbour that runs through the
// strip.
void SpectrumPainter::drawKeyboard (IGraphicsPort& port, int32_t keyboardWidth, int32_t keyboardHeight)
{
	KeyboardLayout keyboard (*this, keyboardWidth, keyboardHeight);
	int32_t top = keyboard.getTop ();
	int32_t blackBottom = keyboard.getBlackBottom ();
	port.fillRect ({0, blackBottom, keyboardWidth, keyboardHeight},
	               Brush::gradient (whiteNoteMiddleColor, whiteNoteBottomColor, true));
	Brush black = Brush::gradient (blackNoteTopColor, blackNoteBottomColor, true);
	Brush white = Brush::gradient (whiteNoteTopColor, whiteNoteMiddleColor, true);
	for (int32_t index = 0; index < keyboard.countKeys (); index++)
	{
		KeyboardLayout::Key key = keyboard.getKey (index);
		port.fillRect ({key.left, top, key.right, blackBottom}, key.black ? black : white);
		if (key.hasBorder)
			port.drawLine ({key.borderX, key.borderTop}, {key.borderX, keyboardHeight}, pen (backColor));
	}
}

void SpectrumPainter::drawKeyboardOverlay (IGraphicsPort& port)
{
	if (width > scaledGraphicsThreshold)
	{
		drawKeyboard (port, width, height);
		return;
	}
	// Narrow displays draw the keyboard at a fixed width and scale it down.
	// The bitmap is kept while height, range, colours and resolution stay.
	float scale = port.getContentScale ();
	KeyboardLook look {height,
	                   scale,
	                   freqMin,
	                   freqMax,
	                   {whiteNoteTopColor, whiteNoteMiddleColor, whiteNoteBottomColor, blackNoteTopColor,
	                    blackNoteBottomColor, backColor}};
	// The new look is stored before the bitmap is made; if that fails, keyboardImage is null and
	// the next call tries again.
	if (!keyboardImage || !(look == keyboardLook))
	{
		keyboardLook = look;
		// Alpha keeps the area above the keys transparent, so the bars show through.
		keyboardImage = GraphicsFactory::createBitmap (kKeyboardBitmapWidth, std::max (1, height), IBitmap::kAlpha,
		                                               std::isfinite (scale) && scale > 0 ? scale : 1.f);
		if (!keyboardImage)
			return;
		AutoPtr<IGraphicsPort> keyboardPort = GraphicsFactory::createBitmapGraphics (keyboardImage);
		if (!keyboardPort)
		{
			keyboardImage = nullptr;
			return;
		}
		drawKeyboard (*keyboardPort, kKeyboardBitmapWidth, std::max (1, height));
	}
	int32_t imageWidth = keyboardImage->getWidth ();
	int32_t imageHeight = keyboardImage->getHeight ();
	// The whole bitmap is scaled in proportion and set on the bottom edge: at width 600 and height
	// 200 it takes 100 rows, and its 30 rows of keys become 15. A quarter of the height is the
	// minimum, so at width 240 it takes 50 rows instead of 40 and the keys don't get too flat.
	int32_t k = std::max (height / 4, round (double (width) * imageHeight / imageWidth));
	port.drawImage (keyboardImage, {0, 0, imageWidth, imageHeight}, {0, height - k, width, height}, ImageMode ());
}
