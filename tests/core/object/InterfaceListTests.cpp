/*
 * Checks the list of interface pointers, above all who owns a reference at which moment. Objects
 * start with one reference held by an AutoPtr, so the counts show whether the list added its own,
 * took over the caller's or gave one back. The last test covers asUnknownList, which makes a list
 * from a single object, an existing list or a value array.
 */
#include "core/object/InterfaceList.h"
#include "core/object/Object.h"
#include "core/values/Variant.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

/** A value array of a string, two objects and a null object. */
class Values: public RefCounted,
			  public IValueArray
{
public:
	AutoPtr<Object> a {new Object};
	AutoPtr<Object> b {new Object};

	tresult queryInterface (UIDRef iid, void** object) override
	{
		QUERY_INTERFACE (IValueArray)
		return RefCounted::queryInterface (iid, object);
	}
	DELEGATE_REFCOUNT (RefCounted)
	int32_t countValues () const override { return 4; }
	bool getValue (Variant& value, int32_t index) const override
	{
		// Index 0 yields an integer, which is no object, so a list built from these values has to
		// begin with a from index 1.
		switch (index)
		{
		case 0:
			value.setInt (1);
			break;
		case 1:
			value.setObject (a->asObject ());
			break;
		case 2:
			value.setObject (nullptr);
			break;
		default:
			value.setObject (b->asObject ());
			break;
		}
		// The null object also counts as a value that was read successfully.
		return true;
	}
};

} // namespace

TEST (InterfaceList, ContainsByIdentityRemovesByPointer)
{
	AutoPtr<InterfaceList> list (new InterfaceList);
	AutoPtr<Object> object (new Object);
	EXPECT_TRUE (list->isEmpty ());
	EXPECT_EQ (list->getFirst (), nullptr);
	EXPECT_EQ (list->getLast (), nullptr);

	EXPECT_TRUE (list->add (object->asObserver (), true));
	// Sharing makes the list add a reference of its own: 1 + 1.
	EXPECT_EQ (object->getRefCount (), 2);
	// The list stores the observer pointer, yet contains finds the object through a different
	// interface of it.
	EXPECT_TRUE (list->contains (object->asUnknown ()));
	EXPECT_FALSE (list->remove (object->asUnknown ())); // another pointer of the same object
	EXPECT_TRUE (list->remove (object->asObserver ()));
	EXPECT_EQ (object->getRefCount (), 2); // the reference came back
	EXPECT_FALSE (list->remove (object->asObserver ()));
	// remove does not release, so the caller has to drop the list's former reference itself.
	object->release ();
}

TEST (InterfaceList, AddWithoutShareTakesTheCallersReference)
{
	AutoPtr<Object> object (new Object);
	// This extra reference is the one given away below: add with false leaves the count at 2, and
	// removeAll, unlike remove, releases it.
	object->retain ();
	AutoPtr<InterfaceList> list (new InterfaceList);
	list->add (object->asObject (), false);
	EXPECT_EQ (object->getRefCount (), 2);
	list->removeAll ();
	EXPECT_EQ (object->getRefCount (), 1);
	EXPECT_TRUE (list->isEmpty ());
}

TEST (InterfaceList, IteratesInInsertionOrder)
{
	AutoPtr<InterfaceList> list (new InterfaceList);
	AutoPtr<Object> objects[3] = {new Object, new Object, new Object};
	for (auto& object : objects)
		list->add (object->asUnknown (), true);
	EXPECT_EQ (list->getFirst (), objects[0]->asUnknown ());
	EXPECT_EQ (list->getLast (), objects[2]->asUnknown ());
	AutoPtr<IIterator> iterator (list->newIterator ());
	for (auto& object : objects)
	{
		EXPECT_FALSE (iterator->done ());
		EXPECT_EQ (iterator->nextUnknown (), object->asUnknown ());
	}
	EXPECT_TRUE (iterator->done ());
	EXPECT_EQ (iterator->nextUnknown (), nullptr);

	void* container = nullptr;
	ASSERT_EQ (list->queryInterface (IContainer::kIID, &container), kResultOk);
	EXPECT_EQ (container, static_cast<IUnknownList*> (list.get ()));
	// Balances the reference that the successful query added.
	list->release ();
}

TEST (InterfaceList, AsUnknownListWrapsWhatItIsGiven)
{
	EXPECT_EQ (asUnknownList (nullptr), nullptr);

	AutoPtr<Object> plain (new Object);
	AutoPtr<IUnknownList> single (asUnknownList (plain->asObject ()));
	ASSERT_NE (single.get (), nullptr);
	EXPECT_EQ (plain->getRefCount (), 2);
	EXPECT_TRUE (single->contains (plain->asUnknown ()));

	// A list is handed back as it is, but with a new reference, since both AutoPtrs release it.
	AutoPtr<IUnknownList> same (asUnknownList (single));
	EXPECT_EQ (same.get (), single.get ());

	AutoPtr<Values> values (new Values);
	AutoPtr<IUnknownList> objects (asUnknownList (static_cast<IValueArray*> (values.get ())));
	ASSERT_NE (objects.get (), nullptr);
	// The array itself is not held by the new list; its objects are, which gives a one reference
	// from values and one from the list.
	EXPECT_EQ (values->getRefCount (), 1);
	EXPECT_EQ (objects->getFirst (), values->a->asObject ());
	EXPECT_EQ (objects->getLast (), values->b->asObject ());
	EXPECT_EQ (values->a->getRefCount (), 2);
}
