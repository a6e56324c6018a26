// Context menus: a right press goes to the views under the pointer from the
// innermost outward, then to the objects behind them; the first object that
// takes part fills the menu that pops up, and a chosen entry runs its
// command through the entry's handler.

#include "app/Component.h"
#include "app/UserControl.h"

#include "core/values/String.h"
#include "platform/gui/ContextMenu.h"
#include "platform/gui/Menu.h"
#include "platform/gui/PopupSelector.h"
#include "platform/gui/View.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/** A component that fills a context menu with its entries ("" stands for a
    separator) and runs the enabled ones, or does not take part. */
class MenuComponent: public Component
{
public:
	MenuComponent (std::vector<std::string> entries, tresult answer = kResultOk)
	: entries (std::move (entries)),
	  answer (answer)
	{}

	tresult appendContextMenu (IUnknown* menuObject) override
	{
		asked++;
		AutoPtr<IMenu> menu = queryAs<IMenu> (menuObject);
		if (answer != kResultOk || !menu)
			return answer;
		for (const std::string& entry : entries)
			if (entry.empty ())
				menu->addSeparator ();
			else
				menu->addCommandItem (String (entry.c_str ()), CString ("Test"), CString (entry.c_str ()), this);
		return kResultOk;
	}

	bool interpretCommand (const CommandMsg& command) override
	{
		if (command.checkOnly)
			return command.name != CString ("Disabled");
		ran.push_back (command.name.str ());
		return true;
	}

	std::vector<std::string> entries;
	tresult answer;
	int asked = 0;
	std::vector<std::string> ran;
};

/** A control with an object behind it that may take the context-menu
    event itself. */
class MenuControl: public UserControl
{
public:
	MenuControl (const Rect& size, Component* controller)
	: UserControl (size, StyleFlags (), String ()),
	  controller (AutoPtr<Component>::shared (controller))
	{}

	IUnknown* getController () override { return controller ? controller->asUnknown () : nullptr; }
	bool onContextMenu (const GuiEvent& event) override
	{
		points.push_back (GuiEvent::pointOf (event.first));
		return takes;
	}

	AutoPtr<Component> controller;
	bool takes = false;
	std::vector<Point> points;
};

class ContextMenu: public ::testing::Test
{
protected:
	void SetUp () override { PopupRecords::reset (); }
	void TearDown () override { PopupRecords::reset (); }

	/** An outer control over the window's area with an inner one at 10, 20;
	    the outer view holds both. */
	void build (Component* outerController, Component* innerController)
	{
		outer = new MenuControl ({0, 0, 200, 100}, outerController);
		inner = new MenuControl ({10, 20, 60, 70}, innerController);
		root = AutoPtr<IView> (outer->getView ());
		root->addChildView (inner->getView ());
	}

	AutoPtr<IView> root;
	MenuControl* outer = nullptr;
	MenuControl* inner = nullptr;
};

TEST_F (ContextMenu, GoesToTheViewsInnermostFirstThenToTheObjectsBehindThem)
{
	AutoPtr<MenuComponent> outerMenu (new MenuComponent ({"", "Mute", "", "Solo"}));
	AutoPtr<MenuComponent> innerMenu (new MenuComponent ({"Inner"}, kNotImplemented));
	build (outerMenu, innerMenu);

	// A view that takes the event shows what it shows itself.
	inner->takes = true;
	EXPECT_TRUE (ContextMenus::open (root, {15, 25}));
	EXPECT_EQ (inner->points, (std::vector<Point> {{5, 5}}));
	EXPECT_TRUE (outer->points.empty ());
	EXPECT_EQ (innerMenu->asked + outerMenu->asked, 0);
	EXPECT_EQ (PopupRecords::count (), 0);

	// Otherwise the objects behind them: the inner one does not take part,
	// the outer one's entries pop up at the point in its view.
	inner->takes = false;
	EXPECT_TRUE (ContextMenus::open (root, {15, 25}));
	EXPECT_EQ (outer->points, (std::vector<Point> {{15, 25}}));
	EXPECT_EQ (innerMenu->asked, 1);
	ASSERT_EQ (PopupRecords::count (), 1);
	const PopupRecords::Record& shown = PopupRecords::last ();
	EXPECT_EQ (shown.items, (std::vector<std::string> {"-", "Mute -> Test/Mute", "-", "Solo -> Test/Solo"}));
	EXPECT_EQ (shown.placement.view, outer->getView ());
	EXPECT_EQ (shown.placement.position, (Point {15, 25}));
	EXPECT_EQ (shown.menuKind, "ContextMenu");

	// Outside the inner view only the outer one is asked.
	EXPECT_TRUE (ContextMenus::open (root, {150, 90}));
	EXPECT_EQ (innerMenu->asked, 1);
	EXPECT_EQ (PopupRecords::count (), 2);
	EXPECT_FALSE (ContextMenus::open (root, {250, 90})) << "outside the window's views";
}

TEST_F (ContextMenu, TheFirstObjectThatTakesPartDecidesAndAMenuWithoutCommandsStaysShut)
{
	struct Case
	{
		const char* what;
		std::vector<std::string> innerEntries;
		bool shown;
	} cases[] = {
		{"the inner object's entries", {"Inner"}, true},
		{"only separators", {"", ""}, false},
		{"no entries", {}, false},
	};
	for (const Case& test : cases)
	{
		SCOPED_TRACE (test.what);
		PopupRecords::reset ();
		AutoPtr<MenuComponent> outerMenu (new MenuComponent ({"Outer"}));
		AutoPtr<MenuComponent> innerMenu (new MenuComponent (test.innerEntries));
		build (outerMenu, innerMenu);
		EXPECT_EQ (ContextMenus::open (root, {15, 25}), test.shown);
		EXPECT_EQ (outerMenu->asked, 0);
		EXPECT_EQ (PopupRecords::count (), test.shown ? 1 : 0);
	}
}

TEST_F (ContextMenu, AChosenEntryRunsItsCommandOnlyWhileEnabledAndAControlShowsAnObjectsMenu)
{
	AutoPtr<MenuComponent> rowObject (new MenuComponent ({"Disabled", "", "Solo"}));
	build (nullptr, nullptr);

	PopupRecords::chooseNext ("Solo");
	EXPECT_TRUE (inner->showContextMenu (rowObject->asUnknown (), {3, 4}));
	EXPECT_EQ (rowObject->ran, (std::vector<std::string> {"Solo"}));
	EXPECT_EQ (PopupRecords::last ().chosen, 2);
	EXPECT_EQ (PopupRecords::last ().placement.view, inner->getView ());
	EXPECT_EQ (PopupRecords::last ().placement.position, (Point {3, 4}));

	PopupRecords::chooseNext ("Disabled");
	EXPECT_TRUE (inner->showContextMenu (rowObject->asUnknown (), {3, 4}));
	EXPECT_EQ (PopupRecords::last ().chosen, -1);
	// A choice is for one popup only.
	EXPECT_TRUE (inner->showContextMenu (rowObject->asUnknown (), {3, 4}));
	EXPECT_EQ (rowObject->ran, (std::vector<std::string> {"Solo"}));

	// An object without a menu shows none.
	AutoPtr<Component> plain (new Component (String ("plain")));
	EXPECT_FALSE (inner->showContextMenu (plain->asUnknown (), {3, 4}));
	EXPECT_FALSE (inner->showContextMenu (nullptr, {3, 4}));
	EXPECT_EQ (PopupRecords::count (), 3);
}

} // namespace
