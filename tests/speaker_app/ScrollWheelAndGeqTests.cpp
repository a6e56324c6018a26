// The scroll-wheel component's steps and recentring, and the graphic-EQ
// placeholder views.

#include "speaker/app/GEQDisplay.h"
#include "speaker/app/ScrollWheelComponent.h"

#include "AppTestSupport.h"

#include "audioviews/graphics/ViewEvents.h"
#include "platform/gui/GraphicsImagePort.h"
#include "platform/gui/GraphicsRecordingPort.h"
#include "platform/gui/UserControlView.h"
#include "platform/gui/View.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace AppTest;

namespace {

/** The wheel's messages as "id" or "id value". */
class WheelLog: public Object
{
public:
	std::vector<std::string> heard;
	void notify (ISubject*, IMessage& message) override
	{
		std::string entry = message.getID ().str ();
		// Only the first argument is kept, as an integer. A message without arguments stays a bare
		// id, which is how "onWheelBegin" and "onWheelEnd" appear in the log.
		if (message.getArgCount () > 0)
			entry += " " + std::to_string (message.getArg (0).asInt ());
		heard.push_back (entry);
	}
};

// A fresh wheel with a log observing it for each test. The log is declared after the wheel and so
// released before it; TearDown has to detach it first, or the wheel would still list an observer
// whose last owner is going.
class Wheel: public ::testing::Test
{
protected:
	void SetUp () override { wheel->addObserver (log->asObserver ()); }
	void TearDown () override { wheel->removeObserver (log->asObserver ()); }

	AutoPtr<ScrollWheelComponent> wheel {new ScrollWheelComponent (String ("wheel"))};
	AutoPtr<WheelLog> log {new WheelLog};

	/** The GUI reports the wheel's new value. */
	void turnTo (int64_t value)
	{
		// The parameter is written before the report is made. A recentre inside onTargetChanged
		// writes the parameter again, and in the opposite order this value would overwrite it.
		IParameter* param = wheel->getScrollParam ();
		param->setValue (Variant (value), false);
		wheel->onTargetChanged (param, param->getValue ());
	}
	int64_t value () const { return wheel->getScrollParam ()->getValue ().asInt (); }
};

} // namespace

TEST_F (Wheel, StepsAreSignalledAndTheWheelRecentresNearItsEnds)
{
	ASSERT_EQ (wheel->getScrollParam ()->getMax ().asInt (), 100);
	EXPECT_EQ (wheel->getScrollParam ()->getTag (), 0u);
	// Gives the wheel a known position whatever it started from; the step this causes is dropped
	// from the log, so the next one is measured from 50.
	turnTo (50);
	log->heard.clear ();
	turnTo (52);
	EXPECT_EQ (log->heard, (std::vector<std::string> {"onWheelDelta 2"}));
	EXPECT_EQ (value (), 52);

	// The step is 95 - 52 = 43. As 95 is near the top end, the wheel then goes back to 50, the
	// middle of 0 to 100, and no "onWheelDelta -45" follows.
	turnTo (95);
	EXPECT_EQ (log->heard, (std::vector<std::string> {"onWheelDelta 2", "onWheelDelta 43"}))
		<< "the jump back to the middle is no step";
	EXPECT_EQ (value (), 50);
	EXPECT_EQ (wheel->getPosition (), 50);

	log->heard.clear ();
	turnTo (50);
	EXPECT_TRUE (log->heard.empty ()) << "the same value is no step";
	wheel->onTargetChanged (nullptr, Variant (int64_t (70)));
	EXPECT_TRUE (log->heard.empty ());
	// Called directly, so the parameter still holds 50 while the wheel is told 59.9: truncated to
	// 59, less the position 50, gives 9.
	wheel->onTargetChanged (wheel->getScrollParam (), Variant (59.9));
	EXPECT_EQ (log->heard, (std::vector<std::string> {"onWheelDelta 9"})) << "a double is truncated";
	String text ("text");
	// The position is 59 after the last report, so a text counted as 0 gives 0 - 59 = -59.
	wheel->onTargetChanged (wheel->getScrollParam (), Variant (text.getObject (), true));
	EXPECT_EQ (log->heard.back (), "onWheelDelta -59") << "other kinds count as 0";
}

TEST_F (Wheel, NegativeValuesCountByMagnitudeAndASmallRangeNeverRecentres)
{
	IParameter* wheelParam = wheel->getScrollParam ();
	wheel->onTargetChanged (wheelParam, Variant (int64_t (-50)));
	EXPECT_EQ (wheel->getPosition (), -50) << "|-50| is far from both ends";
	// The sign is dropped for the nearness test only. The recentre goes to the positive middle,
	// 50, and not to -50.
	wheel->onTargetChanged (wheelParam, Variant (int64_t (-95)));
	EXPECT_EQ (wheel->getPosition (), 50) << "|-95| is near the top end";
	EXPECT_EQ (value (), 50);

	AutoPtr<ScrollWheelComponent> small (new ScrollWheelComponent);
	IParameter* param = small->getScrollParam ();
	// The margin at each end scales with the range. At a maximum of 9 a tenth is 0.9, which
	// truncates to 0, so even the end values 0 and 9 stay where they are.
	param->setMax (Variant (int64_t (9)));
	for (int64_t at : {0, 1, 8, 9})
	{
		param->setValue (Variant (at), false);
		small->onTargetChanged (param, param->getValue ());
		EXPECT_EQ (param->getValue ().asInt (), at) << "truncate(0.9) is 0: no end is near";
	}
}

TEST_F (Wheel, RecentringWaitsWhileTheUserEdits)
{
	IParameter* param = wheel->getScrollParam ();
	turnTo (50);
	param->setFlag (IParameter::kClientEdit, true);
	// 95 would recentre at once, but the edit flag holds that back so that the value does not jump
	// under the user's hand. The request is remembered.
	turnTo (95);
	EXPECT_EQ (value (), 95);
	turnTo (60);
	EXPECT_EQ (value (), 60) << "still editing";
	param->setFlag (IParameter::kClientEdit, false);
	// 61 is far from both ends, so only the request left over from 95 can explain the move to 50.
	turnTo (61);
	EXPECT_EQ (value (), 50) << "the pending recentre runs at the next change";
}

TEST_F (Wheel, AnEditIsBracketedWithItsLastStepBeforeTheEnd)
{
	IParameter* param = wheel->getScrollParam ();
	turnTo (50);
	log->heard.clear ();
	wheel->paramEdit (param, true);
	param->setValue (Variant (int64_t (55)), false);
	// Ending the edit compares the parameter with the last position, 55 - 50 = 5, and signals that
	// step before the end message. Observers therefore have the whole movement when "onWheelEnd"
	// arrives.
	wheel->paramEdit (param, false);
	EXPECT_EQ (log->heard, (std::vector<std::string> {"onWheelBegin", "onWheelDelta 5", "onWheelEnd"}));

	// Through the parameter's own edit calls as well.
	log->heard.clear ();
	// The position carries over from the edit before, so the step is 57 - 55 = 2.
	param->beginEdit ();
	param->setValue (Variant (int64_t (57)), false);
	param->endEdit ();
	EXPECT_EQ (log->heard, (std::vector<std::string> {"onWheelBegin", "onWheelDelta 2", "onWheelEnd"}));

	// A range change takes the value without a step.
	log->heard.clear ();
	// The wheel adopts whatever value the parameter has after the change, so the next step is
	// measured from there and the range change itself is not mistaken for a turn.
	param->setMax (Variant (int64_t (1000)));
	EXPECT_TRUE (log->heard.empty ());
	EXPECT_EQ (wheel->getPosition (), value ());
}

namespace {

using Call = GraphicsRecordingPort::Call;

// Builds a display and keeps its view alive for the test. The view is initialised from the
// display, so the display member must stay declared first. The plain display pointer is never
// deleted here.
template<class Display>
struct DisplayHolder
{
	explicit DisplayHolder (const Rect& size)
	: display (new Display (size)),
	  view (display->getView ())
	{}
	Display* display;
	AutoPtr<IView> view;

	// False means either that the view offers no driver interface or that the event was not
	// handled.
	bool inject (const GuiEvent& event)
	{
		AutoPtr<IUserControlViewDriver> driver = queryAs<IUserControlViewDriver> (view);
		return driver && driver->injectEvent (event);
	}
};

} // namespace

TEST (GEQDisplays, PaintTheBackgroundAndTheirCaption)
{
	DisplayHolder<GEQCurveDisplay> curve ({0, 0, 200, 60});
	AutoPtr<GraphicsRecordingPort> port (new GraphicsRecordingPort);
	curve.inject (ViewEvents::draw (port));
	// The fill has to come before the text, or it would cover the caption.
	ASSERT_EQ (port->countCalls (), 2);
	EXPECT_EQ (port->getCall (0), Call::fillRect ({0, 0, 200, 60}, Brush::solid ({255, 255, 255, 255})));
	Call caption = port->getCall (1);
	EXPECT_EQ (caption.kind, Call::kDrawText);
	EXPECT_EQ (caption.rect, (Rect {0, 0, 200, 60}));
	EXPECT_EQ (ascii (caption.text), "This is the GEQ Curve Display");
	EXPECT_EQ (caption.brush, Brush::solid ({0, 0, 0, 255}));
	EXPECT_EQ (caption.alignment, 0);

	DisplayHolder<GEQBandDisplay> band ({0, 0, 200, 60});
	// The port is shared by the three displays, so it is emptied before each one to keep the call
	// counts separate.
	port->clear ();
	band.inject (ViewEvents::draw (port));
	ASSERT_EQ (port->countCalls (), 2);
	EXPECT_EQ (ascii (port->getCall (1).text), "This is the GEQ Band Display");

	// A plain GEQ display leaves drawing to its view.
	DisplayHolder<GEQDisplay> plain ({0, 0, 200, 60});
	port->clear ();
	plain.inject (ViewEvents::draw (port));
	EXPECT_EQ (port->countCalls (), 0);

	// Pixels: every one outside the caption's box is opaque white.
	AutoPtr<GraphicsImagePort> image (new GraphicsImagePort (200, 60));
	curve.inject (ViewEvents::draw (image));
	// The bounds start inside out, so the first inked pixel sets all four. If nothing is drawn,
	// inkRight stays -1 and the assertion after the loop stops the test before the margins are
	// compared.
	int32_t inkLeft = 200, inkRight = -1, inkTop = 60, inkBottom = -1;
	for (int32_t y = 0; y < 60; y++)
		for (int32_t x = 0; x < 200; x++)
			if (!(image->getPixel (x, y) == Colour {255, 255, 255, 255}))
			{
				inkLeft = std::min (inkLeft, x);
				inkRight = std::max (inkRight, x);
				inkTop = std::min (inkTop, y);
				inkBottom = std::max (inkBottom, y);
			}
	ASSERT_GE (inkRight, 0) << "the caption is drawn";
	EXPECT_GT (inkLeft, 5);
	EXPECT_LT (inkRight, 195);
	EXPECT_GT (inkTop, 10);
	EXPECT_LT (inkBottom, 50);
}

TEST (GEQDisplays, ASizeChangeInvalidatesTheWholeView)
{
	DisplayHolder<GEQDisplay> plain ({0, 0, 200, 60});
	DisplayHolder<GEQCurveDisplay> curve ({0, 0, 200, 60});
	DisplayHolder<GEQBandDisplay> band ({0, 0, 200, 60});
	for (IView* view : {plain.view.get (), curve.view.get (), band.view.get ()})
	{
		// Earlier set-up may already have invalidated the view, so the test compares with a count
		// taken here and expects exactly one more.
		int32_t before = view->countInvalidates ();
		AutoPtr<IUserControlViewDriver> driver = queryAs<IUserControlViewDriver> (view);
		EXPECT_TRUE (
			driver->injectEvent (ViewEvents::viewEvent (GuiEvent::kSizeChanged, GuiEvent::wordOf ({300, 80}))));
		EXPECT_EQ (view->countInvalidates (), before + 1);
		// The size change reached the view's own handling first.
		ASSERT_FALSE (driver->getOwnEvents ().empty ());
		EXPECT_EQ (driver->getOwnEvents ().back ().subCode, uint32_t (GuiEvent::kSizeChanged));
	}
}
