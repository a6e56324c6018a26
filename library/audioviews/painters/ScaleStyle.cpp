/*
 * Draws the tick lines and text labels of an axis whose values come from an IScaleProvider. The
 * provider reports each tick as a relative position at a numbered level of detail; applyZoom
 * scales that position and the drawing loops map it onto the rectangle, with vertical axes growing
 * upward. The level is picked by the room available per tick, and both loops run from the highest
 * index down, so the higher tick wins where two would crowd. Call read before setAlpha, since read
 * may replace the colours whose alpha setAlpha writes.
 */
#include "audioviews/painters/ScaleStyle.h"

#include "audioviews/graphics/StyleReader.h"

#include "core/values/String.h"

#include <algorithm>
#include <cmath>

namespace ScaleMath {

// Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3. NaN becomes 0 and values beyond the
// int32_t range stick at its ends, because casting such a double to an integer is undefined.
int32_t round (double value)
{
	if (!(value == value))
		return 0;
	if (value >= 2147483647.0)
		return INT32_MAX;
	if (value <= -2147483648.0)
		return INT32_MIN;
	return int32_t (value < 0 ? value - 0.5 : value + 0.5);
}

} // namespace ScaleMath

namespace {

constexpr int32_t kMinTickGap = 6;

bool overlaps (const Rect& a, const Rect& b)
{
	// The comparisons are strict: rectangles that only share an edge do not overlap, so labels
	// exactly labelSpacing apart are both drawn.
	return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

Rect offsetRect (Rect rect, int32_t dx, int32_t dy)
{
	rect.left += dx;
	rect.right += dx;
	rect.top += dy;
	rect.bottom += dy;
	return rect;
}

} // namespace

// The provider may be null: drawing and measuring then return early without output.
ScaleStyle::ScaleStyle (IScaleProvider* provider)
: provider (AutoPtr<IScaleProvider>::shared (provider))
{}

void ScaleStyle::read (IUnknown* style)
{
	StyleReader reader (style);
	font = reader.getFont ("textfont", Font::getDefaultFont ());
	tickColor = reader.getColour ("scale.tickcolor", tickColor);
	textColor = reader.getColour ("scale.textcolor", textColor);
	// The highlight colours fall back to the tick and text colours, so those two have to be read
	// first.
	hiliteTickColor = reader.getColour ("scale.hilitetick", tickColor);
	hiliteTextColor = reader.getColour ("scale.hilitetext", textColor);
	textVOffset = reader.getInt ("scale.textvoffset", textVOffset);
	textHOffset = reader.getInt ("scale.texthoffset", textHOffset);
	// The offsets above fall back to their present values, the paddings to 0, so a second read
	// drops paddings the new style does not set.
	paddingLeft = reader.getInt ("scalepadding.left", 0);
	paddingTop = reader.getInt ("scalepadding.top", 0);
	paddingRight = reader.getInt ("scalepadding.right", 0);
	paddingBottom = reader.getInt ("scalepadding.bottom", 0);
	reducedText = reader.getMetric ("scale.reducedtext", reducedText ? 1 : 0) != 0;
}

void ScaleStyle::setAlpha (double opacity)
{
	uint8_t alpha = StyleReader::alphaOf (opacity);
	tickColor.alpha = alpha;
	textColor.alpha = alpha;
	hiliteTickColor.alpha = alpha;
	hiliteTextColor.alpha = alpha;
}

// A negative zoom mirrors the axis: the added 1 brings the result back into range, so zoom -1
// turns 0.25 into 0.75.
double ScaleStyle::applyZoom (double position) const
{
	double zoomed = position * zoom;
	return zoom < 0 ? zoomed + 1 : zoomed;
}

// Returns false when the level has no ticks or is too dense, which lets drawTicks try another one.
// True means the level fits, even if no tick ended up inside the rectangle.
bool ScaleStyle::drawTickLevel (IGraphicsPort& port, const Rect& rect, int32_t orientation, int32_t level,
                                float penWidth)
{
	if (!provider)
		return false;
	bool vertical = (orientation & kVertical) != 0;
	int32_t count = provider->getTickCount (level);
	int64_t extent = vertical ? int64_t (rect.bottom) - rect.top - 1 : int64_t (rect.right) - rect.left - 1;
	// Integer division: an extent of 299 with 50 ticks gives 5 and is refused, with 49 ticks it
	// gives 6 and is drawn.
	if (count <= 0 || extent / count <= 5)
		return false;
	bool anyDrawn = false;
	int32_t last = 0;
	for (int32_t index = count - 1; index >= 0; index--)
	{
		double position = 0;
		if (!provider->getTick (position, nullptr, level, index))
			continue;
		double p = applyZoom (position);
		if (!std::isfinite (p))
			continue;
		Pen pen {Pen::kSolid, provider->isHilite (level, index) ? hiliteTickColor : tickColor, penWidth};
		if (vertical)
		{
			int32_t y = ScaleMath::round ((1 - p) * double (extent) + rect.top);
			// The gap is measured from the last line drawn, not the last one tried, so a skipped
			// tick does not push out its neighbour. The 64-bit difference cannot overflow.
			if (y < rect.top || y > rect.bottom || (anyDrawn && std::abs (int64_t (y) - last) < kMinTickGap))
				continue;
			port.drawLine ({rect.left, y}, {rect.right, y}, pen);
			last = y;
		}
		else
		{
			int32_t x = ScaleMath::round (p * double (extent) + rect.left);
			if (x < rect.left || x > rect.right || (anyDrawn && std::abs (int64_t (x) - last) < kMinTickGap))
				continue;
			port.drawLine ({x, rect.top}, {x, rect.bottom}, pen);
			last = x;
		}
		anyDrawn = true;
	}
	return true;
}

void ScaleStyle::drawTicks (IGraphicsPort& port, const Rect& rect, int32_t orientation)
{
	if (!provider)
		return;
	// If level 1 fits, level 2 goes over it with a thicker pen, so it has to be drawn second.
	// Otherwise the first of levels 2 and 3 that fits is drawn alone with a thin pen.
	if (drawTickLevel (port, rect, orientation, 1, 1.f))
		drawTickLevel (port, rect, orientation, 2, 2.f);
	else if (!drawTickLevel (port, rect, orientation, 2, 1.f))
		drawTickLevel (port, rect, orientation, 3, 1.f);
}

// Takes level 2 if each tick gets at least 6 units, else looks at level 3. With an extent of 300,
// 40 ticks at level 2 get 7 units and stay; 60 ticks get 5 and move on to level 3.
bool ScaleStyle::chooseLabelLevel (int64_t extent, int32_t& level, int32_t& count) const
{
	if (!provider)
		return false;
	level = 2;
	count = provider->getTickCount (2);
	if (count <= 0)
		return false;
	if (extent / count < 6)
	{
		count = provider->getTickCount (3);
		if (count <= 0)
			return false;
		// Labels denser still ask level 4 over the count of level 3.
		level = extent / count > 5 ? 3 : 4;
	}
	return true;
}

// Pass the same extent that drawLabels computes, the full rectangle without padding, or the two
// may settle on different levels. Labels that drawLabels would later drop for lack of room are
// measured too.
int32_t ScaleStyle::measureWidestLabel (int64_t extent) const
{
	int32_t level = 0, count = 0;
	if (!chooseLabelLevel (extent, level, count))
		return 0;
	int32_t widest = 0;
	String label;
	for (int32_t index = 0; index < count; index++)
	{
		double position = 0;
		label.empty ();
		if ((reducedText && (index & 1)) || !provider->getTick (position, &label, level, index) || label.isEmpty ())
			continue;
		widest = std::max (widest, Font::measureTextWidth (label, font));
	}
	return widest;
}

void ScaleStyle::drawLabels (IGraphicsPort& port, const Rect& rect, int32_t orientation)
{
	bool vertical = (orientation & kVertical) != 0;
	int64_t extent = vertical ? int64_t (rect.bottom) - rect.top : int64_t (rect.right) - rect.left;
	int32_t level = 0, count = 0;
	if (!chooseLabelLevel (extent, level, count))
		return;
	Rect inner {rect.left + paddingLeft, rect.top + paddingTop, rect.right - paddingRight, rect.bottom - paddingBottom};
	Brush brush;
	int32_t alignment = IGraphicsPort::kAlignLeft;
	if (vertical)
		alignment = (orientation & kLabelsLeft) ? IGraphicsPort::kAlignLeft : IGraphicsPort::kAlignRight;
	int32_t fontSize = ScaleMath::round (font.size);
	bool anyDrawn = false;
	Rect previous;
	String label;
	for (int32_t index = count - 1; index >= 0; index--)
	{
		if (reducedText && (index & 1))
			continue;
		double position = 0;
		label.empty ();
		if (!provider->getTick (position, &label, level, index) || label.isEmpty ())
			continue;
		double p = applyZoom (position);
		if (!std::isfinite (p))
			continue;
		brush.colour = provider->isHilite (level, index) ? hiliteTextColor : textColor;
		Rect labelRect;
		if (!vertical)
		{
			int32_t labelWidth = Font::measureTextWidth (label, font);
			// Centres the label on its tick: with inner from 0 to 101, p 0.5 and a width of 20,
			// the label runs from 40 to 60.
			int32_t x = ScaleMath::round (p * (double (inner.right) - inner.left - 1) + inner.left - labelWidth / 2.0);
			labelRect = Rect {x, inner.top, x + labelWidth, inner.bottom};
			if (textHOffset != 0 || textVOffset != 0)
				labelRect = offsetRect (labelRect, textHOffset, textVOffset);
			if (!overlaps (labelRect, inner))
				continue;
			// A label partly outside is pushed in rather than cut. The left edge is tested first,
			// so a label that sticks out there stays aligned left.
			if (labelRect.left < inner.left)
				labelRect = offsetRect (labelRect, inner.left - labelRect.left, 0);
			else if (labelRect.right > inner.right)
				labelRect = offsetRect (labelRect, inner.right - labelRect.right, 0);
		}
		else
		{
			int32_t y =
				ScaleMath::round ((1 - p) * (double (inner.bottom) - inner.top - 1) + inner.top - fontSize / 2.0);
			labelRect = Rect {inner.left, y, inner.right, y + fontSize};
			if (textHOffset != 0 || textVOffset != 0)
				labelRect = offsetRect (labelRect, textHOffset, textVOffset);
			if (!overlaps (labelRect, inner))
				continue;
			if (labelRect.top < inner.top)
				labelRect = offsetRect (labelRect, 0, inner.top - labelRect.top);
			else if (labelRect.bottom > inner.bottom)
			{
				// With a downward offset, a label past the bottom is dropped instead of being
				// pushed back up against the offset.
				if (textVOffset > 0)
					continue;
				labelRect = offsetRect (labelRect, 0, inner.bottom - labelRect.bottom);
			}
		}
		// Labels never touch: the one before keeps a margin of the spacing.
		Rect margin {previous.left - labelSpacing, previous.top - labelSpacing, previous.right + labelSpacing,
		             previous.bottom + labelSpacing};
		// previous holds a real rectangle only once a label has been drawn, hence the anyDrawn
		// test.
		if (anyDrawn && overlaps (labelRect, margin))
			continue;
		port.drawText (labelRect, label, font, brush, alignment);
		previous = labelRect;
		anyDrawn = true;
	}
}
