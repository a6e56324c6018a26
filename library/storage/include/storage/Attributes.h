#pragma once
// An ordered list of named values: the tree through which objects save and
// load themselves, which archives write and read. Keys keep the order in
// which they were first set; setting a key again replaces its value in place.

#include "core/object/Object.h"
#include "core/portable/Vector.h"
#include "storage/Attribute.h"
#include "storage/AttributeViews.h"
#include "storage/IAttributeList.h"

class Archive;
class AttributeKeyIndex;
class AttributeQueue;
class Container;
class Iterator;

class Attributes: public Object,
				  public IAttributeList,
				  public AttributeReadView,
				  public AttributeWriteView
{
	DECLARE_CLASS (Attributes, Object)

public:
	Attributes ();
	/** A copy: held values are cloned, borrowed pointers stay borrowed. */
	Attributes (const Attributes& other);
	Attributes& operator= (const Attributes&) = delete;
	~Attributes () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	/** Replaces every byte that is not an ASCII letter or digit by '_'. */
	virtual void makeValidKey (MutableCString& key) const;

	// IAttributeList
	tresult createChild (UIDRef classId, UIDRef iid, void** out) override;
	bool isEmpty () const override { return items.isEmpty (); }
	int32_t countAttributes () const override { return items.count (); }
	bool getAttributeName (MutableCString& out, int32_t index) const override;
	bool getAttributeValue (Variant& out, int32_t index) const override;
	bool setAttribute (const CString& key, const Variant& value, int32_t flags = kBorrow) override;
	bool getAttribute (Variant& out, const CString& key) const override;
	bool queueAttribute (const CString& key, const Variant& value, int32_t flags = kBorrow) override;
	bool unqueueAttribute (const CString& key, Variant& out) override;
	bool contains (const CString& key) const override { return indexOf (key) >= 0; }
	bool remove (const CString& key) override;
	void removeAll () override;
	void copyFrom (IAttributeList& other) override;
	void addFrom (IAttributeList& other, IAttributeFilter* filter) override;

	// Views
	IAttributeList& getReadList () const override { return const_cast<Attributes&> (*this); }
	IAttributeList& getWriteList () override { return *this; }

	/** removeAll, then a copy of each of the other's attributes. */
	void assign (const Attributes& other);
	int32_t indexOf (const CString& key) const;
	/** Moves the attribute to the index; an index outside the shortened list appends it. */
	bool moveAttribute (const CString& key, int32_t index);
	/** The attribute at the index (borrowed), or null. */
	Attribute* getAttributeAt (int32_t index) const;
	/** The attribute of the key (borrowed), or null. */
	Attribute* findAttribute (const CString& key) const;
	/** The queue under the key (borrowed), or null. */
	AttributeQueue* getQueue (const CString& key) const;

	/** Stores the object under the key: its clone when cloneIt is set and the
	    clone exists, else a nested list that the object saved itself into. */
	bool setObject (const CString& key, const Object& object, bool cloneIt);
	/** Loads the target from the nested list under the key, or from a live
	    object of the target's class there (saved first). */
	bool getObjectFrom (const CString& key, Object& target, Archive* archive) const;

	/** Queues each object of the container (iteration order) under the key with the flags. */
	bool queueObjects (const CString& key, const Container& objects, int32_t flags);
	/** Moves every queued object of the class (or a subclass) into the target,
	    which owns them; other objects are dropped. */
	Container& getObjects (const CString& key, Container& target, const ClassRecord& record);
	/** An iterator over the queue under the key: its items for the class
	    Attribute, else the objects of the class (null for others). Null without a queue. */
	Iterator* newQueueIterator (const CString& key, const ClassRecord& record) const;
	/** Saves each object into a list of its own and queues the lists under
	    the key; a failing save queues nothing. */
	bool saveQueue (const CString& key, const Container& objects, Archive* archive);
	/** Makes an instance of the class from each list queued under the key, in
	    order, into the target (which owns them); the queue is consumed. */
	bool loadQueue (const CString& key, Container& target, const ClassRecord& record, Archive* archive);

	// Object
	Object* clone () const override;
	/** Becomes a copy of the storage's list. */
	bool load (const Storage& storage) override;
	/** Makes the storage's list a copy of this one. */
	bool save (const Storage& storage) const override;
	bool getProperty (Variant& value, const CString& name) override;
	bool setProperty (const CString& name, const Variant& value) override;
	bool invokeMethod (Variant& result, IMessage& message) override;

	static constexpr UID kClassUID {0x138ED4E7, 0x1786, 0x4A9D, 0xA0, 0xEF, 0xD7, 0x6F, 0xBA, 0x49, 0xB4, 0xDA};

protected:
	void appendCopies (const Attributes& other);

private:
	Core::Vector<Attribute*> items;
	/** Made for long lists on the first lookup, dropped when positions change. */
	mutable AttributeKeyIndex* keyIndex = nullptr;

	bool append (Attribute* attribute);
	void dropKeyIndex () const;
};
