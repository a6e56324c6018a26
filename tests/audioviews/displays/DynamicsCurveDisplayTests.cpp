// The dynamics curve display: its geometry beside a model of the textbook
// compressor and expander (Python), its pictures, and its editing against a
// recording fake of the dynamics block.

#include "DisplayHost.h"

#include "audioviews/displays/DisplaySignals.h"
#include "audioviews/displays/DynamicsCurveDisplay.h"

#include "core/object/Message.h"
#include "storage/files/TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>

using namespace DisplayTests;
using PortCall = GraphicsRecordingPort::Call;

namespace {

/** A dark style: the curve alone in red, everything else black. */
const char* const kPlainStyle = "colour.displayback = #000000\n"
								"colour.gridColor = #000000\n"
								"colour.fineColor = #000000\n"
								"colour.textColor = #000000\n"
								"colour.outlineColor = #000000\n"
								"colour.displayHandle = #000000\n"
								"colour.curveSUM = #FF0000\n";

// Joins a fake dynamics component to a display hosted at 300 by 200 pixels. The display keeps its
// own copy of the curve's settings, so a test that edits the fake's ratio calls changed() before
// it reads the geometry. The level and the threshold of a ratio drag are taken from the fake
// directly.
struct Dynamics
{
	// Declared before the host, so it is destroyed after it: the display can still reach its
	// component while the host goes down.
	AutoPtr<FakeDynamics> fake {new FakeDynamics};
	std::unique_ptr<Host<DynamicsCurveDisplay>> host;

	// The fake's fields are set before the display is made and attached, so the first picture
	// already shows them. The custom bits go into the display's options; 10 makes the select view,
	// which neither shows handles nor takes edits.
	explicit Dynamics (int32_t type = IDynamicsCurve::kCompressor, float threshold = -20.f, float knee = 0.f,
	                   uint32_t custom = 0, const std::string& style = std::string ())
	{
		fake->type = type;
		fake->threshold = threshold;
		fake->kneeDb = knee;
		host = std::make_unique<Host<DynamicsCurveDisplay>> (new DynamicsCurveDisplay ({}, fake, {16, custom}), 300,
		                                                     200, style);
		// Attaching leaves one call in the fake's record. Tests that compare the record either
		// clear it first or count from index 1.
		host->attach ();
	}

	DynamicsCurveDisplay& display () { return *host->display; }
	// Sends the signal that makes the display read the fake's fields again and rebuild its curve;
	// writing a field alone does not tell it.
	void changed ()
	{
		Message message (DisplaySignals::kDynamicsChanged);
		fake->signal (message);
	}
};

/** The textbook static curves (output dB of input dB), with a knee of full
    width 2·knee dB; the expander's slope below the threshold is 1/ratio. */
const char* const kModel = R"PY(
import sys
kind, threshold, ratio, knee, width, height = sys.argv[1:7]
threshold, ratio, knee = float(threshold), float(ratio), float(knee)
width, height = int(width), int(height)
W = 2 * knee
def compressor(x):
    if W > 0 and abs(x - threshold) <= W / 2:
        return x + (1 / ratio - 1) * (x - threshold + W / 2) ** 2 / (2 * W)
    return x if x < threshold else threshold + (x - threshold) / ratio
def expander(x):
    s = 1 / ratio
    if W > 0 and abs(x - threshold) <= W / 2:
        return x + (1 - s) * (x - threshold - W / 2) ** 2 / (2 * W)
    return x if x > threshold else threshold + (x - threshold) * s
curve = compressor if kind == 'c' else expander
L, T, Wp, Hp = 1, 1, width - 2, height - 2
for column in sys.argv[7:]:
    px = int(column)
    u = (px + 0.5 - L) / Wp
    out = curve((u - 1) * 60)
    print(px, T + (-out / 60) * Hp, out)
)PY";

struct ModelRow
{
	int32_t column;
	// Pixels from the top of the display, not rounded. The plot is inset by one pixel, so 0 dB
	// lies at 1 and -60 dB at 199; -15 dB gives 1 + 0.25 · 198 = 50.5.
	double row;
	double out;
};

// Writes the script to a test folder, runs it once for all the columns and reads back three
// numbers per line. The size is fixed at 300 by 200, so it holds just for displays of the
// fixture's size.
std::vector<ModelRow> runModel (const std::string& kind, float threshold, float ratio, float knee,
                                const std::vector<int32_t>& columns)
{
	TestSupport::TestFolder folder;
	TestSupport::writeFile (folder / "dynamics.py", kModel);
	char arguments[128];
	// Nine significant digits bring a float through the text unchanged, so the script calculates
	// with the values the display was given.
	std::snprintf (arguments, sizeof (arguments), " %s %.9g %.9g %.9g 300 200", kind.c_str (), threshold, ratio, knee);
	// With -I Python ignores its environment variables and the user's own packages, so the result
	// does not depend on the machine's setup.
	std::string command = "/usr/bin/python3 -I " + TestSupport::shellQuote (folder / "dynamics.py") + arguments;
	for (int32_t column : columns)
		command += " " + std::to_string (column);
	int status = 0;
	std::string output = TestSupport::runCommand (command, &status);
	// This has to be EXPECT: gtest's ASSERT macros return without a value and do not compile in a
	// function that returns one.
	EXPECT_EQ (status, 0) << output;
	std::vector<ModelRow> rows;
	std::istringstream lines (output);
	ModelRow row;
	// A row is stored after all three numbers were read; the first token that is no number ends
	// the loop.
	while (lines >> row.column >> row.row >> row.out)
		rows.push_back (row);
	return rows;
}

/** The mean row of the red curve pixels in a column; NaN when none. */
double curveRowIn (IBitmap* bitmap, int32_t column)
{
	double sum = 0, count = 0;
	for (int32_t y = 0; y < bitmap->getPixelHeight (); y++)
	{
		Colour c = bitmap->getPixel (column, y);
		// The low limit on red lets the half-lit pixels at the antialiased edges count too, while
		// the limits on green and blue keep white or grey ones out.
		if (c.red > 100 && c.green < 60 && c.blue < 60)
		{
			// Weighting by brightness finds the line's centre between pixels: red 255 in row 50
			// and 127 in row 51 give 50.83, where a plain mean would give 51.
			double weight = c.red;
			sum += (y + 0.5) * weight;
			count += weight;
		}
	}
	// NaN makes a later EXPECT_NEAR fail, so a column without a curve cannot pass as a match.
	return count > 0 ? sum / count : std::numeric_limits<double>::quiet_NaN ();
}

} // namespace

// Key points are in units of the plot, 0 to 1 along both axes, with 1 standing for 0 dB. So -20 dB
// is 1 - 20/60 = 2/3, and the end at -20 + 20/4 = -15 dB is 0.75.
TEST (DynamicsCurveDisplay, RangeAndKeyPointsOfTheCompressor)
{
	Dynamics d;
	EXPECT_FLOAT_EQ (d.display ().getSpan (), -60.f);
	EXPECT_FLOAT_EQ (d.display ().getInverseSpan (), -1.f / 60.f);
	auto p = d.display ().getKeyPoints ();
	EXPECT_FLOAT_EQ (p.threshold.x, 2.f / 3.f) << "-20 dB lies two thirds across";
	EXPECT_FLOAT_EQ (p.end.x, 1.f);
	EXPECT_FLOAT_EQ (p.end.y, 0.75f) << "0 dB in, -15 dB out at ratio 4";
	// Without a knee both of its ends must fall exactly on the threshold, since the curve then has
	// a plain corner there.
	EXPECT_EQ (p.kneeStart, p.threshold);
	EXPECT_EQ (p.kneeEnd, p.threshold);

	// Zero, a negative number and NaN have no usable slope. All three must end at the same finite
	// 1e8, so that no infinity or NaN gets into the key points.
	d.fake->ratio = 0.f;
	d.changed ();
	EXPECT_FLOAT_EQ (d.display ().getSlope (), 1e8f);
	d.fake->ratio = -3.f;
	d.changed ();
	EXPECT_FLOAT_EQ (d.display ().getSlope (), 1e8f);
	// NaN needs its own check because ordered comparisons with it are false; a test such as "ratio
	// < limit" would let it through.
	d.fake->ratio = std::numeric_limits<float>::quiet_NaN ();
	d.changed ();
	EXPECT_FLOAT_EQ (d.display ().getSlope (), 1e8f);
}

// Compares the curve function itself with the model, without any drawing, so the tolerance can be
// as small as 0.05 dB.
TEST (DynamicsCurveDisplay, CurvesFollowTheTextbookModelsAndTheExpanderKneeBendsDown)
{
	struct Case
	{
		// The letter picks the script's formula and the type picks the display's; the two must
		// name the same kind of curve in each case.
		const char* kind;
		int32_t type;
		float threshold, ratio, knee;
	};
	std::vector<int32_t> columns;
	for (int32_t x = 2; x < 298; x += 3)
		columns.push_back (x);
	for (Case c :
	     {Case {"c", IDynamicsCurve::kCompressor, -20, 4, 0}, Case {"c", IDynamicsCurve::kCompressor, -20, 4, 6},
	      Case {"c", IDynamicsCurve::kCompressor, -35, 2, 10}, Case {"e", IDynamicsCurve::kExpander, -30, 0.5f, 6},
	      Case {"e", IDynamicsCurve::kExpander, -30, 0.25f, 6}, Case {"e", IDynamicsCurve::kExpander, -24, 0.5f, 0}})
	{
		Dynamics d (c.type, c.threshold, c.knee);
		// The expander takes its slope from lowRatio and the compressor from ratio. Setting both
		// lets one loop serve the two kinds.
		d.fake->ratio = d.fake->lowRatio = c.ratio;
		d.changed ();
		for (const ModelRow& row : runModel (c.kind, c.threshold, c.ratio, c.knee, columns))
		{
			// For a threshold of -30 dB and a ratio of 0.5, an input of -46 dB gives -30 - 16 · 2
			// = -62 dB, which is below the plot.
			if (row.out < -60)
				continue; // the expander's line starts at the bottom of the range
			// The same mapping as in the script: the centre of the pixel column, less the
			// one-pixel inset, over the 298 pixels of the plot. If one side changes, the other has
			// to follow.
			double u = (row.column + 0.5 - 1) / 298.;
			double out = (d.display ().curveAt (u) - 1.) * 60.;
			EXPECT_NEAR (out, row.out, 0.05)
				<< c.kind << " " << c.threshold << " " << c.ratio << " " << c.knee << " at " << row.column;
		}
	}
	// The case that showed the fault: 1:2 below -30 dB, knee 6 dB, -20 dB in.
	Dynamics e (IDynamicsCurve::kExpander, -30, 6);
	e.fake->lowRatio = 0.5f;
	e.changed ();
	// The knee reaches from -36 to -24 dB, so an input of -20 dB lies above it and must come out
	// unchanged.
	EXPECT_NEAR ((e.display ().curveAt (1. - 20. / 60.) - 1.) * 60., -20., 1e-4);
	for (double u = 0.3; u <= 1.; u += 0.01)
		EXPECT_LE (e.display ().curveAt (u), u + 1e-6) << "never above unity, at " << u;
}

// Checks the drawn pixels rather than the function. The plain style paints all but the curve
// black, so that red pixels belong to the curve.
TEST (DynamicsCurveDisplay, RenderedCurvePixelsLieWithinOnePixelOfTheModel)
{
	struct Case
	{
		const char* kind;
		int32_t type;
		float threshold, ratio, knee;
	};
	std::vector<int32_t> columns;
	for (int32_t x = 10; x < 290; x += 7)
		columns.push_back (x);
	for (Case c :
	     {Case {"c", IDynamicsCurve::kCompressor, -20, 4, 6}, Case {"e", IDynamicsCurve::kExpander, -30, 0.5f, 6}})
	{
		Dynamics d (c.type, c.threshold, c.knee, 0, kPlainStyle);
		d.fake->ratio = d.fake->lowRatio = c.ratio;
		d.changed ();
		IBitmap* bitmap = d.display ().getCurveBitmap ();
		ASSERT_NE (bitmap, nullptr);
		// 300 pixels for a width of 300 means a scale of 1, so the model's columns can be used as
		// bitmap columns directly.
		ASSERT_EQ (bitmap->getPixelWidth (), 300);
		Point offset;
		int tested = 0;
		for (const ModelRow& row : runModel (c.kind, c.threshold, c.ratio, c.knee, columns))
		{
			// The plot covers rows 1 to 199; within two pixels of its ends the stroke may be cut
			// off, which would shift the measured centre.
			if (row.row < 3 || row.row > 197)
				continue; // off the plot
			// The handles cover the curve around the threshold and the end.
			int32_t part = d.display ().hitTest ({row.column, int32_t (row.row)}, offset);
			if (part == DynamicsCurveDisplay::kThresholdPart || part == DynamicsCurveDisplay::kRatioPart)
				continue;
			double found = curveRowIn (bitmap, row.column);
			EXPECT_NEAR (found, row.row, 1.0) << c.kind << " column " << row.column;
			tested++;
		}
		// Guards against passing by skipping: of the 40 columns more than half must really have
		// been compared.
		EXPECT_GT (tested, 20) << c.kind;
	}
}

// The recording back end has to be on before the display is made, because a bitmap records its
// calls if it was created under it. The inner block ends the display's life before Cairo returns.
TEST (DynamicsCurveDisplay, TheAxisLabelsLieAboveTheCurveWhichCrossesTheLowestCorner)
{
	GetGraphicsService ()->setBackEnd (IGraphicsService::kRecording);
	{
		Dynamics d;
		IDrawing* grid = d.display ().getGridDrawing ();
		IDrawing* labels = d.display ().getLabelDrawing ();
		ASSERT_TRUE (grid && labels);
		auto texts = [] (IDrawing* drawing) {
			int n = 0;
			for (const PortCall& call : drawing->getRecording ()->getCalls ())
				n += call.kind == PortCall::kDrawText || call.kind == PortCall::kDrawTextBox;
			return n;
		};
		EXPECT_EQ (texts (grid), 0) << "the lines only, under the curve";
		EXPECT_GT (texts (labels), 2);
		// In the bitmap: the lines, the curve, then the labels.
		std::vector<PortCall::Kind> order;
		// Other calls, such as fills and frames, are left out; what matters is that the curve is
		// stroked between the two image copies.
		for (const PortCall& call : d.display ().getCurveBitmap ()->getRecording ()->getCalls ())
			if (call.kind == PortCall::kDrawImage || call.kind == PortCall::kStrokePath)
				order.push_back (call.kind);
		EXPECT_EQ (order,
		           (std::vector<PortCall::Kind> {PortCall::kDrawImage, PortCall::kStrokePath, PortCall::kDrawImage}));
	}
	GetGraphicsService ()->setBackEnd (IGraphicsService::kCairo);
}

TEST (DynamicsCurveDisplay, KneePointsLevelDotAndTheSelectView)
{
	GetGraphicsService ()->setBackEnd (IGraphicsService::kRecording);
	{
		Dynamics sharp;
		GraphicsRecordingPort* drawn = sharp.display ().getCurveBitmap ()->getRecording ();
		ASSERT_NE (drawn, nullptr);
		std::vector<PortCall> strokes;
		for (const PortCall& call : drawn->getCalls ())
			if (call.kind == PortCall::kStrokePath)
				strokes.push_back (call);
		ASSERT_EQ (strokes.size (), 1u);
		// The corner contributes the threshold twice because the start and end of the empty knee
		// coincide there.
		EXPECT_EQ (strokes[0].path.size (), 4u) << "start, the threshold twice, end: no knee points";
		EXPECT_FLOAT_EQ (strokes[0].pen.width, 1.7f);

		// The knee reaches 6 dB to either side, from -26 to -14 dB: 12/60 of 298 pixels is about
		// 60 columns, and the path needs many points to look round.
		Dynamics soft (IDynamicsCurve::kCompressor, -20, 6);
		for (const PortCall& call : soft.display ().getCurveBitmap ()->getRecording ()->getCalls ())
		{
			if (call.kind == PortCall::kStrokePath)
			{
				EXPECT_GT (call.path.size (), 30u) << "a 12 dB knee spans about 60 columns";
			}
		}

		GraphicsRecordingPort port;
		sharp.host->paint (&port);
		// Looks at the port by reference, so it answers for the latest paint, provided the port
		// was cleared before it.
		auto count = [&] (PortCall::Kind kind) {
			int n = 0;
			for (const PortCall& call : port.getCalls ())
				n += call.kind == kind;
			return n;
		};
		EXPECT_EQ (count (PortCall::kFillEllipse), 0) << "-1000 dB lies off the plot";
		EXPECT_EQ (count (PortCall::kFrameRect), 2);
		// No signal follows: the level is read while painting and is not part of the kept curve
		// bitmap.
		sharp.fake->level = -61.f; // d = 61 / 60: x = −1/60, still off
		port.clear ();
		sharp.host->paint (&port);
		EXPECT_EQ (count (PortCall::kFillEllipse), 0);
		// The dot lies where the grid puts the level: -20 dB at the threshold
		// (x = 2/3, y = 2/3), not at -10 dB.
		sharp.fake->level = -20.f;
		port.clear ();
		sharp.host->paint (&port);
		ASSERT_EQ (count (PortCall::kFillEllipse), 1);
		for (const PortCall& call : port.getCalls ())
		{
			if (call.kind == PortCall::kFillEllipse)
			{
				// Two thirds of 298 is 198.67, truncated to 198, and a third of 198 rows is 66.
				// With the inset of 1 the dot covers 197 to 202 and 65 to 70, five pixels each
				// way.
				EXPECT_EQ (call.rect, (Rect {1 + 198 - 2, 1 + 66 - 2, 1 + 198 + 3, 1 + 66 + 3}));
			}
		}

		Dynamics select (IDynamicsCurve::kCompressor, -20, 6, 10);
		EXPECT_EQ (select.display ().getGridDrawing (), nullptr);
		for (const PortCall& call : select.display ().getCurveBitmap ()->getRecording ()->getCalls ())
			EXPECT_NE (call.kind, PortCall::kFrameRect) << "no handles";
		port.clear ();
		select.host->paint (&port);
		EXPECT_EQ (count (PortCall::kFrameRect), 0) << "no frames";
		// The same place holds the threshold handle in the normal view. Here press, hover and
		// wheel must all be refused, and no call may reach the component.
		EXPECT_EQ (select.host->press ({200, 66}), nullptr);
		EXPECT_FALSE (select.host->hover ({200, 66}));
		EXPECT_FALSE (select.host->wheel (0, {200, 66}));
		EXPECT_TRUE (select.fake->calls.size () == 1) << "attach only";
	}
	// The back end is shared by the whole process; tests that read pixels need Cairo again.
	GetGraphicsService ()->setBackEnd (IGraphicsService::kCairo);
}

namespace {

/** The threshold a drag to P.x sets over a 300-pixel display of -60..0 dB. */
float thresholdAt (double px)
{
	// Dragging maps over 296 pixels from 2, one pixel further in on each side than the drawn plot.
	// So 2 gives -60 dB, 298 gives 0 dB and 147 gives about -30.61 dB.
	return float ((1. - (px - 2.) / 296.) * -60.);
}

void expectCall (const Call& call, const std::string& name, std::vector<double> args)
{
	EXPECT_EQ (call.name, name);
	// Stops here when the counts differ, as the loop below would otherwise read past the shorter
	// list.
	ASSERT_EQ (call.args.size (), args.size ()) << name;
	for (size_t i = 0; i < args.size (); i++)
		EXPECT_NEAR (call.args[i], args[i], 1e-4) << name << " argument " << i;
}

} // namespace

TEST (DynamicsCurveDisplay, DraggingTheThresholdIsOneEditWithAValuePerMove)
{
	Dynamics d;
	d.fake->calls.clear ();
	// The press is (3, 1) away from the handle. That offset is kept for the whole drag, so 150
	// sets the threshold for 147 and the handle does not jump to the pointer.
	auto handler = d.host->press ({202, 67}); // the handle lies at (199, 66): 300 · 0.6666666f, truncated
	ASSERT_TRUE (handler);
	EXPECT_EQ (d.display ().getHoverPart (), DynamicsCurveDisplay::kThresholdPart);
	d.host->drag (handler, {150, 80});
	d.host->drag (handler, {100, 80});
	d.host->release (handler, {100, 80});
	// The release adds no further value: the two moves lie between an editThreshold with 1 and one
	// with 0.
	ASSERT_EQ (d.fake->calls.size (), 4u);
	expectCall (d.fake->calls[0], "editThreshold", {1, 2});
	expectCall (d.fake->calls[1], "setThreshold", {2, thresholdAt (147)});
	expectCall (d.fake->calls[2], "setThreshold", {2, thresholdAt (97)});
	expectCall (d.fake->calls[3], "editThreshold", {0, 2});
	EXPECT_EQ (d.display ().getHoverPart (), DynamicsCurveDisplay::kNoPart);
}

TEST (DynamicsCurveDisplay, FineModeMovesATwentiethAndReanchorsWithoutAJump)
{
	Dynamics d;
	// Bit 8 is the fine modifier; bit 1 stays set through the whole drag.
	auto handler = d.host->press ({200, 66}, 1 | 8);
	// Twenty pixels count as one: the handle goes from 199 to 200.
	d.host->drag (handler, {220, 66}, 1 | 8);
	d.host->drag (handler, {240, 66}, 1);     // modifier up: the plain position
	d.host->drag (handler, {240, 66}, 1 | 8); // down again: re-anchored here
	d.host->drag (handler, {260, 66}, 1 | 8);
	auto sets = named (d.fake->calls, "setThreshold");
	ASSERT_EQ (sets.size (), 4u);
	// Offset (1, 0) from the handle at (199, 66).
	EXPECT_NEAR (sets[0].args[1], thresholdAt (200), 1e-4);
	// Without the modifier the pointer's 240 less the offset of 1 counts. The fine mode then
	// starts again from 239, so the next 20 pixels end at 240.
	EXPECT_NEAR (sets[1].args[1], thresholdAt (239), 1e-4);
	EXPECT_NEAR (sets[2].args[1], thresholdAt (239), 1e-4) << "no jump when the modifier goes down";
	EXPECT_NEAR (sets[3].args[1], thresholdAt (240), 1e-4);
	d.host->release (handler, {260, 66});
}

TEST (DynamicsCurveDisplay, RatioHandlesOfCompressorAndExpander)
{
	Dynamics c;
	auto handler = c.host->press ({299, 50}); // the end point: 0 dB in, -15 dB out
	ASSERT_TRUE (handler);
	// 50/196 = 0.2551 is the drop at 0 dB and 1/3 the stretch above the threshold. Their quotient
	// 0.765 leaves a slope of 0.235, hence a ratio of about 4.26.
	c.host->drag (handler, {299, 52}); // offset (-1, 0); P.y = 52: v = (50/196) / (1/3)
	// Set without a signal, so the running drag must read it from the component. With no stretch
	// left above the threshold the division has no meaning, and 0 is sent.
	c.fake->threshold = 0.f;           // the threshold at the top
	c.host->drag (handler, {299, 60});
	c.host->release (handler, {299, 60});
	auto calls = c.fake->calls;
	ASSERT_EQ (calls.size (), 5u);
	expectCall (calls[1], "editRatio", {1, 2});
	expectCall (calls[2], "setRatio", {2, 1. / (1. - (50. / 196.) * 3.)});
	expectCall (calls[3], "setRatio", {2, 0});
	expectCall (calls[4], "editRatio", {0, 2});

	Dynamics e (IDynamicsCurve::kExpander, -30.f);
	// A slope of 2 falls from -30 to -60 dB over 15 dB, so the line meets the bottom at -45 dB: a
	// quarter of the width, pixel 75.
	e.fake->lowRatio = 0.5f; // the bottom point at a quarter of the width
	e.changed ();
	e.fake->calls.clear ();
	handler = e.host->press ({75, 199});
	ASSERT_TRUE (handler);
	// At or right of the threshold the formula would change sign: 0.5 / (150/296 - 0.5) is about
	// +74. Both this move and the next one send -30 instead.
	e.host->drag (handler, {152, 199}); // at the threshold's x
	e.host->drag (handler, {250, 150});
	// The left edge gives 0.5 / (0 - 0.5) = -1, the unity line; pixel 77 gives about -2.03. The
	// expander's value is a negative slope.
	e.host->drag (handler, {2, 199}); // the left edge
	e.host->drag (handler, {77, 199});
	e.host->release (handler, {77, 199});
	calls = e.fake->calls;
	ASSERT_EQ (calls.size (), 6u);
	expectCall (calls[0], "editRatio", {1, 2});
	expectCall (calls[1], "setRatio", {2, -30});
	expectCall (calls[2], "setRatio", {2, -30});
	expectCall (calls[3], "setRatio", {2, -1});
	expectCall (calls[4], "setRatio", {2, 0.5 / (75. / 296. - 0.5)});
	expectCall (calls[5], "editRatio", {0, 2});
}

TEST (DynamicsCurveDisplay, WheelOverTheThresholdTurnsTheKneeAndHoverRedrawsTheHandle)
{
	Dynamics d (IDynamicsCurve::kCompressor, -20.f, 6.f);
	d.fake->calls.clear ();
	// The steps are 0.3 up for 0 and 0.3 down for 1, while 7 leaves the knee as it is. All three
	// start from 6, since the value sent does not come back to the display here.
	EXPECT_TRUE (d.host->wheel (0, {200, 66}));
	EXPECT_TRUE (d.host->wheel (1, {200, 66}));
	EXPECT_TRUE (d.host->wheel (7, {200, 66}));
	EXPECT_FALSE (d.host->wheel (0, {20, 150}));
	auto calls = d.fake->calls;
	ASSERT_EQ (calls.size (), 3u) << "no edit bracket";
	expectCall (calls[0], "setKnee", {6.3});
	expectCall (calls[1], "setKnee", {5.7});
	expectCall (calls[2], "setKnee", {6});

	const int64_t before = GetGraphicsService ()->countBitmapsCreated ();
	const int32_t invalidates = d.host->view->countInvalidates ();
	EXPECT_TRUE (d.host->hover ({201, 65}));
	EXPECT_EQ (d.display ().getHoverPart (), DynamicsCurveDisplay::kThresholdPart);
	// Still over the same handle: handled, but neither a new bitmap nor an invalidation may
	// follow.
	EXPECT_TRUE (d.host->hover ({202, 66}));
	EXPECT_EQ (GetGraphicsService ()->countBitmapsCreated (), before + 1) << "rebuilt once per change";
	EXPECT_EQ (d.host->view->countInvalidates (), invalidates + 1);
	// Leaving the handle is a change as well, so the hover is answered with true although nothing
	// lies under the pointer.
	EXPECT_TRUE (d.host->hover ({5, 195}));
	EXPECT_EQ (d.display ().getHoverPart (), DynamicsCurveDisplay::kNoPart) << "the compressor's start takes nothing";
	EXPECT_EQ (d.host->press ({5, 195}), nullptr);
}
