/*
 * Checks the base object: interface queries and their reference counts, the cast from an interface
 * back to the object, the default answers of its virtual methods, and property names taken from a
 * class record. The small Described class exists to give one class a property table while its base
 * has none. Its table is registered during static initialization, before the tests run.
 */
#include "core/object/Message.h"
#include "core/object/Object.h"
#include "core/values/String.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/** An object class with a property table, below one without. */
class Described: public Object
{
public:
	DECLARE_CLASS (Described, Object)
};

DEFINE_CLASS_HIDDEN (Described, Object, "Described");

// The empty last row ends the table.
const ClassRecord::PropertyRow describedProperties[] = {{"first", 0, nullptr}, {"second", 0, nullptr}, {}};
// Statics of one source file are initialized from top to bottom, so this must stay below the class
// definition. The comma expression turns the call into an initializer.
const bool describedSet = (Described::classRecord.setPropertyTable (describedProperties), true);

struct NameCollector: IPropertyCollector
{
	std::vector<std::string> names;
	tresult queryInterface (UIDRef, void**) override { return kNoInterface; }
	// The collector lives on the stack, so counting has no effect.
	int32_t retain () override { return 1; }
	int32_t release () override { return 1; }
	void addPropertyName (const char* name) override { names.push_back (name); }
};

} // namespace

TEST (Object, InterfaceQueriesAddOneReferenceExceptTheIdentity)
{
	AutoPtr<Object> object (new Object);
	void* answer = nullptr;

	// Asking twice shows that this query adds no reference, so its answer must not be released.
	for (int i = 0; i < 2; i++)
	{
		ASSERT_EQ (object->queryInterface (IObjectIdentity::kIID, &answer), kResultOk);
		EXPECT_EQ (static_cast<IObjectIdentity*> (answer)->identityCast (Object::castMarker), object.get ());
	}
	EXPECT_EQ (object->getRefCount (), 1);

	void* unknown = nullptr;
	void* subject = nullptr;
	ASSERT_EQ (object->queryInterface (IUnknown::kIID, &unknown), kResultOk);
	ASSERT_EQ (object->queryInterface (ISubject::kIID, &subject), kResultOk);
	EXPECT_EQ (unknown, subject);
	EXPECT_EQ (object->getRefCount (), 3);
	static_cast<ISubject*> (subject)->release ();
	// Both queries returned the same address, so the unknown pointer can be released as an
	// ISubject.
	static_cast<ISubject*> (unknown)->release ();

	for (UIDRef iid : {IObserver::kIID, IObject::kIID})
	{
		ASSERT_EQ (object->queryInterface (iid, &answer), kResultOk);
		EXPECT_EQ (object->getRefCount (), 2);
		// Object reaches IUnknown through several interfaces. Going through ISubject names one
		// path, as a direct cast would be ambiguous.
		static_cast<IUnknown*> (static_cast<ISubject*> (object.get ()))->release ();
	}

	// Starts with a non-null value, so the null afterwards proves that the failed query wrote it.
	answer = &answer;
	EXPECT_EQ (object->queryInterface (IMessage::kIID, &answer), kNoInterface);
	EXPECT_EQ (answer, nullptr);
	EXPECT_EQ (uint32_t (kNoInterface), 0x80004002u);
	EXPECT_EQ (object->getRefCount (), 1);
}

TEST (Object, IdentityCastNeedsTheMarkerAndLeadsFromAnyInterface)
{
	AutoPtr<Object> object (new Object);
	static const char otherMarker = 0;
	// Markers are told apart by address and not by content.
	EXPECT_EQ (object->identityCast (&otherMarker), nullptr);
	EXPECT_EQ (object->identityCast (nullptr), nullptr);
	EXPECT_EQ (Object::fromUnknown (object->asObserver ()), object.get ());
	EXPECT_EQ (Object::fromUnknown (nullptr), nullptr);
	EXPECT_EQ (unknownCast<Object> (object->asObject ()), object.get ());
	EXPECT_EQ (unknownCast<Message> (object->asObject ()), nullptr);
	EXPECT_EQ (object->getRefCount (), 1);
}

TEST (Object, PlainOperationsAnswerTheirDefaults)
{
	AutoPtr<Object> a (new Object);
	AutoPtr<Object> b (new Object);
	AutoPtr<Object> copy (a->clone ());
	EXPECT_NE (copy.get (), a.get ());
	EXPECT_EQ (copy->getRefCount (), 1);
	EXPECT_TRUE (copy->isClass (Object::classRecord));

	EXPECT_EQ (a->compare (*a), 0);
	// Which of the two objects comes first is left open; swapping them just has to flip the sign.
	EXPECT_EQ (a->compare (*b), -b->compare (*a));
	EXPECT_NE (a->compare (*b), 0);
	EXPECT_TRUE (a->equals (*a));
	EXPECT_FALSE (a->equals (*b));

	// Size 0 has no valid slot and must not lead to a division by zero. Otherwise the code lies
	// from 0 to size - 1.
	EXPECT_EQ (a->getHashCode (0), 0);
	for (int size : {1, 7, 100})
	{
		int code = a->getHashCode (size);
		EXPECT_GE (code, 0);
		EXPECT_LT (code, size);
		EXPECT_EQ (a->getHashCode (size), code);
	}

	String text ("kept");
	EXPECT_FALSE (a->toString (text));
	// A refused toString leaves the caller's text alone.
	EXPECT_EQ (text, String ("kept"));
	EXPECT_FALSE (a->reserved ());
	Variant value;
	EXPECT_FALSE (a->getProperty (value, "x"));
	EXPECT_FALSE (a->setProperty ("x", value));
	EXPECT_EQ (&a->getTypeInfo (), static_cast<ITypeInfo*> (&Object::classRecord));
}

TEST (Object, PropertyNamesComeFromTheClassThenItsAncestors)
{
	NameCollector collector;
	AutoPtr<Object> plain (new Object);
	EXPECT_FALSE (plain->getPropertyNames (collector));
	EXPECT_TRUE (collector.names.empty ());

	AutoPtr<Described> described (new Described);
	EXPECT_TRUE (described->getPropertyNames (collector));
	EXPECT_EQ (collector.names, (std::vector<std::string> {"first", "second"}));
	EXPECT_TRUE (described->canCast (Object::classRecord));
	// canCast accepts ancestors, while isClass wants the exact class.
	EXPECT_FALSE (described->isClass (Object::classRecord));
	EXPECT_FALSE (plain->canCast (Described::classRecord));
}
