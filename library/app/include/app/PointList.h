#pragma once
// A list of points with a capacity that may be fixed or grow. Its storage is
// allocated in whole multiples of 50 points and kept when the list is
// emptied, so that refilling it allocates nothing.

#include "platform/guiapi/GraphicsTypes.h"

#include <cstdint>
#include <vector>

class PointList
{
public:
	enum Flags : uint32_t
	{
		kCanGrow = 1 << 0
	};
	/** Storage comes in whole multiples of this many points. */
	static constexpr int32_t kBlockSize = 50;

	/** A negative capacity counts as 0. */
	explicit PointList (int32_t capacity = 0, bool canGrow = false);
	/** The points, as many as given; fixed at that capacity. */
	PointList (const Point* points, int32_t count);
	PointList (const PointList& other);
	PointList& operator= (const PointList& other);

	int32_t getCount () const { return count; }
	int32_t getCapacity () const { return capacity; }
	bool canGrow () const { return (flags & kCanGrow) != 0; }
	const Point* getPoints () const { return storage.data (); }
	/** The point at index; (0, 0) outside 0..count-1. */
	Point at (int32_t index) const;

	/** The count is cut to n; 0 frees the storage. */
	void setCapacity (int32_t n);
	/** Empties the list and keeps its storage. */
	void removeAll () { count = 0; }

	/** False when the points do not fit and the list may not grow; a growing
	    list adds room for exactly the points needed. */
	bool addPoint (Point p);
	bool addPoint (int32_t x, int32_t y) { return addPoint (Point {x, y}); }
	bool addLine (Point a, Point b);
	bool addLine (int32_t xa, int32_t ya, int32_t xb, int32_t yb) { return addLine (Point {xa, ya}, Point {xb, yb}); }

	/** For the line batch: stores the two points at index and index + 1,
	    within the capacity, and sets the count. */
	void putLine (int32_t index, Point a, Point b);

private:
	uint32_t flags;
	int32_t count = 0;
	int32_t capacity = 0;
	std::vector<Point> storage;

	bool makeRoom (int32_t needed);
};
