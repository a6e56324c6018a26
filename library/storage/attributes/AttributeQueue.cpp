/*
 * A first-in, first-out container of attributes over a growing array. Taking from the front only
 * advances head, so the live entries start at head and callers' indices are relative to it. The
 * gap in front is closed once it is large enough or when an insertion needs plain positions.
 * Removing an entry hands it to the caller without releasing it, while removeAll releases what is
 * left if object cleanup is on.
 */
#include "storage/AttributeQueue.h"
#include "storage/IAttributeList.h"

#include "attributes/GrowingVector.h"

namespace {

/** Walks a queue by index; the queue must outlive it. */
class QueueIterator: public Iterator
{
public:
	explicit QueueIterator (const AttributeQueue& queue)
	: queue (queue)
	{}

	void first () override { index = 0; }
	// For an empty queue this is -1, which done() also treats as the end.
	void last () override { index = queue.count () - 1; }
	Object* next () override { return done () ? nullptr : queue.at (index++); }
	Object* previous () override { return done () ? nullptr : queue.at (index--); }
	bool done () override { return index < 0 || index >= queue.count (); }

private:
	const AttributeQueue& queue;
	int32_t index = 0;
};

} // namespace

AttributeQueue::AttributeQueue ()
: items (kGrowthDelta)
{
	setObjectCleanup (true);
}

AttributeQueue::AttributeQueue (const AttributeQueue& other)
: Container (),
  IAttributeQueue (),
  items (kGrowthDelta)
{
	copyFrom (other);
}

AttributeQueue::~AttributeQueue ()
{
	removeAll ();
}

tresult AttributeQueue::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (IAttributeQueue)
	return Container::queryInterface (iid, object);
}

bool AttributeQueue::addValue (const Variant& value, int32_t flags)
{
	Attribute* item = new Attribute;
	item->setValue (value, flags);
	if (!add (item))
	{
		// The queue did not take the new attribute, so its only reference is dropped here.
		item->release ();
		return false;
	}
	return true;
}

Attribute* AttributeQueue::takeFirst ()
{
	// Container's own add can put any object here: those are dropped on the
	// way, never handed out as an Attribute.
	while (!isEmpty ())
	{
		// The queue's reference leaves with the object, so the caller of takeFirst must release
		// the result.
		Object* object = removeAt (0);
		if (object && object->canCast (Attribute::classRecord))
			return static_cast<Attribute*> (object);
		if (object && isObjectCleanup ())
			object->release ();
	}
	return nullptr;
}

Attribute* AttributeQueue::getItem (int32_t index) const
{
	Object* object = at (index);
	return object && object->canCast (Attribute::classRecord) ? static_cast<Attribute*> (object) : nullptr;
}

Object* AttributeQueue::at (int32_t index) const
{
	return index >= 0 && index < count () ? items.at (head + index) : nullptr;
}

int32_t AttributeQueue::indexOf (const Object* object) const
{
	if (object == nullptr)
		return -1;
	// Compares with equals, so a different object with the same content can match;
	// indexOfIdentical compares pointers.
	for (int32_t i = 0; i < count (); i++)
		if (at (i) && at (i)->equals (*object))
			return i;
	return -1;
}

int32_t AttributeQueue::indexOfIdentical (const Object* object) const
{
	for (int32_t i = 0; i < count (); i++)
		if (at (i) == object)
			return i;
	return -1;
}

bool AttributeQueue::add (Object* object)
{
	if (!addGrowing (items, object))
		return false;
	// Rounds the count up to a whole number of growth steps. The recorded capacity only rises here
	// and does not shrink on removal.
	int32_t steps = (count () + kGrowthDelta - 1) / kGrowthDelta;
	if (steps * kGrowthDelta > capacity)
		capacity = steps * kGrowthDelta;
	return true;
}

bool AttributeQueue::insertAt (int32_t index, Object* object)
{
	if (index < 0 || index > count ())
		return false;
	if (index == count ())
		return add (object);
	// The array's own insertion counts from slot 0, so index is right only once head is 0.
	// Appending needs no such shift and returned above.
	closeGap ();
	if (!items.insertAt (index, object))
		return false;
	if (count () > capacity)
		capacity += kGrowthDelta;
	return true;
}

Object* AttributeQueue::removeAt (int32_t index)
{
	Object* object = at (index);
	// A null stored at a valid index is still removed, though the result is null as well.
	if (object == nullptr && (index < 0 || index >= count ()))
		return nullptr;
	if (index == 0)
	{
		// Moving head avoids shifting the rest on each removal. With 40 slots the gap stays until
		// head reaches 32, with 100 slots until it reaches 50.
		items.begin ()[head] = nullptr;
		head++;
		// Half the array taken: close the gap in one pass.
		if (head == items.count ())
		{
			items.removeAll ();
			head = 0;
		}
		else if (head >= 32 && head * 2 >= items.count ())
			closeGap ();
	}
	else
		items.removeAt (head + index);
	return object;
}

void AttributeQueue::closeGap ()
{
	if (head == 0)
		return;
	Object** slots = items.begin ();
	int32_t remaining = items.count () - head;
	// Copying upward from the first live entry is sound because each target lies below its source,
	// so no entry is overwritten before it has moved.
	for (int32_t i = 0; i < remaining; i++)
		slots[i] = slots[head + i];
	// The surplus slots at the end are dropped from the back, one step each.
	for (int32_t i = items.count () - 1; i >= remaining; i--)
		items.removeAt (i);
	head = 0;
}

bool AttributeQueue::remove (Object* object)
{
	int32_t index = indexOfIdentical (object);
	return index >= 0 && removeAt (index) != nullptr;
}

void AttributeQueue::removeAll ()
{
	// Emptied before anything is released, so a destructor that reaches back
	// into the queue finds it consistent.
	Core::Vector<Object*> held (items);
	// Slots before head were set to null when taken, so the release loop stops at the first live
	// entry.
	int32_t first = head;
	items.removeAll ();
	head = 0;
	if (isObjectCleanup ())
		for (int32_t i = held.count () - 1; i >= first; i--)
			if (held.at (i))
				held.at (i)->release ();
}

Object* AttributeQueue::findEqual (const Object* object) const
{
	int32_t index = indexOf (object);
	return index >= 0 ? at (index) : nullptr;
}

bool AttributeQueue::addSorted (Object* object)
{
	// Goes in front of the first entry that compares greater, so equal entries keep their order of
	// arrival. The queue must already be sorted; a null object goes to the end.
	if (object)
		for (int32_t i = 0; i < count (); i++)
			if (at (i) && at (i)->compare (*object) > 0)
				return insertAt (i, object);
	return add (object);
}

Iterator* AttributeQueue::newIterator () const
{
	// The caller owns the iterator.
	return new QueueIterator (*this);
}

Object* AttributeQueue::clone () const
{
	return new AttributeQueue (*this);
}
