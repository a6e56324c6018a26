#include "storage/AttributeQueue.h"
#include "storage/IAttributeList.h"

#include "attributes/GrowingVector.h"

AttributeQueue::AttributeQueue ()
: items (10)
{}

AttributeQueue::AttributeQueue (const AttributeQueue& other)
: Object (),
  items (10)
{
	for (int32_t i = 0; i < other.count (); i++)
	{
		Attribute* copy = new Attribute (*other.at (i));
		if (!addGrowing (items, copy))
			copy->release ();
	}
}

AttributeQueue::~AttributeQueue ()
{
	removeAll ();
}

tresult AttributeQueue::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (IAttributeQueue)
	return Object::queryInterface (iid, object);
}

bool AttributeQueue::addValue (const Variant& value, int32_t flags)
{
	Attribute* item = new Attribute;
	item->setValue (value, flags);
	if (!addGrowing (items, item))
	{
		item->release ();
		return false;
	}
	return true;
}

Attribute* AttributeQueue::takeFirst ()
{
	if (isEmpty ())
		return nullptr;
	Attribute* first = items.at (head);
	head++;
	if (head == items.count ())
	{
		items.removeAll ();
		head = 0;
	}
	else if (head >= 64 && head * 2 >= items.count ())
	{
		// Close the gap of taken items in one pass.
		Core::Vector<Attribute*> rest (10);
		rest.resize (items.count () - head);
		for (int32_t i = head; i < items.count (); i++)
			rest.add (items.at (i));
		items = rest;
		head = 0;
	}
	return first;
}

Attribute* AttributeQueue::at (int32_t index) const
{
	return index >= 0 && index < count () ? items.at (head + index) : nullptr;
}

void AttributeQueue::removeAll ()
{
	Core::Vector<Attribute*> old (items);
	int32_t first = head;
	items.removeAll ();
	head = 0;
	for (int32_t i = old.count () - 1; i >= first; i--)
		old.at (i)->release ();
}

Object* AttributeQueue::clone () const
{
	return new AttributeQueue (*this);
}
