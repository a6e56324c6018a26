#pragma once
// Abstract container of objects. Containers hold raw object pointers and
// never retain on their own: add takes over the caller's reference, remove
// hands it back, and only removeAll and destruction release what is left,
// each object once, when the object-cleanup flag is set.

#include "core/object/Iterator.h"

struct IContainer: IUnknown
{
	/** A new iterator over the container (one reference), or null. */
	virtual IIterator* newIteratorUnknown () = 0;

	static constexpr UID kIID {0x703469C0, 0x5C71, 0x4488, 0x9C, 0x9F, 0x93, 0xDB, 0x43, 0x5E, 0x72, 0xE8};

protected:
	~IContainer () = default;
};

class Container: public Object,
				 public IContainer
{
public:
	DECLARE_CLASS (Container, Object)

	/** addAll modes. */
	enum AddMode
	{
		kAddAsIs = 0,   ///< the caller vouches for the reference
		kAddShared = 1, ///< retained once
		kAddClones = 2  ///< a clone of each (a null clone is skipped)
	};

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	/** A new iterator (one reference for the caller), or null. */
	virtual Iterator* newIterator () const = 0;
	virtual bool isEmpty () const = 0;
	virtual int32_t count () const = 0;
	/** The object at the index, null outside 0..count-1. */
	virtual Object* at (int32_t index) const = 0;
	/** The first index whose object equals the given one; -1 if none. */
	virtual int32_t indexOf (const Object* object) const = 0;
	/** The first index holding that very pointer; -1 if none. */
	virtual int32_t indexOfIdentical (const Object* object) const = 0;
	/** Appends, taking over the caller's reference; true when stored. */
	virtual bool add (Object* object) = 0;
	/** Removes the first slot with that very pointer, handing its reference back. */
	virtual bool remove (Object* object) = 0;
	/** Empties the container, releasing the objects when cleanup is set. */
	virtual void removeAll () = 0;
	/** The first held object that equals the given one, or null. */
	virtual Object* findEqual (const Object* object) const = 0;
	/** Inserts before the first object comparing greater, else appends. */
	virtual bool addSorted (Object* object) = 0;
	IIterator* newIteratorUnknown () override;

	void setObjectCleanup (bool state) { flags = state ? flags | kObjectCleanup : flags & ~kObjectCleanup; }
	bool isObjectCleanup () const { return (flags & kObjectCleanup) != 0; }

	/** Adds every object of the other container (AddMode). */
	void addAll (const Container& other, int32_t mode);
	/** Clones of the other's objects, and its cleanup flag. */
	void copyFrom (const Container& other);

	bool getProperty (Variant& value, const CString& name) override;
	bool invokeMethod (Variant& result, IMessage& message) override;

	/** Saves "count" and the objects queued under "items", and loads them
	    back, through the archiver that the storage library installs (the
	    object model sits below it); without one they do nothing. */
	bool save (const Storage& storage) const override;
	bool load (const Storage& storage) override;

	/** A container's save and load over a storage. */
	struct Archiver
	{
		bool (*save) (const Container& container, const Storage& storage);
		bool (*load) (Container& container, const Storage& storage);
	};
	/** Installs the archiver (null removes it); it must outlive its use. */
	static void setArchiver (const Archiver* archiver);

protected:
	enum Flags : uint32_t
	{
		kObjectCleanup = 1 << 0
	};
	uint32_t flags = 0;

	/** The index a script passes: an integer, a double truncated toward
	    zero, anything else 0; -1 for numbers no index can be. */
	static int32_t scriptIndex (const Variant& value);
};
