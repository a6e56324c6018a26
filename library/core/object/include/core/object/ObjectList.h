#pragma once
// A doubly linked list of objects, its iterator, and the stack (a list under
// another registered name). One iterator registers with its list and is
// moved along when the node it stands on is removed.

#include "core/object/Container.h"
#include "core/portable/LinkedList.h"

class ListIterator;

class ObjectList: public Container
{
public:
	DECLARE_CLASS (ObjectList, Container)

	using Nodes = Core::LinkedList<Object*>;

	ObjectList () = default;
	~ObjectList () override;
	ObjectList (const ObjectList&) = delete;
	ObjectList& operator= (const ObjectList&) = delete;

	Object* clone () const override;

	Iterator* newIterator () const override;
	bool isEmpty () const override { return nodes.isEmpty (); }
	/** Walks the whole list. */
	int32_t count () const override { return nodes.count (); }
	/** Walks index nodes from the head. */
	Object* at (int32_t index) const override;
	int32_t indexOf (const Object* object) const override;
	int32_t indexOfIdentical (const Object* object) const override;
	bool add (Object* object) override { return nodes.append (object); }
	bool remove (Object* object) override;
	void removeAll () override;
	Object* findEqual (const Object* object) const override;
	/** Refuses null. */
	bool addSorted (Object* object) override;
	/** add; a registered iterator that is done moves to the new last element. */
	bool addTracked (Object* object);

	Nodes& getNodes () { return nodes; }
	const Nodes& getNodes () const { return nodes; }
	ListIterator* getRegisteredIterator () const { return registered; }

private:
	friend class ListIterator;
	Nodes nodes;
	ListIterator* registered = nullptr;

	void registerIterator (ListIterator* iterator);
	void unregisterIterator (ListIterator* iterator);
};

/** Walks a list by node. It registers with the list when the list has no
    registered iterator yet; only that one is safe from removals. */
class ListIterator: public Iterator
{
public:
	DECLARE_CLASS (ListIterator, Iterator)

	explicit ListIterator (const ObjectList& list);
	~ListIterator () override;

	void first () override { position.current = list->getNodes ().getHead (); }
	void last () override { position.current = list->getNodes ().getTail (); }
	Object* next () override;
	Object* previous () override;
	bool done () override { return position.current == nullptr; }

	bool isRegistered () const { return list->getRegisteredIterator () == this; }

private:
	friend class ObjectList;
	ObjectList* list;
	ObjectList::Nodes::RegisteredIterator position;
};

class ObjectStack: public ObjectList
{
public:
	DECLARE_CLASS (ObjectStack, ObjectList)

	Object* clone () const override;
};
