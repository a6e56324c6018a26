/*
 * Implements an array of Object pointers that may contain nulls, together with its iterator.
 * Inserting stores the pointer without a retain, and removeAll releases the elements only while
 * object cleanup is on. Finding comes in three kinds: by equals, by pointer, and by binary search,
 * which needs the array sorted beforehand by the same ordering.
 */
#include "core/object/ObjectArray.h"

#include <cstdlib>

DEFINE_CLASS (ObjectArray, Container, "ObjectArray");
DEFINE_CLASS_ABSTRACT (ArrayIterator, Iterator, "ArrayIterator");

namespace {

constexpr int32_t kNewGrowthDelta = 10;
constexpr int32_t kCopyGrowthDelta = 5;

/** compare of two slots; a null element sorts before every object. */
int compareSlots (const void* a, const void* b)
{
	const Object* first = *static_cast<Object* const*> (a);
	const Object* second = *static_cast<Object* const*> (b);
	if (first == nullptr || second == nullptr)
		return first == second ? 0 : first == nullptr ? -1 : 1;
	return first->compare (*second);
}

} // namespace

ObjectArray::ObjectArray ()
: items (kNewGrowthDelta)
{}

ObjectArray::ObjectArray (const ObjectArray& other)
: Container (),
  items (kCopyGrowthDelta)
{
	copyFrom (other);
}

ObjectArray::~ObjectArray ()
{
	removeAll ();
}

Iterator* ObjectArray::newIterator () const
{
	// The iterator points at this array's own vector, so it must not be used once the array is
	// gone.
	return new ArrayIterator (*this);
}

int32_t ObjectArray::indexOf (const Object* object) const
{
	if (object == nullptr)
		return -1;
	for (int32_t i = 0; i < items.count (); i++)
		if (items[i] && items[i]->equals (*object))
			return i;
	return -1;
}

int32_t ObjectArray::indexOfIdentical (const Object* object) const
{
	for (int32_t i = 0; i < items.count (); i++)
		if (items[i] == object)
			return i;
	return -1;
}

Object* ObjectArray::findEqual (const Object* object) const
{
	int32_t index = indexOf (object);
	return index >= 0 ? items[index] : nullptr;
}

bool ObjectArray::remove (Object* object)
{
	// The object is not released, so a reference held by the array passes to the caller. A null
	// argument matches the first null slot.
	return items.removeAt (indexOfIdentical (object));
}

Object* ObjectArray::removeAt (int32_t index)
{
	// Read before the removal, which moves the following element into this index.
	Object* object = items.at (index);
	return items.removeAt (index) ? object : nullptr;
}

void ObjectArray::removeAll ()
{
	// The array is emptied before anything is released, so a destructor that
	// reaches back into it finds it consistent.
	Core::Vector<Object*> held (items);
	items.resize (0);
	if (!isObjectCleanup ())
		return;
	for (Object* object : held)
		if (object)
			object->release ();
}

bool ObjectArray::addSorted (Object* object)
{
	// Inserts before the first greater element, so equals stay in order of arrival: with 3, 5, 8
	// in the array, a new 5 goes to index 2.
	if (object)
		for (int32_t i = 0; i < items.count (); i++)
			if (items[i] && items[i]->compare (*object) > 0)
				return items.insertAt (i, object);
	return add (object);
}

bool ObjectArray::addSorted (Object* object, CompareFunction compare, bool descending)
{
	for (int32_t i = 0; i < items.count (); i++)
	{
		// The callback gets the addresses of two slots, as with qsort, and must dereference once
		// more to reach the objects. Null slots are passed to it as well.
		int result = compare (&items[i], &object);
		if (descending ? result < 0 : result > 0)
			return items.insertAt (i, object);
	}
	return add (object);
}

void ObjectArray::sort ()
{
	sort (compareSlots);
}

void ObjectArray::sort (CompareFunction compare)
{
	// qsort promises no order among elements that compare equal.
	if (items.count () > 1)
		std::qsort (items.begin (), size_t (items.count ()), sizeof (Object*), compare);
}

int32_t ObjectArray::searchIndex (const Object* object) const
{
	if (object == nullptr || items.isEmpty ())
		return -1;
	// The key is the address of the object pointer, so compareSlots sees the same shape on both
	// sides. Among several equal elements, whichever the search hits is returned.
	auto* found = static_cast<Object* const*> (
		std::bsearch (&object, items.begin (), size_t (items.count ()), sizeof (Object*), compareSlots));
	return found ? int32_t (found - items.begin ()) : -1;
}

Object* ObjectArray::search (const Object* object) const
{
	int32_t index = searchIndex (object);
	return index >= 0 ? items[index] : nullptr;
}

int32_t ObjectArray::findInsertIndex (const Object* object, CompareFunction compare) const
{
	int32_t n = items.count ();
	if (n == 0)
		return 0;
	// The ends are tested first, which settles an insert at either end without a search. An equal
	// element's index is returned as it is found, not necessarily that of the first equal one.
	if (compare (&object, &items[0]) <= 0)
		return 0;
	int last = compare (&object, &items[n - 1]);
	if (last >= 0)
		return last == 0 ? n - 1 : n;
	// The last element is known to be greater and is left out. For 25 into 10, 20, 30 the range is
	// 0 to 1; 10 and then 20 are smaller, so lo ends at 2.
	int32_t lo = 0;
	int32_t hi = n - 2;
	while (lo <= hi)
	{
		int32_t mid = lo + (hi - lo) / 2;
		int result = compare (&items[mid], &object);
		if (result < 0)
			lo = mid + 1;
		else if (result > 0)
			hi = mid - 1;
		else
			return mid;
	}
	return lo;
}

//------------------------------------------------------------------------------------------------

ArrayIterator::ArrayIterator (const ObjectArray& array)
: items (&array.getItems ())
{}

Object* ArrayIterator::next ()
{
	// Reads first and moves afterwards, so a change of direction does not repeat an element: at
	// index 0 of A, B, next gives A and previous then gives B.
	Object* object = items->at (index);
	index++;
	return object;
}

Object* ArrayIterator::previous ()
{
	Object* object = items->at (index);
	index--;
	return object;
}
