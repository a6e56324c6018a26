/*
 * A list of points with a logical capacity that is either fixed or growing. The storage is
 * allocated in whole blocks, so count <= capacity <= storage size holds throughout.
 */
#include "app/PointList.h"

#include <algorithm>
#include <climits>

namespace {

size_t blocksFor (int32_t points)
{
	if (points <= 0)
		return 0;
	// Rounds up to whole blocks: one point more than a block takes two. The 64-bit sum cannot
	// overflow near INT32_MAX.
	int64_t rounded = (int64_t (points) + PointList::kBlockSize - 1) / PointList::kBlockSize * PointList::kBlockSize;
	return size_t (rounded);
}

} // namespace

PointList::PointList (int32_t capacity, bool canGrow)
: flags (canGrow ? uint32_t (kCanGrow) : 0u)
{
	setCapacity (capacity);
}

PointList::PointList (const Point* points, int32_t pointCount)
: flags (0)
{
	if (!points || pointCount <= 0)
		return;
	setCapacity (pointCount);
	std::copy (points, points + pointCount, storage.begin ());
	count = pointCount;
}

PointList::PointList (const PointList& other)
: flags (other.flags)
{
	*this = other;
}

PointList& PointList::operator= (const PointList& other)
{
	if (this == &other)
		return *this;
	flags = other.flags;
	count = 0;
	setCapacity (other.capacity);
	std::copy (other.storage.begin (), other.storage.begin () + other.count, storage.begin ());
	count = other.count;
	return *this;
}

Point PointList::at (int32_t index) const
{
	return index >= 0 && index < count ? storage[size_t (index)] : Point ();
}

void PointList::setCapacity (int32_t n)
{
	n = std::max (n, 0);
	capacity = n;
	count = std::min (count, n);
	// Only capacity 0 frees memory, since the swap drops the allocation; a smaller capacity just
	// cuts count.
	if (n == 0)
	{
		std::vector<Point> ().swap (storage);
		return;
	}
	size_t wanted = blocksFor (n);
	if (wanted > storage.size ())
		storage.resize (wanted);
}

bool PointList::makeRoom (int32_t needed)
{
	// Subtracting avoids overflow in count + needed. At count 9 and capacity 10, a line needs 9 <=
	// 8, so the list must grow, to exactly 11; later growth within the same block does not
	// reallocate.
	if (count <= capacity - needed)
		return true;
	if (!canGrow () || count > INT32_MAX - needed)
		return false;
	setCapacity (count + needed);
	return true;
}

bool PointList::addPoint (Point p)
{
	if (!makeRoom (1))
		return false;
	storage[size_t (count++)] = p;
	return true;
}

bool PointList::addLine (Point a, Point b)
{
	if (!makeRoom (2))
		return false;
	storage[size_t (count++)] = a;
	storage[size_t (count++)] = b;
	return true;
}

void PointList::putLine (int32_t index, Point a, Point b)
{
	if (index < 0 || index > capacity - 2)
		return;
	storage[size_t (index)] = a;
	storage[size_t (index) + 1] = b;
	// The line becomes the end of the list: writing at index 0 of six points leaves two.
	count = index + 2;
}
