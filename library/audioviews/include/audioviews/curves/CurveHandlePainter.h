#pragma once
// Draws the square handle of an editable point (a filter band, a dynamics
// knee): a value pair maps to a pixel through a scale (value → 0..1) and an
// axis (0..1 → pixel) per direction, y running bottom to top. A plain
// record: the owner sets the fields and keeps the curves alive.

#include "platform/gui/GraphicsPort.h"

#include <cstdint>

class ValueCurve;

class CurveHandlePainter
{
public:
	enum Flags : int32_t
	{
		kFilled = 1 << 0,
		kHovered = 1 << 1, ///< carried by the callers; drawn like any handle
		kSelected = 1 << 2
	};

	explicit CurveHandlePainter (const Rect& area = Rect ())
	: area (area)
	{}

	void setHandleSize (int32_t halfSize);
	void setFrameSize (int32_t halfSize);

	/** Only when all four curves are set: the handle at
	    (round(xAxis(xScale(x))), round(yAxis(1 − yScale(y)))), rounded half
	    away from zero. A value that is not a number maps to the scale's
	    start. */
	void draw (IGraphicsPort& port, int32_t flags, float x, float y);
	/** The handle square centred on the point; selected: its colour is
	    selectedColour and the frame square is drawn as well; filled: the
	    handle square is filled in the pen's colour. Sets the colour's alpha
	    byte from alpha, which stays in the field. */
	void drawHandle (Point point, IGraphicsPort& port, int32_t flags);

	/** The pixel a value pair lands on; false without all four curves. */
	bool pixelOf (Point& point, float x, float y) const;

	Rect area; ///< kept up to date by the owner; not read here
	Colour colour {134, 134, 134, 255};
	Colour selectedColour {0, 0, 0, 255};
	float alpha = 1.f;
	float lineWidth = 1.f;
	const ValueCurve* yScale = nullptr;
	const ValueCurve* yAxis = nullptr;
	const ValueCurve* xScale = nullptr;
	const ValueCurve* xAxis = nullptr;
	int32_t handleHalfSize = 3;
	int32_t frameHalfSize = 3;
	Rect handleRect {0, 0, 6, 6};
	Rect frameRect {0, 0, 6, 6};
};
