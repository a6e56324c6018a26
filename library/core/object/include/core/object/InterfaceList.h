#pragma once
// A reference-counted list of interface pointers that owns one reference to
// each element, walkable with the common iterator interface.

#include "core/object/Container.h"
#include "core/portable/LinkedList.h"
#include "core/portable/RefCounted.h"

struct IUnknownList: IContainer
{
	virtual bool isEmpty () const = 0;
	/** The first element (not retained), null when empty. */
	virtual IUnknown* getFirst () const = 0;
	virtual IUnknown* getLast () const = 0;
	/** True when an element names the same object (both asked for IUnknown). */
	virtual bool contains (IUnknown* element) const = 0;
	/** Appends; retains when share is set, else takes over the caller's
	    reference. False only when memory is short (the reference stays with
	    the caller). */
	virtual bool add (IUnknown* element, bool share) = 0;
	/** Unlinks the first element that is this very pointer and hands its
	    reference back; false when there is none. */
	virtual bool remove (IUnknown* element) = 0;
	/** Releases every element. */
	virtual void removeAll () = 0;

	static constexpr UID kIID {0x462F2BF1, 0x256F, 0x402F, 0xA5, 0x75, 0xF6, 0x2C, 0x55, 0x61, 0x5F, 0x71};

protected:
	~IUnknownList () = default;
};

/** A list of values, read by index (boxed value arrays answer it). */
struct IValueArray: IUnknown
{
	virtual int32_t countValues () const = 0;
	virtual bool getValue (Variant& value, int32_t index) const = 0;

	static constexpr UID kIID {0x929F632D, 0x0B8F, 0x4594, 0xA5, 0x0F, 0xD3, 0x3D, 0xB1, 0x9F, 0xA4, 0xC5};

protected:
	~IValueArray () = default;
};

class InterfaceList: public RefCounted,
					 public IUnknownList
{
public:
	InterfaceList () = default;
	~InterfaceList () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return RefCounted::retain (); }
	int32_t release () override { return RefCounted::release (); }

	/** Positioned at the first element; the list must outlive it. */
	IIterator* newIteratorUnknown () override;
	/** The same iterator under the name the list's users call. */
	IIterator* newIterator () { return newIteratorUnknown (); }
	bool isEmpty () const override { return elements.isEmpty (); }
	IUnknown* getFirst () const override;
	IUnknown* getLast () const override;
	bool contains (IUnknown* element) const override;
	bool add (IUnknown* element, bool share) override;
	bool remove (IUnknown* element) override;
	void removeAll () override;

private:
	Core::LinkedList<IUnknown*> elements;
};

/** The object's list: itself when it is one, the objects of a value array,
    else a list of the object alone (retained). One reference; null for null. */
IUnknownList* asUnknownList (IUnknown* unknown);
