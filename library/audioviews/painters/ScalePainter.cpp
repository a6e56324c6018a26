/*
 * Draws the grid lines and labels of a horizontal and a vertical scale into a rectangle. The
 * providers give tick positions as a share of the axis, which are scaled to pixels, with larger
 * vertical values higher up unless flipped. Labels give way to main grid lines, and vertical
 * labels also to the horizontal ones recorded in axisLabels, so drawHorizontal has to run before
 * drawVertical. The style must be read before drawing, because the font and label sizes decide
 * which ticks fit.
 */
#include "audioviews/painters/ScalePainter.h"

#include "audioviews/graphics/StyleReader.h"
#include "audioviews/painters/ScaleStyle.h"

#include "core/values/String.h"

#include <algorithm>
#include <cmath>
#include <memory>

ScalePainter::ScalePainter (const Rect& rect, IScaleProvider* horizontal, IScaleProvider* vertical)
: rect (rect),
  horizontalProvider (AutoPtr<IScaleProvider>::shared (horizontal)),
  verticalProvider (AutoPtr<IScaleProvider>::shared (vertical))
{}

ScalePainter::~ScalePainter () = default;

void ScalePainter::setRect (const Rect& newRect)
{
	rect = newRect;
	// The recorded labels are in the coordinates of the old rectangle, so they go with it.
	axisLabels.clear ();
}

namespace {

/** The width of the label's text without the spaces that line labels up
    (they take no ink); textWidth is the whole label's. */
int32_t inkWidth (const String& label, const Font& font, int32_t textWidth)
{
	String trimmed (label);
	trimmed.trimWhitespace ();
	return trimmed.length () == label.length () ? textWidth : Font::measureTextWidth (trimmed, font);
}

bool overlap (const Rect& a, const Rect& b)
{
	// Edges that only touch do not overlap: 0 to 10 and 10 to 20 share nothing.
	return std::max (a.left, b.left) < std::min (a.right, b.right) &&
	       std::max (a.top, b.top) < std::min (a.bottom, b.bottom);
}

} // namespace

LineBatch& ScalePainter::getSharedLineBatch ()
{
	// Made on first use and shared by all painters, so the pen keeps whatever its last user set;
	// width and colour have to be set before lines are added.
	static std::unique_ptr<LineBatch> batch (
		new LineBatch (kSharedBatchPoints, Pen {Pen::kSolid, {0, 0, 0, 255}, 1.f}));
	return *batch;
}

// Where the default is the field's present value, a style without the entry leaves the field
// alone; fixed defaults, such as that of tickDistance, reset it.
void ScalePainter::readGridStyle (IUnknown* style)
{
	StyleReader reader (style);
	font = reader.getFont ("textfont", Font::getDefaultFont ());
	textColor = reader.getColour ("textColor", textColor);
	// The order matters: the text colour is the default of the grid colour, and that is the
	// default of the outline and fine colours, so a style with textColor alone colours all four.
	gridColor = reader.getColour ("gridColor", textColor);
	outlineColor = reader.getColour ("outlineColor", gridColor);
	fineColor = reader.getColour ("fineColor", gridColor);
	labelWidthX = reader.getInt ("labelWidthX", labelWidthX);
	labelWidthY = reader.getInt ("labelWidthY", labelWidthY);
	labelSpacingY = reader.getInt ("labelSpacingY", labelSpacingY);
	labelSpacingX = reader.getInt ("labelSpacingX", labelSpacingX);
	labelMarginY = reader.getInt ("labelMarginY", labelMarginY);
	labelShiftTolerance = reader.getInt ("labelShiftTolerance", labelShiftTolerance);
	labelY = reader.getOption ("labelY", kLabelsLeft);
	tickDistance = reader.getInt ("tickDistance", -1);
	labelOffsetY = reader.getInt ("labelOffsetY", 2);
	labelPaddingBottomX = reader.getInt ("labelPaddingBottomX", 2);
	labelOffsetX = reader.getInt ("labelOffsetX", 2);
	double opacity = reader.getMetric ("opacity", 1.0);
	if (opacity != 1.0)
	{
		// This replaces the alpha the colours came with rather than scaling it; at an opacity of 1
		// they keep their own.
		uint8_t alpha = StyleReader::alphaOf (opacity);
		textColor.alpha = alpha;
		fineColor.alpha = alpha;
		gridColor.alpha = alpha;
	}
}

void ScalePainter::setHorizontalProvider (IScaleProvider* provider)
{
	if (provider != horizontalProvider.get ())
		horizontalProvider = AutoPtr<IScaleProvider>::shared (provider);
}

void ScalePainter::setVerticalProvider (IScaleProvider* provider)
{
	if (provider != verticalProvider.get ())
		verticalProvider = AutoPtr<IScaleProvider>::shared (provider);
}

int32_t ScalePainter::fontSize () const
{
	return ScaleMath::round (font.size);
}

// Returns the first level, from 0 up, whose ticks lie further apart than spacing; -1 when a level
// without ticks comes first, and 4 when none fits. With 300 pixels and a spacing of 50, 6 ticks
// fail, as 50 is not greater than 50, while 5 ticks fit.
int32_t ScalePainter::chooseLevel (IScaleProvider* provider, int64_t extent, int64_t spacing)
{
	for (int32_t level = 0; level <= 3; level++)
	{
		int32_t count = provider->getTickCount (level);
		if (count <= 0)
			return -1;
		if (extent / count > spacing)
			return level;
	}
	return 4;
}

// The grid comes first so that the labels lie over it.
void ScalePainter::drawAll (IGraphicsPort& port)
{
	drawHorizontalTicks (port, false);
	drawVerticalTicks (port, false);
	drawHorizontal (port, 0);
	drawVertical (port);
}

// Pass 0 takes the level after the chosen one as fine lines, pass 1 the chosen level as main
// lines. The result is a member list that the next call overwrites, so it must be used before
// then.
const std::vector<ScalePainter::GridLine>& ScalePainter::gridLines (bool ofHorizontalProvider, bool withEdges)
{
	lines.clear ();
	IScaleProvider* provider = ofHorizontalProvider ? horizontalProvider.get () : verticalProvider.get ();
	if (!provider)
		return lines;
	if (ofHorizontalProvider)
	{
		int64_t extent = int64_t (rect.right) - rect.left;
		// Without a tickDistance from the style, ticks must lie more than 6 pixels apart, or more
		// than a label's width when edges are wanted.
		int64_t spacing = tickDistance > 0 ? tickDistance : (withEdges ? labelWidthX : 6);
		int32_t level = chooseLevel (provider, extent, spacing);
		if (level < 0 || provider->getTickCount (level) <= 0)
			return lines;
		for (int32_t pass = 0; pass < 2; pass++)
		{
			int32_t passLevel = pass == 0 ? level + 1 : level;
			bool edges = pass == 1 && withEdges;
			int32_t count = provider->getTickCount (passLevel);
			for (int32_t index = 0; index < count; index++)
			{
				double position = 0;
				// A NaN or infinite position has no pixel to go to, so its tick is left out.
				if (!provider->getTick (position, nullptr, passLevel, index) || !std::isfinite (position))
					continue;
				int64_t x = ScaleMath::round (position * double (extent));
				// Lines on the border count only with edges: for an extent of 200, those at 0 and
				// 200 are otherwise dropped.
				if (edges ? (x < 0 || x > extent) : (x <= 0 || x >= extent))
					continue;
				lines.push_back ({int32_t (rect.left + x), pass == 1});
			}
		}
		return lines;
	}
	int64_t height = int64_t (rect.bottom) - rect.top;
	int64_t extent = height - 1;
	// Without edges, the default tickDistance of -1 lets level 0 through at once, provided that it
	// has ticks and the rectangle some height.
	int64_t spacing = withEdges ? (tickDistance > 0 ? tickDistance : 2 * fontSize () + 4) : tickDistance;
	int32_t level = chooseLevel (provider, extent, spacing);
	if (level < 0 || provider->getTickCount (level) <= 0)
		return lines;
	// With a font size of 10 the room is 13, so a tick at y 50 is dropped when the next lies at
	// 40. The last tick is measured against the top instead.
	int64_t labelRoom = int64_t (fontSize ()) + 3;
	auto yOf = [&] (int32_t passLevel, int32_t index, int64_t& y) {
		double position = 0;
		if (!provider->getTick (position, nullptr, passLevel, index) || !std::isfinite (position))
			return false;
		// Pixels count downwards, so the position is turned over: in an extent of 100, 0.25 gives
		// y = 75.
		y = ScaleMath::round ((1 - position) * double (extent));
		return true;
	};
	for (int32_t pass = 0; pass < 2; pass++)
	{
		int32_t passLevel = pass == 0 ? level + 1 : level;
		bool edges = pass == 1 && withEdges;
		int32_t count = provider->getTickCount (passLevel);
		for (int32_t index = 0; index < count; index++)
		{
			int64_t y = 0;
			if (!yOf (passLevel, index, y))
				continue;
			if (edges ? (y < 0 || y > height - 2) : (y <= 0 || y >= extent))
				continue;
			// Room for a label between this tick and the next one above.
			int64_t next = 0;
			// The next index is taken to be the tick above, so a provider has to give its ticks in
			// ascending order. A next tick without a usable position sets no limit.
			if (index + 1 < count ? (yOf (passLevel, index + 1, next) && y - next <= labelRoom) : y <= labelRoom)
				continue;
			int64_t at = flipVertical ? extent - (rect.top + y) : rect.top + y;
			lines.push_back ({int32_t (at), pass == 1});
		}
	}
	return lines;
}

void ScalePainter::drawHorizontalTicks (IGraphicsPort& port, bool withEdges)
{
	drawGrid (port, true, withEdges);
}

void ScalePainter::drawVerticalTicks (IGraphicsPort& port, bool withEdges)
{
	drawGrid (port, false, withEdges);
}

void ScalePainter::drawGrid (IGraphicsPort& port, bool ofHorizontalProvider, bool withEdges)
{
	if (!(ofHorizontalProvider ? horizontalProvider : verticalProvider))
		return;
	LineBatch& batch = getSharedLineBatch ();
	batch.pen.width = 1.f;
	const std::vector<GridLine>& drawn = gridLines (ofHorizontalProvider, withEdges);
	if (drawn.empty ())
		return;
	// The fine lines first, the main ones over them.
	for (bool main : {false, true})
	{
		batch.pen.colour = main ? gridColor : fineColor;
		for (const GridLine& line : drawn)
			if (line.main != main)
				continue;
			else if (ofHorizontalProvider)
				batch.addLine (port, {line.at, rect.top}, {line.at, rect.bottom});
			else
				batch.addLine (port, {rect.left, line.at}, {rect.right, line.at});
		// The batch draws with one pen, so its lines go out before the next pass changes the
		// colour.
		batch.flush (port);
	}
}

void ScalePainter::noteShownGridLines ()
{
	// Both directions are noted for either axis, since a label can be crossed by lines of both. A
	// fully transparent grid colour leaves the lists empty.
	for (bool ofHorizontal : {true, false})
	{
		std::vector<int32_t>& shown = ofHorizontal ? shownX : shownY;
		shown.clear ();
		if (!drawsGridLines (ofHorizontal))
			continue;
		// Only the main lines: a fine line lies under a label rather than
		// take its place, as the finer ticks are the lesser marks.
		for (const GridLine& line : gridLines (ofHorizontal, false))
			if (line.main && gridColor.alpha != 0)
				shown.push_back (line.at);
	}
}

bool ScalePainter::crossedByGrid (const Rect& ink) const
{
	auto crosses = [] (const std::vector<int32_t>& shown, int32_t low, int32_t high) {
		// The upper bound is excluded: ink from 10 to 20 is crossed by a line at 10 or 19, but not
		// at 20.
		return std::any_of (shown.begin (), shown.end (), [=] (int32_t at) { return at >= low && at < high; });
	};
	return crosses (shownX, ink.left, ink.right) || crosses (shownY, ink.top, ink.bottom);
}

void ScalePainter::drawHorizontal (IGraphicsPort& port, int32_t mode)
{
	// Cleared even when nothing is drawn below, so that drawVertical does not avoid labels of an
	// earlier pass.
	axisLabels.clear ();
	if (!horizontalProvider)
		return;
	int64_t width = int64_t (rect.right) - rect.left;
	int32_t level = -1;
	// Mode 0 tries level 1 and falls back to level 0; other modes take level 0 alone. If no level
	// leaves more than labelWidthX for each tick, there are no labels.
	for (int32_t candidate = mode == 0 ? 1 : 0; candidate >= 0; candidate--)
	{
		int32_t count = horizontalProvider->getTickCount (candidate);
		if (count > 0 && width / count > labelWidthX)
		{
			level = candidate;
			break;
		}
	}
	if (level < 0)
		return;
	noteShownGridLines ();
	int32_t size = fontSize ();
	int32_t bottom = rect.bottom - labelPaddingBottomX;
	Brush brush (Brush::kSolid, textColor);
	bool anyDrawn = false;
	int64_t previousRight = 0;
	String label;
	int32_t count = horizontalProvider->getTickCount (level);
	for (int32_t index = 0; index < count; index++)
	{
		double position = 0;
		// Emptied for each tick because a provider may append to it, as MeterScaleCurve does.
		label.empty ();
		if (!horizontalProvider->getTick (position, &label, level, index) || !std::isfinite (position))
			continue;
		// The limits of a million keep the product within what int64_t can hold.
		int64_t x = int64_t (std::trunc (std::fmax (std::fmin (position, 1e6), -1e6) * double (width))) + rect.left;
		// A label is as wide as its text, so that "100 Hz" is never cut to the
		// label width.
		int64_t left = x + labelOffsetX;
		int32_t textWidth = Font::measureTextWidth (label, font);
		int64_t right = left + std::max<int64_t> (labelWidthX, textWidth);
		if (left <= rect.left || (anyDrawn && left <= previousRight + labelSpacingX) ||
		    right >= width - 2 - labelSpacingX)
			continue;
		// The text starts at the left edge; a main grid line through it leaves it out.
		int32_t inked = inkWidth (label, font, textWidth);
		// The spaces are taken to lead the text: one 40 wide with 32 of ink has its ink start at
		// left + 8.
		int64_t inkLeft = left + textWidth - inked;
		Rect ink {int32_t (inkLeft), bottom - size, int32_t (inkLeft + inked), bottom};
		if (crossedByGrid (ink))
			continue;
		port.drawText (Rect {int32_t (left), bottom - size, int32_t (right), bottom}, label, font, brush,
		               IGraphicsPort::kAlignLeft);
		axisLabels.push_back (ink);
		// Only a drawn label moves this limit, so one left out for a grid line frees its room for
		// the next.
		previousRight = right;
		anyDrawn = true;
	}
}

void ScalePainter::drawVertical (IGraphicsPort& port)
{
	if (!verticalProvider)
		return;
	int64_t extent = int64_t (rect.bottom) - rect.top - 1;
	int32_t size = fontSize ();
	int32_t level = -1;
	for (int32_t candidate = 1; candidate >= 0; candidate--)
	{
		int32_t count = verticalProvider->getTickCount (candidate);
		// Each tick needs more than twice the text height: at size 10, 200 pixels hold 9 ticks but
		// not 10.
		if (count > 0 && extent / count > 2 * int64_t (size))
		{
			level = candidate;
			break;
		}
	}
	if (level < 0)
		return;
	// Noted here again, so that vertical labels can be drawn without a drawHorizontal before them.
	noteShownGridLines ();
	Brush brush (Brush::kSolid, textColor);
	bool anyDrawn = false;
	int64_t previousTop = 0;
	int64_t previousBottom = 0;
	int64_t span = extent - 2 * int64_t (labelMarginY);
	String label;
	int32_t count = verticalProvider->getTickCount (level);
	for (int32_t index = 0; index < count; index++)
	{
		double position = 0;
		label.empty ();
		if (!verticalProvider->getTick (position, &label, level, index) || !std::isfinite (position))
			continue;
		double along = flipVertical ? position : 1 - position;
		int64_t top = ScaleMath::round (along * double (span)) + labelOffsetY + rect.top + labelMarginY;
		int64_t bottom = top + size;
		// With ascending ticks the labels climb, so a new one has to end at least labelSpacingY
		// above the last one drawn; flipped, they descend and it has to start that far below. The
		// test uses the place before any shift at the edges.
		if (anyDrawn && (flipVertical ? top < previousBottom + labelSpacingY : bottom + labelSpacingY > previousTop))
			continue;
		if (top < rect.top)
		{
			// With a tolerance of 5, a label 4 pixels over the edge is moved inside and one 5
			// pixels over is dropped.
			if (rect.top - top >= labelShiftTolerance)
				continue;
			bottom += rect.top - top;
			top = rect.top;
		}
		else if (bottom > rect.bottom)
		{
			if (bottom - rect.bottom >= labelShiftTolerance)
				continue;
			top -= bottom - rect.bottom;
			bottom = rect.bottom;
		}
		// The column is as wide as the label when it is wider, so that "-12 dB"
		// keeps its sign.
		int32_t textWidth = Font::measureTextWidth (label, font);
		int64_t labelWidth = std::max<int64_t> (labelWidthY, textWidth);
		int64_t left = rect.left;
		if (labelY == kLabelsCentred)
			left = rect.left + (int64_t (rect.right) - rect.left - labelWidth) / 2;
		else if (labelY == kLabelsRight)
			left = int64_t (rect.right) - 3 - labelWidth;
		// The text ends at the right edge; a main grid line through it or a
		// label of the other axis under it leaves it out.
		Rect ink {int32_t (left + labelWidth - inkWidth (label, font, textWidth)), int32_t (top),
		          int32_t (left + labelWidth), int32_t (bottom)};
		if (crossedByGrid (ink) || std::any_of (axisLabels.begin (), axisLabels.end (),
		                                        [&ink] (const Rect& other) { return overlap (ink, other); }))
			continue;
		port.drawText (Rect {int32_t (left), int32_t (top), int32_t (left + labelWidth), int32_t (bottom)}, label, font,
		               brush, IGraphicsPort::kAlignRight);
		previousTop = top;
		previousBottom = bottom;
		anyDrawn = true;
	}
}
