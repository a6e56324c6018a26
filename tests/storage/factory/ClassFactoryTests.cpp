// The class factory, and the runtime publishing its registered classes to it.

#include "core/factory/ClassFactory.h"
#include "core/object/BaseRuntime.h"
#include "core/values/TranslationTable.h"
#include "platform/system/DebugServices.h"
#include "storage/Attributes.h"
#include "text/translation/TranslationExports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string ascii (const String& text)
{
	char buffer[256] = {};
	text.toASCII (buffer, sizeof (buffer));
	return buffer;
}

// Every test record uses this function, so whatever class is asked for, the instance is a plain
// Object.
Object* makeObject ()
{
	return new Object;
}

// Only the first field depends on n, so equal numbers give equal class ids. Two records below
// clash by using 3 twice.
UID idOf (uint32_t n)
{
	return UID {0x5F000000 + n, 0x1111, 0x2222, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA};
}

/** A hidden record (outside the process's registry) with a class id and category. */
struct TestRecord
{
	// An id of 0 leaves the class id unset. A null category is never set at all, which is a
	// different case from setting an empty one.
	TestRecord (const char* name, uint32_t id, const char* category, const char* persistent = nullptr)
	: record (&Object::classRecord, name, makeObject, persistent, true)
	{
		if (id)
			record.setClassUID (idOf (id));
		if (category)
			record.setCategory (category);
	}
	ClassRecord record;
};

// The records are static and shared by all tests of the fixture. A category reads "vendor" or
// "vendor:subcategory", and each record stands for one case of the vendor, id or duplicate checks.
TestRecord noCategory ("NoCategory", 1, nullptr);
TestRecord emptyCategory ("EmptyCategory", 2, "");
// Has a persistent name, and it is this name, not "PlainVyr", that gets published.
TestRecord plainVyr ("PlainVyr", 3, "Vyr", "Vyr.Persistent");
TestRecord vyrSub ("VyrSub", 4, "Vyr:Sub");
TestRecord system ("SystemClass", 5, "System");
TestRecord otherVendor ("Other", 6, "Acme:Vyr");
TestRecord withoutId ("WithoutId", 0, "Vyr");
TestRecord vyrPrefix ("VyrPrefix", 7, "Vyrx");
// Takes the id of plainVyr under another name and subcategory, to provoke the conflict.
TestRecord duplicate ("Duplicate", 3, "Vyr:Dup");

/** A runtime of the test's own whose registry holds the test records. */
class PublishingTest: public ::testing::Test
{
protected:
	void SetUp () override
	{
		// The order matters: classes are published in the order of registration, and of two
		// records with the same id the first one wins.
		for (TestRecord* r : {&noCategory, &emptyCategory, &plainVyr, &vyrSub, &system, &otherVendor, &withoutId,
		                      &vyrPrefix, &duplicate})
			runtime.getClassRegistry ().registerClass (r->record);
		// The duplicate's attributes must not be the ones reported for id 3.
		plainVyr.record.removeAttribute ("Class:Revision");
		// The records outlive the fixture, so the value left by an earlier test is removed before
		// it is added again. The values 4 and 9 tell later which of the two records was asked.
		plainVyr.record.addAttribute ("Class:Revision", 4);
		duplicate.record.removeAttribute ("Class:Revision");
		duplicate.record.addAttribute ("Class:Revision", 9);
	}

	// Gives one row per class as "name [category|subcategory]", in index order, so that a single
	// comparison covers content, order and count.
	std::vector<std::string> published ()
	{
		std::vector<std::string> rows;
		for (int32_t i = 0; i < factory->getClassCount (); i++)
		{
			ClassDescription d;
			EXPECT_TRUE (factory->getClassDescription (i, d));
			rows.push_back (ascii (d.name) + " [" + ascii (d.category) + "|" + ascii (d.subCategory) + "]");
		}
		return rows;
	}

	DebugCapture quiet; // warnings of the duplicate id stay out of the test output
	BaseRuntime runtime;
	// A factory of its own for each test, not the shared one from instance(), so nothing published
	// here reaches other tests.
	AutoPtr<ClassFactory> factory {new ClassFactory};
};

// Notes each class it is asked about, in order, and turns down the one named in refused.
class RecordingFilter: public IClassFilter
{
public:
	bool matches (const ClassDescription& description) override
	{
		asked.push_back (ascii (description.name));
		return !(ascii (description.name) == refused);
	}
	std::vector<std::string> asked;
	std::string refused;
};

} // namespace

TEST_F (PublishingTest, VendorNullPublishesTheLibrarysCategoriesAndWarnsOnceOfADuplicateId)
{
	DebugCapture capture;
	EXPECT_TRUE (runtime.publishNativeClasses (*factory, nullptr, nullptr));
	// Of the nine records four remain. A missing or empty category counts as "Vyr". System and
	// Acme belong to other vendors, "Vyrx" shows that the vendor is compared as a whole and not as
	// a prefix, one record has no id, and the last repeats id 3.
	EXPECT_EQ (published (), (std::vector<std::string> {"NoCategory [Vyr|]", "EmptyCategory [Vyr|]",
	                                                    "Vyr.Persistent [Vyr|]", "VyrSub [Vyr|Sub]"}));
	std::string text = capture.getText ();
	std::string warning = "UID conflict on class registration: Duplicate (Vyr Dup)";
	EXPECT_NE (text.find (warning), std::string::npos) << text;
	// The first and last place found are the same, so the warning appears once. The next check
	// rules out a conflict message for another class after it.
	EXPECT_EQ (text.find (warning), text.rfind (warning)) << text;
	EXPECT_EQ (text.find ("UID conflict", text.find (warning) + 1), std::string::npos) << text;
	ClassDescription out;
	EXPECT_FALSE (factory->getClassDescription (-1, out));
	// Four classes were published, so 0 to 3 are the valid indexes and 4 is the first one past the
	// end.
	EXPECT_FALSE (factory->getClassDescription (4, out));
}

TEST_F (PublishingTest, SystemOnlyForItsVendorAndTheFilterIsAsked)
{
	EXPECT_TRUE (runtime.publishNativeClasses (*factory, "System", nullptr));
	EXPECT_EQ (published (), (std::vector<std::string> {"SystemClass [System|]"}));
	// The result is false when the call publishes nothing, even though the factory still holds a
	// class from the call before.
	EXPECT_FALSE (runtime.publishNativeClasses (*factory, "Nobody", nullptr));

	AutoPtr<ClassFactory> filtered (new ClassFactory);
	RecordingFilter filter;
	filter.refused = "EmptyCategory";
	EXPECT_TRUE (runtime.publishNativeClasses (*filtered, nullptr, &filter));
	// The filter is asked after the vendor and id checks, as the records they drop are missing
	// here, but before the check for duplicates, as "Duplicate" is still in the list.
	EXPECT_EQ (filter.asked,
	           (std::vector<std::string> {"NoCategory", "EmptyCategory", "Vyr.Persistent", "VyrSub", "Duplicate"}));
	// Four classes would pass without the filter; it refuses one.
	EXPECT_EQ (filtered->getClassCount (), 3);
	EXPECT_EQ (filtered->findEntry (idOf (2)), nullptr);

	// publishClass skips the vendor test.
	EXPECT_TRUE (runtime.publishClass (*filtered, otherVendor.record));
	ClassDescription last;
	// The three classes published before take indexes 0 to 2, so the new one is at 3.
	ASSERT_TRUE (filtered->getClassDescription (3, last));
	EXPECT_EQ (ascii (last.category) + "|" + ascii (last.subCategory), "Acme|Vyr");
}

TEST_F (PublishingTest, CreateInstanceByClassAndInterface)
{
	runtime.publishNativeClasses (*factory);
	// Preset to a non-null value, so that the null check shows that the factory clears the pointer
	// on failure.
	void* object = reinterpret_cast<void*> (1);
	EXPECT_EQ (factory->createInstance (idOf (99), IObject::kIID, &object), tresult (0x80040154));
	EXPECT_EQ (object, nullptr);
	object = reinterpret_cast<void*> (1);
	// The class is known here but doesn't offer the interface, which gives a different code from
	// the unknown class above.
	EXPECT_EQ (factory->createInstance (idOf (1), IClassFactory::kIID, &object), tresult (0x80004002));
	EXPECT_EQ (object, nullptr);
	ASSERT_EQ (factory->createInstance (idOf (1), IObject::kIID, &object), kResultOk);
	IObject* created = static_cast<IObject*> (object);
	EXPECT_STREQ (created->getTypeInfo ().getPersistentName (), "Object");
	EXPECT_EQ (created->release (), 0); // the factory kept no reference
}

TEST_F (PublishingTest, ClassAttributesFromProviderEntryFolderAndTranslations)
{
	runtime.publishNativeClasses (*factory);
	AutoPtr<Attributes> untouched (new Attributes);
	EXPECT_FALSE (factory->getClassAttributes (idOf (99), *untouched));
	// A failed lookup leaves the caller's list as it was.
	EXPECT_EQ (untouched->countAttributes (), 0);

	// Only the provider: the first record with the id.
	AutoPtr<Attributes> received (new Attributes);
	EXPECT_TRUE (factory->getClassAttributes (idOf (3), *received));
	Variant revision;
	EXPECT_TRUE (received->getAttribute (revision, "Class:Revision"));
	// 4 belongs to plainVyr; a 9 would mean that the duplicate had been asked.
	EXPECT_EQ (revision.asInt (), 4);
	EXPECT_EQ (received->countAttributes (), 1);
	AutoPtr<Attributes> none (new Attributes);
	EXPECT_FALSE (factory->getClassAttributes (idOf (4), *none)); // options off, no attributes

	// Folder and translated names, each only where it has something to say.
	AutoPtr<ITranslationTable> table (CreateTranslationTable ());
	// The table is global to the process, so it is cleared again further down. The checks after
	// that point still work because they read from the lists already filled.
	TranslationTable::setGlobal (table);
	// "Sub" is translated to itself on purpose. Such a translation adds nothing, so no localized
	// subcategory is expected below.
	TranslationTable::Entry texts[] = {{"", "VyrSub", "Vyr Unter"}, {"", "Sub", "Sub"}};
	TranslationTable::registerTexts (texts, 2);
	factory->setFolderAttributes (true);
	factory->setLocalizedAttributes (true);
	AutoPtr<Attributes> sub (new Attributes);
	EXPECT_TRUE (factory->getClassAttributes (idOf (4), *sub));
	AutoPtr<Attributes> plain (new Attributes);
	// This class has no subcategory and no translated name, so the call reports false even with
	// both options on.
	EXPECT_FALSE (factory->getClassAttributes (idOf (1), *plain));
	TranslationTable::clearGlobal ();

	// Gives a readable marker for an absent attribute, so that one comparison covers both the
	// presence and the text.
	auto text = [] (Attributes& list, const char* key) {
		Variant value;
		String out;
		return list.getAttribute (value, key) && value.toString (out) ? ascii (out) : std::string ("(none)");
	};
	EXPECT_EQ (text (*sub, "Class:Folder"), "Sub");
	EXPECT_EQ (text (*sub, "Class:LocalizedName"), "Vyr Unter");
	EXPECT_EQ (text (*sub, "Class:LocalizedSubCategory"), "(none)");
	EXPECT_EQ (text (*sub, "Class:LocalizedDescription"), "(none)");
	EXPECT_EQ (plain->countAttributes (), 0);
}

TEST (ClassFactory, EntriesWithAttributeObjectsRegisterAndUnregister)
{
	AutoPtr<ClassFactory> factory (ClassFactory::instance ());
	AutoPtr<ClassFactory> again (ClassFactory::instance ());
	EXPECT_EQ (factory.get (), again.get ());

	AutoPtr<Attributes> attributes (new Attributes);
	attributes->setAttribute ("Class:Flag", Variant (int64_t (1)));
	ClassDescription description;
	description.classUID = idOf (50);
	description.name = "Fifty";
	// Registered without anything that could create an instance. Its attributes can be read, but
	// createInstance below answers with the same code as for an unknown class.
	EXPECT_TRUE (factory->registerClass (description, nullptr, nullptr, attributes));
	AutoPtr<Attributes> received (new Attributes);
	EXPECT_TRUE (factory->getClassAttributes (idOf (50), *received));
	EXPECT_TRUE (received->contains ("Class:Flag"));
	void* object = nullptr;
	EXPECT_EQ (factory->createInstance (idOf (50), IObject::kIID, &object), tresult (0x80040154));

	IClassFactory* asInterface = nullptr;
	EXPECT_EQ (factory->queryInterface (IClassFactory::kAlternateIID, reinterpret_cast<void**> (&asInterface)),
	           kResultOk);
	// queryInterface added a reference. It has to be given back, or the factory would survive the
	// release of both pointers at the end.
	asInterface->release ();

	EXPECT_TRUE (factory->unregisterClass (idOf (50)));
	EXPECT_FALSE (factory->unregisterClass (idOf (50)));
	EXPECT_EQ (factory->getClassCount (), 0);
	// Last reference gone: the next call makes a new factory.
	again = nullptr;
	factory = nullptr;
	AutoPtr<ClassFactory> fresh (ClassFactory::instance ());
	EXPECT_EQ (fresh->getClassCount (), 0);
}
