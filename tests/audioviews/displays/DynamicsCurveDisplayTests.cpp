// The dynamics curve display: its geometry beside a model of the textbook
// compressor and expander (Python), its pictures, and its editing against a
// recording fake of the dynamics block.

#include "DisplayFakes.h"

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

struct Dynamics
{
	AutoPtr<FakeDynamics> fake {new FakeDynamics};
	std::unique_ptr<Host<DynamicsCurveDisplay>> host;

	explicit Dynamics (int32_t type = IDynamicsCurve::kCompressor, float threshold = -20.f, float knee = 0.f,
	                   uint32_t custom = 0, const std::string& style = std::string ())
	{
		fake->type = type;
		fake->threshold = threshold;
		fake->kneeDb = knee;
		host = std::make_unique<Host<DynamicsCurveDisplay>> (new DynamicsCurveDisplay ({}, fake, {16, custom}), 300,
		                                                     200, style);
		host->attach ();
	}

	DynamicsCurveDisplay& display () { return *host->display; }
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
	double row;
	double out;
};

std::vector<ModelRow> runModel (const std::string& kind, float threshold, float ratio, float knee,
                                const std::vector<int32_t>& columns)
{
	TestSupport::TestFolder folder;
	TestSupport::writeFile (folder / "dynamics.py", kModel);
	char arguments[128];
	std::snprintf (arguments, sizeof (arguments), " %s %.9g %.9g %.9g 300 200", kind.c_str (), threshold, ratio, knee);
	std::string command = "/usr/bin/python3 -I " + TestSupport::shellQuote (folder / "dynamics.py") + arguments;
	for (int32_t column : columns)
		command += " " + std::to_string (column);
	int status = 0;
	std::string output = TestSupport::runCommand (command, &status);
	EXPECT_EQ (status, 0) << output;
	std::vector<ModelRow> rows;
	std::istringstream lines (output);
	ModelRow row;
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
		if (c.red > 100 && c.green < 60 && c.blue < 60)
		{
			double weight = c.red;
			sum += (y + 0.5) * weight;
			count += weight;
		}
	}
	return count > 0 ? sum / count : std::numeric_limits<double>::quiet_NaN ();
}

} // namespace

TEST (DynamicsCurveDisplay, RangeAndKeyPointsOfTheCompressor)
{
	Dynamics d;
	EXPECT_FLOAT_EQ (d.display ().getSpan (), -60.f);
	EXPECT_FLOAT_EQ (d.display ().getInverseSpan (), -1.f / 60.f);
	auto p = d.display ().getKeyPoints ();
	EXPECT_FLOAT_EQ (p.threshold.x, 2.f / 3.f) << "-20 dB lies two thirds across";
	EXPECT_FLOAT_EQ (p.end.x, 1.f);
	EXPECT_FLOAT_EQ (p.end.y, 0.75f) << "0 dB in, -15 dB out at ratio 4";
	EXPECT_EQ (p.kneeStart, p.threshold);
	EXPECT_EQ (p.kneeEnd, p.threshold);

	d.fake->ratio = 0.f;
	d.changed ();
	EXPECT_FLOAT_EQ (d.display ().getSlope (), 1e8f);
	d.fake->ratio = -3.f;
	d.changed ();
	EXPECT_FLOAT_EQ (d.display ().getSlope (), 1e8f);
	d.fake->ratio = std::numeric_limits<float>::quiet_NaN ();
	d.changed ();
	EXPECT_FLOAT_EQ (d.display ().getSlope (), 1e8f);
}

TEST (DynamicsCurveDisplay, CurvesFollowTheTextbookModelsAndTheExpanderKneeBendsDown)
{
	struct Case
	{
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
		d.fake->ratio = d.fake->lowRatio = c.ratio;
		d.changed ();
		for (const ModelRow& row : runModel (c.kind, c.threshold, c.ratio, c.knee, columns))
		{
			if (row.out < -60)
				continue; // the expander's line starts at the bottom of the range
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
	EXPECT_NEAR ((e.display ().curveAt (1. - 20. / 60.) - 1.) * 60., -20., 1e-4);
	for (double u = 0.3; u <= 1.; u += 0.01)
		EXPECT_LE (e.display ().curveAt (u), u + 1e-6) << "never above unity, at " << u;
}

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
		ASSERT_EQ (bitmap->getPixelWidth (), 300);
		Point threshold, end, offset;
		int tested = 0;
		for (const ModelRow& row : runModel (c.kind, c.threshold, c.ratio, c.knee, columns))
		{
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
		EXPECT_GT (tested, 20) << c.kind;
	}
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
		EXPECT_EQ (strokes[0].path.size (), 4u) << "start, the threshold twice, end: no knee points";
		EXPECT_FLOAT_EQ (strokes[0].pen.width, 1.7f);

		Dynamics soft (IDynamicsCurve::kCompressor, -20, 6);
		for (const PortCall& call : soft.display ().getCurveBitmap ()->getRecording ()->getCalls ())
			if (call.kind == PortCall::kStrokePath)
				EXPECT_GT (call.path.size (), 30u) << "a 12 dB knee spans about 60 columns";

		GraphicsRecordingPort port;
		sharp.host->paint (&port);
		auto count = [&] (PortCall::Kind kind) {
			int n = 0;
			for (const PortCall& call : port.getCalls ())
				n += call.kind == kind;
			return n;
		};
		EXPECT_EQ (count (PortCall::kFillEllipse), 0) << "-1000 dB lies off the plot";
		EXPECT_EQ (count (PortCall::kFrameRect), 2);
		sharp.fake->level = -50.f; // d = 50 · 2 / 60: x = −2/3, still off
		port.clear ();
		sharp.host->paint (&port);
		EXPECT_EQ (count (PortCall::kFillEllipse), 0);
		sharp.fake->level = -10.f; // x = 2/3, at the threshold: y = 2/3
		port.clear ();
		sharp.host->paint (&port);
		ASSERT_EQ (count (PortCall::kFillEllipse), 1);
		for (const PortCall& call : port.getCalls ())
			if (call.kind == PortCall::kFillEllipse)
				EXPECT_EQ (call.rect, (Rect {1 + 198 - 2, 1 + 66 - 2, 1 + 198 + 3, 1 + 66 + 3}));

		Dynamics select (IDynamicsCurve::kCompressor, -20, 6, 10);
		EXPECT_EQ (select.display ().getGridDrawing (), nullptr);
		for (const PortCall& call : select.display ().getCurveBitmap ()->getRecording ()->getCalls ())
			EXPECT_NE (call.kind, PortCall::kFrameRect) << "no handles";
		port.clear ();
		select.host->paint (&port);
		EXPECT_EQ (count (PortCall::kFrameRect), 0) << "no frames";
		EXPECT_EQ (select.host->press ({200, 66}), nullptr);
		EXPECT_FALSE (select.host->hover ({200, 66}));
		EXPECT_FALSE (select.host->wheel (0, {200, 66}));
		EXPECT_TRUE (select.fake->calls.size () == 1) << "attach only";
	}
	GetGraphicsService ()->setBackEnd (IGraphicsService::kCairo);
}
