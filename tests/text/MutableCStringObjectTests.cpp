/*
 * Pins down how MutableCStringObject sizes, copies and shares its buffer. Capacity grows in steps
 * of 16, and an empty or null text has no buffer at all. Objects come either from
 * CreateMutableCString () or straight from the class; those on the heap are reference counted, so
 * each test ends by releasing what it holds.
 */
#include "strings/MutableCStringObject.h"
#include "text/strings/StringExports.h"

#include <gtest/gtest.h>

#include <string>

using namespace Core::Text;

TEST (MutableCStringObject, CapacityStepsTable)
{
	struct Case
	{
		const char* text;
		int32_t capacity;
	};
	const Case cases[] = {{nullptr, 0},
	                      {"", 0},
	                      {"a", 16},
	                      {"abcdefghijklmn", 16},
	                      {"abcdefghijklmno", 32},
	                      {"abcdefghijklmnopqrstuvwxyz01234", 48}};
	for (const Case& c : cases)
	{
		MutableCStringObject object (c.text);
		EXPECT_EQ (object.getCapacity (), c.capacity) << (c.text ? c.text : "null");
		if (c.capacity)
			EXPECT_STREQ (object.getBuffer (), c.text);
		else
			EXPECT_EQ (object.getBuffer (), nullptr);
	}
	for (int32_t n = 1; n < 100; n++)
	{
		// These bounds amount to rounding n + 2 up to a multiple of 16: 14 gives 16, 15 gives 32,
		// 31 gives 48.
		EXPECT_EQ (MutableCStringObject::capacityFor (n) % 16, 0);
		EXPECT_GE (MutableCStringObject::capacityFor (n), n + 2);
		EXPECT_LE (MutableCStringObject::capacityFor (n), n + 17);
	}
}

TEST (MutableCStringObject, ResizeKeepsTheBytesAndStepsBy16)
{
	IMutableCString* object = CreateMutableCString ("hello");
	// The cast relies on CreateMutableCString () building this very class; it is there to reach
	// getCapacity ().
	auto* concrete = static_cast<MutableCStringObject*> (object);
	char* before = object->getBuffer ();
	EXPECT_EQ (concrete->getCapacity (), 16);
	EXPECT_EQ (object->resize (14), 1); // same capacity: nothing changes
	EXPECT_EQ (object->getBuffer (), before);
	EXPECT_EQ (object->resize (100), 1);
	EXPECT_EQ (concrete->getCapacity (), 112);
	EXPECT_EQ (std::string (object->getBuffer (), 5), "hello");
	EXPECT_EQ (object->resize (0), 1);
	EXPECT_EQ (object->getBuffer (), nullptr);
	EXPECT_EQ (concrete->getCapacity (), 0);
	// A negative size on an object without a buffer succeeds, and the object can still grow
	// afterwards.
	EXPECT_EQ (object->resize (-3), 1);
	EXPECT_EQ (object->resize (3), 1);
	EXPECT_EQ (concrete->getCapacity (), 16);
	object->release ();
}

TEST (MutableCStringObject, CloneCopiesUpToTheZeroByte)
{
	IMutableCString* object = CreateMutableCString ("abc");
	IMutableCString* copy = object->clone ();
	ASSERT_NE (copy, nullptr);
	EXPECT_NE (copy->getBuffer (), object->getBuffer ());
	EXPECT_STREQ (copy->getBuffer (), "abc");
	// A count of 0 shows that the caller held the clone's only reference.
	EXPECT_EQ (copy->release (), 0);
	object->release ();

	IMutableCString* none = CreateMutableCString (nullptr);
	ASSERT_NE (none, nullptr);
	IMutableCString* noneCopy = none->clone ();
	EXPECT_EQ (noneCopy->getBuffer (), nullptr);
	noneCopy->release ();
	none->release ();
}

TEST (MutableCStringObject, AssignAndQuery)
{
	MutableCStringObject* object = new MutableCStringObject ("x");
	EXPECT_TRUE (object->assign ("a longer text than before"));
	EXPECT_STREQ (object->getBuffer (), "a longer text than before");
	// The source lies inside the buffer being replaced, so assign () must not lose the old bytes
	// before they are copied.
	EXPECT_TRUE (object->assign (object->getBuffer () + 2)); // from its own buffer
	EXPECT_STREQ (object->getBuffer (), "longer text than before");
	void* iface = nullptr;
	ASSERT_EQ (object->queryInterface (IMutableCString::kIID, &iface), kResultOk);
	EXPECT_EQ (object->getRefCount (), 2);
	// Gives back the reference that the successful query added, taking the count from 2 to 1. The
	// refused query below adds none, so one more release ends the object.
	object->release ();
	EXPECT_EQ (object->queryInterface (IString::kIID, &iface), kNoInterface);
	object->release ();
}
