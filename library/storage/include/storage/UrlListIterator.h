#pragma once
// Walks a list of locations that it owns; the locations it hands out live
// as long as the iterator.

#include "core/object/Iterator.h"
#include "core/object/ObjectList.h"
#include "core/portable/RefCounted.h"
#include "storage/IUrlIterator.h"

class UrlListIterator: public Iterator,
					   public IUrlIterator
{
public:
	/** Takes over the list (one reference), which should hold Urls and
	    release them (object cleanup); null walks an empty list. */
	explicit UrlListIterator (ObjectList* list);

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Iterator::retain (); }
	int32_t release () override { return Iterator::release (); }

	ObjectList& getList () { return *list; }

	// Iterator: forwarded to the list's iterator.
	void first () override { inner->first (); }
	void last () override { inner->last (); }
	Object* next () override { return inner->next (); }
	Object* previous () override { return inner->previous (); }
	bool done () override { return inner->done (); }
	// IUrlIterator
	IUrl* nextUrl () override;

	/** A new empty list that releases its objects (one reference). */
	static ObjectList* newList ();

private:
	AutoPtr<ObjectList> list;
	AutoPtr<Iterator> inner;
};
