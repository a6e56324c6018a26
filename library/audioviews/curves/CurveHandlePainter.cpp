/*
 * Draws the small square handles that mark points on a curve. A value pair is first turned into
 * fractions by the two scales, then into a pixel by the two axes, and the handle and its selection
 * frame are centred on that pixel. All four scale and axis pointers must be set, or draw does
 * nothing.
 */
#include "audioviews/curves/CurveHandlePainter.h"

#include "audioviews/curves/CurveGeometry.h"
#include "audioviews/curves/CurveLinePainter.h"

#include "storage/ValueCurve.h"

namespace {

/** The fraction of a value on the scale; NaN lies at the scale's start. */
float fractionOf (const ValueCurve& scale, float value)
{
	float position = scale.toNormalized (value);
	return std::isfinite (position) ? position : 0.f;
}

} // namespace

void CurveHandlePainter::setHandleSize (int32_t halfSize)
{
	// The side is twice the half size, so 3 gives a square 6 wide. The sum is made in double,
	// where it cannot overflow an int32.
	handleHalfSize = halfSize;
	handleRect.right = CurveGeometry::truncated (double (handleRect.left) + 2. * halfSize);
	handleRect.bottom = CurveGeometry::truncated (double (handleRect.top) + 2. * halfSize);
}

void CurveHandlePainter::setFrameSize (int32_t halfSize)
{
	frameHalfSize = halfSize;
	frameRect.right = CurveGeometry::truncated (double (frameRect.left) + 2. * halfSize);
	frameRect.bottom = CurveGeometry::truncated (double (frameRect.top) + 2. * halfSize);
}

bool CurveHandlePainter::pixelOf (Point& point, float x, float y) const
{
	if (!xScale || !xAxis || !yScale || !yAxis)
		return false;
	point.x = CurveGeometry::rounded (xAxis->toPlain (fractionOf (*xScale, x)));
	// The fraction is turned over because pixels count downwards: the top of the scale, 1, lands
	// at the start of the axis.
	point.y = CurveGeometry::rounded (yAxis->toPlain (1.f - fractionOf (*yScale, y)));
	return true;
}

void CurveHandlePainter::draw (IGraphicsPort& port, int32_t flags, float x, float y)
{
	Point point;
	if (pixelOf (point, x, y))
		drawHandle (point, port, flags);
}

void CurveHandlePainter::drawHandle (Point point, IGraphicsPort& port, int32_t flags)
{
	// Centres a square on the point: with half size 3 and side 6, a point at x 50 gives 47 to 53.
	auto moved = [&] (const Rect& square, int32_t halfSize) {
		int32_t left = CurveGeometry::truncated (double (point.x) - halfSize);
		int32_t top = CurveGeometry::truncated (double (point.y) - halfSize);
		return Rect {left, top, CurveGeometry::truncated (double (left) + square.getWidth ()),
		             CurveGeometry::truncated (double (top) + square.getHeight ())};
	};
	Rect handle = moved (handleRect, handleHalfSize);
	Rect frame = moved (frameRect, frameHalfSize);

	colour.alpha = CurveLinePainter::lineAlpha (alpha);
	Pen pen;
	pen.colour = colour;
	pen.width = lineWidth;
	// The pen changes colour before the handle is drawn, so a selected handle takes the selected
	// colour for its outline and its filling too, and keeps that colour's own alpha.
	if (flags & kSelected)
	{
		pen.colour = selectedColour;
		port.frameRect (frame, pen);
	}
	port.frameRect (handle, pen);
	if (flags & kFilled)
		port.fillRect (handle, Brush::solid (pen.colour));
}
