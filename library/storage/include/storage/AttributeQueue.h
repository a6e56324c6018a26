#pragma once
// The value of a key that holds a sequence: a container of Attributes with
// empty names that owns them, taken out in the order they were queued.
//
// Its storage grows geometrically and keeps taken items as a gap at the
// front that is closed in one pass, so that a queue of 100,000 values is
// filled and emptied in linear time; the capacity it reports is that of an
// array growing in steps of 10.

#include "core/object/Container.h"
#include "core/portable/Vector.h"
#include "storage/Attribute.h"
#include "storage/IAttributeQueue.h"

class AttributeQueue: public Container,
					  public IAttributeQueue
{
	DECLARE_CLASS (AttributeQueue, Container)

public:
	static constexpr int32_t kGrowthDelta = 10;

	AttributeQueue ();
	/** Clones of the other's items, with its clean-up flag. */
	AttributeQueue (const AttributeQueue& other);
	AttributeQueue& operator= (const AttributeQueue&) = delete;
	~AttributeQueue () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Container::retain (); }
	int32_t release () override { return Container::release (); }

	/** Appends a new item holding the value under the flags of IAttributeList. */
	bool addValue (const Variant& value, int32_t flags) override;
	/** The first remaining item, removed, with its reference for the caller; null when none is left. */
	Attribute* takeFirst ();
	/** The item at the index (borrowed); null outside or for an object that is no Attribute. */
	Attribute* getItem (int32_t index) const;
	int32_t getCapacity () const { return capacity; }
	int32_t getGrowthDelta () const { return kGrowthDelta; }

	// Container
	Iterator* newIterator () const override;
	bool isEmpty () const override { return count () == 0; }
	int32_t count () const override { return items.count () - head; }
	Object* at (int32_t index) const override;
	int32_t indexOf (const Object* object) const override;
	int32_t indexOfIdentical (const Object* object) const override;
	bool add (Object* object) override;
	bool remove (Object* object) override;
	void removeAll () override;
	Object* findEqual (const Object* object) const override;
	bool addSorted (Object* object) override;
	/** Removes the item at the index and hands its reference back; null outside. */
	Object* removeAt (int32_t index);

	Object* clone () const override;

	static constexpr UID kClassUID {0xA0303ADD, 0x0E4F, 0x4557, 0x8C, 0xA4, 0xAE, 0x3E, 0xCC, 0x42, 0xC4, 0x93};

private:
	Core::Vector<Object*> items;
	int32_t head = 0;     ///< taken items before this index are gone
	int32_t capacity = 0; ///< what an array growing in steps of 10 would have

	bool insertAt (int32_t index, Object* object);
	void closeGap ();
};
