/*
 * Collects lines as pairs of points and draws them with one pen in a single call, when the list is
 * full or on flush. Lines added last stay undrawn until flush is called.
 */
#include "app/LineBatch.h"

LineBatch::LineBatch (int32_t capacity, const Pen& pen)
: pen (pen),
  points (capacity, false)
{}

void LineBatch::addLine (IGraphicsPort& port, Point a, Point b)
{
	int32_t count = points.getCount ();
	// With capacity 4, a count of 2 still fits a line; a count of 4 does not.
	if (count <= points.getCapacity () - 2)
	{
		points.putLine (count, a, b);
		return;
	}
	if (points.canGrow ())
	{
		points.addLine (a, b);
		return;
	}
	if (count > 0)
	{
		draw (port);
		points.removeAll ();
	}
	if (points.getCapacity () >= 2)
		points.putLine (0, a, b);
}

void LineBatch::flush (IGraphicsPort& port)
{
	if (points.getCount () == 0)
		return;
	draw (port);
	points.removeAll ();
}

void LineBatch::draw (IGraphicsPort& port)
{
	// The port's own mode is put back after drawing.
	uint32_t oldMode = port.getMode ();
	uint32_t mode = modeBit ? (oldMode | IGraphicsPort::kAntialias) : (oldMode & ~uint32_t (IGraphicsPort::kAntialias));
	if (mode != oldMode)
		port.setMode (mode);
	port.drawLines (points.getPoints (), points.getCount (), pen);
	if (mode != oldMode)
		port.setMode (oldMode);
}
