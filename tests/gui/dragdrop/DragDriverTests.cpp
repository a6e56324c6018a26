/*
 * Runs simulated drags over a user control view and checks the exact order in which its drag
 * handler is called and released. The control and the handlers it makes write into one shared log
 * of strings, so creation, drag events and destruction can be compared as a single sequence.
 * DragDriver keeps its target and its record of runs between calls, which is why the fixture
 * resets it before and after each test. A last test, apart from dragging, checks how a view lets
 * go of its children.
 */
#include "platform/gui/DragDriver.h"

#include "platform/guiapi/IUserControlCallback.h"
#include "platform/gui/DragSession.h"
#include "platform/gui/DragTarget.h"
#include "platform/gui/UserControlView.h"
#include "platform/gui/View.h"

#include "core/object/IIterator.h"
#include "core/object/InterfaceList.h"
#include "core/portable/RefCounted.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/** Writes every call it gets into a shared log; accepts with result code 4. */
class LoggingHandler: public RefCounted,
					  public IDragHandler
{
public:
	// The log is held by reference and written to even from the destructor, so it must outlive the
	// handler.
	explicit LoggingHandler (std::vector<std::string>& log)
	: log (log)
	{}
	// Logging the destruction shows when the last reference goes; a handler kept after the drag
	// would leave "released" out of the log.
	~LoggingHandler () override { log.push_back ("released"); }

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IDragHandler> (this, iid, object);
	}
	// References taken through IDragHandler and through the class share the one count in
	// RefCounted.
	int32_t retain () override { return RefCounted::retain (); }
	int32_t release () override { return RefCounted::release (); }

	bool dragEnter (const DragEvent& event) override { return note ("enter", event); }
	bool dragOver (const DragEvent& event) override { return note ("over", event); }
	bool dragLeave (const DragEvent& event) override { return note ("leave", event); }
	bool drop (const DragEvent& event) override { return note ("drop", event); }
	bool afterDrop () override
	{
		log.push_back ("after");
		return true;
	}
	bool hasSprite () override { return false; }
	bool isNull () override { return false; }
	bool isAvailable () override { return true; }
	void updateSprite (const DragEvent&) override {}

private:
	std::vector<std::string>& log;

	// Turns an event into one line, such as "enter 1,2" for x = 1 and y = 2. The tests compare
	// whole strings, so a change of format breaks them. The returned true makes the handler accept
	// every stage.
	bool note (const char* what, const DragEvent& event)
	{
		log.push_back (std::string (what) + " " + std::to_string (event.where.x) + "," +
		               std::to_string (event.where.y));
		return true;
	}
};

/** A control that makes a handler (and sets result 4) unless told not to. */
class TargetControl: public RefCounted,
					 public IUserControlCallback
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IUserControlCallback> (this, iid, object);
	}
	int32_t retain () override { return RefCounted::retain (); }
	int32_t release () override { return RefCounted::release (); }

	bool onEvent (const GuiEvent&) override { return false; }
	IMouseHandler* createMouseHandler (const MouseEvent&) override { return nullptr; }
	ITouchHandler* createTouchHandler (const TouchEvent&) override { return nullptr; }
	IDragHandler* createDragHandler (const DragEvent& event) override
	{
		// Logged before the check of accepts, so a refused drag leaves a "create" line too.
		log.push_back ("create " + std::to_string (event.where.x) + "," + std::to_string (event.where.y));
		if (!accepts)
			return nullptr;
		// The handler is returned with the reference it was created with, so the caller has to
		// release it.
		auto* handler = new LoggingHandler (log);
		if (event.operation)
		{
			event.operation->setTargetHandler (static_cast<IDragHandler*> (handler));
			event.operation->setResultCode (4);
		}
		return handler;
	}
	IUnknown* getController () override { return nullptr; }

	std::vector<std::string> log;
	// Read at each createDragHandler call, so a test can switch it between two drags.
	bool accepts = true;
};

class DragDriverFixture: public ::testing::Test
{
protected:
	void SetUp () override
	{
		DragDriver::reset ();
		AutoPtr<IUserControlView> binding = queryAs<IUserControlView> (view);
		// A fatal failure in SetUp keeps the test body from running, so no test goes on with a
		// view that has no callback.
		ASSERT_TRUE (binding);
		binding->setCallback (control);
	}
	void TearDown () override { DragDriver::reset (); }

	AutoPtr<IView> view {ViewClasses::createUserControlView ()};
	AutoPtr<TargetControl> control {new TargetControl};
};

} // namespace

TEST_F (DragDriverFixture, ADropRunsEnterEveryOverDropAndTheWorkThenLetsTheHandlerGo)
{
	AutoPtr<DragOperation> operation (new DragOperation (nullptr));
	// The first point creates and enters the handler, each point then gets an "over", the first
	// one included, and the drop comes at the last point.
	DragDriver::Outcome outcome = DragDriver::dragOnto (view, operation, {{1, 2}, {3, 4}});
	EXPECT_TRUE (outcome.accepted);
	EXPECT_TRUE (outcome.entered && outcome.over && outcome.dropped && outcome.performed);
	EXPECT_EQ (outcome.resultCode, 4);
	EXPECT_EQ (operation->getTargetHandler (), nullptr);
	std::vector<std::string> expected = {"create 1,2", "enter 1,2", "over 1,2", "over 3,4",
	                                     "drop 3,4",   "after",     "released"};
	EXPECT_EQ (control->log, expected);

	// Without a drop the handler leaves at the last point.
	control->log.clear ();
	// The same operation serves again, which works because the first drag cleared its target
	// handler. The single point is used for enter, over and leave.
	outcome = DragDriver::dragOnto (view, operation, {{5, 6}}, false);
	EXPECT_FALSE (outcome.dropped || outcome.performed);
	expected = {"create 5,6", "enter 5,6", "over 5,6", "leave 5,6", "released"};
	EXPECT_EQ (control->log, expected);
}

TEST_F (DragDriverFixture, ARefusingViewOrNoPointsMakeNoDrag)
{
	control->accepts = false;
	AutoPtr<DragOperation> operation (new DragOperation (nullptr));
	DragDriver::Outcome outcome = DragDriver::dragOnto (view, operation, {{1, 2}});
	EXPECT_FALSE (outcome.accepted || outcome.entered);
	EXPECT_EQ (outcome.resultCode, IDragOperation::kNoDrop);

	// With accepting switched on and the log emptied, the refusals below can only come from the
	// missing points, the plain view or the null view, and the empty log at the end shows that the
	// control was never asked.
	control->accepts = true;
	control->log.clear ();
	EXPECT_FALSE (DragDriver::dragOnto (view, operation, {}).accepted);
	AutoPtr<IView> plain (ViewClasses::create (ViewClasses::kView));
	EXPECT_FALSE (DragDriver::dragOnto (plain, operation, {{1, 1}}).accepted);
	EXPECT_FALSE (DragDriver::dragOnto (nullptr, operation, {{1, 1}}).accepted);
	EXPECT_TRUE (control->log.empty ());
}

TEST_F (DragDriverFixture, ASourcesDragEndsWhereTheTestSetIt)
{
	AutoPtr<IView> source (ViewClasses::create (ViewClasses::kView));
	AutoPtr<IView> item (ViewClasses::create (ViewClasses::kView));
	AutoPtr<DragSession> session (new DragSession (source));
	session->addItem (item);
	// A null item is dropped, so the count below stays at 1.
	session->addItem (nullptr);
	EXPECT_EQ (session->countItems (), 1);
	EXPECT_EQ (session->getSource (), source.get ());
	AutoPtr<IUnknownList> items = queryAs<IUnknownList> (session->getContainer ());
	ASSERT_TRUE (items);
	EXPECT_TRUE (items->contains (item));

	// Nowhere: nobody takes it.
	EXPECT_EQ (session->run (), IDragOperation::kNoDrop);
	// A run without a target still counts and is remembered as the last one.
	EXPECT_EQ (DragDriver::countRuns (), 1);
	EXPECT_EQ (DragDriver::getLastRun (), static_cast<IDragOperation*> (session.get ()));
	EXPECT_TRUE (control->log.empty ());

	// Onto the view: its handler's result code comes back.
	DragDriver::setTarget (view, {{7, 8}});
	// The 4 is set by TargetControl on the operation and comes back through the session.
	EXPECT_EQ (session->run (), 4);
	EXPECT_EQ (control->log.front (), "create 7,8");
	EXPECT_EQ (control->log.back (), "released");
	EXPECT_EQ (DragDriver::countRuns (), 2);

	DragDriver::reset ();
	EXPECT_EQ (DragDriver::countRuns (), 0);
	EXPECT_EQ (DragDriver::getLastRun (), nullptr);
	EXPECT_EQ (DragDriver::run (nullptr), IDragOperation::kNoDrop);
}

TEST (ViewTree, AChildTakenOutIsLetGoAndAStrangerIsRefused)
{
	AutoPtr<IView> parent (ViewClasses::create (ViewClasses::kView));
	// The test never releases these raw pointers; they belong to the parent once added.
	IView* first = ViewClasses::create (ViewClasses::kView);
	IView* second = ViewClasses::create (ViewClasses::kView);
	parent->addChildView (first);
	parent->addChildView (second);
	AutoPtr<IView> stranger (ViewClasses::create (ViewClasses::kView));
	EXPECT_FALSE (parent->removeChildView (stranger));
	EXPECT_FALSE (parent->removeChildView (nullptr));
	// An extra reference keeps the first child alive after its removal, as its pointer is passed
	// to removeChildView once more at the end.
	AutoPtr<IView> held = AutoPtr<IView>::shared (first);
	EXPECT_TRUE (parent->removeChildView (first));
	EXPECT_EQ (parent->countChildViews (), 1);
	// The remaining child moves up from index 1 to 0.
	EXPECT_EQ (parent->getChildView (0), second);
	EXPECT_FALSE (parent->removeChildView (first));
}
