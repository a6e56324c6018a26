// The parametric EQ curve display: geometry and colours, the summed curve
// against the Audio EQ Cookbook (Python), editing against a recording fake,
// the component's signals.

#include "DisplayHost.h"

#include "audioviews/displays/DisplaySignals.h"
#include "audioviews/displays/ParamEqCurveDisplay.h"
#include "audioviews/graphics/GraphicsFactory.h"

#include "core/object/Message.h"
#include "storage/files/TestFolder.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>

using namespace DisplayTests;
using PortCall = GraphicsRecordingPort::Call;

namespace {

// Joins a fake equalizer to a hosted display. The display holds one record per band, sized when it
// is made and refreshed by a signal, so a test edits the fake's bands first and then signals the
// index. Selection, current band and band count are picked up while painting.
struct Eq
{
	AutoPtr<FakeEq> fake {new FakeEq};
	std::unique_ptr<Host<ParamEqCurveDisplay>> host;

	/** Bands spread over 50 Hz .. 10 kHz, 3 dB each, all on. */
	explicit Eq (int32_t bands = 4, uint32_t custom = 0, const std::string& style = std::string (), int32_t width = 400,
	             int32_t height = 200)
	{
		// Spaced evenly on a logarithmic scale: four bands lie at 50, 292, 1710 and 10000 Hz. A
		// single band takes exponent 0, which avoids dividing by zero.
		for (int32_t i = 0; i < bands; i++)
			fake->bands.push_back (
				{float (50. * std::pow (200., bands > 1 ? double (i) / (bands - 1) : 0.)), 3.f, 0.7f, true});
		// Three decades and 36 dB; the factors 1000 and 36 in the expected positions below come
		// from here.
		fake->range = {20.f, 20000.f, -18.f, 18.f};
		host = std::make_unique<Host<ParamEqCurveDisplay>> (new ParamEqCurveDisplay ({}, fake, {16, custom}), width,
		                                                    height, style);
		host->attach ();
	}

	ParamEqCurveDisplay& display () { return *host->display; }
	void signal (const CString& id, int64_t index = 0)
	{
		Message message (id, Variant (index));
		fake->signal (message);
	}
	// Reads the band from the fake, not from the display's record. After an edit without a signal
	// this is where the handle will be, not where it is shown.
	Point handleOf (int32_t band) const
	{
		const auto& b = fake->bands[size_t (band)];
		return host->display->pixelOf (b.freq, b.gain);
	}
	/** Repaints into a recording port and answers the calls that drew the
	    picture the display copied (none when it kept none), without the
	    port's mode taken over. Bitmaps made meanwhile record their calls. */
	std::vector<PortCall> paintRecorded ()
	{
		// Recording is on just for this paint, so a picture bitmap made during it records its
		// calls. A picture kept from an earlier Cairo paint has no recording, and the answer is
		// then empty.
		GetGraphicsService ()->setBackEnd (IGraphicsService::kRecording);
		GraphicsRecordingPort port;
		host->paint (&port);
		GetGraphicsService ()->setBackEnd (IGraphicsService::kCairo);
		IBitmap* picture = host->display->getPictureImage ();
		if (!picture || !picture->getRecording () || port.getCalls ().size () != 1 ||
		    port.getCall (0).kind != PortCall::kDrawImage)
			return {};
		std::vector<PortCall> calls = picture->getRecording ()->getCalls ();
		std::erase_if (calls, [] (const PortCall& call) { return call.kind == PortCall::kSetMode; });
		return calls;
	}
};

} // namespace

TEST (ParamEqCurveDisplay, BandColoursSpreadOverTheSevenEntries)
{
	auto indexes = [] (int32_t count) {
		std::vector<int32_t> found;
		for (int32_t i = 0; i < count; i++)
			found.push_back (ParamEqCurveDisplay::colourIndex (i, count));
		return found;
	};
	EXPECT_EQ (indexes (4), (std::vector<int32_t> {0, 2, 4, 5})) << "curveLC, curveLMF, curveHMF, curveHF";
	EXPECT_EQ (indexes (7), (std::vector<int32_t> {0, 1, 2, 3, 4, 5, 6}));
	EXPECT_EQ (indexes (1), (std::vector<int32_t> {0}));
	// 15 · 7 / 16 = 6.56 would round to 7, one past the last entry.
	EXPECT_EQ (ParamEqCurveDisplay::colourIndex (15, 16), 6) << "held to the list";

	// The hovered band's curve takes its entry's colour.
	std::string style;
	// Entry i gets a red of i · 16 and no other colour, so the upper four bits of a stroke's red
	// tell which entry it came from.
	for (int32_t i = 0; i < 7; i++)
		style +=
			std::string ("colour.") + ParamEqCurveDisplay::kBandColourKeys[i] + " = #" + char ('0' + i) + "00000\n";
	for (int32_t count : {4, 7})
	{
		Eq eq (count, 0, style);
		std::vector<int32_t> entries;
		for (int32_t band = 0; band < count; band++)
		{
			// Moves straight from one handle to the next, without leaving in between; the hovered
			// band has to follow each time.
			eq.host->hover (eq.handleOf (band));
			ASSERT_EQ (eq.display ().getHoverBand (), band);
			const std::vector<PortCall> calls = eq.paintRecorded ();
			ASSERT_FALSE (calls.empty ());
			std::vector<PortCall> strokes;
			for (const PortCall& call : calls)
				if (call.kind == PortCall::kStrokePath)
					strokes.push_back (call);
			// The order matters: the first stroke is read as the band's curve, the second one is
			// the sum drawn over it.
			ASSERT_EQ (strokes.size (), 2u) << "the band, then the sum";
			entries.push_back (strokes[0].pen.colour.red >> 4);
		}
		EXPECT_EQ (entries, indexes (count));
	}
}

TEST (ParamEqCurveDisplay, BandInfoTexts)
{
	struct Case
	{
		float freq, gain;
		const char* text;
	};
	// The unit changes at 1000 before rounding, so 999.96 still reads in Hz. A gain of 0 is left
	// out. -12.25 is exact in binary, and its tie goes to the even digit. NaN ends up on the "k"
	// side.
	for (Case c : {Case {1000.f, 3.f, "1.0k | 3.0dB"}, Case {999.96f, 0.f, "1000.0Hz"},
	               Case {20.f, -12.25f, "20.0Hz | -12.2dB"}, Case {15500.f, 0.f, "15.5k"},
	               Case {std::numeric_limits<float>::quiet_NaN (), 0.f, "nank"}, Case {3e38f, 3e38f, nullptr}})
	{
		String text;
		ParamEqCurveDisplay::formatBandInfo (text, c.freq, c.gain);
		if (c.text)
			EXPECT_EQ (MutableCString (text).str (), std::string (c.text));
		else
			EXPECT_GT (text.length (), 40);
	}

	// The micro view writes it for the hovered band into a strip at the bottom.
	Eq eq (4, 2, "font.textfont = 12 Sans\n");
	// The gain of 3 dB is needed for the second half of the text, and the signal brings the new
	// frequency into the display before the hover.
	eq.fake->bands[1] = {1000.f, 3.f, 1.f, true};
	eq.signal (DisplaySignals::kEqBandChanged, 1);
	eq.host->hover (eq.handleOf (1));
	const std::vector<PortCall> calls = eq.paintRecorded ();
	ASSERT_FALSE (calls.empty ());
	int texts = 0;
	for (const PortCall& call : calls)
		if (call.kind == PortCall::kDrawText)
		{
			texts++;
			EXPECT_EQ (MutableCString (call.text).str (), std::string ("1.0k | 3.0dB"));
			EXPECT_EQ (call.rect, (Rect {0, 200 - 15, 400, 200}));
		}
	EXPECT_EQ (texts, 1);
}

TEST (ParamEqCurveDisplay, HandlesAndZeroLineLieOnTheAxes)
{
	GetGraphicsService ()->setBackEnd (IGraphicsService::kRecording);
	Eq eq (7);
	// The axis is logarithmic and rounded to the nearest pixel: 1000 Hz gives 400 · 1.699 / 3 +
	// 0.5 = 227.03, so 227.
	for (float freq : {20.f, 31.5f, 100.f, 440.f, 1000.f, 2345.f, 19999.f, 20000.f})
		EXPECT_EQ (eq.display ().pixelOf (freq, 0.f).x, int32_t (400. * std::log (freq / 20.) / std::log (1000.) + 0.5))
			<< freq;
	// The gain axis runs over 204 pixels from -2, two pixels beyond the view at both ends. 0 dB
	// lies in its middle: 100.5, truncated to 100.
	const int32_t y0 = int32_t (-2. + 204. * (1. - 0.5) + 0.5);
	EXPECT_EQ (eq.display ().zeroLineY (), y0);
	GraphicsRecordingPort* grid = eq.display ().getGridImage ()->getRecording ();
	ASSERT_NE (grid, nullptr);
	bool found = false;
	for (const PortCall& call : grid->getCalls ())
		found |= call.kind == PortCall::kDrawLine && call.points == std::vector<Point> {{0, y0}, {400, y0}};
	EXPECT_TRUE (found) << "the zero line is drawn with the grid";
	GetGraphicsService ()->setBackEnd (IGraphicsService::kCairo);
}

namespace {

// Builds the peaking filter's coefficients and prints the curve's y for each pixel column. In it z
// is the delay e^(-jw), so the polynomials use rising powers. +12 dB gives -2 + 204 · (1 - 30/36)
// + 0.5 = 32.5.
const char* const kCookbook = R"PY(
import cmath, math, sys
width, height, freq, gain, q, rate = int(sys.argv[1]), int(sys.argv[2]), *map(float, sys.argv[3:7])
A = 10 ** (gain / 40); w0 = 2 * math.pi * freq / rate; alpha = math.sin(w0) / (2 * q)
b = [1 + alpha * A, -2 * math.cos(w0), 1 - alpha * A]
a = [1 + alpha / A, -2 * math.cos(w0), 1 - alpha / A]
best = None
for i in range(width):
    f = 20 * 1000 ** (i / width)
    z = cmath.exp(-2j * math.pi * f / rate)
    h = (b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z)
    db = 20 * math.log10(abs(h))
    y = -2 + (height + 4) * (1 - (db + 18) / 36) + 0.5
    print(i, y)
)PY";

} // namespace

// Grid and units are switched off and the background is black, so that outside the handle the red
// pixels are the sum curve.
TEST (ParamEqCurveDisplay, TheSumCurveFollowsTheCookbookOnCairo)
{
	Eq eq (0, 0,
	       "colour.displayback = #000000\ncolour.curveSUM = #FF0000\nmetric.drawGrid = 0\nmetric.drawUnits = 0\n");
	eq.fake->bands.push_back ({1000.f, 12.f, 0.7f, true});
	// The fake reports its band count separately from its list, so both have to be changed.
	eq.fake->reportedBands = 1;
	// The records were sized at construction: a new display sees the band.
	eq.host = std::make_unique<Host<ParamEqCurveDisplay>> (
		new ParamEqCurveDisplay ({}, eq.fake, {16, 0}), 400, 200,
		"colour.displayback = #000000\ncolour.curveSUM = #FF0000\nmetric.drawGrid = 0\nmetric.drawUnits = 0\n");
	eq.host->attach ();

	TestSupport::TestFolder folder;
	TestSupport::writeFile (folder / "cookbook.py", kCookbook);
	int status = 0;
	// The arguments repeat the display's size and the band's values; the last one is the sampling
	// rate, which shapes the curve near the top of the range.
	std::string output = TestSupport::runCommand (
		"/usr/bin/python3 -I " + TestSupport::shellQuote (folder / "cookbook.py") + " 400 200 1000 12 0.7 48000",
		&status);
	ASSERT_EQ (status, 0) << output;
	std::vector<double> rows;
	std::istringstream lines (output);
	int32_t column = 0;
	double row = 0;
	while (lines >> column >> row)
		rows.push_back (row);
	// The loops below index by column, so a short output must end the test here.
	ASSERT_EQ (rows.size (), 400u);

	AutoPtr<IBitmap> bitmap (GraphicsFactory::createBitmap (400, 200, IBitmap::kOpaque, 1.f));
	AutoPtr<IGraphicsPort> port (GraphicsFactory::createBitmapGraphics (bitmap));
	eq.host->paint (port);
	const Point handle = eq.display ().pixelOf (1000.f, 12.f);
	int32_t peak = 0;
	// Rows grow downwards, so the smallest one marks the highest gain.
	for (int32_t i = 1; i < 400; i++)
		if (rows[size_t (i)] < rows[size_t (peak)])
			peak = i;
	EXPECT_NEAR (handle.x, peak, 1) << "the handle sits on the peak";
	int tested = 0;
	for (int32_t x = 3; x < 397; x += 6)
	{
		// Columns 225 and 231 fall out beside the handle at 227; the other 64 are compared, well
		// above the 50 asked for below.
		if (std::abs (x - handle.x) < 6)
			continue; // under the handle
		double sum = 0, weight = 0;
		for (int32_t y = 0; y < 200; y++)
		{
			Colour c = bitmap->getPixel (x, y);
			if (c.red > 60 && c.green < 60)
				sum += (y + 0.5) * c.red, weight += c.red;
		}
		// Without red pixels the mean would be 0/0, so the test stops and names the column.
		ASSERT_GT (weight, 0) << x;
		EXPECT_NEAR (sum / weight, rows[size_t (x)], 1.0) << "column " << x;
		tested++;
	}
	EXPECT_GT (tested, 50);
}

TEST (ParamEqCurveDisplay, ClicksSwitchBandsAndDragsAreOneEdit)
{
	Eq eq (4);
	eq.fake->bands[2].active = false;
	// Until this signal the display would still treat band 2 as switched on, and the second click
	// would take the other path.
	eq.signal (DisplaySignals::kEqBandChanged, 2);
	eq.fake->calls.clear ();

	const Point on = eq.handleOf (1);
	auto handler = eq.host->press (on);
	ASSERT_TRUE (handler);
	// A drag that ends where it began must not count as a move; the gesture stays a click and
	// switches the band off.
	eq.host->drag (handler, on); // back at the press: nothing
	eq.host->release (handler, on);
	EXPECT_EQ (eq.fake->calls,
	           (std::vector<Call> {
				   {"selectBand", {1}}, {"editBand", {1, 1}}, {"setBandActive", {1, 0}}, {"editBand", {1, 0}}}));

	// Clicking a band that is off switches it on, selects it a second time and reports the
	// activation, all within one edit bracket.
	eq.fake->calls.clear ();
	const Point off = eq.handleOf (2);
	handler = eq.host->press (off);
	ASSERT_TRUE (handler);
	eq.host->release (handler, off);
	EXPECT_EQ (eq.fake->calls, (std::vector<Call> {{"selectBand", {2}},
	                                               {"editBand", {2, 1}},
	                                               {"setBandActive", {2, 1}},
	                                               {"selectBand", {2}},
	                                               {"onBandActivated", {2, 1}},
	                                               {"editBand", {2, 0}}}))
		<< "switched on for good";

	eq.fake->calls.clear ();
	const Point start = eq.handleOf (0);
	handler = eq.host->press (start);
	// From pixel 53, the handle of 50 Hz, to 93: 20 · 1000^(93/400) is about 99.7 Hz, and y = 100
	// gives 0 dB. The band is not switched, because this gesture has moved.
	eq.host->drag (handler, {start.x + 40, 100});
	eq.host->release (handler, {start.x + 40, 100});
	ASSERT_EQ (eq.fake->calls.size (), 5u);
	EXPECT_EQ (eq.fake->calls[1], (Call {"editBand", {0, 1}}));
	EXPECT_EQ (eq.fake->calls[2].name, "setBandFrequency");
	EXPECT_NEAR (eq.fake->calls[2].args[1], 20. * std::pow (1000., (start.x + 40) / 400.), 0.5);
	EXPECT_EQ (eq.fake->calls[3].name, "setBandGain");
	EXPECT_NEAR (eq.fake->calls[3].args[1], 36. * (1. - 102. / 204.) - 18., 1e-3);
	EXPECT_EQ (eq.fake->calls[4], (Call {"editBand", {0, 0}}));
}

TEST (ParamEqCurveDisplay, WheelHoverAndLeave)
{
	Eq eq (4);
	eq.fake->calls.clear ();
	// One wheel step changes Q by 0.3 within its own edit bracket, and the second step starts from
	// the value the first one set.
	EXPECT_TRUE (eq.host->wheel (0, eq.handleOf (3)));
	EXPECT_TRUE (eq.host->wheel (1, eq.handleOf (3)));
	EXPECT_EQ (eq.fake->calls, (std::vector<Call> {{"selectBand", {3}},
	                                               {"editBand", {3, 1}},
	                                               {"setBandQ", {3, 0.7f + 0.3f}},
	                                               {"editBand", {3, 0}},
	                                               {"selectBand", {3}},
	                                               {"editBand", {3, 1}},
	                                               {"setBandQ", {3, 0.7f + 0.3f - 0.3f}},
	                                               {"editBand", {3, 0}}}));
	// The x is right but the y is not: a band that is on is hit by its box alone, without
	// snapping.
	EXPECT_FALSE (eq.host->wheel (0, {eq.handleOf (3).x, 5})) << "beside the handle";

	eq.fake->calls.clear ();
	EXPECT_TRUE (eq.host->hover (eq.handleOf (1)));
	// Moving within the same handle is handled but must not select the band again; likewise the
	// second leave below sends no further -1.
	EXPECT_TRUE (eq.host->hover ({eq.handleOf (1).x + 2, eq.handleOf (1).y}));
	EXPECT_TRUE (eq.host->leave ());
	EXPECT_TRUE (eq.host->leave ());
	EXPECT_EQ (eq.fake->calls, (std::vector<Call> {{"selectBand", {1}}, {"selectBand", {-1}}}));
	EXPECT_EQ (eq.display ().getHoverBand (), -1);
}

// A band that is off can be caught from beside its handle. The style value limitOffSnap sets how
// far: a share of the width up to 1, and with 2 no snapping at all.
TEST (ParamEqCurveDisplay, SnappingToInactiveBands)
{
	for (const char* limit : {"", "metric.limitOffSnap = 2\n", "metric.limitOffSnap = 0.5\n"})
	{
		Eq eq (4, 0, limit);
		for (auto& band : eq.fake->bands)
			band.active = false;
		// One signal refreshes one record, so switching off all four bands takes four signals.
		for (int32_t i = 0; i < 4; i++)
			eq.signal (DisplaySignals::kEqBandChanged, i);
		const Point handle = eq.handleOf (2);
		Point near {handle.x + 20, 20}; // beside the box, within 40 px of its x
		// Band 2 lies at pixel 258 and band 3 at 360, so 303 is 45 away from the first and 57 from
		// the second. The standard reach is 40 pixels, a tenth of 400.
		Point far {handle.x + 45, 20};  // beyond a tenth of the width, still closest to band 2
		Point offset;
		const std::string which (limit);
		if (which.empty ())
		{
			EXPECT_EQ (eq.display ().hitTest (near, offset), 2);
			// The offset is pointer minus handle, also for a snapped hit, so that a drag begins
			// without a jump.
			EXPECT_EQ (offset, (Point {20, 20 - handle.y}));
			EXPECT_EQ (eq.display ().hitTest (far, offset), -1);
		}
		else if (which.find ('2') != std::string::npos)
		{
			EXPECT_EQ (eq.display ().hitTest (near, offset), -1);
			EXPECT_EQ (eq.display ().hitTest (handle, offset), 2) << "inactive bands by their box";
			EXPECT_EQ (eq.host->press (near), nullptr);
		}
		else
			EXPECT_EQ (eq.display ().hitTest (far, offset), 2) << "anywhere in the width";
	}
}

// Two bands are edited but one is signalled, which shows whether the display refreshes just the
// record named.
TEST (ParamEqCurveDisplay, SignalsRefreshOneRecordAndTheOpacities)
{
	Eq eq (4);
	eq.fake->bands[1].gain = 9.f;
	eq.fake->bands[2].gain = -6.f;
	eq.fake->bands[2].active = false;
	const int32_t invalidates = eq.host->view->countInvalidates ();
	eq.signal (DisplaySignals::kEqBandChanged, 2);
	EXPECT_EQ (eq.display ().getBand (1)->gain, 3.f) << "band 1 was not named";
	EXPECT_EQ (eq.display ().getBand (2)->gain, -6.f);
	EXPECT_FALSE (eq.display ().getBand (2)->active);
	EXPECT_EQ (eq.host->view->countInvalidates (), invalidates + 1);
	// One past the end, below zero, and a number whose lower 32 bits are 1: cut to 32 bits it
	// would wrongly refresh band 1, whose new gain of 9 dB is still unread.
	for (int64_t index : {int64_t (4), int64_t (-1), int64_t (1) << 32 | 1})
		eq.signal (DisplaySignals::kEqBandChanged, index);
	eq.signal (DisplaySignals::kFilterChanged, 0);
	EXPECT_EQ (eq.host->view->countInvalidates (), invalidates + 1) << "indexes past the records are ignored";
	EXPECT_EQ (eq.display ().getBand (1)->gain, 3.f);

	EXPECT_EQ (eq.display ().getHandlePainter ().alpha, 1.f);
	// The change of the whole equalizer fades all three painters to 0.3 with a single repaint
	// request.
	eq.fake->off = true;
	eq.signal (DisplaySignals::kEqCurrentChanged);
	EXPECT_FLOAT_EQ (eq.display ().getHandlePainter ().alpha, 0.3f);
	EXPECT_FLOAT_EQ (eq.display ().getSumPainter ().alpha, 0.3f);
	EXPECT_FLOAT_EQ (eq.display ().getBandPainter ().alpha, 0.3f);
	EXPECT_EQ (eq.host->view->countInvalidates (), invalidates + 2);
}

TEST (ParamEqCurveDisplay, TheSelectViewDrawsZeroLineSumAndSelectedBandOnly)
{
	Eq eq (4, 10);
	EXPECT_EQ (eq.display ().getAnalysisPainter (), nullptr);
	EXPECT_EQ (eq.display ().getGridImage (), nullptr);
	EXPECT_EQ (eq.display ().getUnitsImage (), nullptr);
	// Set without a signal: the paint itself has to ask the component which band is selected.
	eq.fake->selected = 1;
	const std::vector<PortCall> calls = eq.paintRecorded ();
	ASSERT_FALSE (calls.empty ());
	std::vector<PortCall::Kind> kinds;
	for (const PortCall& call : calls)
		kinds.push_back (call.kind);
	// Background, zero line, then the selected band and the sum; the full list also proves that no
	// handle is drawn.
	EXPECT_EQ (kinds, (std::vector<PortCall::Kind> {PortCall::kFillRect, PortCall::kDrawLine, PortCall::kStrokePath,
	                                                PortCall::kStrokePath}));
	EXPECT_EQ (eq.host->press (eq.handleOf (1)), nullptr);
	EXPECT_FALSE (eq.host->hover (eq.handleOf (1)));
	EXPECT_FALSE (eq.host->leave ());
	EXPECT_FALSE (eq.host->wheel (0, eq.handleOf (1)));
}

namespace {

/** The display's repaint into a new opaque 400 × 200 bitmap through a port
    of the given mode. */
AutoPtr<IBitmap> repaint (Eq& eq, uint32_t mode = IGraphicsPort::kAntialias)
{
	AutoPtr<IBitmap> bitmap (GraphicsFactory::createBitmap (400, 200, IBitmap::kOpaque, 1.f));
	AutoPtr<IGraphicsPort> port (GraphicsFactory::createBitmapGraphics (bitmap));
	port->setMode (mode);
	eq.host->paint (port);
	return bitmap;
}

/** Where two pictures first differ; empty when they are equal. */
std::string firstDifference (const IBitmap& a, const IBitmap& b)
{
	// Runs over the size of the first picture, so both must be equally large.
	for (int32_t y = 0; y < a.getPixelHeight (); y++)
		for (int32_t x = 0; x < a.getPixelWidth (); x++)
			if (!(a.getPixel (x, y) == b.getPixel (x, y)))
				return "pixel " + std::to_string (x) + ", " + std::to_string (y);
	return std::string ();
}

} // namespace

// A repaint copies the picture the display kept; whatever changes pixels
// must make it draw the picture again. The steps of each case are made on a
// display that paints after each of them (and so keeps a picture) and on a
// new one before its first paint: both must end with the same pixels, and
// the last step must change what the first display showed.
TEST (ParamEqCurveDisplay, TheKeptPictureFollowsEveryChange)
{
	using Step = std::function<void (Eq&)>;
	// The mode applies to the last repaint alone; the earlier ones are antialiased, so mode 0 is a
	// change of its own.
	struct Case
	{
		const char* name;
		std::vector<Step> steps;
		uint32_t mode = IGraphicsPort::kAntialias;
	};
	// Captures by value because the step runs long after this call has returned; references to the
	// edit or the signal's name would no longer be valid.
	auto signalled = [] (std::function<void (FakeEq&)> edit, const CString& id, int64_t index) -> Step {
		return [=] (Eq& eq) {
			edit (*eq.fake);
			eq.signal (id, index);
		};
	};
	const Step hover = [] (Eq& eq) { eq.host->hover (eq.handleOf (2)); };
	// Here the fake keeps band 1 selected although the display asks for another one, so the hover
	// must show without any change on the component's side.
	const Step hoverKeepingSelection = [] (Eq& eq) {
		eq.fake->keepsSelected = true;
		eq.host->hover (eq.handleOf (2));
	};
	const Case cases[] = {
		{"band gain",
	     {signalled ([] (FakeEq& fake) { fake.bands[2].gain = -9.f; }, DisplaySignals::kEqBandChanged, 2)}},
		{"band frequency",
	     {signalled ([] (FakeEq& fake) { fake.bands[0].freq = 80.f; }, DisplaySignals::kEqBandChanged, 0)}},
		{"band off",
	     {signalled ([] (FakeEq& fake) { fake.bands[1].active = false; }, DisplaySignals::kEqBandChanged, 1)}},
		{"filter", {signalled ([] (FakeEq& fake) { fake.filterValue = -6.f; }, DisplaySignals::kFilterChanged, 0)}},
		{"EQ off", {signalled ([] (FakeEq& fake) { fake.off = true; }, DisplaySignals::kEqCurrentChanged, 0)}},
		{"hover", {hover}},
		{"hover left", {hover, [] (Eq& eq) { eq.host->leave (); }}},
		{"hover moved", {hover, [] (Eq& eq) { eq.host->hover (eq.handleOf (3)); }}},
		{"hover, the component keeping its selection", {hoverKeepingSelection}},
		{"hover left, the component keeping its selection",
	     {hoverKeepingSelection, [] (Eq& eq) { eq.host->leave (); }}},
		{"selected by the component", {[] (Eq& eq) { eq.fake->selected = 3; }}},
		{"current band", {[] (Eq& eq) { eq.fake->current = 2; }}},
		{"band count", {[] (Eq& eq) { eq.fake->reportedBands = 2; }}},
		{"size", {[] (Eq& eq) { eq.host->resize (300, 150); }}},
		{"content scale", {[] (Eq& eq) { eq.display ().onEvent (DisplayEvents::contentScale (2.f)); }}},
		{"style", {[] (Eq& eq) {
			 // The style is replaced between detach and attach, so that attaching reads the new
			 // colours; the sum curve then turns green.
			 eq.host->detach ();
			 ViewBox (eq.host->view).setOwnStyle (ViewTests::styleOf ("colour.curveSUM = #00FF00\n"));
			 eq.host->attach ();
		 }}},
		{"port without antialiasing", {[] (Eq&) {}}, 0},
	};
	// A selected handle is framed apart from the others.
	for (std::string back : {"", "colour.displayback = #20304080\n"})
		for (const Case& c : cases)
		{
			const std::string what = std::string (c.name) + (back.empty () ? "" : " (translucent)");
			const std::string look = back + "colour.handleHiLite = #FF00FF\nmetric.selectedSize = 6\n";
			// One filter, band 1 selected by the component.
			auto make = [&] () {
				auto eq = std::make_unique<Eq> (4, 0, look);
				eq->fake->filterCount = 1;
				eq->fake->selected = 1;
				// The host is made a second time because the filter count was set after the
				// fixture had built its first display.
				eq->host = std::make_unique<Host<ParamEqCurveDisplay>> (new ParamEqCurveDisplay ({}, eq->fake, {16, 0}),
				                                                        400, 200, look);
				eq->host->attach ();
				return eq;
			};
			auto kept = make ();
			AutoPtr<IBitmap> before = repaint (*kept);
			ASSERT_NE (kept->display ().getPictureImage (), nullptr) << what;
			AutoPtr<IBitmap> after;
			for (size_t i = 0; i < c.steps.size (); i++)
			{
				c.steps[i](*kept);
				// Paints between the steps, but not after the last one. So before holds the look
				// just ahead of the last step, and the display has a kept picture that this step
				// must outdate.
				if (i + 1 < c.steps.size ())
					before = repaint (*kept);
			}
			after = repaint (*kept, c.mode);

			// The same steps without a paint in between: this display draws its picture for the
			// first time at the end and cannot show an old one.
			auto fresh = make ();
			for (const Step& step : c.steps)
				step (*fresh);
			AutoPtr<IBitmap> expected = repaint (*fresh, c.mode);
			EXPECT_EQ (firstDifference (*after, *expected), "") << what;
			// Without this a case whose steps change no pixel would pass and prove nothing.
			EXPECT_NE (firstDifference (*after, *before), "") << what << ": the change shows";
		}
}

TEST (ParamEqCurveDisplay, ARepaintWithoutChangeCopiesTheKeptPicture)
{
	for (const char* look : {"", "colour.displayback = #20304080\n"})
	{
		Eq eq (4, 0, look);
		eq.host->hover (eq.handleOf (2));
		AutoPtr<IBitmap> first = repaint (eq);
		IBitmap* kept = eq.display ().getPictureImage ();
		const int64_t made = GetGraphicsService ()->countBitmapsCreated ();
		// One pixel further is still the same handle, so this hover must not make the kept picture
		// invalid.
		eq.host->hover ({eq.handleOf (2).x + 1, eq.handleOf (2).y}); // still band 2
		AutoPtr<IBitmap> bitmap (GraphicsFactory::createBitmap (400, 200, IBitmap::kOpaque, 1.f));
		AutoPtr<IGraphicsPort> port (GraphicsFactory::createBitmapGraphics (bitmap));
		int64_t blocks = 0;
		{
			// The counter covers the paint alone; the bitmap and the port above allocate memory of
			// their own.
			AllocationCounter::Scope counter;
			eq.host->paint (port);
			blocks = counter.count ();
		}
		EXPECT_EQ (firstDifference (*bitmap, *first), "") << look;
		// The count was taken before the test made its own bitmap, hence one more and no other.
		EXPECT_EQ (GetGraphicsService ()->countBitmapsCreated (), made + 1) << "only the test's bitmap";
		EXPECT_EQ (eq.display ().getPictureImage (), kept);
		if (AllocationCounter::isAvailable ())
		{
			EXPECT_EQ (blocks, 0) << look;
		}

		// A change is drawn over the same bitmap when the background covers it.
		eq.host->hover (eq.handleOf (3));
		repaint (eq);
		// An empty look has the opaque black background, which covers the old pixels, so the
		// bitmap is used again. Through a translucent one they would show, and a new bitmap is
		// expected.
		EXPECT_EQ (eq.display ().getPictureImage () == kept, !*look) << look;
	}
}
