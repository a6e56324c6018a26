// The type library of device descriptions: the element kinds with the
// attributes each writes, and the enumerations of type and flag words.

#include "client/ZQXmlTypeLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Looks types and enumerations up in the process-wide type library and compares what they list
// with fixed tables. members () finds an element type by name and hands the library a MemberList,
// whose addMember () gathers names and type codes in the order they are told. count () runs
// through an iterator to measure its length. The MemberList lives on the stack of members (), so
// its retain and release keep no count and must not delete it.
struct MemberList: ITypeInfoDetails
{
	std::vector<std::string> names;
	std::vector<int32_t> codes;

	tresult queryInterface (UIDRef, void**) override { return kNoInterface; }
	int32_t retain () override { return 1; }
	int32_t release () override { return 1; }
	void addMember (const MemberDescription& member) override
	{
		names.push_back (member.name.str ());
		codes.push_back (member.typeCode);
	}
};

std::vector<std::string> members (ZQXmlTypeLibrary& library, const char* type)
{
	MemberList list;
	TypeInfo* info = library.findType (type, true);
	// A type that is not found or cannot be read comes back as one entry, "no type" and its name,
	// so the caller's comparison fails with a readable text.
	if (info == nullptr || library.getTypeDetails (list, *static_cast<ITypeInfo*> (info)) != kResultOk)
		return {"no type " + std::string (type)};
	for (int32_t code : list.codes)
		EXPECT_EQ (code, 0x301);
	return list.names;
}

// Takes over the caller's reference and releases it at the end, so an iterator can be passed
// straight from the library. Null counts as 0, and a null element is stepped over without being
// counted.
int32_t count (IIterator* iterator)
{
	int32_t n = 0;
	while (iterator && !iterator->done ())
		if (iterator->nextUnknown ())
			n++;
	if (iterator)
		iterator->release ();
	return n;
}

} // namespace

TEST (ZQXmlTypeLibrary, ListsFifteenElementTypesAndThreeEnumerations)
{
	ZQXmlTypeLibrary& library = ZQXmlTypeLibrary::getInstance ();
	EXPECT_EQ (&library, &ZQXmlTypeLibrary::getInstance ());
	EXPECT_STREQ (library.getLibraryName (), "ZQ-XML Elements");
	EXPECT_EQ (count (library.newTypeIterator ()), 15);
	EXPECT_EQ (count (library.newEnumIterator ()), 3);
	IIterator* types = library.newTypeIterator ();
	auto* first = static_cast<TypeInfo*> (Object::fromUnknown (types->nextUnknown ()));
	ASSERT_NE (first, nullptr);
	EXPECT_STREQ (first->getName (), "zq:Param");
	types->release ();
	EXPECT_EQ (library.findType ("zq:ComponentModel", true), nullptr);
}

TEST (ZQXmlTypeLibrary, ElementTypesListTheAttributesAFreshElementWrites)
{
	ZQXmlTypeLibrary& library = ZQXmlTypeLibrary::getInstance ();
	EXPECT_EQ (members (library, "zq:Param"),
	           (std::vector<std::string> {"name", "type", "flags", "range", "classname", "min", "max", "mid", "def",
	                                      "steps", "units", "curve", "id"}));
	EXPECT_EQ (
		members (library, "zq:Template"),
		(std::vector<std::string> {"inherit", "paramlist", "classname", "classfallback", "classdata", "flags", "id"}));
	EXPECT_EQ (members (library, "zq:Component"),
	           (std::vector<std::string> {"template", "name", "group", "inherit", "paramlist", "classname",
	                                      "classfallback", "classdata", "flags", "id"}));
	EXPECT_EQ (members (library, "zq:Definitions"), (std::vector<std::string> {"id"}));
}

TEST (ZQXmlTypeLibrary, EnumerationEntriesClampTheirIndex)
{
	ZQXmlTypeLibrary& library = ZQXmlTypeLibrary::getInstance ();
	EnumTypeInfo* types = library.findEnum ("zq:Param.type", true);
	ASSERT_NE (types, nullptr);
	EXPECT_EQ (types->countEntries (), 7);
	struct Case
	{
		int32_t index;
		const char* word;
		int64_t value;
	};
	// The seven entries have the indices 0 to 6: index 10 is taken as 6 and answers "color", index
	// -3 is taken as 0 and answers "toggle".
	for (Case c : {Case {6, "color", 6}, Case {10, "color", 6}, Case {-3, "toggle", 0}, Case {1, "int", 1}})
	{
		MutableCString word;
		Variant value;
		EXPECT_TRUE (types->getEntry (word, value, c.index));
		EXPECT_STREQ (word.str (), c.word) << c.index;
		EXPECT_EQ (value.asInt (), c.value) << c.index;
	}
	EXPECT_EQ (library.findEnum ("zq:Param.flags", true)->countEntries (), 8);
	EXPECT_EQ (library.findEnum ("zq:Template.flags", true)->countEntries (), 3);
}
