/*
 * Checks the attribute list as a keyed, ordered store: who owns the objects in it, how values
 * convert when read, and how queues, filters, scripting and persistence build on it. Reference
 * counts serve as the evidence for ownership, so the order of retains, releases and list lifetimes
 * in these tests matters. A queue sits under one key like a single value and gives its items out
 * in the order they came. Persistence uses the same parts: a persistent list stores its entries as
 * a queue under the empty key, and loading takes them out again.
 */
#include "StorageTestSupport.h"
#include "TestClasses.h"

#include "core/object/Message.h"
#include "storage/AttributeFilter.h"
#include "storage/AttributeQueue.h"
#include "storage/PersistentAttributes.h"
#include "support/AsciiText.h"

#include <gtest/gtest.h>

using namespace StorageTest;
using TestSupport::ascii;

// The count of point goes from 1 to 1 for borrowing, 2 for sharing, 3 after the explicit retain,
// and stays 3 when that reference is taken and when a clone is made. Destroying the list brings it
// back to 1.
TEST (Attributes, OwnershipFlagsDecideTheReferencesTaken)
{
	AutoPtr<StorageTestPoint> point (new StorageTestPoint);
	{
		AutoPtr<Attributes> list (new Attributes);
		list->setAttribute ("borrowed", Variant (point->asUnknown ()), IAttributeList::kBorrow);
		EXPECT_EQ (point->getRefCount (), 1);
		list->setAttribute ("shared", Variant (point->asUnknown ()), IAttributeList::kShare);
		EXPECT_EQ (point->getRefCount (), 2);
		// This reference is made for the list, which takes it over below without adding one of its
		// own. Without the retain, the list would later release a reference that belongs to the
		// local pointer.
		point->retain ();
		list->setAttribute ("taken", Variant (point->asUnknown ()), IAttributeList::kTakeReference);
		EXPECT_EQ (point->getRefCount (), 3);
		point->x = 1;
		list->setAttribute ("cloned", Variant (point->asUnknown ()), IAttributeList::kClone);
		EXPECT_EQ (point->getRefCount (), 3);
		point->x = 2;
		auto* clone = unknownCast<StorageTestPoint> (list->getObjectAttribute ("cloned")->asUnknown ());
		ASSERT_NE (clone, nullptr);
		EXPECT_NE (clone, point.get ());
		EXPECT_EQ (clone->x, 1) << "a change of the given object does not reach the clone";
		// Only the list holds the clone, so the pointer from unknownCast must not be used after
		// the list is gone.
		EXPECT_EQ (clone->getRefCount (), 1);
	}
	EXPECT_EQ (point->getRefCount (), 1) << "the list released what it held, once each";
}

TEST (Attributes, ACopyKeepsBorrowedPointersAndClonesHeldValues)
{
	AutoPtr<StorageTestPoint> borrowed (new StorageTestPoint);
	AutoPtr<StorageTestPoint> shared (new StorageTestPoint);
	AutoPtr<Attributes> list (new Attributes);
	list->setAttribute ("b", Variant (borrowed->asUnknown ()), IAttributeList::kBorrow);
	list->setAttribute ("s", Variant (shared->asUnknown ()), IAttributeList::kShare);
	list->setAttribute ("t", text ("x"));

	AutoPtr<Attributes> copy (static_cast<Attributes*> (list->clone ()));
	EXPECT_EQ (copy->getObjectAttribute ("b"), borrowed.get ());
	Object* sharedCopy = copy->getObjectAttribute ("s");
	ASSERT_NE (sharedCopy, nullptr);
	EXPECT_NE (sharedCopy, shared.get ());
	EXPECT_TRUE (sharedCopy->isClass (StorageTestPoint::classRecord));
	// Neither list counts a borrowed object, so its owner must outlive both. The shared object
	// stays at 2, for the local pointer and the first list, because the copy holds a clone
	// instead.
	EXPECT_EQ (borrowed->getRefCount (), 1);
	EXPECT_EQ (shared->getRefCount (), 2);
	String s;
	EXPECT_TRUE (copy->getString ("t", s));
	EXPECT_EQ (ascii (s), "x");
}

TEST (Attributes, KeysKeepTheirFirstPlace)
{
	AutoPtr<Attributes> list (new Attributes);
	list->setAttribute ("a", Variant (int64_t (1)));
	// The empty string is a key like any other, with its own place in the order.
	list->setAttribute ("", Variant (int64_t (2)));
	// Setting an existing key replaces the value in place, so a stays in front of the empty key.
	list->setAttribute ("a", Variant (int64_t (3)));
	EXPECT_EQ (list->countAttributes (), 2);
	EXPECT_EQ (json (*list, JsonArchive::kCompact), R"({"a": 3,"": 2})");
	MutableCString name ("kept");
	// With two entries, index 2 is just past the end. The call fails and also clears the name
	// passed in.
	EXPECT_FALSE (list->getAttributeName (name, 2));
	EXPECT_TRUE (name.isEmpty ());
	EXPECT_TRUE (list->moveAttribute ("", 0));
	EXPECT_EQ (list->indexOf (""), 0);
	// An index beyond the end moves the entry to the last place, here 1.
	EXPECT_TRUE (list->moveAttribute ("", 99));
	EXPECT_EQ (list->indexOf (""), 1);
	EXPECT_TRUE (list->remove ("a"));
	EXPECT_FALSE (list->remove ("a"));
	EXPECT_EQ (list->countAttributes (), 1);
}

TEST (Attributes, QueuesGiveValuesInOrderAndReplacePlainValues)
{
	AutoPtr<Attributes> list (new Attributes);
	list->setAttribute ("q", Variant (int64_t (9)));
	Variant out;
	EXPECT_FALSE (list->unqueueAttribute ("q", out)) << "a plain value is no queue";
	// Queueing on a key with a plain value discards that value: the 9 is gone and the key still
	// counts as one attribute.
	list->queueAttribute ("q", Variant (int64_t (1)));
	list->queueAttribute ("q", text ("two"));
	EXPECT_EQ (list->countAttributes (), 1);
	ASSERT_TRUE (list->unqueueAttribute ("q", out));
	EXPECT_EQ (out.getInt (), 1);
	// Added after 1 was taken but while "two" still waits, so it comes out behind "two".
	list->queueAttribute ("q", Variant (int64_t (3)));
	ASSERT_TRUE (list->unqueueAttribute ("q", out));
	EXPECT_EQ (ascii (String (out.getStringObject ())), "two");
	ASSERT_TRUE (list->unqueueAttribute ("q", out));
	EXPECT_EQ (out.getInt (), 3);
	EXPECT_FALSE (list->unqueueAttribute ("q", out));
}

TEST (Attributes, UnqueuedObjectsPassTheQueuesReferenceToTheCaller)
{
	AutoPtr<StorageTestPoint> point (new StorageTestPoint);
	AutoPtr<Attributes> list (new Attributes);
	list->queueAttribute ("", Variant (point->asUnknown ()), IAttributeList::kShare);
	// The new list has no other owner. Its single reference passes to the queue, which must
	// release it when the item is dropped.
	list->queueAttribute ("", Variant ((new Attributes)->asUnknown ()), IAttributeList::kTakeReference);
	list->queueAttribute ("", Variant (point->asUnknown ()), IAttributeList::kShare);
	EXPECT_EQ (point->getRefCount (), 3);
	Object* first = list->unqueueObject ("", StorageTestPoint::classRecord);
	EXPECT_EQ (first, point.get ());
	// Handing out the object leaves the count at 3, since the queue's reference becomes the
	// caller's. The caller has to release it, or the final count would not return to 1.
	EXPECT_EQ (point->getRefCount (), 3);
	first->release ();
	Object* second = list->unqueueObject ("", StorageTestPoint::classRecord);
	ASSERT_EQ (second, point.get ()) << "the object of another class on the way is dropped";
	second->release ();
	list->queueAttribute ("", text ("a string ends it"));
	EXPECT_EQ (list->unqueueObject ("", StorageTestPoint::classRecord), nullptr);
	EXPECT_EQ (list->unqueueObject ("", StorageTestPoint::classRecord), nullptr) << "the queue is empty";
	EXPECT_EQ (point->getRefCount (), 1);
}

TEST (Attributes, ALongQueueEmptiesInOrder)
{
	AutoPtr<AttributeQueue> queue (new AttributeQueue);
	for (int64_t i = 0; i < 1000; i++)
		queue->addValue (Variant (i), 0);
	for (int64_t i = 0; i < 1000; i++)
	{
		AutoPtr<Attribute> item (queue->takeFirst ());
		ASSERT_TRUE (item);
		ASSERT_EQ (item->getValue ().getInt (), i);
		// Items are added while others are taken. The ten extra values, for i = 0, 100 up to 900,
		// land behind the first thousand, so the order check still holds and exactly ten remain.
		if (i % 100 == 0)
			queue->addValue (Variant (int64_t (-1)), 0);
	}
	EXPECT_EQ (queue->count (), 10);
}

TEST (Attributes, MakeValidKeyReplacesEverythingButLettersAndDigits)
{
	AutoPtr<Attributes> list (new Attributes);
	AutoPtr<PersistentAttributes> persistent (new PersistentAttributes);
	struct Case
	{
		const char* key;
		// The last case is a two-byte UTF-8 letter followed by x. Replacement works byte by byte,
		// so that one letter becomes two underscores. A persistent list leaves the same keys
		// unchanged.
		const char* valid;
	} cases[] = {{"a b-c.d", "a_b_c_d"}, {"", ""}, {"Ab9", "Ab9"}, {"\xC3\xA4x", "__x"}};
	for (const Case& c : cases)
	{
		MutableCString key (c.key);
		list->makeValidKey (key);
		EXPECT_STREQ (key.str (), c.valid);
		MutableCString unchanged (c.key);
		persistent->makeValidKey (unchanged);
		EXPECT_STREQ (unchanged.str (), c.key);
	}
}

TEST (Attributes, HelpersReadValuesOfEveryKind)
{
	AutoPtr<Attributes> list (new Attributes);
	list->setAttribute ("hex", text ("10"));
	list->setAttribute ("real", Variant (2.9));
	list->setAttribute ("negative", Variant (-2.9));
	list->setAttribute ("int", Variant (int64_t (42)));
	list->setAttribute ("void", Variant ());
	struct Case
	{
		const char* key;
		// Text is read as hexadecimal, so "10" gives 16. Reals are cut towards zero, so -2.9 gives
		// -2 and not -3. A void value and a missing key both give 0 and cannot be told apart this
		// way.
		int32_t value;
	} cases[] = {{"hex", 16}, {"real", 2}, {"negative", -2}, {"int", 42}, {"void", 0}, {"missing", 0}};
	for (const Case& c : cases)
		EXPECT_EQ (list->getIntValue (c.key), c.value) << c.key;

	list->setHexValue ("h", 0xBEEF);
	String s;
	ASSERT_TRUE (list->getString ("h", s));
	// The value is stored as text, padded with zeros to eight upper-case digits.
	EXPECT_EQ (ascii (s), "0000BEEF");
	EXPECT_TRUE (list->getString ("int", s));
	EXPECT_EQ (ascii (s), "42");
	EXPECT_FALSE (list->getString ("missing", s));
	list->setCString ("c", "abc");
	MutableCString c;
	EXPECT_TRUE (list->getCString ("c", c));
	EXPECT_STREQ (c.str (), "abc");
}

TEST (Attributes, FilterModesPassListedOrOtherKeys)
{
	const char* keys[] = {"a", "b"};
	AutoPtr<Attributes> source (new Attributes);
	for (const char* key : {"a", "b", "c"})
		source->setAttribute (key, Variant (int64_t (1)));
	// The last argument picks the mode: 0 passes the listed keys and 1 passes the keys that are
	// not listed. For a, b, c that gives a and b, or c alone.
	AutoPtr<AttributeFilter> listed (new AttributeFilter (keys, 2, 0));
	AutoPtr<AttributeFilter> others (new AttributeFilter (keys, 2, 1));
	AutoPtr<Attributes> a (new Attributes);
	a->addFrom (*source, listed);
	EXPECT_EQ (json (*a, JsonArchive::kCompact), R"({"a": 1,"b": 1})");
	AutoPtr<Attributes> b (new Attributes);
	b->addFrom (*source, others);
	EXPECT_EQ (json (*b, JsonArchive::kCompact), R"({"c": 1})");
	EXPECT_STREQ (listed->key (1).str (), "b");
	// An index past the last key answers an empty string.
	EXPECT_STREQ (listed->key (2).str (), "");
	AutoPtr<AttributeFilter> empty (new AttributeFilter);
	EXPECT_FALSE (empty->matches ("a"));
}

TEST (Attributes, CreateChildMakesOnlyListClasses)
{
	AutoPtr<Attributes> list (new Attributes);
	// Starting from a non-null pointer shows that a refused call resets the output to null, rather
	// than leaving it untouched.
	void* out = reinterpret_cast<void*> (1);
	EXPECT_EQ (list->createChild (StorageTestPoint::classRecord.getClassUID (), IAttributeList::kIID, &out),
	           kNoInterface);
	EXPECT_EQ (out, nullptr);
	IAttributeList* child = nullptr;
	ASSERT_EQ (list->createChild (Attributes::kClassUID, IAttributeList::kIID, reinterpret_cast<void**> (&child)),
	           kResultOk);
	EXPECT_TRUE (child->isEmpty ());
	// The created child arrives with a reference that belongs to the caller, so it is released by
	// hand; the list does not own it.
	child->release ();
	IAttributeQueue* queue = nullptr;
	ASSERT_EQ (list->createChild (AttributeQueue::kClassUID, IAttributeQueue::kIID, reinterpret_cast<void**> (&queue)),
	           kResultOk);
	queue->release ();
}

TEST (Attributes, ScriptMethodsAndProperties)
{
	AutoPtr<Attributes> list (new Attributes);
	Variant result;
	Message set ("setAttribute", text ("k"), Variant (int64_t (5)));
	EXPECT_TRUE (list->invokeMethod (result, set));
	EXPECT_EQ (result.getInt (), 1);
	Message count ("countAttributes");
	EXPECT_TRUE (list->invokeMethod (result, count));
	EXPECT_EQ (result.getInt (), 1);
	// The index arrives as a real and is cut to 0, which names the first attribute.
	Message name ("getAttributeName", Variant (0.9));
	EXPECT_TRUE (list->invokeMethod (result, name));
	EXPECT_EQ (ascii (String (result.getStringObject ())), "k");
	Message outside ("getAttributeName", Variant (int64_t (3)));
	// An index outside the list is still a handled call, with an empty string as its result. Only
	// an unknown method name makes invokeMethod answer false.
	EXPECT_TRUE (list->invokeMethod (result, outside));
	EXPECT_EQ (ascii (String (result.getStringObject ())), "");
	Message get ("getAttribute", text ("k"));
	EXPECT_TRUE (list->invokeMethod (result, get));
	EXPECT_EQ (result.getInt (), 5);
	Message unknown ("noSuchMethod");
	EXPECT_FALSE (list->invokeMethod (result, unknown));

	Variant property;
	EXPECT_TRUE (list->getProperty (property, "k"));
	EXPECT_EQ (property.getInt (), 5);
	EXPECT_FALSE (list->getProperty (property, "missing"));
}

TEST (Attributes, CopyFromAnotherListOwnsClonesOfItsObjects)
{
	AutoPtr<StorageTestPoint> point (new StorageTestPoint);
	AutoPtr<Attributes> source (new Attributes);
	source->setAttribute ("p", Variant (point->asUnknown ()), IAttributeList::kShare);
	source->setAttribute ("i", Variant (int64_t (1)));
	AutoPtr<Attributes> target (new Attributes);
	target->setAttribute ("old", Variant (int64_t (0)));
	target->copyFrom (*source);
	EXPECT_FALSE (target->contains ("old"));
	EXPECT_NE (target->getObjectAttribute ("p"), point.get ());
	EXPECT_EQ (target->getIntValue ("i"), 1);
	// Clearing the target before reading the source would lose everything here, since both are the
	// same list.
	target->copyFrom (*target);
	EXPECT_EQ (target->countAttributes (), 2) << "copying a list onto itself keeps it";
}

TEST (PersistentAttributes, ArchivesItselfAsASequenceOfAttributes)
{
	AutoPtr<PersistentAttributes> persistent (new PersistentAttributes);
	// The blank in this key has to survive the round trip.
	persistent->setAttribute ("a b", Variant (int64_t (1)));
	persistent->setAttribute ("c", text ("x"));
	AutoPtr<Attributes> stored (new Attributes);
	ASSERT_TRUE (persistent->save (Storage (*stored)));
	ASSERT_NE (stored->getQueue (""), nullptr);
	EXPECT_EQ (stored->getQueue ("")->count (), 2);

	AutoPtr<PersistentAttributes> loaded (new PersistentAttributes);
	ASSERT_TRUE (loaded->load (Storage (*stored)));
	EXPECT_EQ (loaded->countAttributes (), 2);
	EXPECT_EQ (loaded->getIntValue ("a b"), 1);
	// Loading takes the items out of the stored queue, so a second load from the same list would
	// find none.
	EXPECT_EQ (stored->getQueue ("")->count (), 0);
}

TEST (Attribute, SavesAndLoadsItselfAsIdAndValue)
{
	AutoPtr<Attribute> attribute (new Attribute ("name"));
	attribute->setValue (Variant (int64_t (4)), 0);
	AutoPtr<Attributes> stored (new Attributes);
	ASSERT_TRUE (attribute->save (Storage (*stored)));
	EXPECT_EQ (json (*stored, JsonArchive::kCompact), R"({"id": "name","value": 4})");
	// Created without a name; loading fills it in from the stored id.
	AutoPtr<Attribute> loaded (new Attribute);
	ASSERT_TRUE (loaded->load (Storage (*stored)));
	EXPECT_STREQ (loaded->getName ().str (), "name");
	EXPECT_EQ (loaded->getValue ().getInt (), 4);
}

TEST (Attributes, LongListsFindEveryKeyThroughRemovalsAndMoves)
{
	AutoPtr<Attributes> list (new Attributes);
	// The deduced return type is a plain value, so the string is safe to use after the temporary
	// it was built in is gone.
	auto key = [] (int i) { return MutableCString ().appendPrintf ("key.%d", i); };
	for (int i = 0; i < 200; i++)
		list->setAttribute (key (i), Variant (int64_t (i)));
	for (int i = 0; i < 200; i += 7)
		list->setAttribute (key (i), Variant (int64_t (-i)));
	EXPECT_EQ (list->countAttributes (), 200);
	EXPECT_TRUE (list->remove (key (10)));
	EXPECT_TRUE (list->moveAttribute (key (150), 0));
	// Key 10 was removed, so it is new again and goes to the end, at index 199, instead of back to
	// its old place.
	list->setAttribute (key (10), Variant (int64_t (1010)));
	for (int i = 0; i < 200; i++)
	{
		// Multiples of 7 were overwritten with their negative, so 7 gives -7 while 11 still gives
		// 11. Key 10 carries its new value 1010.
		int32_t expected = i == 10 ? 1010 : i % 7 == 0 ? -i : i;
		EXPECT_EQ (list->getIntValue (key (i)), expected) << i;
	}
	EXPECT_EQ (list->indexOf (key (150)), 0);
	EXPECT_EQ (list->indexOf (key (10)), 199);
	EXPECT_EQ (list->indexOf ("key.200"), -1);
	EXPECT_EQ (list->countAttributes (), 200);
}

TEST (AttributeQueue, TakeFirstHandsOutAttributesOnlyAndDropsOtherObjects)
{
	AutoPtr<AttributeQueue> queue (new AttributeQueue);
	queue->setObjectCleanup (true);
	queue->addValue (Variant (int64_t (1)), 0);
	// Container's own add takes any object.
	queue->add (new StorageTestPoint);
	queue->addValue (Variant (int64_t (2)), 0);
	// The first call gives 1. The second passes over the point, drops it and gives 2, so callers
	// never receive an object that is not an Attribute.
	for (int64_t expected : {1, 2})
	{
		AutoPtr<Attribute> first (queue->takeFirst ());
		ASSERT_NE (first, nullptr);
		EXPECT_EQ (first->getValue ().getInt (), expected);
	}
	EXPECT_EQ (queue->takeFirst (), nullptr);
	EXPECT_TRUE (queue->isEmpty ());
}
