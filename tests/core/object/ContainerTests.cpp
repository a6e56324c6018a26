/*
 * Exercises the array, list and stack containers, their iterators and the methods scripts reach
 * through messages. Reference counts are the evidence for ownership: add takes over the caller's
 * reference, remove hands it back, and only a container with cleanup set releases what removeAll
 * drops or what it still holds at its end. The containers are filled with KeyedObjects, whose key,
 * and sometimes label, makes order and identity visible. Probes for searches live on the stack, as
 * they are compared but not added.
 */
#include "core/object/BaseRuntime.h"
#include "core/object/Message.h"
#include "core/object/ObjectArray.h"
#include "core/object/ObjectList.h"
#include "core/values/String.h"

#include "ObjectProbe.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

using TestSupport::KeyedObject;

namespace {

/** Objects with two references: one the test keeps and one to hand over,
    so that what a container releases shows in the counts. */
struct Held
{
	std::vector<Object*> objects;
	explicit Held (int n)
	{
		for (int i = 0; i < n; i++)
		{
			objects.push_back (new KeyedObject (i));
			// new gives the first reference, this the second, so counts start at 2. The destructor
			// drops only the first; a test has to settle the second itself.
			objects.back ()->retain ();
		}
	}
	~Held ()
	{
		for (Object* object : objects)
			object->release ();
	}
	/** Gives up the second reference of each. */
	void releaseHanded ()
	{
		for (Object* object : objects)
			object->release ();
	}
	std::vector<int32_t> counts () const
	{
		std::vector<int32_t> result;
		for (Object* object : objects)
			result.push_back (object->getRefCount ());
		return result;
	}
};

using Counts = std::vector<int32_t>;

std::vector<int> keysOf (const Container& container)
{
	std::vector<int> keys;
	for (int32_t i = 0; i < container.count (); i++)
		keys.push_back (static_cast<KeyedObject*> (container.at (i))->key);
	return keys;
}

// Called as by qsort: each argument is the address of an array slot, not the object, hence the
// extra dereference. Slots hold Object pointers, so the cast to KeyedObject comes after it.
// Comparing instead of subtracting cannot overflow.
int compareKeys (const void* a, const void* b)
{
	auto* first = static_cast<const KeyedObject*> (*static_cast<Object* const*> (a));
	auto* second = static_cast<const KeyedObject*> (*static_cast<Object* const*> (b));
	return first->key < second->key ? -1 : first->key > second->key ? 1 : 0;
}

// Containers are reference counted, so the deleter calls release in place of delete; when that
// drops the only reference, the destructor runs.
template<class T>
std::unique_ptr<Container, void (*) (Container*)> make ()
{
	return {new T, [] (Container* c) { c->release (); }};
}

} // namespace

TEST (Containers, OwnershipFollowsTheCleanupFlag)
{
	for (bool cleanup : {false, true})
		for (int kind = 0; kind < 2; kind++)
		{
			SCOPED_TRACE (std::string (kind ? "list" : "array") + (cleanup ? " with cleanup" : " without"));
			Held held (4);
			{
				auto container = kind ? make<ObjectList> () : make<ObjectArray> ();
				container->setObjectCleanup (cleanup);
				for (Object* object : held.objects)
					ASSERT_TRUE (container->add (object)); // the handed reference passes over
				EXPECT_EQ (held.counts (), (Counts {2, 2, 2, 2}));
				// remove returns the handed reference to the caller, with or without cleanup. The
				// count stays 2, and the release below is the test's own.
				ASSERT_TRUE (container->remove (held.objects[0]));
				EXPECT_FALSE (container->remove (held.objects[0]));
				EXPECT_EQ (held.counts (), (Counts {2, 2, 2, 2})); // handed back, not released
				held.objects[0]->release ();

				container->removeAll ();
				// Object 0 is at 1 after that release. The others fall to 1 if removeAll released
				// them and stay at 2 if it did not, in which case the test drops those references
				// itself.
				int32_t left = cleanup ? 1 : 2;
				EXPECT_EQ (held.counts (), (Counts {1, left, left, left}));
				if (!cleanup)
					for (int i = 1; i < 4; i++)
						held.objects[i]->release ();
				// One object goes in again with a fresh reference, 1 to 2, for the destructor to
				// release or leave.
				held.objects[2]->retain ();
				container->add (held.objects[2]);
			}
			// Destruction releases what is left only with cleanup set.
			EXPECT_EQ (held.objects[2]->getRefCount (), cleanup ? 1 : 2);
			if (!cleanup)
				held.objects[2]->release ();
		}
}

TEST (Containers, AddAllTakesObjectsAsTheyAreSharedOrCloned)
{
	Held held (2);
	ObjectArray source;
	for (Object* object : held.objects)
		source.add (object); // no cleanup: the test releases them below

	AutoPtr<ObjectList> plain (new ObjectList);
	// kAddAsIs passes bare pointers and takes no reference, so this list, without cleanup, must
	// not release them.
	plain->addAll (source, Container::kAddAsIs);
	EXPECT_EQ (held.counts (), (Counts {2, 2}));
	EXPECT_EQ (plain->at (1), held.objects[1]);
	plain->removeAll ();

	AutoPtr<ObjectList> shared (new ObjectList);
	// kAddShared retains each object, 2 to 3, and cleanup has to be on for removeAll to give that
	// back.
	shared->setObjectCleanup (true);
	shared->addAll (source, Container::kAddShared);
	EXPECT_EQ (held.counts (), (Counts {3, 3}));
	shared->removeAll ();
	EXPECT_EQ (held.counts (), (Counts {2, 2}));

	AutoPtr<ObjectArray> cloned (new ObjectArray);
	cloned->addAll (source, Container::kAddClones);
	EXPECT_EQ (held.counts (), (Counts {2, 2}));
	ASSERT_EQ (cloned->count (), 2);
	EXPECT_NE (cloned->at (0), held.objects[0]);
	EXPECT_EQ (keysOf (*cloned), (std::vector<int> {0, 1}));
	cloned->setObjectCleanup (true);
	source.removeAll ();
	held.releaseHanded ();
}

TEST (ObjectArray, GrowsInStepsOf10AndCopiesInStepsOf5)
{
	AutoPtr<ObjectArray> array (new ObjectArray);
	array->setObjectCleanup (true);
	EXPECT_EQ (array->getCapacity (), 0);
	for (int i = 0; i < 11; i++)
		array->add (new KeyedObject (i));
	// The eleventh object overruns the first ten slots and adds ten more. The copy grows by five
	// instead: eleven objects need three steps, 15 slots.
	EXPECT_EQ (array->getCapacity (), 20);

	AutoPtr<ObjectArray> copy (static_cast<ObjectArray*> (array->clone ()));
	EXPECT_EQ (copy->getGrowthDelta (), 5);
	EXPECT_EQ (copy->getCapacity (), 15);
	EXPECT_TRUE (copy->isObjectCleanup ());
	EXPECT_EQ (keysOf (*copy), keysOf (*array));
	EXPECT_NE (copy->at (0), array->at (0));
}

TEST (ObjectArray, EmptyArrayAnswersNothing)
{
	AutoPtr<ObjectArray> array (new ObjectArray);
	KeyedObject probe (1);
	EXPECT_EQ (array->at (0), nullptr);
	EXPECT_EQ (array->indexOf (&probe), -1);
	array->removeAll ();
	EXPECT_EQ (array->getCapacity (), 0);
	AutoPtr<Iterator> iterator (array->newIterator ());
	EXPECT_TRUE (iterator->done ());
	EXPECT_EQ (iterator->next (), nullptr);
	EXPECT_EQ (array->search (&probe), nullptr);
	EXPECT_EQ (array->findInsertIndex (&probe, compareKeys), 0);
}

TEST (Containers, AddSortedKeepsEqualKeysInInsertionOrder)
{
	for (int kind = 0; kind < 2; kind++)
	{
		auto container = kind ? make<ObjectList> () : make<ObjectArray> ();
		container->setObjectCleanup (true);
		// Sorted by key the labels read f (0), b (1), d (3), then a, c and e for the three fives
		// in the order they came: fbdace.
		const std::pair<int, const char*> entries[] = {{5, "a"}, {1, "b"}, {5, "c"}, {3, "d"}, {5, "e"}, {0, "f"}};
		for (auto [key, label] : entries)
			EXPECT_TRUE (container->addSorted (new KeyedObject (key, label)));
		std::string labels;
		for (int32_t i = 0; i < container->count (); i++)
			labels += static_cast<KeyedObject*> (container->at (i))->label;
		EXPECT_EQ (labels, "fbdace");
	}
	ObjectList list;
	EXPECT_FALSE (list.addSorted (nullptr));
}

TEST (ObjectArray, FindInsertIndexFollowsTheBinarySearch)
{
	AutoPtr<ObjectArray> array (new ObjectArray);
	array->setObjectCleanup (true);
	for (int key : {10, 20, 30, 40, 50})
		array->add (new KeyedObject (key));
	struct Case
	{
		int key;
		int32_t index;
	};
	// The index is the number of smaller keys: 25 gives 2, and 20 gives 1, the place of the equal
	// element itself. Inserting there would put a new object before older equal ones, unlike the
	// insertion order addSorted keeps.
	const Case cases[] = {
		{5, 0}, {10, 0}, {15, 1}, {20, 1}, {25, 2}, {30, 2}, {35, 3}, {40, 3}, {45, 4}, {50, 4}, {55, 5},
	};
	for (const Case& c : cases)
	{
		KeyedObject probe (c.key);
		EXPECT_EQ (array->findInsertIndex (&probe, compareKeys), c.index) << c.key;
	}
	KeyedObject probe (45);
	EXPECT_TRUE (array->addSorted (new KeyedObject (45), compareKeys, false));
	EXPECT_EQ (keysOf (*array), (std::vector<int> {10, 20, 30, 40, 45, 50}));
}

TEST (ObjectArray, SortThenSearch)
{
	AutoPtr<ObjectArray> array (new ObjectArray);
	array->setObjectCleanup (true);
	for (int key : {7, 3, 9, 1, 5})
		array->add (new KeyedObject (key));
	array->sort ();
	EXPECT_EQ (keysOf (*array), (std::vector<int> {1, 3, 5, 7, 9}));
	for (int key : {1, 5, 9})
	{
		KeyedObject probe (key);
		Object* found = array->search (&probe);
		ASSERT_NE (found, nullptr);
		EXPECT_EQ (static_cast<KeyedObject*> (found)->key, key);
		EXPECT_EQ (array->searchIndex (&probe), (key - 1) / 2);
	}
	KeyedObject missing (4);
	EXPECT_EQ (array->search (&missing), nullptr);
	EXPECT_EQ (array->searchIndex (&missing), -1);

	// Negation is enough to reverse the order, as compareKeys returns only -1, 0 or 1.
	array->sort ([] (const void* a, const void* b) { return -compareKeys (a, b); });
	EXPECT_EQ (keysOf (*array), (std::vector<int> {9, 7, 5, 3, 1}));
	// The last argument says that the array runs downward, while compareKeys still compares
	// upward: 6 lands between 7 and 5.
	EXPECT_TRUE (array->addSorted (new KeyedObject (6), compareKeys, true));
	EXPECT_EQ (keysOf (*array), (std::vector<int> {9, 7, 6, 5, 3, 1}));
}

TEST (ObjectList, TheRegisteredIteratorStepsPastRemovedNodes)
{
	Held held (3);
	AutoPtr<ObjectList> list (new ObjectList);
	for (Object* object : held.objects)
		list->add (object);
	// The list registers the first iterator made here and moves it on when its node goes. The
	// second is not registered, so the test does not step it once nodes are removed.
	AutoPtr<Iterator> registered (list->newIterator ());
	AutoPtr<Iterator> second (list->newIterator ());
	EXPECT_TRUE (static_cast<ListIterator*> (registered.get ())->isRegistered ());
	EXPECT_FALSE (static_cast<ListIterator*> (second.get ())->isRegistered ());

	// It stands on the first object: removing it moves the iterator on.
	list->remove (held.objects[0]);
	EXPECT_EQ (registered->next (), held.objects[1]);
	// Taking with next and then removing is safe as well.
	list->remove (held.objects[1]);
	EXPECT_EQ (registered->next (), held.objects[2]);
	EXPECT_TRUE (registered->done ());

	registered->last ();
	list->remove (held.objects[2]); // the last node goes: done
	EXPECT_TRUE (registered->done ());
	EXPECT_TRUE (list->isEmpty ());

	for (Object* object : held.objects)
		list->add (object);
	registered->first ();
	// The iterator stands on the first node when all of them go, and must end up done instead of
	// pointing at a removed node.
	list->removeAll ();
	EXPECT_TRUE (registered->done ());
	EXPECT_EQ (held.counts (), (Counts {2, 2, 2}));

	// An iterator that is done picks up again at an object added by addTracked.
	list->addTracked (held.objects[0]);
	EXPECT_EQ (registered->next (), held.objects[0]);
	list->removeAll ();
	held.releaseHanded ();
}

TEST (ObjectList, IndexesWalkTheNodes)
{
	AutoPtr<ObjectList> list (new ObjectList);
	list->setObjectCleanup (true);
	for (int key : {1, 2, 3})
		list->add (new KeyedObject (key));
	EXPECT_EQ (list->count (), 3);
	EXPECT_EQ (list->at (-1), nullptr);
	EXPECT_EQ (list->at (3), nullptr);
	KeyedObject two (2);
	// indexOf and findEqual go by equality, so a separate object with key 2 matches;
	// indexOfIdentical wants the very same object.
	EXPECT_EQ (list->indexOf (&two), 1);
	EXPECT_EQ (list->indexOfIdentical (&two), -1);
	EXPECT_EQ (list->findEqual (&two), list->at (1));
	AutoPtr<Iterator> iterator (list->newIterator ());
	// last puts the iterator on the final node, and previous returns the node it stands on before
	// stepping back, so the object at index 2 comes first.
	iterator->last ();
	EXPECT_EQ (iterator->previous (), list->at (2));
	EXPECT_EQ (iterator->previous (), list->at (1));
}

TEST (Containers, ScriptMethodsTakeAnyArgument)
{
	AutoPtr<ObjectArray> array (new ObjectArray);
	array->setObjectCleanup (true);
	for (auto [key, label] : std::vector<std::pair<int, const char*>> {{0, "zero"}, {1, "one"}, {2, "two"}})
		array->add (new KeyedObject (key, label));
	String text ("one");
	struct Case
	{
		Variant argument;
		Object* expected;
	};
	// Arguments become an index first: 2.9 is cut to 2, while text, void and an object count as 0.
	// The range has to be judged before narrowing: 1 << 33 cut to 32 bits would be 0 and return
	// the first object instead of null. Infinity and NaN find nothing either.
	const Case atCases[] = {
		{Variant (2.9), array->at (2)},
		{Variant (int64_t (1)), array->at (1)},
		{Variant (text.getObject (), false), array->at (0)},
		{Variant (), array->at (0)},
		{Variant (int64_t (3)), nullptr},
		{Variant (int64_t (-1)), nullptr},
		{Variant (int64_t (1) << 33), nullptr},
		{Variant (std::numeric_limits<double>::infinity ()), nullptr},
		{Variant (std::numeric_limits<double>::quiet_NaN ()), nullptr},
		{Variant (array->asObject ()), array->at (0)},
	};
	for (const Case& c : atCases)
	{
		AutoPtr<Message> call (new Message ("at", c.argument));
		Variant result;
		// The call counts as handled even when no element is found. The result only borrows the
		// object; the array keeps the reference.
		EXPECT_TRUE (array->invokeMethod (result, *call));
		EXPECT_EQ (Object::fromUnknown (result.getObject ()), c.expected);
		EXPECT_FALSE (result.isShared ());
	}

	// A preset value shows whether findEqual writes at all. With empty text or no argument it
	// returns true and leaves 77 standing, whereas a search without a match, as for "ONE" below,
	// writes a null object.
	Variant kept (int64_t (77));
	AutoPtr<Message> emptyText (new Message ("findEqual", Variant (String ().getObject (), false)));
	EXPECT_TRUE (array->invokeMethod (kept, *emptyText));
	EXPECT_EQ (kept.getInt (), 77); // untouched
	AutoPtr<Message> noArgument (new Message ("findEqual"));
	EXPECT_TRUE (array->invokeMethod (kept, *noArgument));
	EXPECT_EQ (kept.getInt (), 77);

	Variant result;
	AutoPtr<Message> byText (new Message ("findEqual", Variant (text.getObject (), false)));
	EXPECT_TRUE (array->invokeMethod (result, *byText));
	EXPECT_EQ (Object::fromUnknown (result.getObject ()), array->at (1));
	KeyedObject two (2);
	AutoPtr<Message> byObject (new Message ("findEqual", Variant (two.asObject ())));
	EXPECT_TRUE (array->invokeMethod (result, *byObject));
	EXPECT_EQ (Object::fromUnknown (result.getObject ()), array->at (2));
	String absent ("ONE");
	AutoPtr<Message> noMatch (new Message ("findEqual", Variant (absent.getObject (), false)));
	EXPECT_TRUE (array->invokeMethod (result, *noMatch));
	EXPECT_EQ (result.getObject (), nullptr);

	EXPECT_TRUE (array->getProperty (result, "count"));
	EXPECT_EQ (result.getInt (), 3);
}

TEST (Containers, AScriptIteratorOwnsItsReferenceAndKeepsTheContainer)
{
	auto* list = new ObjectList;
	list->setObjectCleanup (true);
	list->add (new KeyedObject (1));
	list->add (new KeyedObject (2));
	Variant iteratorValue;
	{
		AutoPtr<Message> call (new Message ("newIterator"));
		EXPECT_TRUE (list->invokeMethod (iteratorValue, *call));
	}
	list->release (); // the iterator keeps it alive
	ASSERT_TRUE (iteratorValue.isShared ());
	Object* iterator = Object::fromUnknown (iteratorValue.getObject ());
	ASSERT_NE (iterator, nullptr);
	// The Variant is the sole owner: a count of 2 would mean a reference that nobody gives back.
	EXPECT_EQ (iterator->getRefCount (), 1);

	std::vector<int> keys;
	for (;;)
	{
		AutoPtr<Message> done (new Message ("done"));
		Variant isDone;
		EXPECT_TRUE (iterator->invokeMethod (isDone, *done));
		if (isDone.getInt ())
			break;
		AutoPtr<Message> next (new Message ("next"));
		Variant element;
		EXPECT_TRUE (iterator->invokeMethod (element, *next));
		keys.push_back (static_cast<KeyedObject*> (Object::fromUnknown (element.getObject ()))->key);
	}
	EXPECT_EQ (keys, (std::vector<int> {1, 2}));
	iteratorValue.clear (); // iterator, then the list, go
}

TEST (Containers, RegisteredByNameAndCreatable)
{
	ClassRegistry& registry = BaseRuntime::instance ().getClassRegistry ();
	for (const char* name : {"ObjectArray", "ObjectList", "ObjectStack"})
	{
		AutoPtr<Object> made (registry.createObject (name));
		ASSERT_NE (made.get (), nullptr) << name;
		EXPECT_STREQ (made->getClassRecord ().getClassName (), name);
		EXPECT_TRUE (made->canCast (Container::classRecord));
	}
	EXPECT_TRUE (ObjectStack::classRecord.inherits (ObjectList::classRecord));
	for (const char* hidden : {"Container", "Iterator"})
		EXPECT_EQ (registry.findClass (hidden), nullptr);
	AutoPtr<ObjectStack> stack (new ObjectStack);
	AutoPtr<Object> copy (stack->clone ());
	EXPECT_TRUE (copy->isClass (ObjectStack::classRecord));

	void* container = nullptr;
	ASSERT_EQ (stack->queryInterface (IContainer::kIID, &container), kResultOk);
	// queryInterface hands out a reference, which this AutoPtr takes over and releases.
	AutoPtr<IContainer> held (static_cast<IContainer*> (container));
	AutoPtr<IIterator> iterator (held->newIteratorUnknown ());
	ASSERT_NE (iterator.get (), nullptr);
	EXPECT_TRUE (iterator->done ());
}

TEST (ObjectArray, RemovingBehindAnIteratorSkipsForwardButNotBackward)
{
	AutoPtr<ObjectArray> array (new ObjectArray);
	array->setObjectCleanup (true);
	for (int key : {1, 2, 3, 4})
		array->add (new KeyedObject (key));

	// Forward: removing the element just returned moves the next one into
	// its slot, where the iterator no longer looks.
	std::vector<int> seen;
	AutoPtr<Iterator> forward (array->newIterator ());
	while (Object* object = forward->next ())
	{
		seen.push_back (static_cast<KeyedObject*> (object)->key);
		if (static_cast<KeyedObject*> (object)->key == 2)
		{
			// With 1 and 2 returned, the iterator looks at index 2 next. Removing 2 leaves 1, 3,
			// 4, so 3 slips to index 1 and is passed over. remove hands the reference back even
			// with cleanup set, so it is released here, after the key was read.
			array->remove (object);
			object->release ();
		}
	}
	EXPECT_EQ (seen, (std::vector<int> {1, 2, 4}));

	// Backward from the last: every element is seen and can be removed.
	seen.clear ();
	AutoPtr<Iterator> backward (array->newIterator ());
	backward->last ();
	while (Object* object = backward->previous ())
	{
		seen.push_back (static_cast<KeyedObject*> (object)->key);
		// Going down, a removal shifts only slots the iterator has already left, so none of 4, 3
		// and 1 is missed.
		array->remove (object);
		object->release ();
	}
	EXPECT_EQ (seen, (std::vector<int> {4, 3, 1}));
	EXPECT_TRUE (array->isEmpty ());
	EXPECT_TRUE (backward->done ());
}
