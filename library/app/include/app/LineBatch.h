#pragma once
// Collects many short line segments and draws them in one call of the
// graphics port: grids, scales, spectrum bars. The points live in a list of
// fixed capacity allocated once; adding a segment allocates nothing, and a
// full batch draws what it holds before it takes the next segment.

#include "app/PointList.h"

#include "platform/gui/GraphicsPort.h"

class LineBatch
{
public:
	/** A batch for capacity points, two per segment. */
	LineBatch (int32_t capacity, const Pen& pen);
	virtual ~LineBatch () = default;

	/** Adds the segment; a full batch is drawn and emptied first. With a
	    capacity below 2 the segment is dropped. */
	void addLine (IGraphicsPort& port, Point a, Point b);
	/** Draws what is collected, if anything, and empties the batch. */
	void flush (IGraphicsPort& port);

	const PointList& getPoints () const { return points; }

	/** The pen the next draw uses. */
	Pen pen;
	/** Whether antialiasing (bit 0 of the port's mode) is on while the batch
	    draws; off at first. */
	bool modeBit = false;

protected:
	/** One drawLines call with the pen, the port's antialias bit switched to
	    modeBit for that call only. */
	virtual void draw (IGraphicsPort& port);

	PointList points;
};
