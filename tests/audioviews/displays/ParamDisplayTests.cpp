// The parameter display: counting itself on its component, its background
// and the gesture requests of a touch.

#include "DisplayHost.h"

#include "audioviews/displays/DynamicsCurveDisplay.h"
#include "audioviews/displays/ParamEqCurveDisplay.h"

#include "app/TouchHandler.h"
#include "core/object/BaseRuntime.h"
#include "core/object/ClassRegistry.h"
#include "platform/gui/Touch.h"

#include <gtest/gtest.h>

using namespace DisplayTests;
using PortCall = GraphicsRecordingPort::Call;

// The component counts its displays by attachDisplay and detachDisplay, so a repeated attach or
// detach must not reach it; otherwise the count would drift.
TEST (ParamDisplay, AttachAndDetachCountOnceAndDestructionWhileAttachedDoesNotCountOff)
{
	AutoPtr<FakeDynamics> fake (new FakeDynamics);
	{
		Host host (new ParamDisplay ({0, 0, 50, 40}, fake, {16, 2}));
		EXPECT_TRUE (host.display->hasMicroOption ());
		EXPECT_FALSE (host.display->hasSelectOption ());
		host.attach ();
		host.attach ();
		EXPECT_EQ (fake->displays, 1);
		host.detach ();
		host.detach ();
		EXPECT_EQ (fake->displays, 0);
		EXPECT_EQ (fake->calls, (std::vector<Call> {{"attachDisplay", {}}, {"detachDisplay", {}}}));
		// Attached again so that the block ends with the display still attached. Its destructor
		// drops the reference to the component but sends no detachDisplay, which leaves the count
		// at 1.
		host.attach ();
	}
	EXPECT_EQ (fake->displays, 1) << "the view went while attached";
	EXPECT_EQ (fake->getRefCount (), 1) << "the display let go of the component";
}

TEST (ParamDisplay, BackgroundIsOpaqueBlackWithoutStyleElseTheStyleColour)
{
	// The component is null here: the display must attach and paint without one.
	Host host (new ParamDisplay ({}, nullptr, {16, 10}), 60, 30);
	EXPECT_TRUE (host.display->hasSelectOption ());
	host.attach ();
	GraphicsRecordingPort port;
	host.paint (&port);
	// Comparing the whole list proves that a single opaque fill is all that is drawn.
	EXPECT_EQ (port.getCalls (),
	           (std::vector<PortCall> {PortCall::fillRect ({0, 0, 60, 30}, Brush::solid ({0, 0, 0, 255}))}));

	Host styled (new ParamDisplay ({}, nullptr, {}), 60, 30, "colour.displayback = #10203040\n");
	styled.attach ();
	port.clear ();
	styled.paint (&port);
	// The style's colour ends with the alpha byte, so #10203040 has an alpha of 0x40, and the fill
	// must keep it.
	EXPECT_EQ (port.getCall (0), PortCall::fillRect ({0, 0, 60, 30}, Brush::solid ({0x10, 0x20, 0x30, 0x40})));
}

// Made through its class record, a display gets neither component nor options. All three classes
// must then fall back to the plain background and refuse the mouse.
TEST (ParamDisplay, ClassRecordsMakeDisplaysThatCannotBeFoundByNameAndOnlyPaintTheirBackground)
{
	for (const ClassRecord* record :
	     {&ParamDisplay::classRecord, &DynamicsCurveDisplay::classRecord, &ParamEqCurveDisplay::classRecord})
	{
		EXPECT_EQ (BaseRuntime::instance ().getClassRegistry ().findClass (record->getClassName ()), nullptr)
			<< record->getClassName ();
		AutoPtr<Object> made (record->createInstance ());
		auto* display = unknownCast<ParamDisplay> (made->asUnknown ());
		ASSERT_NE (display, nullptr) << record->getClassName ();
		// The display is a raw pointer still used below, so its view is retained before the
		// object's reference is given up.
		AutoPtr<IView> view = AutoPtr<IView>::shared (display->getView ());
		made = nullptr;
		Host<ParamDisplay> host (display, 40, 20);
		host.attach ();
		GraphicsRecordingPort port;
		host.paint (&port);
		EXPECT_EQ (port.getCalls (),
		           (std::vector<PortCall> {PortCall::fillRect ({0, 0, 40, 20}, Brush::solid ({0, 0, 0, 255}))}))
			<< record->getClassName ();
		MouseEvent press;
		press.where = {20, 10};
		EXPECT_EQ (display->createMouseHandler (press), nullptr) << record->getClassName ();
		host.hover ({20, 10});
		host.detach ();
	}
}

// The display looks up the view under the touch from the window's root view. When that is another
// view, its first two gesture requests go from priority 2 to 1, while the last two stay at 1.
TEST (ParamDisplay, ATouchOnAnotherViewLowersTheFirstTwoGesturePriorities)
{
	AutoPtr<FakeDynamics> fake (new FakeDynamics);
	Host host (new DynamicsCurveDisplay ({}, fake, {16, 0}), 300, 200);
	host.attach ();
	IUnknown* window = host.view->getWindow ();
	ASSERT_NE (window, nullptr);

	AutoPtr<IView> root (ViewClasses::create (ViewClasses::kView));
	root->setSize ({0, 0, 600, 400}, false);
	// The root takes over a reference with each child, as with the views handed over fresh below.
	// The host keeps its own one to this view, hence the extra retain.
	host.view->retain ();
	root->addChildView (host.view);
	IView* other = ViewClasses::create (ViewClasses::kView);
	other->setSize ({300, 0, 600, 400}, false);
	IView* child = ViewClasses::create (ViewClasses::kView);
	// Relative to its parent, which starts at 300: in the root the child covers 310 to 400 across
	// and 10 to 100 down, so (320, 20) hits it.
	child->setSize ({10, 10, 100, 100}, false);
	other->addChildView (child);
	root->addChildView (other);
	ViewClasses::setRootView (window, root);
	EXPECT_EQ (ViewClasses::findViewAt (root, {320, 20}), child);
	EXPECT_EQ (ViewClasses::findViewAt (root, {500, 300}), other);
	EXPECT_EQ (ViewClasses::findViewAt (root, {650, 20}), nullptr);

	AutoPtr<TouchCollection> touches (TouchCollection::create ());
	auto prioritiesAt = [&] (Point where) {
		touches->addTouch (1, {where, 10});
		TouchEvent touch;
		touch.touches = touches;
		touch.touchId = 1;
		AutoPtr<ITouchHandler> handler (host.display->createTouchHandler (touch));
		std::vector<std::pair<uint32_t, uint32_t>> requests;
		uint32_t code = 0, priority = 0;
		// Asks by index until the handler answers false; without a handler the list stays empty
		// and the comparison fails.
		for (int32_t i = 0; handler && handler->getRequestedGesture (code, priority, i); i++)
			requests.emplace_back (code, priority);
		return requests;
	};
	using Requests = std::vector<std::pair<uint32_t, uint32_t>>;
	EXPECT_EQ (prioritiesAt ({320, 20}), (Requests {{4, 1}, {3, 1}, {0x200000, 1}, {0x400000, 1}}));
	EXPECT_EQ (prioritiesAt ({50, 50}), (Requests {{4, 2}, {3, 2}, {0x200000, 1}, {0x400000, 1}}));
	// Takes the root away from the window again and checks the same outside point: with nothing to
	// look up, the priorities stay at 2.
	ViewClasses::setRootView (window, nullptr);
	EXPECT_EQ (prioritiesAt ({320, 20}), (Requests {{4, 2}, {3, 2}, {0x200000, 1}, {0x400000, 1}}))
		<< "without a root the display keeps its priority";
}
