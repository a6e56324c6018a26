/*
 * Covers the Variant kinds that need no text: void, integer, double and object pointer. Two tables
 * fix how mixed kinds compare, each pair being tried in both directions. The remaining tests deal
 * with number conversion, the reference a sharing variant holds on its object, and which bits of
 * the type word a copy keeps. Objects are plain RefCounted instances whose count shows what the
 * variants did.
 */
#include "core/values/Variant.h"
#include "core/portable/RefCounted.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Works on its own copy and returns it, so flagged values can be written inside the case tables.
Variant withUserFlags (Variant v, uint16_t flags)
{
	v.setUserFlags (flags);
	return v;
}

class Counted: public RefCounted
{};

} // namespace

TEST (Variant, EqualityOfNumbersVoidAndObjects)
{
	// Declared before the table, so the variants in it die first. The sharing one gives its
	// reference back while the object still exists, and the count never falls below the initial 1.
	Counted object;
	Counted other;
	struct Case
	{
		Variant a;
		Variant b;
		bool equal;
		const char* what;
	};
	// 16777217 is 2^24 + 1, which a 32-bit float cannot hold; it becomes 16777216, so integer and
	// double compare equal. Equality means neither less nor greater, which makes NaN equal to 1.0,
	// unlike the == of plain doubles.
	const Case cases[] = {
		{Variant (int64_t (5)), Variant (5.0), true, "int 5 and double 5.0"},
		{Variant (int64_t (16777217)), Variant (16777216.0), true, "same 32-bit float"},
		{Variant (int64_t (5)), Variant (5.5), false, "int and a different double"},
		{Variant (1.0), Variant (NAN), true, "NaN is neither less nor greater"},
		{Variant (), Variant (), true, "two voids"},
		{Variant (), Variant (int64_t (0)), false, "void and int 0 are other kinds"},
		{Variant (int64_t (-3)), Variant (int64_t (-3)), true, "equal ints"},
		{Variant (&object), Variant (&object, true), true, "kShared does not count"},
		{Variant (&object), Variant (&other), false, "objects by pointer"},
		{withUserFlags (Variant (int64_t (1)), 0x0100), Variant (int64_t (1)), false, "bit 8 counts"},
		{withUserFlags (Variant (int64_t (1)), 0x0100), withUserFlags (Variant (1.0), 0x0100), true, "equal flags"},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ (c.a == c.b, c.equal) << c.what;
		EXPECT_EQ (c.b == c.a, c.equal) << c.what << " (swapped)";
	}
}

TEST (Variant, OrderingOfNumbersVoidAndObjects)
{
	// Elements of one array have a defined address order, so the second is sure to be the greater
	// pointer.
	Counted objects[2];
	struct Case
	{
		Variant a;
		Variant b;
		bool greater;
		const char* what;
	};
	// INT64_MAX against INT64_MIN needs a real signed comparison, since the difference of the two
	// does not fit in 64 bits.
	const Case cases[] = {
		{Variant (int64_t (3)), Variant (), true, "int 3 > void (payloads 3 > 0)"},
		{Variant (int64_t (-1)), Variant (), false, "int -1 < void"},
		{Variant (2.5), Variant (int64_t (2)), true, "double against int as doubles"},
		{Variant (0.5), Variant (), true, "double against void: void counts as 0.0"},
		{Variant (-0.5), Variant (), false, "negative double below void"},
		{Variant (int64_t (INT64_MAX)), Variant (int64_t (INT64_MIN)), true, "signed payloads"},
		{Variant (&objects[1]), Variant (&objects[0]), true, "objects by unsigned pointer"},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ (c.a > c.b, c.greater) << c.what;
		EXPECT_EQ (c.b < c.a, c.greater) << c.what << " (less reversed)";
	}
}

TEST (Variant, NumberConversions)
{
	// Truncation goes towards zero. The truth value follows the truncated integer: 0.9 becomes 0
	// and is false, -1.5 becomes -1 and is true.
	EXPECT_EQ (Variant (-2.7).asInt (), -2);
	EXPECT_FALSE (Variant (0.9).asBool ());
	EXPECT_TRUE (Variant (-1.5).asBool ());
	EXPECT_TRUE (Variant (int64_t (2)).asBool ());
	EXPECT_FALSE (Variant ().asBool ());
	EXPECT_EQ (Variant (int64_t (7)).asFloat (), 7.0);
	EXPECT_EQ (Variant (int64_t (0x100000001)).asInt32 (), 1); // the low 32 bits
	// Out of range the truncation saturates instead of being undefined.
	EXPECT_EQ (Variant (1e300).asInt (), INT64_MAX);
	EXPECT_EQ (Variant (-1e300).asInt (), INT64_MIN);
	EXPECT_EQ (Variant (NAN).asInt (), 0);
}

TEST (Variant, SharedObjectsAreRetainedOnceAndReleasedOnce)
{
	// The test keeps the creator's reference throughout, so the object outlives the variants in
	// the block below.
	Counted* object = new Counted;
	{
		Variant borrowed (object);
		Variant copy (borrowed);
		EXPECT_EQ (object->getRefCount (), 1); // a copy of a borrowing variant borrows
		EXPECT_FALSE (copy.isShared ());

		// Passing true makes the variant take a reference of its own, which its copies then take
		// as well.
		Variant held (object, true);
		EXPECT_EQ (object->getRefCount (), 2);
		Variant heldCopy;
		heldCopy = held;
		EXPECT_TRUE (heldCopy.isShared ());
		EXPECT_EQ (object->getRefCount (), 3);
		const Variant& same = heldCopy;
		// An assignment that let go of the old value first could destroy an object whose last
		// reference this was.
		heldCopy = same; // self-assignment keeps the one reference
		EXPECT_EQ (object->getRefCount (), 3);

		held.clear ();
		EXPECT_EQ (object->getRefCount (), 2);
		// The first clear reset the type word to 0, so nothing is left to release.
		held.clear ();
		EXPECT_EQ (object->getRefCount (), 2);
		EXPECT_EQ (held.getTypeWord (), 0);
	}
	// At the end of the block heldCopy returned its reference; the two borrowing variants had none
	// to return.
	EXPECT_EQ (object->getRefCount (), 1);
	object->release ();
}

TEST (Variant, CopiesClearBitsFourToSevenAndKeepUserFlags)
{
	Variant v (int64_t (4));
	v.setUserFlags (0xAB00);
	v.share (); // sets kShared on an integer too
	EXPECT_TRUE (v.isShared ());
	Variant copy (v);
	// Compares the whole type word, so a lost user flag or a stray extra bit fails alike.
	EXPECT_EQ (copy.getTypeWord (), 0xAB00 | Variant::kInt | Variant::kShared);
	EXPECT_EQ (copy.getInt (), 4);
}
