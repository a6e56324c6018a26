#pragma once
// Iterators over containers: the abstract Iterator, one that forwards to an
// inner iterator, one that also keeps its container alive (what scripts
// get), and one that is always done.

#include "core/object/IIterator.h"
#include "core/object/Object.h"

class Container;

class Iterator: public Object,
				public IIterator
{
public:
	DECLARE_CLASS (Iterator, Object)

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	virtual void first () = 0;
	virtual void last () = 0;
	/** The current element, then one forward; null when there is none. */
	virtual Object* next () = 0;
	/** The current element, then one back; null when there is none. */
	virtual Object* previous () = 0;
	/** next, as the element's IObject. */
	IUnknown* nextUnknown () override;

	bool invokeMethod (Variant& result, IMessage& message) override;
};

/** Always done. */
class EmptyIterator: public Iterator
{
public:
	DECLARE_CLASS (EmptyIterator, Iterator)

	void first () override {}
	void last () override {}
	Object* next () override { return nullptr; }
	Object* previous () override { return nullptr; }
	bool done () override { return true; }
};

/** Forwards every step to an inner iterator, which it holds. */
class ForwardingIterator: public Iterator
{
public:
	DECLARE_CLASS (ForwardingIterator, Iterator)

	/** Retains the inner iterator (null: always done). */
	explicit ForwardingIterator (Iterator* inner);
	~ForwardingIterator () override;

	void first () override;
	void last () override;
	Object* next () override;
	Object* previous () override;
	bool done () override;

protected:
	Iterator* inner;
};

/** A forwarding iterator that also holds its container. */
class ContainerIterator: public ForwardingIterator
{
public:
	DECLARE_CLASS (ContainerIterator, ForwardingIterator)

	/** Retains both. */
	ContainerIterator (Iterator* inner, Container* container);
	~ContainerIterator () override;

private:
	Container* container;
};
