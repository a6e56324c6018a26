/*
 * Injects raw events into the view of a user control and checks which handler each one reaches,
 * what it answers and what goes on to the view's own handling. The driver interface plays the
 * window system: it injects events, sets the answer of the view's own handling and records what
 * was forwarded there. Ownership is tested along the way: the view holds the control, so the tests
 * hold the view and reach the control by a plain pointer. Further cases cover a control that got
 * no view, clones, creation by name and extreme sizes and payloads.
 */
#include "app/UserControl.h"

#include "../AppTestSupport.h"

#include "core/object/BaseRuntime.h"
#include "core/object/ClassRegistry.h"
#include "core/values/Variant.h"
#include "platform/gui/UserControlView.h"
#include "platform/gui/Window.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

/** Notes every handler call with its argument, then does what the base does. */
class CountingControl: public UserControl
{
public:
	// Shared by every instance in the process, so a test that reads it sets it to 0 first.
	static inline int destroyed = 0;

	explicit CountingControl (const Rect& size = {}, StyleFlags style = {}, const String& title = String ())
	: UserControl (size, style, title)
	{}
	~CountingControl () override { destroyed++; }

	std::vector<std::string> calls;
	// Runs parallel to calls: entry i is the argument of call i, or 0 for a handler that has none
	// to note.
	std::vector<uint64_t> arguments;

	// The handlers from here to draw note themselves and do not call the base. In this control a
	// draw or a size change therefore goes no further, and tests of the forwarding use a plain
	// UserControl.
	void onViewEvent1 () override { note ("onViewEvent1"); }
	void onAttached (uint64_t payload) override { note ("onAttached", payload); }
	void onRemoved (uint64_t payload) override { note ("onRemoved", payload); }
	// The flag becomes 1 or 0 as an argument, which tells the two sub-codes that lead here apart.
	void onViewSwitched (bool on) override { note ("onViewSwitched", on); }
	// Packed again into one word, so the table can compare it with the word that was injected.
	void onSizeChanged (Point size) override { note ("onSizeChanged", GuiEvent::wordOf (size)); }
	void onViewEvent7 (uint64_t payload) override { note ("onViewEvent7", payload); }
	// Notes the second word, where its neighbours note the first; the table expects 0x2222 for it.
	void onViewEvent8 (uint64_t second, uint64_t payload) override { note ("onViewEvent8", second); }
	void onDisplayPropertiesChanged (const GuiEvent&) override { note ("onDisplayPropertiesChanged"); }
	void onColorSchemeChanged (const GuiEvent&) override { note ("onColorSchemeChanged"); }
	void draw (const GuiEvent&) override { note ("draw"); }
	// The base runs first, as an argument of noted, and its answer is passed through, so
	// overriding changes nothing about the result.
	bool onMouseDown (const GuiEvent& e) override { return noted ("onMouseDown", UserControl::onMouseDown (e)); }
	bool onMouseUp (const GuiEvent& e) override { return noted ("onMouseUp", UserControl::onMouseUp (e)); }
	bool onMouseEnter (const GuiEvent& e) override { return noted ("onMouseEnter", UserControl::onMouseEnter (e)); }
	bool onMouseMove (const GuiEvent& e) override { return noted ("onMouseMove", UserControl::onMouseMove (e)); }
	bool onMouseLeave (const GuiEvent& e) override { return noted ("onMouseLeave", UserControl::onMouseLeave (e)); }
	bool onMouseWheel (const GuiEvent& e) override { return noted ("onMouseWheel", UserControl::onMouseWheel (e)); }
	bool onContextMenu (const GuiEvent& e) override { return noted ("onContextMenu", UserControl::onContextMenu (e)); }
	bool onTrackTooltip (const GuiEvent& e) override
	{
		return noted ("onTrackTooltip", UserControl::onTrackTooltip (e));
	}
	bool onGesture (const GuiEvent& e) override { return noted ("onGesture", UserControl::onGesture (e)); }
	bool onClass6Event (const GuiEvent& e) override { return noted ("onClass6Event", UserControl::onClass6Event (e)); }
	bool onClass1Event0 (const GuiEvent& e) override
	{
		return noted ("onClass1Event0", UserControl::onClass1Event0 (e));
	}
	bool onClass1Event1 (const GuiEvent& e) override
	{
		return noted ("onClass1Event1", UserControl::onClass1Event1 (e));
	}
	bool onClass7Event0 (const GuiEvent& e) override
	{
		return noted ("onClass7Event0", UserControl::onClass7Event0 (e));
	}
	bool onClass7Event1 (const GuiEvent& e) override
	{
		return noted ("onClass7Event1", UserControl::onClass7Event1 (e));
	}
	bool onClass7Event2 (const GuiEvent& e) override
	{
		return noted ("onClass7Event2", UserControl::onClass7Event2 (e));
	}
	bool onClass7Event3 (const GuiEvent& e) override
	{
		return noted ("onClass7Event3", UserControl::onClass7Event3 (e));
	}

private:
	void note (const char* name, uint64_t argument = 0)
	{
		calls.emplace_back (name);
		arguments.push_back (argument);
	}
	bool noted (const char* name, bool result)
	{
		note (name);
		return result;
	}
};

// The fields get different values that are not zero, so a forwarded event with a word lost or
// swapped fails the comparison.
GuiEvent event (uint32_t eventClass, uint32_t subCode, uint64_t first = 0x1111, uint64_t second = 0x2222)
{
	GuiEvent e;
	e.eventClass = eventClass;
	e.subCode = subCode;
	e.reserved = 0x7777;
	e.first = first;
	e.second = second;
	return e;
}

AutoPtr<IUserControlViewDriver> driverOf (IView* view)
{
	return queryAs<IUserControlViewDriver> (view);
}

/** A control made as the program makes one: the test holds the view. */
struct Made
{
	// Not counted, since the view owns the control. It stands before view because members are set
	// up in this order and view is asked of it.
	CountingControl* control;
	AutoPtr<IView> view;

	explicit Made (const Rect& size = {}, StyleFlags style = {}, const String& title = String ())
	: control (new CountingControl (size, style, title)),
	  view (control->getView ())
	{}
	bool inject (const GuiEvent& e) { return driverOf (view)->injectEvent (e); }
	const std::vector<GuiEvent>& ownEvents () { return driverOf (view)->getOwnEvents (); }
};

struct DispatchRow
{
	uint32_t eventClass;
	uint32_t subCode;
	bool result;
	// An empty string and not null, as the loop reads its first character.
	const char* handler; ///< empty: no handler runs
	uint64_t argument = 0;
};

} // namespace

TEST (UserControl, OneDispatchTableRoutesEveryClassAndSubCode)
{
	// The view's own handling answers true, so a forwarding default answers
	// true and a fixed default shows its own value.
	const DispatchRow rows[] = {
		{0, 0, false, ""},
		{5, 0, false, ""},
		{10, 1, false, ""},
		{14, 0, false, ""},
		{0xFFFFFFFF, 0, false, ""},
		{1, 0, false, "onClass1Event0"},
		{1, 1, false, "onClass1Event1"},
		{1, 2, false, ""},
		{2, 0, true, "onMouseDown"},
		{2, 1, false, "onMouseUp"},
		{2, 2, false, "onMouseEnter"},
		{2, 3, true, "onMouseMove"},
		{2, 4, true, "onMouseLeave"},
		{2, 5, false, ""},
		{3, 1, true, "onMouseWheel"},
		{4, 0x10003, true, "onGesture"},
		{6, 9, true, "onClass6Event"},
		{7, 0, false, "onClass7Event0"},
		{7, 1, true, "onClass7Event1"},
		{7, 2, true, "onClass7Event2"},
		{7, 3, false, "onClass7Event3"},
		{7, 4, false, ""},
		{8, 0, false, "onContextMenu"},
		{9, 2, false, "onTrackTooltip"},
		{11, 0, true, "draw"},
		{11, 1, false, "onViewEvent1"},
		{11, 2, true, "onViewSwitched", 1},
		{11, 3, true, "onViewSwitched", 0},
		{11, 4, true, "onAttached", 0x1111},
		{11, 5, true, "onRemoved", 0x1111},
		{11, 6, true, "onSizeChanged", 0x1111},
		{11, 7, true, "onViewEvent7", 0x1111},
		{11, 8, true, "onViewEvent8", 0x2222},
		{11, 9, false, ""},
		{12, 0, true, "onDisplayPropertiesChanged"},
		{13, 4, true, "onColorSchemeChanged"},
	};
	for (const DispatchRow& row : rows)
	{
		SCOPED_TRACE (testing::Message () << row.eventClass << "/" << row.subCode);
		// A fresh control for each row, so that calls holds just what this one injection caused.
		Made made;
		driverOf (made.view)->setOwnAnswer (true);
		EXPECT_EQ (made.inject (event (row.eventClass, row.subCode)), row.result);
		if (*row.handler == 0)
		{
			EXPECT_TRUE (made.control->calls.empty ());
			continue;
		}
		ASSERT_EQ (made.control->calls.size (), 1u);
		// Exactly one call is demanded above, so an event that reached two handlers would fail as
		// well as one that reached the wrong one.
		EXPECT_EQ (made.control->calls[0], row.handler);
		EXPECT_EQ (made.control->arguments[0], row.argument);
	}
}

TEST (UserControl, DefaultsForwardOnlyDownWheelGestureDrawAndSize)
{
	// Running everything with both answers separates the two sorts of default: a forwarded event
	// follows the view's answer, a fixed one stays the same.
	for (bool viewAnswer : {false, true})
	{
		SCOPED_TRACE (viewAnswer);
		// The plain class, because CountingControl replaces draw and the size handler without
		// calling the base.
		auto* control = new UserControl (Rect (), StyleFlags (), String ());
		AutoPtr<IView> view (control->getView ());
		AutoPtr<IUserControlViewDriver> driver = driverOf (view);
		driver->setOwnAnswer (viewAnswer);

		// Forwarded unchanged, answering what the view answers.
		for (GuiEvent forwarded : {event (2, 0), event (3, 1), event (4, 7)})
		{
			driver->clearOwnEvents ();
			EXPECT_EQ (driver->injectEvent (forwarded), viewAnswer);
			ASSERT_EQ (driver->getOwnEvents ().size (), 1u);
			EXPECT_EQ (driver->getOwnEvents ()[0], forwarded);
		}
		driver->clearOwnEvents ();
		// Drawing is forwarded unchanged too, but answers true even in the round where the view
		// says false.
		EXPECT_TRUE (driver->injectEvent (event (11, 0)));
		ASSERT_EQ (driver->getOwnEvents ().size (), 1u);
		EXPECT_EQ (driver->getOwnEvents ()[0], event (11, 0));

		// A size change goes on as a new record: the size alone.
		driver->clearOwnEvents ();
		// The negative height checks that the sign survives packing two coordinates into one word.
		uint64_t size = GuiEvent::wordOf ({300, -2});
		EXPECT_TRUE (driver->injectEvent (event (11, 6, size, 0x99)));
		ASSERT_EQ (driver->getOwnEvents ().size (), 1u);
		// The reserved 0x7777 and the second word 0x99 were injected but must not arrive, so they
		// keep their defaults here.
		GuiEvent expected;
		expected.eventClass = 11;
		expected.subCode = 6;
		expected.first = size;
		EXPECT_EQ (driver->getOwnEvents ()[0], expected);

		// Fixed answers never ask the view.
		driver->clearOwnEvents ();
		const std::pair<GuiEvent, bool> fixed[] = {
			{event (2, 1), false}, {event (2, 2), false}, {event (2, 3), true},  {event (2, 4), true},
			{event (8, 0), false}, {event (9, 0), false}, {event (6, 0), true},  {event (1, 0), false},
			{event (1, 1), false}, {event (7, 0), false}, {event (7, 1), true},  {event (7, 2), true},
			{event (7, 3), false}, {event (12, 0), true}, {event (13, 0), true}, {event (11, 4), true},
		};
		// The view's answer differs between the two rounds and these do not, and the empty record
		// afterwards shows that the view was not asked.
		for (const auto& [e, answer] : fixed)
			EXPECT_EQ (driver->injectEvent (e), answer) << e.eventClass << "/" << e.subCode;
		EXPECT_TRUE (driver->getOwnEvents ().empty ());
	}
}

TEST (UserControl, ConstructionConfiguresTheViewAsAsked)
{
	{
		// Nothing given means nothing set: the title and style counts stay 0, not just their
		// values empty.
		Made made;
		EXPECT_EQ (made.view->getSize (), (Rect {0, 0, 100, 100})) << "0,0,0,0 keeps the view's size";
		EXPECT_EQ (made.view->countPropertySets (ViewBox::kTitle), 0);
		EXPECT_EQ (made.view->countPropertySets (ViewBox::kStyle), 0);
		EXPECT_EQ (made.view->getViewClassUid (), UserControl::kViewClass);
	}
	{
		// Width 45 - 5 = 40, height 5 - 5 = 0. The empty height keeps the view's 100, and the left
		// and top of 5 are not taken over.
		Made made (Rect {5, 5, 45, 5});
		EXPECT_EQ (made.view->getSize (), (Rect {0, 0, 40, 100})) << "a width alone moves the right edge";
	}
	{
		Made made (Rect {1, 2, 31, 42}, StyleFlags {0, 2}, String ("Meter"));
		EXPECT_EQ (made.view->getSize (), (Rect {1, 2, 31, 42}));
		EXPECT_EQ (made.control->getViewBox ().getTitle (), String ("Meter"));
		// The second style word lands in the upper half: 2 << 32 = 8589934592. It is widened
		// before the shift, as shifting a 32-bit value by 32 is undefined.
		EXPECT_EQ (made.control->getViewBox ().getInteger (ViewBox::kStyle), int64_t (2) << 32);
	}
}

TEST (UserControl, TheViewHoldsTheOnlyReferenceAndReleasingItDestroysTheControlOnce)
{
	CountingControl::destroyed = 0;
	auto* control = new CountingControl;
	// Asking for the view adds no reference; the pointer stands for the one the test has to
	// release below.
	IView* view = control->getView ();
	ASSERT_NE (view, nullptr);
	// The one reference is the view's, so whoever made the control must not release it as well.
	EXPECT_EQ (control->getRefCount (), 1);
	AutoPtr<IUserControlView> attached = queryAs<IUserControlView> (view);
	// The cast matters: the callback is one base of the control, and its address can differ from
	// that of the whole object.
	EXPECT_EQ (attached->getCallback (), static_cast<IUserControlCallback*> (control));
	// This was a counted reference to the view, which would otherwise outlive the release below
	// and keep the control with it.
	attached = nullptr;

	// The callback's IUnknown acts on the whole control.
	AutoPtr<UserControl> asked = AutoPtr<UserControl>::shared (control);
	AutoPtr<IUserControlCallback> callback = queryAs<IUserControlCallback> (control->asUnknown ());
	ASSERT_TRUE (callback);
	// The view's, the one shared added and the one from the query: 1 + 1 + 1 = 3. A callback with
	// a count of its own would leave 2 here.
	EXPECT_EQ (control->getRefCount (), 3);
	// Both go before the view does, so that releasing the view drops the last reference.
	callback = nullptr;
	asked = nullptr;

	view->release ();
	EXPECT_EQ (CountingControl::destroyed, 1);
}

TEST (UserControl, AControlThatLetsGoOfItsViewDuringAnEventSurvivesTheCall)
{
	// The view is released while the control handles its event: the
	// injection keeps both alive to the end of the call.
	struct Dropping: UserControl
	{
		Dropping ()
		: UserControl (Rect (), StyleFlags (), String ())
		{}
		bool onMouseUp (const GuiEvent&) override
		{
			// Gives up the reference to the view from inside its own event. The test has therefore
			// not wrapped the view in an AutoPtr, which would release it a second time.
			getView ()->release ();
			return true;
		}
	};
	auto* control = new Dropping;
	AutoPtr<IUserControlViewDriver> driver = driverOf (control->getView ());
	EXPECT_TRUE (driver->injectEvent (event (2, 1)));
}

TEST (UserControl, ACloneHasNoViewAndIsAUserControl)
{
	Made made;
	AutoPtr<Object> copy (made.control->clone ());
	auto* clone = unknownCast<UserControl> (copy->asUnknown ());
	ASSERT_NE (clone, nullptr);
	EXPECT_EQ (clone->getView (), nullptr);
	// A press is normally forwarded to the view; with none to ask, the answer is false.
	EXPECT_FALSE (clone->onEvent (event (2, 0)));
	EXPECT_TRUE (clone->isClass (UserControl::classRecord));
}

TEST (UserControl, WithoutTheViewClassTheControlHasNoViewAndAnswersUnhandled)
{
	CountingControl::destroyed = 0;
	// The switch is global, so it is on for this one construction and off again before anything is
	// checked.
	ViewClasses::refuseUserControlViews (true);
	// Size, style and title are all given, so the constructor has each setting to apply and no
	// view to apply it to.
	auto* control = new CountingControl (Rect {0, 0, 10, 10}, StyleFlags {1, 1}, String ("x"));
	ViewClasses::refuseUserControlViews (false);
	EXPECT_EQ (control->getView (), nullptr);
	EXPECT_EQ (control->getRefCount (), 1) << "the creator keeps its reference";
	EXPECT_FALSE (control->onEvent (event (2, 0)));
	EXPECT_FALSE (control->onEvent (event (3, 0)));
	control->onEvent (event (11, 6));
	control->onEvent (event (11, 0));
	// No view took over the reference, so here, unlike in the other tests, the creator's release
	// is what destroys the control.
	control->release ();
	EXPECT_EQ (CountingControl::destroyed, 1);
}

TEST (UserControl, MadeByNameTheCallerReleasesItsReferenceAndTheViewKeepsTheControl)
{
	const ClassRecord* record = BaseRuntime::instance ().getClassRegistry ().findClass ("UserControl");
	ASSERT_NE (record, nullptr);
	Object* made = record->createInstance ();
	auto* control = unknownCast<UserControl> (made->asUnknown ());
	ASSERT_NE (control, nullptr);
	AutoPtr<IView> view (control->getView ());
	// The creator's reference goes while the view's stays, so the control has to live on and
	// answer the event that follows.
	made->release ();
	EXPECT_FALSE (driverOf (view)->injectEvent (event (2, 1)));
}

TEST (UserControl, GarbagePayloadsOfEveryClassAndSubCodeAreSafe)
{
	Made made;
	// A fixed start makes the payloads the same in each run, so a failure can be repeated. The
	// unsigned arithmetic below wraps around by definition.
	uint64_t seed = 0x9E3779B97F4A7C15ull;
	for (uint32_t eventClass = 0; eventClass <= 15; eventClass++)
		for (uint32_t subCode : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 0x10003u, 0xFFFFFFFFu})
		{
			seed = seed * 6364136223846793005ull + 1442695040888963407ull;
			GuiEvent e = event (eventClass, subCode, seed, ~seed);
			e.reserved = seed >> 7;
			// The answer is not compared: what counts is that each call returns. The check after
			// the loop makes sure some events got as far as the view's own handling.
			made.inject (e);
		}
	EXPECT_FALSE (made.ownEvents ().empty ());
}

TEST (UserControl, TheViewsWindowAnswersItsScaleFactor)
{
	Made made;
	AutoPtr<IWindow> window = queryAs<IWindow> (made.control->getViewBox ().getWindow ());
	ASSERT_TRUE (window);
	EXPECT_EQ (window->getContentScaleFactor (), 1.f);
	EXPECT_TRUE (window->setContentScaleFactor (2.f));
	// Refused values have to leave the factor at 2. NaN needs a case of its own because it
	// compares false with everything, so a test for values up to 0 alone would let it through.
	EXPECT_FALSE (window->setContentScaleFactor (0.f));
	EXPECT_FALSE (window->setContentScaleFactor (std::numeric_limits<float>::quiet_NaN ()));
	EXPECT_EQ (window->getContentScaleFactor (), 2.f);
}

TEST (UserControl, ARectangleWiderThan32BitsGivesTheWidestClientArea)
{
	// The width is 2000000000 + 2000000000 = 4000000000, above the 32-bit maximum of 2147483647.
	// The view keeps the rectangle as given; the client area, which starts at 0, stops at that
	// maximum and does not wrap to a negative width.
	Made made (Rect {-2000000000, 0, 2000000000, 10});
	EXPECT_EQ (made.view->getSize (), (Rect {-2000000000, 0, 2000000000, 10}));
	EXPECT_EQ (made.control->getViewBox ().getClientRect (), (Rect {0, 0, std::numeric_limits<int32_t>::max (), 10}));
	made.control->getViewBox ().invalidate ();
}
