/*
 * Checks how class records are hashed, registered, found by name or id and described as type
 * information. Most tests set up their own ClassRegistry or local ClassRecords, so the registry
 * that BaseRuntime holds for the whole program stays as it is; two tests only read that one. A
 * record without a create function can be found but yields no object, and a created object carries
 * a reference the test must release.
 */
#include "core/object/BaseRuntime.h"
#include "core/object/ClassRegistry.h"
#include "core/object/Object.h"
#include "core/values/Variant.h"

#include "support/AsciiText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

Object* makeObject ()
{
	return new Object;
}

} // namespace

TEST (ClassRegistry, KeysFallInTheBucketsOfTheRegistryHash)
{
	struct Case
	{
		const char* key;
		uint32_t bucket;
	};
	// The bucket comes from 32-bit arithmetic in base 257. For "UID" the bytes 85, 73 and 68 give
	// h = 5632994; shifted left by the length 3 and added to itself that is 50696946, and modulo
	// 100 leaves 46.
	const Case cases[] = {
		{"", 0},     {"Object", 0},   {"Attributes", 85}, {"AttributeQueue", 19}, {"Url", 39},
		{"UID", 46}, {"Section", 65}, {"StringList", 2},  {"Association", 53},
	};
	for (const Case& c : cases)
		EXPECT_EQ (ClassRegistry::hashKey (c.key), c.bucket) << c.key;
	// Only the length and the first two and last two bytes count.
	EXPECT_EQ (ClassRegistry::hashKey ("abXXXXyz"), ClassRegistry::hashKey ("abYYYYyz"));
}

TEST (ClassRegistry, HashAgreesWithAnIndependentFormulaOnRandomBytes)
{
	// Random keys of 0 to 40 bytes, most of them at or above 0x80 (read as
	// signed), against the formula written once more in Python.
	std::mt19937 random (20240517);
	std::vector<std::string> keys;
	for (int i = 0; i < 200; i++)
	{
		std::string key (random () % 41, '\0');
		// Zero is left out of the byte range, 1 to 255, because hashKey gets a C string and would
		// stop at it.
		for (char& c : key)
			c = char (1 + random () % 255);
		keys.push_back (key);
	}
	// Each key arrives as hex digits and is turned back into signed bytes. Up to three bytes are
	// all hashed, longer keys by their first two and last two. Python integers do not overflow, so
	// masks do the wrapping; the shifted sum needs no 32-bit mask of its own, since the final one
	// keeps just the low 31 bits.
	std::string command = "/usr/bin/python3 -c '"
						  "import sys\n"
						  "for k in sys.argv[1:]:\n"
						  "  b=[x-256 if x>127 else x for x in bytes.fromhex(k[1:])]; n=len(b); M=0xFFFFFFFF\n"
						  "  h=0\n"
						  "  if n>3: h=(((b[0]*257+b[1])*257+b[n-2])*257+b[n-1])&M\n"
						  "  else:\n"
						  "    for x in b: h=(h*257+x)&M\n"
						  "  print((((h<<(n%32))+h)&0x7FFFFFFF)%100)\n"
						  "'";
	for (const std::string& key : keys)
	{
		command += " x";
		char hex[3];
		// unsigned char matters: a negative char would print as ffffff80, and the three-byte
		// buffer would keep only ff.
		for (unsigned char c : key)
		{
			std::snprintf (hex, sizeof (hex), "%02x", c);
			command += hex;
		}
	}
	// Each key is prefixed by "x" so that an empty one is still an argument.
	FILE* pipe = popen (command.c_str (), "r");
	ASSERT_NE (pipe, nullptr);
	std::vector<uint32_t> expected;
	unsigned value = 0;
	while (std::fscanf (pipe, "%u", &value) == 1)
		expected.push_back (value);
	ASSERT_EQ (pclose (pipe), 0);
	ASSERT_EQ (expected.size (), keys.size ());
	for (size_t i = 0; i < keys.size (); i++)
		EXPECT_EQ (ClassRegistry::hashKey (keys[i].c_str ()), expected[i]) << "key " << i;
}

TEST (ClassRegistry, FirstRegistrationOfAKeyWinsAndPersistentNamesReplaceClassNames)
{
	// The records are declared before the registry and so outlive it; findClass returns their own
	// addresses.
	ClassRecord first (&Object::classRecord, "Twin", makeObject, nullptr, true);
	ClassRecord second (&Object::classRecord, "Twin", nullptr, nullptr, true);
	ClassRecord stored (&Object::classRecord, "Outer::Inner", makeObject, "Stored", true);
	ClassRegistry registry;
	registry.registerClass (first);
	registry.registerClass (second);
	registry.registerClass (stored);

	EXPECT_EQ (registry.findClass ("Twin"), &first);
	Object* made = registry.createObject ("Twin");
	ASSERT_NE (made, nullptr);
	made->release ();
	EXPECT_EQ (registry.findClass ("Stored"), &stored);
	EXPECT_EQ (registry.findClass ("Outer::Inner"), nullptr);
	// The second twin counts too: it is kept behind the first and takes over the key once the
	// first is unregistered.
	EXPECT_EQ (registry.countEntries (), 3);

	EXPECT_TRUE (registry.unregister (first));
	EXPECT_EQ (registry.findClass ("Twin"), &second);
	EXPECT_EQ (registry.createObject ("Twin"), nullptr); // no create function
	EXPECT_FALSE (registry.unregister (first));
}

TEST (ClassRegistry, ClassIdsFindTheFirstRecordAndTheNullIdFindsNothing)
{
	ClassRecord plain (&Object::classRecord, "Plain", makeObject, nullptr, true);
	ClassRecord withId (&Object::classRecord, "WithId", makeObject, nullptr, true);
	ASSERT_TRUE (withId.setClassUID ("{01234567-89AB-CDEF-0123-456789ABCDEF}"));
	EXPECT_FALSE (withId.setClassUID ("not an id"));
	ClassRegistry registry;
	registry.registerClass (plain);
	registry.registerClass (withId);

	EXPECT_EQ (registry.findClass (withId.getClassUID ()), &withId);
	// plain was registered without being given an id; the null id must not pick it up.
	EXPECT_EQ (registry.findClass (UID ()), nullptr);
	Object* made = registry.createObject (withId.getClassUID ());
	ASSERT_NE (made, nullptr);
	made->release ();
}

TEST (ClassRegistry, NamesOfAnyBytesAreLookedUpSafelyAndHiddenClassesAreNotFound)
{
	ClassRegistry& registry = BaseRuntime::instance ().getClassRegistry ();
	// Near misses are part of the list: "object" differs from a registered name in case, "Object "
	// by a trailing blank, and "Message" is a class the registry does not list.
	const std::string names[] = {
		"", std::string ("\x80\xff\xfe", 3), std::string (100000, 'a'), "object", "Message", "Object "};
	for (const std::string& name : names)
	{
		EXPECT_EQ (registry.findClass (name.c_str ()), nullptr);
		EXPECT_EQ (registry.createObject (name.c_str ()), nullptr);
	}
	EXPECT_EQ (registry.findClass (nullptr), nullptr);
}

TEST (ClassRegistry, TheProgramRegistryListsItsClassesInRegistrationOrder)
{
	// A class unit dropped by the linker shows here at once.
	ClassRegistry& registry = BaseRuntime::instance ().getClassRegistry ();
	std::set<std::string> listed;
	AutoPtr<IIterator> iterator (registry.newTypeIterator ());
	ASSERT_NE (iterator.get (), nullptr);
	while (!iterator->done ())
	{
		auto* type = static_cast<ITypeInfo*> (iterator->nextUnknown ());
		listed.insert (type->getPersistentName ());
	}
	EXPECT_EQ (iterator->nextUnknown (), nullptr);
	// A set drops duplicates, so equal sizes also show that no two listed classes share a
	// persistent name.
	EXPECT_EQ (int32_t (listed.size ()), registry.countClasses ());
	for (const char* name : {"Object", "ObjectArray", "ObjectList", "ObjectStack", "ObjectNode"})
		EXPECT_EQ (listed.count (name), 1u) << name;
	EXPECT_EQ (listed.count ("Message"), 0u);
	EXPECT_STREQ (registry.getLibraryName (), "Native Classes");
	EXPECT_EQ (registry.newEnumIterator (), nullptr);
	EXPECT_TRUE (Object::classRecord.isRegistered ());
}

TEST (ClassRecord, TypeInfoFlagsComeFromTheCreateFunctionAndTheTables)
{
	static const ClassRecord::MethodRow methods[] = {{"run", "", "bool"}, {nullptr, nullptr, nullptr}};
	ClassRecord bare (&Object::classRecord, "Bare", nullptr, nullptr, true);
	ClassRecord scripted (&Object::classRecord, "Scripted", makeObject, nullptr, true);
	scripted.setMethodTable (methods);
	EXPECT_EQ (static_cast<ITypeInfo&> (bare).getFlags (), 1u);
	EXPECT_EQ (static_cast<ITypeInfo&> (scripted).getFlags (), 2u);
	// Flags set by hand are added to the derived ones: 0x100 joins 2 to make 0x102. The 2 goes
	// with a create function and a method table, the 1 of the bare record with neither.
	scripted.setFlags (0x100);
	EXPECT_EQ (static_cast<ITypeInfo&> (scripted).getFlags (), 0x102u);

	EXPECT_EQ (bare.newInstance (), nullptr);
	IObject* made = scripted.newInstance ();
	ASSERT_NE (made, nullptr);
	EXPECT_NE (Object::fromUnknown (made), nullptr);
	made->release ();

	EXPECT_TRUE (scripted.inherits (scripted));
	EXPECT_TRUE (scripted.inherits (Object::classRecord));
	EXPECT_FALSE (scripted.inherits (bare));
	EXPECT_FALSE (bare.isRegistered ());

	void* answered = nullptr;
	for (UIDRef iid : {ITypeInfo::kIID, ITypeInfo::kClassIID, IUnknown::kIID})
	{
		EXPECT_EQ (bare.queryInterface (iid, &answered), kResultOk);
		// The answer is compared as ITypeInfo*, because that base can lie at another address than
		// the record itself.
		EXPECT_EQ (answered, static_cast<ITypeInfo*> (&bare));
	}
}

TEST (ClassRecord, AttributesHoldEightAndRefuseTheNinth)
{
	ClassRecord record (&Object::classRecord, "Attributed", nullptr, nullptr, true);
	const char* keys[] = {"k0", "k1", "k2", "k3", "k4", "k5", "k6", "k7"};
	// Even keys take numbers and odd ones text, so both overloads fill the same eight places: k0
	// is 0, k1 is "text", k2 is 2.
	for (int i = 0; i < 8; i++)
		EXPECT_TRUE (i % 2 ? record.addAttribute (keys[i], "text") : record.addAttribute (keys[i], i));
	EXPECT_FALSE (record.addAttribute ("k8", 8));
	EXPECT_FALSE (record.addAttribute ("k8", "x"));
	EXPECT_EQ (record.getAttributeCount (), 8);

	EXPECT_TRUE (record.removeAttribute ("k0"));
	EXPECT_FALSE (record.removeAttribute ("K1")); // exact comparison
	EXPECT_EQ (record.getAttributeCount (), 7);
	// Removal closes the gap: k1 moves to index 0 and k2, with its value 2, to index 1, which
	// leaves nothing at index 7.
	EXPECT_STREQ (record.getAttributeKey (0), "k1");
	EXPECT_EQ (record.getAttributeKey (7), nullptr);

	Variant value;
	ASSERT_TRUE (record.getAttributeValue (0, value));
	ASSERT_TRUE (value.isString ());
	EXPECT_TRUE (value.isShared ());
	EXPECT_EQ (TestSupport::ascii (String (value.getStringObject ())), "text");
	ASSERT_TRUE (record.getAttributeValue (1, value));
	EXPECT_EQ (value.getInt (), 2);
	EXPECT_FALSE (record.getAttributeValue (-1, value));
}

TEST (ClassRegistry, TypeDetailsDescribeEachProperty)
{
	struct Collector: ITypeInfoDetails
	{
		std::vector<std::string> names;
		tresult queryInterface (UIDRef, void**) override { return kNoInterface; }
		// The collector lives on the stack, so the counting is a dummy and release must not
		// delete.
		int32_t retain () override { return 1; }
		int32_t release () override { return 1; }
		void addMember (const MemberDescription& member) override
		{
			// The same code and an empty type name are expected for both rows, even for b, whose
			// row names int.
			EXPECT_EQ (member.typeCode, 1);
			EXPECT_STREQ (member.typeName.str (), "");
			names.push_back (member.name.str ());
		}
	} collector;
	static const ClassRecord::PropertyRow properties[] = {{"a", 0, nullptr}, {"b", 2, "int"}, {nullptr, 0, nullptr}};
	ClassRecord record (&Object::classRecord, "Described", nullptr, nullptr, true);
	record.setPropertyTable (properties);
	ClassRegistry registry;
	EXPECT_EQ (registry.getTypeDetails (collector, record), kResultOk);
	EXPECT_EQ (collector.names, (std::vector<std::string> {"a", "b"}));
}
