/*
 * Checks the boxed point, rectangle and mouse event through the generic object interface:
 * properties by name, methods by message, and saving and loading through attributes. The helpers
 * wrap a call or a property read so that the tests can compare plain integers. The shared theme is
 * tolerance: unusable values become 0 instead of an error, while unknown property names are
 * refused. The mouse event test also follows the one location object that an event and its clone
 * share.
 */
#include "app/BoxedGeometry.h"

#include "core/object/Message.h"
#include "core/values/String.h"
#include "storage/Attributes.h"
#include "storage/Storage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Sends the method as a message and returns its result. An unanswered call and an answer of 0 can
// look alike in the result, so callers that must tell them apart pass handled.
Variant call (Object& object, const char* method, const Variant& argument, bool* handled = nullptr)
{
	Message message (method, argument);
	Variant result;
	bool answered = object.invokeMethod (result, message);
	if (handled)
		*handled = answered;
	return result;
}

Variant objectArg (Object& object)
{
	return Variant (object.asUnknown ());
}

int64_t property (Object& object, const char* name)
{
	Variant value;
	EXPECT_TRUE (object.getProperty (value, name)) << name;
	return value.getInt ();
}

} // namespace

// The right and bottom edges are exclusive: with left 10 and right 30, x = 29 is inside and x = 30
// is outside. An argument that is no point, or is empty, answers 0.
TEST (BoxedRect, PointInsideHoldsLeftAndTopButNotRightAndBottom)
{
	AutoPtr<Boxed::Rect> rect (new Boxed::Rect ({10, 20, 30, 40}));
	struct Case
	{
		::Point point;
		int64_t inside;
	};
	for (Case c : {Case {{10, 20}, 1}, Case {{29, 39}, 1}, Case {{30, 20}, 0}, Case {{10, 40}, 0}, Case {{9, 25}, 0}})
	{
		AutoPtr<Boxed::Point> point (new Boxed::Point (c.point));
		EXPECT_EQ (call (*rect, "pointInside", objectArg (*point)).getInt (), c.inside)
			<< c.point.x << ", " << c.point.y;
	}
	AutoPtr<Boxed::Rect> other (new Boxed::Rect ({10, 20, 30, 40}));
	EXPECT_EQ (call (*rect, "pointInside", objectArg (*other)).getInt (), 0) << "a rectangle is no point";
	EXPECT_EQ (call (*rect, "pointInside", Variant (int64_t (15))).getInt (), 0);
	EXPECT_EQ (call (*rect, "pointInside", Variant ()).getInt (), 0);
}

// Doubles are cut toward zero, so 2.9 gives 2 and -2.9 gives -2, and values beyond the range are
// held at INT32_MAX. setProperty answers true even for a value it can only store as 0.
TEST (BoxedPoint, CoordinatesTakeIntegersTruncateDoublesAndZeroAnythingElse)
{
	AutoPtr<Boxed::Point> point (new Boxed::Point);
	AutoPtr<Boxed::Rect> rect (new Boxed::Rect);
	const String text ("12");
	struct Case
	{
		Variant value;
		int64_t stored;
	};
	const Case cases[] = {
		{Variant (2.9), 2},
		{Variant (-2.9), -2},
		{Variant (int64_t (-7)), -7},
		{Variant (text.getObject (), true), 0},
		{Variant (std::nan ("")), 0},
		{Variant (1e300), INT32_MAX},
		{Variant (int64_t (1) << 40), INT32_MAX},
		{Variant (point->asUnknown ()), 0},
	};
	// The cases write into the same two objects one after another. The text follows -7, so reading
	// 0 proves that the coordinate was overwritten and not left alone.
	for (const Case& c : cases)
	{
		EXPECT_TRUE (point->setProperty ("x", c.value));
		EXPECT_EQ (property (*point, "x"), c.stored);
		EXPECT_TRUE (rect->setProperty ("bottom", c.value));
		EXPECT_EQ (property (*rect, "bottom"), c.stored);
	}
	EXPECT_FALSE (point->setProperty ("z", Variant (int64_t (1))));
	Variant unknown;
	EXPECT_FALSE (rect->getProperty (unknown, "width"));
}

TEST (BoxedPoint, EqualityIsByValueAndOnlyBetweenLikeClasses)
{
	AutoPtr<Boxed::Point> a (new Boxed::Point ({3, 4}));
	AutoPtr<Boxed::Point> b (new Boxed::Point ({3, 4}));
	// Starts with the same numbers as the points, so only the class can make the comparison fail.
	AutoPtr<Boxed::Rect> rect (new Boxed::Rect ({3, 4, 3, 4}));
	EXPECT_TRUE (a->equals (*b));
	EXPECT_FALSE (a->equals (*rect));
	EXPECT_FALSE (rect->equals (*a));
	EXPECT_EQ (call (*a, "equals", objectArg (*b)).getInt (), 1);
	EXPECT_EQ (call (*a, "equals", objectArg (*rect)).getInt (), 0);

	// Starts as true so that the false expected below must come from the call.
	bool handled = true;
	call (*a, "equals", Variant (int64_t (5)), &handled);
	EXPECT_FALSE (handled) << "a point leaves a number to Object";
	Variant onRect = call (*rect, "equals", Variant (int64_t (5)), &handled);
	EXPECT_TRUE (handled);
	EXPECT_EQ (onRect.getInt (), 0);

	Variant cloned = call (*rect, "clone", Variant ());
	// A bare pointer into the result: it is valid only while cloned lives, since that holds the
	// only reference.
	Object* copy = Object::fromUnknown (cloned.getObject ());
	ASSERT_NE (copy, nullptr);
	EXPECT_NE (copy, rect.get ());
	EXPECT_TRUE (copy->equals (*rect));
	EXPECT_EQ (copy->getRefCount (), 1) << "the result holds the only reference";
}

// The class names are part of the archive format, so renaming a class must not change them.
// Loading replaces the whole value: keys that are absent give 0 and do not keep what the object
// held before.
TEST (BoxedPoint, ArchivedUnderPointAndRectAndMissingKeysReadAsZero)
{
	EXPECT_STREQ (Boxed::Point::classRecord.getPersistentName (), "Point");
	EXPECT_STREQ (Boxed::Rect::classRecord.getPersistentName (), "Rect");
	EXPECT_STREQ (Boxed::MouseEvent::classRecord.getPersistentName (), "Boxed::MouseEvent");

	AutoPtr<Attributes> saved (new Attributes);
	Storage storage (*saved);
	AutoPtr<Boxed::Rect> rect (new Boxed::Rect ({-1, 2, 300, 4}));
	EXPECT_TRUE (rect->save (storage));
	AutoPtr<Boxed::Rect> read (new Boxed::Rect);
	EXPECT_TRUE (read->load (storage));
	EXPECT_TRUE (read->equals (*rect));

	AutoPtr<Attributes> onlyY (new Attributes);
	onlyY->setAttribute ("y", Variant (7.8));
	onlyY->setAttribute ("x", Variant (String ("junk").getObject (), true));
	Storage partial (*onlyY);
	// Starts at {9, 9} to show that both coordinates are replaced: the text under x gives 0 and
	// 7.8 under y is cut to 7.
	AutoPtr<Boxed::Point> point (new Boxed::Point ({9, 9}));
	EXPECT_TRUE (point->load (partial));
	EXPECT_EQ (point->get (), (::Point {0, 7}));
	AutoPtr<Attributes> empty (new Attributes);
	Storage none (*empty);
	EXPECT_TRUE (rect->load (none));
	EXPECT_EQ (rect->get (), (::Rect {}));
}

TEST (BoxedMouseEvent, ModifierMasksTheKeysAndMouseLocIsOneObjectKeptUpToDate)
{
	::MouseEvent record;
	record.keys = 0x7F;
	record.where = {12, -3};
	AutoPtr<Boxed::MouseEvent> event (new Boxed::MouseEvent (record));
	// The three lowest bits are masked out: 0x7F without 0x07 leaves 0x78.
	EXPECT_EQ (property (*event, "modifier"), 0x78);

	Variant first, second;
	ASSERT_TRUE (event->getProperty (first, "mouseLoc"));
	auto* point = unknownCast<Boxed::Point> (first.getObject ());
	ASSERT_NE (point, nullptr);
	EXPECT_EQ (point->get (), (::Point {12, -3}));

	// Setting a new record moves the existing point object instead of making another, so a pointer
	// obtained earlier sees {1, 2}.
	record.where = {1, 2};
	event->set (record);
	ASSERT_TRUE (event->getProperty (second, "mouseLoc"));
	EXPECT_EQ (second.getObject (), first.getObject ());
	EXPECT_EQ (point->get (), (::Point {1, 2}));
	EXPECT_FALSE (event->setProperty ("mouseLoc", Variant (int64_t (1))));

	AutoPtr<Object> copy (event->clone ());
	Variant shared;
	copy->getProperty (shared, "mouseLoc");
	EXPECT_EQ (shared.getObject (), first.getObject ()) << "a clone shares the location point";
	event = nullptr;
	EXPECT_EQ (point->get (), (::Point {1, 2})) << "still held by the clone";

	AutoPtr<Boxed::MouseEvent> empty (new Boxed::MouseEvent);
	EXPECT_EQ (empty->get ().inputKind, 3u);
	EXPECT_EQ (empty->get ().touchValues[1], -1);
}
