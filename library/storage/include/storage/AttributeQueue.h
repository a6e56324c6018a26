#pragma once
// The value of a key that holds a sequence: values with empty names, taken
// out in the order they were queued.

#include "core/object/Object.h"
#include "core/portable/Vector.h"
#include "storage/Attribute.h"
#include "storage/IAttributeQueue.h"

class AttributeQueue: public Object,
					  public IAttributeQueue
{
	DECLARE_CLASS (AttributeQueue, Object)

public:
	AttributeQueue ();
	/** Clones of the other's remaining items. */
	AttributeQueue (const AttributeQueue& other);
	AttributeQueue& operator= (const AttributeQueue&) = delete;
	~AttributeQueue () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	bool addValue (const Variant& value, int32_t flags) override;
	/** The first remaining item with its reference for the caller; null when none is left. */
	Attribute* takeFirst ();

	int32_t count () const { return items.count () - head; }
	bool isEmpty () const { return count () == 0; }
	/** The item at the index (borrowed), or null. */
	Attribute* at (int32_t index) const;
	void removeAll ();

	Object* clone () const override;

	static constexpr UID kClassUID {0xA0303ADD, 0x0E4F, 0x4557, 0x8C, 0xA4, 0xAE, 0x3E, 0xCC, 0x42, 0xC4, 0x93};

private:
	// Taken items leave a gap at the front that is closed once it is half
	// the array, so a long queue is emptied in linear time.
	Core::Vector<Attribute*> items;
	int32_t head = 0;
};
