// The program's theme makes the displays readable, judged on everything
// they draw (the recording port's calls, with the pictures they keep opened
// up): no label overlaps another or is crossed by a grid line that shows,
// every label stands out from its ground by a contrast of at least 3:1, the
// response curve stands out from the grid, and a meter strip (the level
// meter beside its scale, at the window's strip size) prints each label once.

#include "DisplayHost.h"

#include "audioviews/displays/DynamicsCurveDisplay.h"
#include "audioviews/displays/ParamEqCurveDisplay.h"
#include "audioviews/meters/LevelMeterScale.h"

#include "../meterviews/MeterViewFixture.h"
#include "../painters/CairoMetrics.h"
#include "app/Font.h"
#include "platform/gui/GraphicsObjects.h"
#include "support/AsciiText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

using namespace DisplayTests;
using PortCall = GraphicsRecordingPort::Call;

namespace {

// A theme that cannot be read fails the test here but still returns an empty text, so the caller
// runs on.
std::string themeText ()
{
	std::ifstream file (ZC_THEME_FILE);
	std::ostringstream text;
	text << file.rdbuf ();
	EXPECT_FALSE (text.str ().empty ()) << ZC_THEME_FILE;
	return text.str ();
}

/** Every call of the port, those of the recorded pictures it draws put in
    their place. */
void flatten (const GraphicsRecordingPort& port, Point offset, std::vector<PortCall>& out, int depth = 0)
{
	// Takes each call by value, because it is shifted below while the port's own list must stay as
	// recorded.
	for (PortCall call : port.getCalls ())
	{
		// The depth limit ends the recursion if pictures nest too deeply; beyond it the image call
		// is kept as it is.
		if (call.kind == PortCall::kDrawImage && depth < 8)
		{
			const GraphicsRecordingPort* recording = nullptr;
			if (AutoPtr<IBitmap> bitmap = queryAs<IBitmap> (call.image))
				recording = bitmap->getRecording ();
			else if (AutoPtr<IDrawing> drawing = queryAs<IDrawing> (call.image))
				recording = drawing->getRecording ();
			// An image without a recording cannot be opened up, so it falls through and stays in
			// the list as an ordinary call.
			if (recording)
			{
				// Offsets add up over the levels: a picture at (10, 5) inside one at (100, 20) has
				// its calls moved by (110, 25).
				flatten (*recording, {offset.x + call.points[0].x, offset.y + call.points[0].y}, out, depth + 1);
				continue;
			}
		}
		auto move = [offset] (Rect& rect) {
			rect = {rect.left + offset.x, rect.top + offset.y, rect.right + offset.x, rect.bottom + offset.y};
		};
		// Rectangles and points are moved, but a path keeps its recorded coordinates; the checks
		// below use just its number of points.
		move (call.rect);
		for (Point& point : call.points)
			point = {point.x + offset.x, point.y + offset.y};
		out.push_back (call);
	}
}

/** A label as it shows: the columns its text takes in its rectangle. */
struct Label
{
	std::string text;
	Rect ink;
	Colour colour;
};

std::vector<Label> labelsOf (const std::vector<PortCall>& calls)
{
	std::vector<Label> labels;
	for (const PortCall& call : calls)
		if (call.kind == PortCall::kDrawText && call.brush.colour.alpha > 0)
		{
			// The text is measured in the font it was drawn with, as another face or size would
			// give a wrong width.
			Font font;
			font.face = call.font.face;
			font.size = call.font.size;
			font.style = call.font.style;
			// Spaces before the text line labels up and take no ink.
			String trimmed (call.text);
			trimmed.trimWhitespace ();
			// One width with the spaces and one without, both limited to the rectangle, since text
			// running past it would otherwise count as ink outside.
			const int32_t full = std::min (Font::measureTextWidth (call.text, font), call.rect.getWidth ());
			const int32_t width = std::min (Font::measureTextWidth (trimmed, font), full);
			// The low two bits hold the horizontal alignment; the rest is masked off before
			// comparing.
			const int32_t align = call.alignment & 3;
			// With left alignment the spaces push the ink to the right: a full width of 30 and a
			// trimmed width of 20 start it 10 after the rectangle's left edge. Right alignment
			// ends the ink at the right edge, and otherwise it is centred, so 20 in a rectangle of
			// 40 leaves 10 on each side.
			int32_t left = align == IGraphicsPort::kAlignLeft    ? call.rect.left + full - width
			               : align == IGraphicsPort::kAlignRight ? call.rect.right - width
			                                                     : call.rect.left + (call.rect.getWidth () - width) / 2;
			// Vertically the ink is the whole rectangle, so the checks also keep the space above
			// and below the letters free.
			labels.push_back ({TestSupport::ascii (trimmed),
			                   {left, call.rect.top, left + width, call.rect.bottom},
			                   call.brush.colour});
		}
	return labels;
}

/** A straight line across at least half the picture, as grid lines and
    frames are (a curve's pieces are short): along x when horizontal. */
struct GridLine
{
	bool horizontal;
	int32_t at, from, to;
	Colour colour;
	float width;
	bool frame;
};

std::vector<GridLine> gridLinesOf (const std::vector<PortCall>& calls, int32_t width, int32_t height)
{
	std::vector<GridLine> lines;
	auto add = [&] (Point a, Point b, const Pen& pen, bool frame = false) {
		if (pen.colour.alpha == 0)
			return;
		// The ends are sorted, so the direction of drawing does not matter to the crossing test.
		// In a picture 300 wide, a horizontal line counts from a length of 150.
		if (a.y == b.y && std::abs (b.x - a.x) * 2 >= width)
			lines.push_back ({true, a.y, std::min (a.x, b.x), std::max (a.x, b.x), pen.colour, pen.width, frame});
		else if (a.x == b.x && std::abs (b.y - a.y) * 2 >= height)
			lines.push_back ({false, a.x, std::min (a.y, b.y), std::max (a.y, b.y), pen.colour, pen.width, frame});
	};
	for (const PortCall& call : calls)
	{
		// Points are taken in pairs, (0, 1), (2, 3) and so on, each pair being a line of its own;
		// an odd last point is ignored.
		if (call.kind == PortCall::kDrawLine || call.kind == PortCall::kDrawLines)
			for (size_t i = 0; i + 1 < call.points.size (); i += 2)
				add (call.points[i], call.points[i + 1], call.pen);
		if (call.kind == PortCall::kFrameRect)
		{
			// Right and bottom are exclusive, so the frame's last column and row lie one pixel
			// before them.
			const Rect& r = call.rect;
			add ({r.left, r.top}, {r.right, r.top}, call.pen, true);
			add ({r.left, r.bottom - 1}, {r.right, r.bottom - 1}, call.pen, true);
			add ({r.left, r.top}, {r.left, r.bottom}, call.pen, true);
			add ({r.right - 1, r.top}, {r.right - 1, r.bottom}, call.pen, true);
		}
	}
	return lines;
}

double luminance (Colour c)
{
	// Turns the sRGB value into linear light before the weighting, as the WCAG contrast measure
	// requires. White comes out as 1 and black as 0.
	auto channel = [] (uint8_t value) {
		double v = value / 255.0;
		return v <= 0.03928 ? v / 12.92 : std::pow ((v + 0.055) / 1.055, 2.4);
	};
	return 0.2126 * channel (c.red) + 0.7152 * channel (c.green) + 0.0722 * channel (c.blue);
}

/** The colour over the opaque ground, as it shows. */
Colour over (Colour top, Colour ground)
{
	double a = top.alpha / 255.0;
	auto mix = [a] (uint8_t t, uint8_t g) { return uint8_t (std::lround (t * a + g * (1 - a))); };
	return {mix (top.red, ground.red), mix (top.green, ground.green), mix (top.blue, ground.blue), 255};
}

double contrast (Colour a, Colour b)
{
	// The added 0.05 keeps the divisor above 0 for black. White on black gives 1.05 / 0.05 = 21,
	// and equal colours give 1, in either order of the arguments.
	double la = luminance (a) + 0.05, lb = luminance (b) + 0.05;
	return std::max (la, lb) / std::min (la, lb);
}

bool overlap (const Rect& a, const Rect& b)
{
	// Strict comparisons let rectangles touch: one ending at 20 and one starting at 20 do not
	// overlap, and one without width overlaps nothing.
	return std::max (a.left, b.left) < std::min (a.right, b.right) &&
	       std::max (a.top, b.top) < std::min (a.bottom, b.bottom);
}

/** The ground: the colour of the first fill that covers the whole picture. */
Colour groundOf (const std::vector<PortCall>& calls, int32_t width, int32_t height)
{
	// The first match in drawing order is taken, so the calls have to be flattened first when the
	// ground lies inside a picture.
	for (const PortCall& call : calls)
		if (call.kind == PortCall::kFillRect && call.rect.left <= 0 && call.rect.top <= 0 && call.rect.right >= width &&
		    call.rect.bottom >= height)
			return call.brush.colour;
	ADD_FAILURE () << "no fill covers the picture";
	return {};
}

/** Labels apart, clear of the grid, and readable on the ground. */
void expectReadable (const std::vector<PortCall>& calls, int32_t width, int32_t height, const std::string& what)
{
	const Colour ground = groundOf (calls, width, height);
	std::vector<Label> labels = labelsOf (calls);
	// Without this minimum a picture with no labels would pass, as the loops below would have
	// nothing to check.
	EXPECT_GE (labels.size (), 3u) << what;
	for (size_t i = 0; i < labels.size (); i++)
	{
		const Label& label = labels[i];
		// A translucent label is blended onto the ground first, so its contrast is judged as seen
		// and not by its nominal colour.
		EXPECT_GE (contrast (over (label.colour, ground), ground), 3.0) << what << ": " << label.text;
		for (size_t j = i + 1; j < labels.size (); j++)
			EXPECT_FALSE (overlap (label.ink, labels[j].ink)) << what << ": " << label.text << " on " << labels[j].text;
		for (const GridLine& line : gridLinesOf (calls, width, height))
		{
			// The ink's far edge is exclusive: for a label from 10 to 20, a line at 19 crosses and
			// one at 20 does not. The line must also reach into the label along its own direction.
			// Frame edges count here like grid lines.
			bool crosses = line.horizontal ? line.at >= label.ink.top && line.at < label.ink.bottom &&
			                                     line.from < label.ink.right && line.to > label.ink.left
			                               : line.at >= label.ink.left && line.at < label.ink.right &&
			                                     line.from < label.ink.bottom && line.to > label.ink.top;
			EXPECT_FALSE (crosses) << what << ": a line at " << line.at << " crosses " << label.text;
		}
	}
}

/** The curve drawn with the most points (the response), standing out from
    the grid: more contrast on the ground than any grid line and wider. */
void expectCurveStandsOut (const std::vector<PortCall>& calls, int32_t width, int32_t height, const std::string& what)
{
	const Colour ground = groundOf (calls, width, height);
	const PortCall* curve = nullptr;
	auto pointsOf = [] (const PortCall& call) {
		return call.kind == PortCall::kStrokePath ? call.path.size () : call.points.size ();
	};
	// Batches of grid lines are pairs of points on one row or column each.
	auto isGrid = [] (const PortCall& call) {
		// One sloping pair is enough to make a batch a curve. A completely level response drawn as
		// line pairs would be taken for grid, so the callers set up curves that bend.
		for (size_t i = 0; i + 1 < call.points.size (); i += 2)
			if (call.points[i].x != call.points[i + 1].x && call.points[i].y != call.points[i + 1].y)
				return false;
		return call.kind == PortCall::kDrawLines;
	};
	// Single kDrawLine calls are not candidates. Among curves of equal size the first stays
	// chosen.
	for (const PortCall& call : calls)
		if ((call.kind == PortCall::kStrokePath || call.kind == PortCall::kDrawLines) && call.pen.colour.alpha > 0 &&
		    !isGrid (call) && (!curve || pointsOf (call) > pointsOf (*curve)))
			curve = &call;
	// The curve is dereferenced below, so this has to be an ASSERT; it leaves this helper, while
	// the calling test carries on.
	ASSERT_NE (curve, nullptr) << what;
	const double shown = contrast (over (curve->pen.colour, ground), ground);
	for (const GridLine& line : gridLinesOf (calls, width, height))
	{
		EXPECT_GT (shown, contrast (over (line.colour, ground), ground)) << what << ": grid line at " << line.at;
		// Frames take part in the contrast check above but not in the width check. A grid line of
		// width 1 asks for a curve of at least 1.5.
		if (!line.frame)
		{
			EXPECT_GE (curve->pen.width, 1.5f * line.width) << what;
		}
	}
}

template<class Display>
std::vector<PortCall> paintedCalls (Host<Display>& host)
{
	// The port lives just for this paint, so the calls are handed out as copies.
	GraphicsRecordingPort port;
	host.paint (&port);
	std::vector<PortCall> calls;
	flatten (port, {}, calls);
	return calls;
}

} // namespace

TEST (DisplayReadability, TheCurveDisplaysInTheProgramsThemeAtTheInspectorsSizeAndLarger)
{
	ViewTests::CairoMetrics metrics;
	ViewTests::RecordingBitmaps recording;
	const std::string theme = themeText ();
	struct Size
	{
		int32_t width, height;
	};
	for (Size size : {Size {320, 116}, Size {600, 300}, Size {1000, 400}})
	{
		const std::string what = std::to_string (size.width) + " x " + std::to_string (size.height);
		AutoPtr<FakeEq> eq (new FakeEq);
		eq->range = {20.f, 20000.f, -18.f, 18.f};
		// Bands with different gains give the response slopes, which expectCurveStandsOut needs to
		// tell it from the grid.
		eq->bands = {{100.f, -3.f, 1.f, true}, {1000.f, 4.5f, 1.2f, true}, {6000.f, 2.f, 0.7f, true}};
		eq->selected = 1;
		Host eqHost (new ParamEqCurveDisplay ({}, eq, {16, 0}), size.width, size.height, theme);
		eqHost.attach ();
		std::vector<PortCall> calls = paintedCalls (eqHost);
		expectReadable (calls, size.width, size.height, "EQ " + what);
		expectCurveStandsOut (calls, size.width, size.height, "EQ " + what);

		AutoPtr<FakeDynamics> dynamics (new FakeDynamics);
		// The threshold sits in the middle of the range from -36 to 0, so the compressor's curve
		// bends at half the picture.
		dynamics->rangeMin = -36.f;
		dynamics->threshold = -18.f;
		dynamics->ratio = 3.f;
		Host dynamicsHost (new DynamicsCurveDisplay ({}, dynamics, {16, 0}), size.width, size.height, theme);
		dynamicsHost.attach ();
		calls = paintedCalls (dynamicsHost);
		expectReadable (calls, size.width, size.height, "dynamics " + what);
		expectCurveStandsOut (calls, size.width, size.height, "dynamics " + what);
	}
}

TEST (DisplayReadability, AFineGridLineNeverLeavesALabelOut)
{
	ViewTests::CairoMetrics metrics;
	ViewTests::RecordingBitmaps recording;
	const std::string theme = themeText ();
	const std::string transparent = "colour.fineColor = #00000000";
	// Must stop the test: themed searches for the same text, and replace would throw at npos.
	ASSERT_NE (theme.find (transparent), std::string::npos);
	// Works on a copy of the theme, so each look starts from the same text and differs in the fine
	// colour alone.
	auto themed = [&] (const std::string& fine) {
		std::string text = theme;
		text.replace (text.find (transparent), transparent.size (), "colour.fineColor = " + fine);
		return text;
	};
	struct Size
	{
		int32_t width, height;
	};
	for (Size size : {Size {400, 200}, Size {600, 300}, Size {1000, 400}})
	{
		// The labels as they are without fine lines; each look with fine
		// lines shows the same ones.
		std::vector<std::string> without;
		int32_t frequencies = 0;
		// The transparent entry has to come first, because the first pass supplies the labels that
		// the others are compared with.
		for (const char* fine : {"#00000000", "#2A2F36", "#48505B", "#FFFFFF80"})
		{
			const std::string what =
				std::to_string (size.width) + " x " + std::to_string (size.height) + ", fine " + fine;
			AutoPtr<FakeEq> eq (new FakeEq);
			eq->range = {20.f, 20000.f, -18.f, 18.f};
			eq->bands = {{100.f, -3.f, 1.f, true}, {1000.f, 4.5f, 1.2f, true}};
			Host eqHost (new ParamEqCurveDisplay ({}, eq, {16, 0}), size.width, size.height, themed (fine));
			eqHost.attach ();
			std::vector<std::string> shown;
			int32_t bottom = 0;
			for (const Label& label : labelsOf (paintedCalls (eqHost)))
			{
				shown.push_back (label.text);
				// Adds 1 for a label that starts in the lower half and right of the first eighth.
				// At 400 x 200 that means a top beyond 100 and a left beyond 50, which leaves out
				// labels at the left edge.
				bottom += label.ink.top > size.height / 2 && label.ink.left > size.width / 8;
			}
			if (without.empty ())
			{
				without = shown;
				frequencies = bottom;
				EXPECT_GE (frequencies, 4) << what << ": the frequency axis is labelled";
			}
			else
			{
				// Compares texts and order, so a label dropped, added or moved within the drawing
				// order fails.
				EXPECT_EQ (shown, without) << what;
				EXPECT_EQ (bottom, frequencies) << what;
			}
		}
	}
}

TEST (DisplayReadability, AMeterStripInTheProgramsThemePrintsEachLabelOnceReadably)
{
	ViewTests::CairoMetrics metrics;
	ViewTests::RecordingBitmaps recording;
	IVisualStyle* theme = ViewTests::styleOf (themeText ());
	// Stops here on a null style, since getStyle is called through the pointer below.
	ASSERT_NE (theme, nullptr);
	// The speaker's main meter: -60 to 6 dB, its marks; the strip's size.
	AutoPtr<MeterDisplayModel> model = ViewTests::makeModel (1);
	const float marks[] = {6, 0, -6, -12, -24, -36, -60};
	// The count has to match the length of marks.
	model->setScaleValues (marks, 7);
	model->setMeterValue (MeterDisplayModel::kLevel, 0, -12.);
	ViewTests::MeterView<LevelMeterDisplay> meter (new LevelMeterDisplay (model, {0, 0, 20, 75}, true));
	meter.view->setSize ({0, 0, 20, 75}, false);
	meter.attach (theme->getStyle ("LevelMeter"));
	ViewTests::MeterView<LevelMeterScale> scale (new LevelMeterScale (model, {0, 0, 44, 75}));
	scale.view->setSize ({0, 0, 44, 75}, false);
	scale.attach (theme->getStyle ("LevelMeterScale"));

	// One map for both views, so a label printed once by the meter and again by the scale counts
	// as two and fails.
	std::map<std::string, int> printed;
	// Two lambdas have two types; wrapping them in std::function gives the list the single element
	// type it needs.
	for (auto paint : {std::function<void (IGraphicsPort&)> ([&] (IGraphicsPort& port) { meter.draw (port); }),
	                   std::function<void (IGraphicsPort&)> ([&] (IGraphicsPort& port) { scale.draw (port); })})
	{
		GraphicsRecordingPort port;
		paint (port);
		std::vector<PortCall> calls;
		flatten (port, {}, calls);
		for (const Label& label : labelsOf (calls))
			printed[label.text]++;
		// A view without labels is skipped, because expectReadable demands at least three. The
		// size passed is the scale's.
		if (!labelsOf (calls).empty ())
			expectReadable (calls, 44, 75, "meter scale");
	}
	// Guards the loop below, which would pass on an empty map. Four of the seven marks suffice, so
	// the scale may leave some out at this height.
	EXPECT_GE (printed.size (), 4u);
	for (const auto& [text, count] : printed)
		EXPECT_EQ (count, 1) << "\"" << text << "\" printed " << count << " times";
}
