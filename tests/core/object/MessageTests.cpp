/*
 * Checks the message class as C++ callers use it and as scripts reach it through invokeMethod and
 * getProperty. A message stores up to eight arguments and a separate count that decides how many
 * of them can be read. The tests push both past their limits, copy from foreign messages and
 * arrays, follow the references of object arguments, and feed odd values in as script indexes.
 */
#include "core/object/Message.h"
#include "core/values/String.h"
#include "core/values/Variant.h"

#include "support/AsciiText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

/** A message of another implementation with ten arguments. */
struct TenArguments: IMessage
{
	Variant args[10];
	CString id {"ten"};
	TenArguments ()
	{
		// Each value equals its index, so a test can tell which arguments a copy kept.
		for (int i = 0; i < 10; i++)
			args[i].setInt (i);
	}
	// Answering no interface at all leaves a copier nothing but the plain IMessage methods to read
	// from.
	tresult queryInterface (UIDRef, void**) override { return kNoInterface; }
	// The counts are constant because the object lives on the stack and must not be deleted by a
	// release.
	int32_t retain () override { return 1; }
	int32_t release () override { return 1; }
	const CString& getID () const override { return id; }
	int32_t getArgCount () const override { return 10; }
	const Variant& getArg (int32_t index) const override { return args[index]; }
};

} // namespace

TEST (Message, CountsAreClampedAndOutOfRangeWritesIgnored)
{
	AutoPtr<Message> message (new Message ("m", Variant (int64_t (5))));
	message->setArgCount (12);
	EXPECT_EQ (message->getArgCount (), 8);
	message->setArgCount (-3);
	EXPECT_EQ (message->getArgCount (), 0);

	message->setArgCount (1);
	// Index 8 is one past the last slot, so this write is dropped.
	message->setArg (8, Variant (int64_t (1)));
	message->setArg (-1, Variant (int64_t (1)));
	// Slot 3 exists although the count is 1. The value is stored but reads as void until the count
	// grows to 4.
	message->setArg (3, Variant (int64_t (33)));
	EXPECT_TRUE (message->getArg (3).isVoid ());
	EXPECT_TRUE (message->getArg (-1).isVoid ());
	message->setArgCount (4);
	EXPECT_EQ (message->getArg (3).getInt (), 33);
	// The first argument has survived a count of 0: setArgCount hides arguments and does not clear
	// them.
	EXPECT_EQ (message->getArg (0).getInt (), 5);
}

TEST (Message, CopiesKeepAtMostEightArguments)
{
	TenArguments ten;
	// The cast picks the constructor that takes any IMessage.
	AutoPtr<Message> copy (new Message (static_cast<const IMessage&> (ten)));
	EXPECT_EQ (copy->getArgCount (), 8);
	EXPECT_EQ (copy->getArg (7).getInt (), 7);
	EXPECT_STREQ (copy->getID ().str (), "ten");

	AutoPtr<Message> fromArray (new Message ("a", ten.args, 10));
	EXPECT_EQ (fromArray->getArgCount (), 8);
	AutoPtr<Object> clone (copy->clone ());
	auto* cloned = static_cast<Message*> (clone.get ());
	EXPECT_EQ (cloned->getArgCount (), 8);
	EXPECT_TRUE (cloned->isClass (Message::classRecord));
}

TEST (Message, ABorrowedObjectArgumentIsHeldByTheMessage)
{
	auto* object = new Object;
	auto* message = new Message ("m", Variant (object->asObject ()));
	EXPECT_EQ (object->getRefCount (), 2);
	// Gives up the test's own reference, so the message is now the sole holder.
	object->release ();
	EXPECT_EQ (object->getRefCount (), 1);
	EXPECT_EQ (Object::fromUnknown (message->getArg (0).getObject ()), object);
	message->release (); // the object goes with the message
}

TEST (Message, IdComparisonsReadNullAsEmpty)
{
	AutoPtr<Message> empty (new Message);
	// The cast chooses the character overload, as a bare nullptr does not say which one is meant.
	EXPECT_TRUE (messageIdEquals (*empty, static_cast<const char*> (nullptr)));
	EXPECT_TRUE (messageIdEquals (*empty, ""));
	AutoPtr<Message> named (new Message ("changed"));
	EXPECT_TRUE (messageIdEquals (*named, CString ("changed")));
	EXPECT_TRUE (messageIdDiffers (*named, "Changed"));
	EXPECT_FALSE (messageIdEquals (*named, static_cast<const char*> (nullptr)));
}

TEST (Message, ScriptGetArgTakesAnyVariantKind)
{
	AutoPtr<Message> message (new Message ("m", Variant (int64_t (10)), Variant (int64_t (11)), Variant (2.5)));
	String text ("1");
	struct Case
	{
		Variant index;
		bool isVoid;
		int64_t expected;
	};
	// A fraction is cut off, so 1.9 reads argument 1, which is 11. 1 << 40 would become 0 if it
	// were narrowed to 32 bits before the range check, and would wrongly find argument 0. NaN and
	// -1e300 have no defined conversion to an integer in C++, so they must be sorted out
	// beforehand.
	const Case cases[] = {
		{Variant (1.9), false, 11},
		{Variant (int64_t (0)), false, 10},
		{Variant (), false, 10},                         // no number: 0
		{Variant (text.getObject (), false), false, 10}, // a string counts as 0
		{Variant (int64_t (7)), true, 0},                // beyond the count
		{Variant (int64_t (-1)), true, 0},
		{Variant (int64_t (1) << 40), true, 0},
		{Variant (std::numeric_limits<double>::quiet_NaN ()), true, 0},
		{Variant (-1e300), true, 0},
	};
	for (const Case& c : cases)
	{
		AutoPtr<Message> call (new Message ("getArg", c.index));
		Variant result;
		// True means that the method is known, even if the index finds nothing; an unknown name
		// gives false, as the end of this test shows.
		EXPECT_TRUE (message->invokeMethod (result, *call));
		if (c.isVoid)
			EXPECT_TRUE (result.isVoid ());
		else
			EXPECT_EQ (result.getInt (), c.expected);
	}
	AutoPtr<Message> count (new Message ("getArgCount"));
	Variant result;
	EXPECT_TRUE (message->invokeMethod (result, *count));
	EXPECT_EQ (result.getInt (), 3);
	AutoPtr<Message> other (new Message ("other"));
	EXPECT_FALSE (message->invokeMethod (result, *other));
}

TEST (Message, ScriptPropertiesReadAndWriteTheId)
{
	AutoPtr<Message> message (new Message ("first", Variant (int64_t (1))));
	Variant value;
	ASSERT_TRUE (message->getProperty (value, "id"));
	EXPECT_EQ (TestSupport::ascii (String (value.getStringObject ())), "first");
	ASSERT_TRUE (message->getProperty (value, "argCount"));
	EXPECT_EQ (value.getInt (), 1);
	EXPECT_FALSE (message->getProperty (value, "other"));

	String second ("second");
	EXPECT_TRUE (message->setProperty ("id", Variant (second.getObject (), false)));
	EXPECT_STREQ (message->getID ().str (), "second");
	// A value that is not a string is accepted too and leaves the id empty.
	EXPECT_TRUE (message->setProperty ("id", Variant (int64_t (4))));
	EXPECT_STREQ (message->getID ().str (), "");
}
