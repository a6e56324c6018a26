/*
 * Draws a row of values as a line, one pixel column per value, optionally with a faint filling
 * down to the zero line. Each value passes through the scale and the axis in yOf. The path object
 * is made on the first draw and reused after a reset.
 */
#include "audioviews/curves/CurveLinePainter.h"

#include "audioviews/curves/CurveGeometry.h"
#include "audioviews/graphics/GraphicsFactory.h"

#include "storage/ValueCurve.h"

namespace {

uint8_t alphaByte (float value)
{
	// The negated test sends NaN to 0 as well.
	if (!(value > 0.f))
		return 0;
	return value > 255.f ? 255 : uint8_t (value);
}

} // namespace

uint8_t CurveLinePainter::lineAlpha (float alpha)
{
	return alphaByte (alpha * 255.f);
}

uint8_t CurveLinePainter::fillAlpha (float alpha)
{
	// 31.875 is an eighth of 255, so an alpha of 1 gives the filling 31 where the line gets 255.
	return alphaByte (alpha * 31.875f);
}

float CurveLinePainter::yOf (float value) const
{
	float position = scale->toNormalized (value);
	if (!std::isfinite (position))
		position = 0.f; // NaN lies at the bottom
	return float (CurveGeometry::clampCoordinate (double (axis->toPlain (1.f - position)) + 0.5));
}

void CurveLinePainter::draw (IGraphicsPort& port, const float* values, int32_t count)
{
	if (count < 1 || !values || !scale || !axis)
		return;
	if (!path)
		path = GraphicsFactory::createPath ();
	if (!path)
		return;
	path->reset ();

	Pen pen;
	pen.colour = colour;
	pen.colour.alpha = lineAlpha (alpha);
	pen.width = lineWidth;

	if (fill)
	{
		float zero = yOf (0.f);
		float first = yOf (values[0]);
		// The upright sides lie at -1 and count + 1, outside the points at 0 to count - 1, because
		// this same path is stroked afterwards.
		path->moveTo ({-1.f, zero});
		path->lineTo ({-1.f, first});
		path->lineTo ({0.f, first});
		for (int32_t i = 1; i < count; i++)
			path->lineTo ({float (i), yOf (values[i])});
		// Not closed, so that the stroke does not run back along the zero line.
		path->lineTo ({float (count) + 1.f, yOf (values[count - 1])});
		path->lineTo ({float (count) + 1.f, zero});
		Colour fillColour = colour;
		fillColour.alpha = fillAlpha (alpha);
		port.fillPath (path, Brush::solid (fillColour));
	}
	else
	{
		path->moveTo ({0.f, yOf (values[0])});
		for (int32_t i = 1; i < count; i++)
			path->lineTo ({float (i), yOf (values[i])});
	}
	port.strokePath (path, pen);
}
