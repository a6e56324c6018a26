// Whatever a component reports and whatever the mouse does, the curve
// displays draw only finite coordinates of sensible size and stay in their
// arrays (run these under the sanitizers as well).

#include "DisplayHost.h"

#include "audioviews/displays/DisplaySignals.h"
#include "audioviews/displays/DynamicsCurveDisplay.h"
#include "audioviews/displays/ParamEqCurveDisplay.h"
#include "audioviews/graphics/GraphicsFactory.h"

#include "core/object/Message.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using namespace DisplayTests;
using PortCall = GraphicsRecordingPort::Call;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN ();
constexpr float kInf = std::numeric_limits<float>::infinity ();
constexpr double kLimit = 1000010.;

// A failed ASSERT leaves only this helper and the calling test goes on, so the text passed in has
// to tell which case failed.
void expectSaneCalls (const GraphicsRecordingPort& port, const std::string& what)
{
	for (const PortCall& call : port.getCalls ())
	{
		for (const PathPoint& p : call.path)
		{
			ASSERT_TRUE (std::isfinite (p.point.x) && std::isfinite (p.point.y)) << what;
			ASSERT_LE (std::fabs (p.point.x), kLimit) << what;
			ASSERT_LE (std::fabs (p.point.y), kLimit) << what;
		}
		// Converted to double before taking the absolute value, because the absolute value of
		// INT32_MIN does not fit in an int32.
		for (int32_t v : {call.rect.left, call.rect.top, call.rect.right, call.rect.bottom})
			ASSERT_LE (std::abs (double (v)), kLimit) << what;
		ASSERT_TRUE (std::isfinite (call.pen.width)) << what;
	}
}

/** Presses, drags, hovers and turns the wheel all over and beyond the view. */
template<class Display>
void pokeEverywhere (Host<Display>& host)
{
	// Points inside the view, on and beyond its edges, and at the integer limits, where
	// subtracting two coordinates as 32-bit integers would overflow.
	const Point points[] = {{0, 0},       {150, 100},   {-5, 300},          {INT_MAX, INT_MAX},
	                        {INT_MIN, 0}, {0, INT_MIN}, {299, 199},         {1, 198},
	                        {399, 5},     {200, 66},    {INT_MAX, INT_MIN}, {-1000000, 1000000}};
	for (Point a : points)
	{
		host.hover (a);
		host.wheel (0, a);
		host.wheel (1, a);
		host.wheel (9, a);
		// A press may be declined with a null handler, and then there is nothing to drag or
		// release.
		if (AutoPtr<IMouseHandler> handler = host.press (a))
		{
			// Every press point is dragged to all twelve points, so jumps from one integer limit
			// to the other are covered too.
			for (Point b : points)
			{
				host.drag (handler, b, 1);
				host.drag (handler, b, 1 | 8);
			}
			host.release (handler, a);
		}
		host.leave ();
	}
	// Leaves a second time without a hover in between, which the display has to accept.
	host.leave ();
}

// Paints the display twice: into a recording port, whose calls are checked for sane coordinates,
// and into a real bitmap through Cairo, where nothing is compared and the painting only has to get
// through.
template<class Display>
void paintBoth (Host<Display>& host, int32_t width, int32_t height, const std::string& what)
{
	// A display that copies a picture it keeps has that picture record
	// what it is drawn with.
	constexpr bool keepsPicture = requires (Display & display)
	{
		// Only checked for whether it compiles, not called; keepsPicture is false for a display
		// class without this member.
		display.getPictureImage ();
	};
	// The graphics service is shared, so the caller's back end is remembered and restored after
	// the recorded paint.
	const IGraphicsService::BackEnd backEnd = GetGraphicsService ()->getBackEnd ();
	if (keepsPicture)
		GetGraphicsService ()->setBackEnd (IGraphicsService::kRecording);
	GraphicsRecordingPort port;
	host.paint (&port);
	GetGraphicsService ()->setBackEnd (backEnd);
	expectSaneCalls (port, what);
	// Has to be decided at compile time, because the body does not compile for a display without
	// getPictureImage.
	if constexpr (keepsPicture)
	{
		IBitmap* picture = host.display->getPictureImage ();
		// The display may have no picture yet, or one made under another back end that carries no
		// recording.
		if (picture && picture->getRecording ())
			expectSaneCalls (*picture->getRecording (), what + " picture");
	}
	AutoPtr<IBitmap> bitmap (GraphicsFactory::createBitmap (width, height, IBitmap::kOpaque, 1.f));
	AutoPtr<IGraphicsPort> cairo (GraphicsFactory::createBitmapGraphics (bitmap));
	host.paint (cairo);
}

} // namespace

TEST (CurveDisplayBadInput, DynamicsValuesOfAnySize)
{
	struct Case
	{
		float min, max, threshold, ratio, knee, gain, level;
		int32_t type;
	};
	// The ranges include an empty one, one starting at NaN, a reversed one and a huge one. The
	// curve values run through NaN, both infinities and magnitudes of 1e30, where sums and
	// divisions easily stop being finite.
	for (Case c :
	     {Case {0, 0, -20, 4, 0, 0, -10, 0}, Case {kNaN, 0, -20, 4, 6, 0, -10, 0}, Case {0, -60, -20, 4, 6, 0, -10, 1},
	      Case {-60, 0, kNaN, kNaN, kNaN, kNaN, kNaN, 0}, Case {-60, 0, kInf, kInf, kInf, kInf, kInf, 0},
	      Case {-60, 0, -kInf, -kInf, -kInf, -kInf, -kInf, 1}, Case {-60, 0, 1e30f, 1e-30f, 1e30f, -1e30f, 1e30f, 0},
	      Case {-60, 0, -1e30f, 1e30f, -5, 1e30f, -1e30f, 1}, Case {-1e30f, 1e30f, 0, 0, 6, 0, 0, 2},
	      Case {-60, 0, -30, 0, 6, 0, -3, 1}, Case {-60, 0, -20, 4, 6, 0, 0, 99}, Case {-60, 0, 0, 1, 0, 0, 5, 0}})
	{
		AutoPtr<FakeDynamics> fake (new FakeDynamics);
		fake->rangeMin = c.min;
		fake->rangeMax = c.max;
		fake->threshold = c.threshold;
		// Both ratios take the case's value, so whichever one the curve type uses is covered.
		fake->ratio = fake->lowRatio = c.ratio;
		fake->kneeDb = c.knee;
		fake->gain = c.gain;
		fake->level = c.level;
		fake->type = c.type;
		const std::string what = "case " + std::to_string (c.threshold) + " " + std::to_string (c.type);
		// Set before the display is made and attached, so that the curve bitmap drawn on the way
		// carries a recording to check.
		GetGraphicsService ()->setBackEnd (IGraphicsService::kRecording);
		Host host (new DynamicsCurveDisplay ({}, fake, {16, 0}), 300, 200, "metric.fillActive = 1\n");
		host.attach ();
		// The display may have no curve bitmap, for which there is nothing to check.
		if (IBitmap* bitmap = host.display->getCurveBitmap ())
			expectSaneCalls (*bitmap->getRecording (), what + " bitmap");
		paintBoth (host, 300, 200, what);
		GetGraphicsService ()->setBackEnd (IGraphicsService::kCairo);
		// The existing curve was rendered under the recording back end, so it is rendered again
		// for Cairo before the next paint.
		host.display->renderCurve ();
		paintBoth (host, 300, 200, what);
		pokeEverywhere (host);
		// The view shrinks to nothing while the target bitmap stays at one pixel, so divisions by
		// width or height are put to the test.
		host.resize (0, 0);
		paintBoth (host, 1, 1, what);
		pokeEverywhere (host);
		host.resize (3, 2);
		paintBoth (host, 3, 2, what);
		pokeEverywhere (host);
		host.detach ();
	}
	// The back end outlives this test, so Cairo is left set for the tests after it.
	GetGraphicsService ()->setBackEnd (IGraphicsService::kCairo);
}

TEST (CurveDisplayBadInput, EqResponsesCountsAndRangesOfAnySize)
{
	struct Case
	{
		EqDisplayRange range;
		int32_t reported;
		bool fixed;
		float value, freq, gain, q;
	};
	// The ranges include a reversed one, one starting at 0 Hz, where a logarithm has no finite
	// value, one of NaN and infinities, and one only 2e-30 high. The reported band counts go from
	// none to a billion.
	for (Case c :
	     {Case {{20, 20000, -18, 18}, -1, true, kNaN, 1000, 3, 1},
	      Case {{20, 20000, -18, 18}, -1, true, kInf, kNaN, kNaN, kNaN},
	      Case {{20, 20000, -18, 18}, -1, true, -kInf, kInf, -kInf, kInf},
	      Case {{20, 20000, -18, 18}, -1, true, 1e30f, 1e30f, 1e30f, 1e30f},
	      Case {{20000, 20, 18, -18}, -1, false, 0, 1000, 3, 1}, Case {{0, 20000, -18, 18}, -1, false, 0, 0, 0, 0},
	      Case {{kNaN, kInf, kNaN, -kInf}, -1, false, 0, 1000, 3, 1},
	      Case {{20, 20000, -18, 18}, 0, false, 0, 1000, 3, 1},
	      Case {{20, 20000, -18, 18}, 1000000000, false, 0, 1000, 3, 0.1f},
	      Case {{20, 20000, -1e-30f, 1e-30f}, -1, false, 0, 1000, 3, 1}})
	{
		AutoPtr<FakeEq> fake (new FakeEq);
		fake->range = c.range;
		// Only the first band takes its values from the case; the other two are ordinary, so good
		// and bad bands are drawn together.
		fake->bands = {{c.freq, c.gain, c.q, true}, {500, -3, 2, false}, {5000, 6, 1, true}};
		fake->filterCount = 2;
		fake->reportedBands = c.reported;
		fake->fixedResponse = c.fixed;
		fake->fixedValue = c.value;
		fake->selected = 0;
		fake->current = 2;
		const std::string what = "case " + std::to_string (c.reported) + " " + std::to_string (c.value);
		for (uint32_t custom : {0u, 2u, 10u})
		{
			Host host (new ParamEqCurveDisplay ({}, fake, {16, custom}), 400, 200);
			// Even a reported billion bands must not lead to more records than the limit.
			EXPECT_LE (host.display->countBandRecords (), ParamEqCurveDisplay::kMaxRecords);
			host.attach ();
			paintBoth (host, 400, 200, what);
			pokeEverywhere (host);
			// There are three bands, so 0 and 2 are valid, -1 and 3 lie just outside, and 300 and
			// INT_MAX far outside. Each index is sent both as a band and as a filter.
			for (int64_t index :
			     {int64_t (-1), int64_t (0), int64_t (2), int64_t (3), int64_t (300), int64_t (INT_MAX)})
			{
				Message band (DisplaySignals::kEqBandChanged, Variant (index));
				fake->signal (band);
				Message filter (DisplaySignals::kFilterChanged, Variant (index));
				fake->signal (filter);
			}
			// Without an argument there is no index to read, so the display must check for one
			// before using it.
			Message noArgument (DisplaySignals::kEqBandChanged);
			fake->signal (noArgument);
			fake->reportedBands = 500; // more than the records made at construction
			paintBoth (host, 400, 200, what + " grown");
			pokeEverywhere (host);
			host.resize (0, 0);
			paintBoth (host, 1, 1, what);
			pokeEverywhere (host);
			// Even smaller than the view in the dynamics test: a single row of pixels leaves no
			// vertical distance to spread the gain over.
			host.resize (2, 1);
			paintBoth (host, 2, 1, what);
			host.detach ();
			// The fake is shared by all three displays of a case, so the count raised to 500 is
			// put back before the next one is built.
			fake->reportedBands = c.reported;
		}
	}
}
