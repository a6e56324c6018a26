// What a screen learns of the views it shows: a view that moves, comes or
// goes has both the place it left and the place it took painted again, and a
// view added to a window's tree draws at that window's scale from then on.

#include "platform/gui/ScreenHooks.h"
#include "platform/gui/UserControlView.h"
#include "platform/gui/View.h"
#include "platform/gui/Window.h"

#include "core/portable/RefCounted.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

/** The areas asked to be painted, in window units, as a screen sees them:
    each view's area moved by the places of the views above it. */
class Screen final: public IViewRedrawListener
{
public:
	explicit Screen (IView* root)
	: root (root)
	{
		ScreenHooks::setRedrawListener (this);
	}
	~Screen () { ScreenHooks::setRedrawListener (nullptr); }

	std::vector<Rect> painted;

	void onInvalidate (IView* view, const Rect& area) override
	{
		Point offset;
		if (find (root, view, offset))
			painted.push_back (
				{area.left + offset.x, area.top + offset.y, area.right + offset.x, area.bottom + offset.y});
	}
	void onUpdate (IView*) override {}

private:
	IView* root;

	static bool find (IView* view, IView* target, Point& offset)
	{
		Point here {offset.x + view->getSize ().left, offset.y + view->getSize ().top};
		if (view == target)
		{
			offset = here;
			return true;
		}
		for (int32_t i = 0; i < view->countChildViews (); i++)
		{
			Point inner = here;
			if (find (view->getChildView (i), target, inner))
			{
				offset = inner;
				return true;
			}
		}
		return false;
	}
};

float scaleOf (IView* view)
{
	AutoPtr<IWindow> window = queryAs<IWindow> (view->getWindow ());
	return window ? window->getContentScaleFactor () : 0.f;
}

} // namespace

TEST (ViewsOnScreen, AViewThatMovesComesOrGoesIsPaintedWhereItWasAndWhereItIs)
{
	AutoPtr<IView> root (ViewClasses::create (ViewClasses::kPlainView));
	root->setSize ({0, 0, 400, 300}, false);
	AutoPtr<IView> layer (ViewClasses::create (ViewClasses::kPlainView));
	layer->setSize ({10, 20, 310, 220}, false);
	root->addChildView (AutoPtr<IView>::shared (layer).detach ());
	AutoPtr<IView> sprite (ViewClasses::create (ViewClasses::kPlainView));
	sprite->setSize ({-40, 0, 0, 40}, false);
	Screen screen (root);

	// Added: its place is painted.
	layer->addChildView (AutoPtr<IView>::shared (sprite).detach ());
	EXPECT_EQ (screen.painted, (std::vector<Rect> {{-30, 20, 10, 60}}));
	// Moved without asking for its content: where it was and where it is.
	screen.painted.clear ();
	int32_t invalidates = sprite->countInvalidates ();
	sprite->setSize ({80, 40, 120, 80}, false);
	EXPECT_EQ (screen.painted, (std::vector<Rect> {{-30, 20, 10, 60}, {90, 60, 130, 100}}));
	EXPECT_EQ (sprite->countInvalidates (), invalidates) << "the view's own count is the callers'";
	// Moved with its content: the content's area once, the old place as well.
	screen.painted.clear ();
	sprite->setSize ({120, 40, 160, 80}, true);
	EXPECT_EQ (screen.painted, (std::vector<Rect> {{130, 60, 170, 100}, {90, 60, 130, 100}}));
	// Set to the same place: nothing to paint.
	screen.painted.clear ();
	sprite->setSize ({120, 40, 160, 80}, false);
	EXPECT_TRUE (screen.painted.empty ());
	// Taken out: its place is painted again.
	EXPECT_TRUE (layer->removeChildView (sprite));
	EXPECT_EQ (screen.painted, (std::vector<Rect> {{130, 60, 170, 100}}));
}

TEST (ViewsOnScreen, AViewAddedToAWindowsTreeTakesTheWindowsScaleWithTheViewsInsideIt)
{
	IView* made = ViewClasses::createUserControlView ();
	ASSERT_NE (made, nullptr);
	AutoPtr<IView> root (made);
	AutoPtr<IWindow> window = queryAs<IWindow> (root->getWindow ());
	ASSERT_TRUE (window);
	ASSERT_TRUE (window->setContentScaleFactor (2.f));

	// A panel built before it is placed: a plain view holding a control.
	AutoPtr<IView> panel (ViewClasses::createUserControlView ());
	AutoPtr<IView> plain (ViewClasses::create (ViewClasses::kPlainView));
	AutoPtr<IView> control (ViewClasses::createUserControlView ());
	plain->addChildView (AutoPtr<IView>::shared (control).detach ());
	panel->addChildView (AutoPtr<IView>::shared (plain).detach ());
	EXPECT_EQ (scaleOf (control), 1.f);
	root->addChildView (AutoPtr<IView>::shared (panel).detach ());
	EXPECT_EQ (scaleOf (panel), 2.f);
	EXPECT_EQ (scaleOf (control), 2.f);
	EXPECT_EQ (scaleOf (root), 2.f);
}
