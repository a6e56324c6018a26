#pragma once
// A growable array of objects, and its iterator. A new array grows in steps
// of 10, a copy of another in steps of 5.

#include "core/object/Container.h"
#include "core/portable/Vector.h"

class ObjectArray: public Container
{
public:
	DECLARE_CLASS (ObjectArray, Container)

	/** Compare function of sort, addSorted and findInsertIndex: both
	    arguments point at an Object* (an element slot or the new object). */
	using CompareFunction = int (*) (const void* a, const void* b);

	ObjectArray ();
	/** Clones of the other's objects, growing in steps of 5. */
	ObjectArray (const ObjectArray& other);
	~ObjectArray () override;
	ObjectArray& operator= (const ObjectArray&) = delete;

	Object* clone () const override { return new ObjectArray (*this); }

	Iterator* newIterator () const override;
	bool isEmpty () const override { return items.isEmpty (); }
	int32_t count () const override { return items.count (); }
	Object* at (int32_t index) const override { return items.at (index); }
	int32_t indexOf (const Object* object) const override;
	int32_t indexOfIdentical (const Object* object) const override;
	bool add (Object* object) override { return items.add (object); }
	bool remove (Object* object) override;
	void removeAll () override;
	Object* findEqual (const Object* object) const override;
	bool addSorted (Object* object) override;

	/** Inserts at 0..count; false for another index or when the array cannot grow. */
	bool insertAt (int32_t index, Object* object) { return items.insertAt (index, object); }
	/** Removes the slot at the index and hands its reference back; null outside. */
	Object* removeAt (int32_t index);

	/** Orders by compare of the first element with the second (not stable). */
	void sort ();
	void sort (CompareFunction compare);
	/** Binary search by compare of the object with an element; the array
	    must be sorted. The element or null / its index or -1. */
	Object* search (const Object* object) const;
	int32_t searchIndex (const Object* object) const;
	/** Before the first element comparing greater (less when descending). */
	bool addSorted (Object* object, CompareFunction compare, bool descending);
	/** Where the object would go into the array sorted by compare. */
	int32_t findInsertIndex (const Object* object, CompareFunction compare) const;

	int32_t getCapacity () const { return items.getCapacity (); }
	int32_t getGrowthDelta () const { return items.getGrowthDelta (); }
	const Core::Vector<Object*>& getItems () const { return items; }

private:
	Core::Vector<Object*> items;
};

/** Walks an array's storage by index; the array must outlive it. A removal
    behind its back moves the later elements down (the next one is skipped). */
class ArrayIterator: public Iterator
{
public:
	DECLARE_CLASS (ArrayIterator, Iterator)

	explicit ArrayIterator (const ObjectArray& array);

	void first () override { index = 0; }
	void last () override { index = items->count () - 1; }
	Object* next () override;
	Object* previous () override;
	bool done () override { return index < 0 || index >= items->count (); }

private:
	const Core::Vector<Object*>* items;
	int32_t index = 0;
};
