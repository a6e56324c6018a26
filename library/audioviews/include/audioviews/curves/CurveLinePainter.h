#pragma once
// Draws a response curve given as one value per pixel column: a line
// through (i, y(values[i])) and, with fill, a light area between the line
// and the value 0.0 that reaches one pixel beyond both ends. A value maps to
// y through two curves: scale (value → 0..1, bottom to top) and axis
// (0..1, top to bottom → y). A plain record: the owner sets the fields and
// keeps the curves alive.
//
// A value that is not a number is drawn at the bottom of the scale, so no
// coordinate that is not finite reaches the port.

#include "core/portable/RefCounted.h"
#include "platform/gui/GraphicsObjects.h"

#include <cstdint>

class ValueCurve;

class CurveLinePainter
{
public:
	CurveLinePainter () = default;
	CurveLinePainter (const CurveLinePainter&) = delete;
	CurveLinePainter& operator= (const CurveLinePainter&) = delete;

	/** Nothing for a count below 1, without values or without both curves. */
	void draw (IGraphicsPort& port, const float* values, int32_t count);

	/** The y of a value: axis(1 − scale(v)) + 0.5, the half pixel putting
	    the line on pixel centres. */
	float yOf (float value) const;

	/** Alpha bytes: opacity × 255 for the line, × 31.875 (an eighth) for
	    the fill; above 255 gives 255, below 0 (and NaN) 0, else truncated. */
	static uint8_t lineAlpha (float alpha);
	static uint8_t fillAlpha (float alpha);

	Colour colour {134, 134, 134, 255}; ///< its alpha byte is replaced at drawing
	float alpha = 1.f;
	float lineWidth = 1.f;
	bool fill = false;
	const ValueCurve* scale = nullptr;
	const ValueCurve* axis = nullptr;

private:
	/** Made on first use and reset for each curve, so that a repaint
	    allocates nothing. */
	AutoPtr<IGraphicsPath> path;
};
