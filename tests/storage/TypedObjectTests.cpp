/*
 * Checks how the JSON archive writes objects as typed lists and makes objects from them again.
 * Writing saves an object's attributes and adds its class name under "__typeid"; reading with
 * kTypedObjects looks that name up and loads an instance from the list. The tests compare exact
 * text on the way out, and on the way in look at the class of the resulting object and at the
 * static load counter of StorageTestPoint, which has to be reset before each count.
 */
#include "StorageTestSupport.h"
#include "TestClasses.h"

#include "storage/AttributeQueue.h"
#include "storage/BoxedFileType.h"

#include <gtest/gtest.h>

using namespace StorageTest;

namespace {

constexpr uint32_t kTyped = JsonArchive::kTypedObjects | JsonArchive::kCompact;

// The point isn't released here, because kTakeReference hands the reference from new over to the
// tree.
AutoPtr<Attributes> treeWithPoint ()
{
	AutoPtr<Attributes> root (new Attributes);
	StorageTestPoint* point = new StorageTestPoint;
	point->x = 3;
	point->y = -4;
	root->setAttribute ("p", Variant (point->asUnknown ()), IAttributeList::kTakeReference);
	root->setAttribute ("n", Variant (int64_t (1)));
	return root;
}

Object* objectOf (Attributes& list, const char* key)
{
	return list.getObjectAttribute (key);
}

} // namespace

TEST (TypedObjects, AnObjectIsNullUnlessTypedObjectsAreWritten)
{
	AutoPtr<Attributes> root (treeWithPoint ());
	EXPECT_EQ (json (*root, JsonArchive::kCompact), R"({"p": null,"n": 1})");
	// The type id follows the attributes that save has set, and those keep the order of the
	// setAttribute calls.
	EXPECT_EQ (json (*root, kTyped), R"({"p": {"x": 3,"y": -4,"__typeid": "StorageTestPoint"},"n": 1})");
}

TEST (TypedObjects, AFailingSaveFailsTheWholeWrite)
{
	AutoPtr<Attributes> root (new Attributes);
	StorageTestFailing* failing = new StorageTestFailing;
	root->setAttribute ("f", Variant (failing->asUnknown ()), IAttributeList::kTakeReference);
	// Starts as true so that only the archive's own result can satisfy the check. The failing
	// class sets an attribute before it returns false, so the write has to go by the return value
	// and not by what was saved.
	bool ok = true;
	write<JsonArchive> (*root, kTyped, &ok);
	EXPECT_FALSE (ok);
}

TEST (TypedObjects, ReadingMakesOnlyAllowedRegisteredClasses)
{
	struct Case
	{
		// Raw JSON text, quotes included, that is pasted into the document. This lets the last
		// case use the number 12 as a type id.
		const char* typeId;
		enum
		{
			kList,
			kNull,
			kPoint
		} outcome;
		bool loadRuns;
	} cases[] = {
		{R"("")", Case::kList, false},
		{R"("StorageTestPoint")", Case::kPoint, true},
		{R"("NoSuchClass")", Case::kNull, false},
		{R"("StorageTestHidden")", Case::kNull, false},
		{R"("StorageTestNotAllowed")", Case::kNull, false},
		{R"("Attributes")", Case::kNull, false},
		{R"(12)", Case::kNull, false},
	};
	for (const Case& c : cases)
	{
		std::string document = std::string (R"({"p": {"x": 5, "__typeid": )") + c.typeId + "}}";
		// The counter is static and shared by all tests and cases, so it starts again at 0 for
		// each document.
		StorageTestPoint::loads = 0;
		AutoPtr<Attributes> tree (new Attributes);
		ASSERT_TRUE (read (document, *tree, JsonArchive::kTypedObjects)) << document;
		Variant value;
		// A refused class leaves the key in place with an object value that is null; the attribute
		// isn't dropped.
		ASSERT_TRUE (tree->getAttribute (value, "p"));
		ASSERT_TRUE (value.isObject ());
		Object* object = objectOf (*tree, "p");
		switch (c.outcome)
		{
		case Case::kList:
			EXPECT_TRUE (object && object->canCast (Attributes::classRecord)) << document;
			break;
		case Case::kNull:
			EXPECT_EQ (value.getObject (), nullptr) << document;
			break;
		case Case::kPoint:
			// This has to be an ASSERT, since the static_cast below is valid only for an object of
			// this class.
			ASSERT_TRUE (object && object->isClass (StorageTestPoint::classRecord)) << document;
			EXPECT_EQ (static_cast<StorageTestPoint*> (object)->x, 5);
			break;
		}
		// The hidden and the not allowed class inherit load from StorageTestPoint, so an instance
		// wrongly made and loaded would show up here too.
		EXPECT_EQ (StorageTestPoint::loads, c.loadRuns ? 1 : 0) << document;
	}
}

TEST (TypedObjects, WithoutTheFlagATypedObjectStaysAListWithItsTypeId)
{
	AutoPtr<Attributes> tree (new Attributes);
	ASSERT_TRUE (read (R"({"p": {"x": 5, "__typeid": "StorageTestPoint"}})", *tree));
	Attributes* nested = unknownCast<Attributes> (objectOf (*tree, "p")->asUnknown ());
	ASSERT_NE (nested, nullptr);
	EXPECT_TRUE (nested->contains ("__typeid"));
}

TEST (TypedObjects, ListsInListsAreNotSearched)
{
	const char* document = R"({"l": [{"__typeid": "StorageTestPoint", "x": 1}, [{"__typeid": "StorageTestPoint"}]]})";
	AutoPtr<Attributes> tree (new Attributes);
	ASSERT_TRUE (read (document, *tree, JsonArchive::kTypedObjects));
	AttributeQueue* list = tree->getQueue ("l");
	ASSERT_NE (list, nullptr);
	ASSERT_EQ (list->count (), 2);
	// An item directly in the list has become a point, while the same kind of item one list
	// deeper, checked below, is still a plain attribute list.
	EXPECT_TRUE (unknownCast<StorageTestPoint> (list->getItem (0)->getValue ().getObject ()));
	AttributeQueue* inner = unknownCast<AttributeQueue> (list->getItem (1)->getValue ().getObject ());
	ASSERT_NE (inner, nullptr);
	EXPECT_TRUE (unknownCast<Attributes> (inner->getItem (0)->getValue ().getObject ()));
}

TEST (TypedObjects, NestedTypedObjectsResolveInnermostFirst)
{
	const char* document =
		R"({"outer": {"inner": {"__typeid": "StorageTestPoint", "y": 2}, "__typeid": "StorageTestPoint", "x": 1}})";
	AutoPtr<Attributes> tree (new Attributes);
	StorageTestPoint::loads = 0;
	ASSERT_TRUE (read (document, *tree, JsonArchive::kTypedObjects));
	// Two loads show that the inner point was made as well. The outer one can't show it, since its
	// load reads only x and y.
	EXPECT_EQ (StorageTestPoint::loads, 2);
	auto* outer = unknownCast<StorageTestPoint> (objectOf (*tree, "outer")->asUnknown ());
	ASSERT_NE (outer, nullptr);
	EXPECT_EQ (outer->x, 1);
}

TEST (TypedObjects, AFailedParseStillResolvesThePartialTree)
{
	AutoPtr<Attributes> tree (new Attributes);
	// The text breaks off inside "q", so the read reports failure, yet the completed "p" before it
	// has already become a point.
	EXPECT_FALSE (
		read (R"({"p": {"__typeid": "StorageTestPoint", "x": 9}, "q": [)", *tree, JsonArchive::kTypedObjects));
	auto* point = unknownCast<StorageTestPoint> (objectOf (*tree, "p")->asUnknown ());
	ASSERT_NE (point, nullptr);
	EXPECT_EQ (point->x, 9);
}

TEST (TypedObjects, BoxedFileTypeRoundTripsAsFileType)
{
	AutoPtr<Attributes> root (new Attributes);
	auto* boxed = new Boxed::FileType (FileType ("Venue", "zv", "application/x-zv", 0x54455854));
	root->setAttribute ("t", Variant (boxed->asUnknown ()), IAttributeList::kTakeReference);
	std::string written = json (*root, kTyped);
	// JSON has no hexadecimal numbers, so 0x54455854 appears as 1413830740. No creator is written,
	// which is why it is 0 after loading.
	EXPECT_EQ (
		written,
		R"({"t": {"description": "Venue","extension": "zv","mimeType": "application/x-zv","macType": 1413830740,)"
		R"("__typeid": "FileType"}})");
	AutoPtr<Attributes> tree (new Attributes);
	ASSERT_TRUE (read (written, *tree, JsonArchive::kTypedObjects));
	auto* loaded = unknownCast<Boxed::FileType> (objectOf (*tree, "t")->asUnknown ());
	ASSERT_NE (loaded, nullptr);
	// The tree owns boxed, so root has to live until this comparison.
	EXPECT_TRUE (loaded->equals (*boxed));
	EXPECT_EQ (loaded->getValue ().getMacType (), 0x54455854u);
	EXPECT_EQ (loaded->getValue ().getMacCreator (), 0u);
}
