/*
 * Checks how object containers pass through attribute lists and archives, and who holds a
 * reference at each step. Points are queued either as shared objects or as nested lists of their
 * values, then taken out by getObjects(), loadQueue(), queue iterators or ContainerArchiver.
 * Reference counts and pointer comparisons tell a shared object from a newly made one. Entries of
 * the wrong kind are mixed in to pin down which calls skip them and which stop. The last tests
 * write containers through the archive formats and compare the bytes or the objects read back.
 */
#include "StorageTestSupport.h"
#include "TestClasses.h"

#include "core/object/Iterator.h"
#include "core/object/ObjectArray.h"
#include "storage/AttributeQueue.h"
#include "storage/ContainerArchiver.h"
#include "storage/OutputStorage.h"
#include "storage/StorageClassFlags.h"
#include "storage/xml/XmlTestSupport.h"

#include "core/boxes/Boxed.h"

#include <gtest/gtest.h>

#include <functional>

using namespace StorageTest;

namespace {

// Cleanup is on before the first add(), so the array owns the one reference that each new point
// starts with and releases it when the array goes. No caller has to release a point.
AutoPtr<ObjectArray> pointsArray (std::initializer_list<int64_t> xs)
{
	AutoPtr<ObjectArray> array (new ObjectArray);
	array->setObjectCleanup (true);
	for (int64_t x : xs)
	{
		auto* point = new StorageTestPoint;
		point->x = x;
		array->add (point);
	}
	return array;
}

// Null and objects of another class both give -1. The tests use no negative x, so a wrong object
// shows up as a plain mismatch instead of a bad cast.
int64_t xOf (Object* object)
{
	return object && object->canCast (StorageTestPoint::classRecord) ? static_cast<StorageTestPoint*> (object)->x : -1;
}

} // namespace

TEST (AttributeQueue, IsAContainerWithTheArraysCapacities)
{
	AutoPtr<AttributeQueue> queue (new AttributeQueue);
	for (int64_t i = 0; i < 11; i++)
		queue->addValue (Variant (i), 0);
	// Eleven values leave room for 20, so the storage grows ahead of the count and not by one slot
	// for each value.
	EXPECT_EQ (queue->getCapacity (), 20);
	EXPECT_TRUE (queue->canCast (Container::classRecord));
	IContainer* container = nullptr;
	ASSERT_EQ (queue->queryInterface (IContainer::kIID, reinterpret_cast<void**> (&container)), kResultOk);
	// A successful queryInterface() hands out a reference of its own. The AutoPtr releases only
	// the first one, so without this call the queue would leak.
	container->release ();

	AutoPtr<Iterator> iterator (queue->newIterator ());
	int64_t expected = 0;
	while (!iterator->done ())
		EXPECT_EQ (static_cast<Attribute*> (iterator->next ())->getValue ().getInt (), expected++);
	// The loop would also pass with an iterator that is done at once. Only this count proves that
	// all eleven values came out.
	EXPECT_EQ (expected, 11);

	AutoPtr<AttributeQueue> copy (static_cast<AttributeQueue*> (queue->clone ()));
	EXPECT_EQ (copy->count (), 11);
	// The clone holds attributes of its own, not the pointers of the original. It therefore needs
	// cleanup switched on, or its copies would never be released.
	EXPECT_NE (copy->at (0), queue->at (0));
	EXPECT_TRUE (copy->isObjectCleanup ());
}

TEST (Attributes, SaveQueueThenLoadQueueGivesNewObjectsInOrder)
{
	AutoPtr<ObjectArray> points (pointsArray ({1, 2, 3}));
	AutoPtr<Attributes> list (new Attributes);
	ASSERT_TRUE (list->saveQueue ("points", *points, nullptr));
	ASSERT_EQ (list->getQueue ("points")->count (), 3);

	AutoPtr<ObjectArray> loaded (new ObjectArray);
	// Each queued entry holds a point's values, and loadQueue() makes a fresh object of the given
	// class from it. That is why x matches below while the pointers differ.
	ASSERT_TRUE (list->loadQueue ("points", *loaded, StorageTestPoint::classRecord, nullptr));
	ASSERT_EQ (loaded->count (), 3);
	for (int32_t i = 0; i < 3; i++)
	{
		EXPECT_EQ (xOf (loaded->at (i)), i + 1);
		EXPECT_NE (loaded->at (i), points->at (i));
	}
	// The target was created without cleanup. loadQueue() switches it on, because nobody else
	// holds the objects it made.
	EXPECT_TRUE (loaded->isObjectCleanup ());
	// Loading uses the entries up: the queue is still there under its key but holds nothing, so a
	// second load would find no points.
	EXPECT_EQ (list->getQueue ("points")->count (), 0);

	AutoPtr<ObjectArray> empty (new ObjectArray);
	ASSERT_TRUE (list->saveQueue ("none", *empty, nullptr));
	// Saving an empty array still creates the queue, which keeps "saved with no items" apart from
	// "never saved", where there is no such key.
	ASSERT_NE (list->getQueue ("none"), nullptr);
	EXPECT_EQ (list->getQueue ("none")->count (), 0);
}

TEST (Attributes, LoadQueueDropsValuesThatAreNoLists)
{
	AutoPtr<Attributes> list (new Attributes);
	AutoPtr<StorageTestPoint> stray (new StorageTestPoint);
	Attributes* nested = new Attributes;
	nested->setAttribute ("x", Variant (int64_t (5)));
	// The two entries differ in ownership. With kShare, stray keeps its own reference and the
	// queue adds one, while kTakeReference gives the queue the only reference to nested, so nested
	// must not be released here.
	list->queueAttribute ("q", Variant (stray->asUnknown ()), IAttributeList::kShare);
	list->queueAttribute ("q", Variant (nested->asUnknown ()), IAttributeList::kTakeReference);
	AutoPtr<ObjectArray> loaded (new ObjectArray);
	ASSERT_TRUE (list->loadQueue ("q", *loaded, StorageTestPoint::classRecord, nullptr));
	// The stray entry is dropped although it already is a StorageTestPoint, since loadQueue()
	// builds objects from lists only. The call still succeeds, and only the nested list with x = 5
	// becomes a point.
	ASSERT_EQ (loaded->count (), 1);
	EXPECT_EQ (xOf (loaded->at (0)), 5);
	EXPECT_EQ (stray->getRefCount (), 1);

	AutoPtr<StorageTestFailing> failingTemplate (new StorageTestFailing);
	list->queueAttribute ("f", Variant ((new Attributes)->asUnknown ()), IAttributeList::kTakeReference);
	// Here the entry is a proper list but the object made from it fails to load. That makes the
	// whole call fail, and the failed object is not added: the count stays at 1 from before.
	EXPECT_FALSE (list->loadQueue ("f", *loaded, StorageTestFailing::classRecord, nullptr));
	EXPECT_EQ (loaded->count (), 1);
}

TEST (Attributes, QueueIteratorsAndGetObjects)
{
	AutoPtr<ObjectArray> points (pointsArray ({7, 8}));
	AutoPtr<Attributes> list (new Attributes);
	list->queueObjects ("q", *points, IAttributeList::kShare);
	list->queueAttribute ("q", text ("not an object"));
	EXPECT_EQ (list->newQueueIterator ("missing", StorageTestPoint::classRecord), nullptr);

	AutoPtr<Iterator> objects (list->newQueueIterator ("q", StorageTestPoint::classRecord));
	ASSERT_TRUE (objects);
	EXPECT_EQ (xOf (objects->next ()), 7);
	EXPECT_EQ (xOf (objects->next ()), 8);
	// Null does not mark the end of this iterator, so a loop over it has to ask done() instead of
	// testing the result of next().
	EXPECT_EQ (objects->next (), nullptr) << "an item of another kind gives null";
	EXPECT_TRUE (objects->done ());

	// Asked for Attribute itself, the iterator gives the queue's entries and not the objects
	// inside them.
	AutoPtr<Iterator> items (list->newQueueIterator ("q", Attribute::classRecord));
	EXPECT_TRUE (items->next ()->canCast (Attribute::classRecord));

	AutoPtr<ObjectArray> target (new ObjectArray);
	list->getObjects ("q", *target, StorageTestPoint::classRecord);
	EXPECT_EQ (target->count (), 2);
	EXPECT_TRUE (target->isObjectCleanup ());
	// One reference belongs to points and one to target. The queue no longer holds any, since
	// getObjects() took the entries out.
	EXPECT_EQ (points->at (0)->getRefCount (), 2);
}

TEST (Attributes, GetObjectsAndLoadQueueSkipEntriesThatAreNoObjectsAndTakeTheRest)
{
	// A document may hold a null, a number or a text where an object belongs:
	// that entry is dropped, the ones after it still load, the queue is used up.
	AutoPtr<ObjectArray> points (pointsArray ({7, 8}));
	AutoPtr<Attributes> list (new Attributes);
	list->queueAttribute ("q", Variant ());
	list->queueObjects ("q", *points, IAttributeList::kShare);
	list->queueAttribute ("q", Variant (int64_t (5)));
	list->queueAttribute ("q", text ("not an object"));
	AutoPtr<StorageTestPoint> last (new StorageTestPoint);
	last->x = 9;
	list->queueAttribute ("q", Variant (last->asUnknown ()), IAttributeList::kShare);
	AutoPtr<ObjectArray> target (new ObjectArray);
	list->getObjects ("q", *target, StorageTestPoint::classRecord);
	// The queue held six entries: void, 7, 8, the number 5, a text and 9. Only the three points
	// arrive, and 9 in the last place shows that the entries before it did not end the run.
	ASSERT_EQ (target->count (), 3);
	EXPECT_EQ (xOf (target->at (0)), 7);
	EXPECT_EQ (xOf (target->at (2)), 9);
	EXPECT_EQ (list->getQueue ("q")->count (), 0);
	target->removeAll ();
	EXPECT_EQ (last->getRefCount (), 1) << "no reference is lost or kept";

	// The 0 marks the place for the bad entries. The queue becomes {x: 1}, void, 3, {x: 2}, so the
	// second list is reached only if both entries between are skipped.
	for (int64_t x : {1, 0, 2})
	{
		if (x == 0)
		{
			list->queueAttribute ("p", Variant ());
			list->queueAttribute ("p", Variant (int64_t (3)));
			continue;
		}
		Attributes* point = new Attributes;
		point->setAttribute ("x", Variant (x));
		list->queueAttribute ("p", Variant (point->asUnknown ()), IAttributeList::kTakeReference);
	}
	AutoPtr<ObjectArray> loaded (new ObjectArray);
	ASSERT_TRUE (list->loadQueue ("p", *loaded, StorageTestPoint::classRecord, nullptr));
	ASSERT_EQ (loaded->count (), 2);
	EXPECT_EQ (xOf (loaded->at (1)), 2);
}

TEST (ContainerArchiver, ALoadedContainerReleasesItsObjectsWhenItGoes)
{
	AutoPtr<StorageTestPoint> a (new StorageTestPoint);
	AutoPtr<StorageTestPoint> b (new StorageTestPoint);
	// Cleanup stays off and add() takes no reference, so source merely borrows a and b. Their
	// counts remain 1 and the two AutoPtrs release them.
	AutoPtr<ObjectArray> source (new ObjectArray);
	source->add (a);
	source->add (b);

	AutoPtr<Attributes> list (new Attributes);
	ASSERT_TRUE (ContainerArchiver::save (*source, Storage (*list)));
	EXPECT_EQ (list->getIntValue ("count"), 2);
	EXPECT_EQ (a->getRefCount (), 1) << "saved as borrowed values";
	{
		AutoPtr<ObjectArray> loaded (new ObjectArray);
		ASSERT_TRUE (ContainerArchiver::load (*loaded, Storage (*list)));
		EXPECT_TRUE (loaded->isObjectCleanup ());
		ASSERT_EQ (loaded->count (), 2);
		EXPECT_EQ (loaded->at (0), a.get ());
		// Loading shares the stored object instead of copying it: one reference is held by a, the
		// other by loaded. Leaving the block destroys loaded, and the count falls back to 1.
		EXPECT_EQ (a->getRefCount (), 2);
	}
	EXPECT_EQ (a->getRefCount (), 1);
	EXPECT_EQ (b->getRefCount (), 1);
	source->removeAll ();
}

TEST (ContainerArchiver, LoadingStopsAtTheFirstValueThatIsNoObject)
{
	AutoPtr<Attributes> list (new Attributes);
	list->queueAttribute ("items", Variant ((new StorageTestPoint)->asUnknown ()), IAttributeList::kTakeReference);
	list->queueAttribute ("items", Variant (int64_t (3)));
	list->queueAttribute ("items", Variant ((new StorageTestPoint)->asUnknown ()), IAttributeList::kTakeReference);
	AutoPtr<ObjectArray> loaded (new ObjectArray);
	ASSERT_TRUE (ContainerArchiver::load (*loaded, Storage (*list)));
	// Unlike getObjects(), which skips such an entry, load() ends at the number 3. The point
	// behind it is not loaded, yet the call reports success, so the result alone does not tell
	// that all items arrived.
	EXPECT_EQ (loaded->count (), 1);
}

TEST (OutputStorage, WritesOnlyAnEmptyContainer)
{
	AutoPtr<MemoryStreamObject> stream (new MemoryStreamObject);
	{
		JsonArchive archive (stream);
		archive.setFlags (JsonArchive::kCompact);
		AutoPtr<IAttributeHandler> writer (archive.createWriter ());
		OutputStorage storage (*writer);
		AutoPtr<ObjectArray> empty (new ObjectArray);
		writer->startObject ("");
		EXPECT_TRUE (storage.writeObjects ("list", *empty));
		writer->endObject ("");
		AutoPtr<ObjectArray> points (pointsArray ({1}));
		EXPECT_FALSE (storage.writeObjects ("more", *points));
	}
	// By the time writeObjects() returns false it has already put out the key, the bracket and the
	// first brace. Output cannot be taken back, so after a failure the document is incomplete.
	EXPECT_EQ (contents (*stream), R"({"list": []},"more": [{)") << "a failing object leaves the array open";
}

TEST (ContainerArchiver, AnObjectArrayInsideEveryArchiveComesBackWithItsObjects)
{
	// Pairs a writer with its reader, so one test body can run the same round trip for each
	// format.
	struct Format
	{
		const char* name;
		std::function<std::string (Attributes&)> write;
		std::function<bool (const std::string&, Attributes&)> read;
	};
	// Both JSON based formats need kTypedObjects on writing and reading alike, because the array
	// has to come back as an ObjectArray and not as a plain list. The XML helpers take no such
	// flag.
	const Format formats[] = {
		{"XML", [] (Attributes& tree) { return XmlTest::write (tree); },
	     [] (const std::string& bytes, Attributes& tree) { return XmlTest::read (bytes, tree); }},
		{"JSON", [] (Attributes& tree) { return write<JsonArchive> (tree, JsonArchive::kTypedObjects); },
	     [] (const std::string& bytes, Attributes& tree) {
			 return read<JsonArchive> (bytes, tree, JsonArchive::kTypedObjects);
		 }},
		{"UBJSON", [] (Attributes& tree) { return write<UBJsonArchive> (tree, JsonArchive::kTypedObjects); },
	     [] (const std::string& bytes, Attributes& tree) {
			 return read<UBJsonArchive> (bytes, tree, JsonArchive::kTypedObjects);
		 }},
	};
	// JSON documents may come from peers: their readers make only classes
	// that allow it. An array is one of them, and makes only such items.

	for (const Format& format : formats)
	{
		SCOPED_TRACE (format.name);
		AutoPtr<ObjectArray> array (new ObjectArray);
		array->setObjectCleanup (true);
		array->add (new Boxed::String (::String ("first")));
		array->add (new Boxed::String (::String ("second")));
		AutoPtr<Attributes> tree (new Attributes);
		tree->setAttribute ("list", Variant (array->asUnknown ()), IAttributeList::kShare);

		AutoPtr<Attributes> back (new Attributes);
		ASSERT_TRUE (format.read (format.write (*tree), *back));
		Variant value;
		ASSERT_TRUE (back->getAttribute (value, "list"));
		// This pointer is borrowed: the object stays alive through back and value, and must not be
		// released here.
		auto* loaded = unknownCast<ObjectArray> (value.getObject ());
		ASSERT_NE (loaded, nullptr);
		ASSERT_EQ (loaded->count (), 2);
		const char* expected[] = {"first", "second"};
		for (int32_t i = 0; i < 2; i++)
		{
			// The class is checked before the static_cast. A missing or different object gives
			// null, and the assertion then stops the test before text is used.
			auto* text = loaded->at (i) && loaded->at (i)->canCast (Boxed::String::classRecord)
			                 ? static_cast<Boxed::String*> (loaded->at (i))
			                 : nullptr;
			ASSERT_NE (text, nullptr);
			EXPECT_EQ (text->get (), ::String (expected[i]));
		}
	}
}
