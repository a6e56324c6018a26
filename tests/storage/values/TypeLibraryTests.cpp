/*
 * Exercises a library of type and enumeration descriptions: adding, finding by name, walking
 * through the types and asking for a type's members. TestType reports one member and Receiver
 * counts what it is given, so the two together show whether a details request reached the type.
 * Who holds the reference to an added object matters throughout, because the library releases its
 * objects once cleanup is switched on.
 */
#include "core/boxes/TypeLibrary.h"

#include <gtest/gtest.h>

namespace {

class TestType: public TypeInfo
{
public:
	using TypeInfo::TypeInfo;
	bool getDetails (ITypeInfoDetails& details) const override
	{
		MemberDescription member;
		member.name = "width";
		details.addMember (member);
		return true;
	}
};

class Receiver: public RefCounted,
				public ITypeInfoDetails
{
public:
	// Passes the interface's reference counting on to RefCounted, so both bases share one count.
	DELEGATE_UNKNOWN (RefCounted)
	int members = 0;
	void addMember (const MemberDescription&) override { members++; }
};

} // namespace

TEST (TypeLibrary, FindsTheFirstOfANameIgnoringCaseOnlyWhenAsked)
{
	AutoPtr<TypeLibrary> library (new TypeLibrary ("Test"));
	// With cleanup on, the library releases what was added to it. That is why first and second are
	// plain pointers, while the refused third sits in an AutoPtr.
	library->setObjectCleanup (true);
	auto* first = new TestType ("Box");
	auto* second = new TestType ("Box", first);
	EXPECT_TRUE (library->addType (first, false));
	// The second argument asks for unique names. With false a second "Box" is accepted, and
	// lookups go on returning the earlier one.
	EXPECT_TRUE (library->addType (second, false));
	EXPECT_EQ (library->findType ("Box", true), first);
	EXPECT_EQ (library->findType ("box", true), nullptr);
	EXPECT_EQ (library->findType ("box", false), first);
	EXPECT_EQ (library->findType ("", true), nullptr);

	AutoPtr<TestType> third (new TestType ("Box"));
	// With true the name clash makes addType return false without taking a reference, so the count
	// stays 1 and the AutoPtr remains the owner.
	EXPECT_FALSE (library->addType (third, true)); // stays ours
	EXPECT_EQ (third->getRefCount (), 1);

	EXPECT_EQ (second->getParentType (), first);
	EXPECT_STREQ (second->getPersistentName (), "Box");
	EXPECT_EQ (second->getFlags (), 0u);
	EXPECT_TRUE (second->getClassUID ().isNull ());
	EXPECT_EQ (second->newInstance (), nullptr);
	EXPECT_STREQ (library->getLibraryName (), "Test");

	AutoPtr<IIterator> types (library->newTypeIterator ());
	int count = 0;
	// A null iterator leaves the count at 0, which fails the check below instead of crashing. The
	// expected 2 also confirms that third was not added.
	while (types && !types->done ())
		if (types->nextUnknown ())
			count++;
	EXPECT_EQ (count, 2);
}

TEST (TypeLibrary, EnumerationsGiveTheirEntries)
{
	static const char* const kNames[] = {"low", "mid", "high"};
	AutoPtr<NameListEnumTypeInfo> names (new NameListEnumTypeInfo ("Level", kNames, 3));
	MutableCString name;
	Variant value;
	// Index 5 is beyond the three names, so the name comes from the last one, while the value
	// keeps the index as asked, 5. In the same way -1 gives "low" with the value -1.
	ASSERT_TRUE (names->getEntry (name, value, 5));
	EXPECT_STREQ (name.str (), "high");
	EXPECT_EQ (value.asInt (), 5);
	ASSERT_TRUE (names->getEntry (name, value, -1));
	EXPECT_STREQ (name.str (), "low");
	EXPECT_EQ (value.asInt (), -1);

	AutoPtr<ObjectEnumTypeInfo> objects (new ObjectEnumTypeInfo ("Mode"));
	objects->addEntry ("fast", Variant (int64_t (10)));
	objects->addEntry ("slow", Variant (2.5));
	EXPECT_EQ (objects->countEntries (), 2);
	ASSERT_TRUE (objects->getEntry (name, value, 1));
	EXPECT_STREQ (name.str (), "slow");
	EXPECT_EQ (value.asFloat (), 2.5);
	MutableCString untouchedName ("keep");
	Variant untouchedValue (int64_t (7));
	// Here an index outside the entries is refused instead of being moved to the nearest one: 2
	// equals the count and -1 lies below it. Both outputs keep their earlier content.
	EXPECT_FALSE (objects->getEntry (untouchedName, untouchedValue, 2));
	EXPECT_FALSE (objects->getEntry (untouchedName, untouchedValue, -1));
	EXPECT_STREQ (untouchedName.str (), "keep");
	EXPECT_EQ (untouchedValue.asInt (), 7);

	AutoPtr<TypeLibrary> library (new TypeLibrary ("Test"));
	library->setObjectCleanup (true);
	// The library's cleanup and the AutoPtr each release one reference, so a second one is needed
	// before the enumeration is added.
	objects->retain ();
	EXPECT_TRUE (library->addEnum (objects, true));
	EXPECT_EQ (library->findEnum ("MODE", false), objects.get ());
	EXPECT_EQ (library->findEnum ("MODE", true), nullptr);
}

TEST (TypeLibrary, DetailsOnlyForTypes)
{
	AutoPtr<TypeLibrary> library (new TypeLibrary ("Test"));
	AutoPtr<Receiver> receiver (new Receiver);
	AutoPtr<TestType> type (new TestType ("Box"));
	EXPECT_EQ (library->getTypeDetails (*receiver, *type), kResultOk);
	EXPECT_EQ (receiver->members, 1);
	static const char* const kNames[] = {"a"};
	AutoPtr<NameListEnumTypeInfo> enumeration (new NameListEnumTypeInfo ("E", kNames, 1));
	// An enumeration can be put in a library, but it is not a type with members, so the request is
	// refused and the receiver is not needed.
	EXPECT_EQ (library->getTypeDetails (*receiver, enumeration->asUnknown ()), kInvalidArgument);
	// The cast compares the bits as unsigned, because 0x80070057 has its top bit set and would be
	// negative in a signed 32-bit integer.
	EXPECT_EQ (uint32_t (library->getTypeDetails (*receiver, Object::classRecord)), 0x80070057u);
	EXPECT_EQ (library->getTypeDetails (*receiver, nullptr), kInvalidArgument);
}
