#pragma once
// The state of one copied object, carried from copy to paste: the object's
// settings as a JSON archive in memory, loaded later into another object of
// the same kind. A filter object set by a subclass travels with the item;
// the objects stored and restored find it in the archive's context under
// "filter" and decide by it which of their parts take part.

#include "core/object/Object.h"
#include "core/streams/MemoryStreamObject.h"

class ClipboardItem: public Object
{
public:
	DECLARE_CLASS (ClipboardItem, Object)

	ClipboardItem ();
	~ClipboardItem () override;

	/** Replaces what the item held by the object's state; true when it was
	    written (whatever the object's save answered). */
	bool storeObject (const Object& object);
	/** Loads the item's state into the object; false when the item holds no
	    readable state, else the object's load answer. */
	bool restoreObject (Object& object);

	/** The stored JSON text. */
	Core::IO::MemoryStreamObject& getData () const { return *data; }

protected:
	/** Retains the filter (null: none). */
	void setFilter (Object* object) { filter = AutoPtr<Object>::shared (object); }
	Object* getFilter () const { return filter; }

private:
	AutoPtr<Object> filter;
	AutoPtr<Core::IO::MemoryStreamObject> data;
};
