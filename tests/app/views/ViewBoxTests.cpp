/*
 * Checks the ViewBox wrapper on views made from class UIDs by looking at the view behind it. Calls
 * on the box end up as properties, sizes and redraws of the view, which counts property sets and
 * invalidations so that a test can also prove that nothing extra happened. The box does not
 * release its view, so the tests do that themselves, mostly through MadeView. The default style is
 * static and has to be cleared again by the test that sets it.
 */
#include "app/ViewBox.h"

#include "../AppTestSupport.h"

#include "core/values/Variant.h"
#include "platform/gui/View.h"

#include <gtest/gtest.h>

#include <limits>

using namespace AppTest;

namespace {

/** A view made through the plug-in manager, released at the end. */
struct MadeView
{
	ViewBox box;
	explicit MadeView (const UID& classUid, const Rect& rect = {}, StyleFlags style = {},
	                   const String& title = String ())
	: box (classUid, rect, style, title)
	{}
	~MadeView ()
	{
		// The view is null when no class answers the UID, and then there is nothing to release.
		if (box.getView ())
			box.getView ()->release ();
	}
	IView* operator->() const { return box.getView (); }
};

// Adds up the sets of all properties but one, so a test can show that this one alone was written.
int32_t setsOtherThan (IView* view, int32_t id)
{
	int32_t sets = 0;
	for (int32_t i = 0; i < IView::kPropertyCount; i++)
		if (i != id)
			sets += view->countPropertySets (i);
	return sets;
}

} // namespace

TEST (ViewBox, AnEmptyConfigurationSetsOnlyTheTheme)
{
	// Declared before the view, and therefore destroyed after it, because the view keeps showing
	// this object as its theme.
	AutoPtr<Object> style (new Object);
	ViewBox::setDefaultStyle (style->asUnknown ());
	MadeView made (ViewClasses::kView);
	// Cleared right after construction: the view already has its theme, and the second view below
	// must be made without a default.
	ViewBox::setDefaultStyle (nullptr);
	ASSERT_TRUE (made.box);
	EXPECT_EQ (made.box.getObject (ViewBox::kTheme), style->asUnknown ());
	EXPECT_EQ (made->countPropertySets (ViewBox::kTheme), 1);
	EXPECT_EQ (setsOtherThan (made.box.getView (), ViewBox::kTheme), 0);
	EXPECT_EQ (made->getSize (), Rect ());
	EXPECT_EQ (made->countInvalidates (), 0);

	// Without a default style the theme is left as the view has it.
	MadeView plain (ViewClasses::kView);
	EXPECT_EQ (plain->countPropertySets (ViewBox::kTheme), 0);
}

TEST (ViewBox, ConfigureSizesByWhatIsPositive)
{
	struct Case
	{
		Rect given;
		Rect expected;
	};
	const Rect start {1, 2, 31, 42};
	// Width is right minus left and height is bottom minus top. The first case is -5 by 20, so
	// only the height applies and the bottom becomes 2 + 20 = 22. The second is 7 by -10, so the
	// right edge becomes 1 + 7 = 8. Only when both are positive is the given position taken too.
	const Case cases[] = {
		{{10, 0, 5, 20}, {1, 2, 31, 22}}, // negative width, positive height
		{{0, 50, 7, 40}, {1, 2, 8, 42}},  // positive width only
		{{5, 6, 15, 26}, {5, 6, 15, 26}}, // both
		{{5, 6, 5, 6}, {1, 2, 31, 42}},   // neither
	};
	for (const Case& c : cases)
	{
		MadeView made (ViewClasses::kView, start);
		made.box.configure (c.given, {}, String ());
		EXPECT_EQ (made->getSize (), c.expected) << c.given.left << "," << c.given.right;
	}
}

TEST (ViewBox, StyleTitleAndControllerReachTheView)
{
	AutoPtr<Object> controller (new Object);
	ViewBox box (ViewClasses::kView, controller->asUnknown (), {0, 0, 10, 10}, {1, 2}, text ("Hello"));
	ASSERT_TRUE (box);
	// The two style words share one integer, the first in the low 32 bits and the second in the
	// high 32 bits.
	EXPECT_EQ (box.getInteger (ViewBox::kStyle), int64_t ((2ull << 32) | 1));
	EXPECT_EQ (std::string (MutableCString (box.getTitle ()).str ()), "Hello");
	EXPECT_EQ (box.getController (), controller->asUnknown ());
	EXPECT_EQ (box.getClassUid (), ViewClasses::kView);
	// This test uses plain boxes without MadeView, so each view made has to be released by hand.
	box.getView ()->release ();

	// A view without a controller binding: nothing is bound, nothing fails.
	ViewBox plain (ViewClasses::kPlainView, controller->asUnknown (), {0, 0, 10, 10});
	EXPECT_EQ (plain.getController (), nullptr);
	plain.getView ()->release ();

	// No class has this UID, so the box stays empty, and its getters must answer empty values
	// instead of reaching through a null view.
	ViewBox none (UID {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 0, 10, 10});
	EXPECT_FALSE (none);
	EXPECT_EQ (none.getTitle ().isEmpty (), true);
	EXPECT_EQ (none.getChild (0), nullptr);
}

TEST (ViewBox, TypedGettersAnswerEmptyForOtherKinds)
{
	MadeView made (ViewClasses::kView);
	made->setViewProperty (ViewBox::kTitle, Variant (int64_t (5)));
	EXPECT_TRUE (made.box.getTitle ().isEmpty ());
	made->setViewProperty (7, Variant (2.9));
	// A floating point value is truncated, 2.9 to 2, while the text set next counts as 0.
	EXPECT_EQ (made.box.getInteger (7), 2);
	made.box.setText (7, text ("x"));
	EXPECT_EQ (made.box.getInteger (7), 0);
	EXPECT_EQ (made.box.getObject (6), nullptr);
	EXPECT_EQ (made.box.getTheme (), nullptr);
}

TEST (ViewBox, PropertyTenIsSetAndRedrawnOnlyOnAChange)
{
	MadeView made (ViewClasses::kView, {0, 0, 10, 10});
	// Making the view may already have caused redraws, so the checks count from here.
	int32_t invalidates = made->countInvalidates ();
	made.box.setInteger (ViewBox::kRedrawOnChange, 3);
	EXPECT_EQ (made->countPropertySets (ViewBox::kRedrawOnChange), 1);
	EXPECT_EQ (made->countInvalidates (), invalidates + 1);
	// Setting the value already held neither writes the property nor redraws, so both counts stay
	// put.
	made.box.setInteger (ViewBox::kRedrawOnChange, 3);
	EXPECT_EQ (made->countPropertySets (ViewBox::kRedrawOnChange), 1);
	EXPECT_EQ (made->countInvalidates (), invalidates + 1);
}

TEST (ViewBox, ChildrenAreCountedFromZero)
{
	MadeView made (ViewClasses::kView);
	made->addChildView (ViewClasses::create (ViewClasses::kPlainView));
	made->addChildView (ViewClasses::create (ViewClasses::kView));
	EXPECT_NE (made.box.getChild (1), nullptr);
	EXPECT_NE (made.box.getChild (0), made.box.getChild (1));
	EXPECT_EQ (made.box.getChild (2), nullptr);
	// An index below zero gives null just like one past the end.
	EXPECT_EQ (made.box.getChild (-1), nullptr);
	EXPECT_EQ (ViewBox::of (made.box.getChild (0)).getView (), made.box.getChild (0));
}

TEST (ViewBox, SizesAndPositionsSaturateAtTheEdgeOfTheCoordinates)
{
	constexpr int32_t kMax = std::numeric_limits<int32_t>::max ();
	constexpr int32_t kMin = std::numeric_limits<int32_t>::min ();
	// A width alone moves the right edge, which stays a coordinate.
	MadeView wide (ViewClasses::kView, {kMax - 5, 0, kMax, 10});
	// The right edge would be kMax - 5 + 100, which does not fit in 32 bits; it stops at kMax and
	// the width stays 5.
	wide.box.configure ({0, 0, 100, 0}, {}, String ());
	EXPECT_EQ (wide->getSize (), (Rect {kMax - 5, 0, kMax, 10}));
	wide.box.configure ({0, 0, 0, kMax}, {}, String ());
	EXPECT_EQ (wide->getSize (), (Rect {kMax - 5, 0, kMax, kMax}));

	// Edges further apart than 32 bits give the widest client rectangle.
	MadeView huge (ViewClasses::kView, {kMin, kMin, kMax, kMax});
	EXPECT_EQ (huge->getSize (), (Rect {kMin, kMin, kMax, kMax}));
	// The true width is 2^32 - 1, more than an int32 can hold, so both client dimensions are cut
	// to kMax.
	EXPECT_EQ (huge.box.getClientRect (), (Rect {0, 0, kMax, kMax}));
	huge.box.invalidate ();

	// Moving keeps the size as far as the coordinates reach.
	MadeView moved (ViewClasses::kView, {0, 0, 100, 50});
	moved.box.setPosition ({kMax - 10, kMin});
	// The right edge is cut at kMax, which leaves a width of 10; the height of 50 still fits.
	EXPECT_EQ (moved->getSize (), (Rect {kMax - 10, kMin, kMax, kMin + 50}));
	moved.box.setPosition ({kMin, kMax});
	// The width lost in the first move does not come back, so 10 is added to kMin here. The bottom
	// edge is cut at kMax, which leaves no height.
	EXPECT_EQ (moved->getSize (), (Rect {kMin, kMax, kMin + 10, kMax}));
}

namespace {

/** An object that answers the interface that property 15 is asked for. */
class Property15Object: public Object
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		if (iid == ViewBox::kProperty15Interface)
		{
			// The caller of queryInterface receives a reference, so getObject has to give it back;
			// the reference count check in the test below depends on this.
			retain ();
			*object = asUnknown ();
			return kResultOk;
		}
		return Object::queryInterface (iid, object);
	}
};

} // namespace

TEST (ViewBox, PropertyFifteenAnswersOnlyAnObjectOfItsInterface)
{
	MadeView made (ViewClasses::kView);
	AutoPtr<Object> plain (new Object);
	AutoPtr<Property15Object> answering (new Property15Object);

	// This object does not answer the interface asked for, so property 15 reads as null although
	// an object is stored.
	made->setViewProperty (15, Variant (plain->asUnknown ()));
	EXPECT_EQ (made.box.getObject (15), nullptr);
	made->setViewProperty (6, Variant (plain->asUnknown ()));
	EXPECT_EQ (made.box.getObject (6), plain->asUnknown ()) << "property 6 is not queried";

	made->setViewProperty (15, Variant (answering->asUnknown ()));
	// Counted after the property is set, so a reference held by the view is already included.
	int32_t references = answering->getRefCount ();
	EXPECT_EQ (made.box.getObject (15), answering->asUnknown ());
	EXPECT_EQ (answering->getRefCount (), references) << "no reference for the caller";
	made->setViewProperty (15, Variant (int64_t (3)));
	EXPECT_EQ (made.box.getObject (15), nullptr);
}
