#include "audioviews/painters/ScalePainter.h"
#include "audioviews/painters/ScaleStyle.h"

#include "audioviews/meters/MeterDisplayModel.h"
#include "StyleFixture.h"
#include "platform/gui/GraphicsRecordingPort.h"
#include "support/AsciiText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using Call = GraphicsRecordingPort::Call;
using TestSupport::ascii;
using ViewTests::styleOf;
using ViewTests::TableProvider;

namespace {

const float kMedium[] = {-60, -48, -36, -24, -12, -9, -6, -3, 0, 3, 6};

int32_t roundHalfAway (double value)
{
	return int32_t (value < 0 ? value - 0.5 : value + 0.5);
}

std::vector<Call> callsOfKind (const GraphicsRecordingPort& port, Call::Kind kind)
{
	std::vector<Call> found;
	for (const Call& call : port.getCalls ())
		if (call.kind == kind)
			found.push_back (call);
	return found;
}

std::vector<std::string> labelsOf (const GraphicsRecordingPort& port)
{
	std::vector<std::string> labels;
	for (const Call& call : callsOfKind (port, Call::kDrawText))
		labels.push_back (ascii (call.text));
	return labels;
}

} // namespace

TEST (ScaleStyle, AMeterScaleTooDenseForItsFineTicksDrawsTheMediumTableAtWidthOne)
{
	MeterDisplayModel model;
	ScaleStyle scale (model.getScaleProvider ());
	scale.read (styleOf ("colour.scale.tickcolor = #102030\ncolour.scale.hilitetick = #FF0000\n"));
	GraphicsRecordingPort port;
	scale.drawTicks (port, {0, 0, 200, 10}, ScaleStyle::kHorizontal);

	std::vector<Call> expected;
	for (int32_t i = 10; i >= 0; i--)
	{
		int32_t x = roundHalfAway ((kMedium[i] + 60) / 66.0 * 199);
		Colour colour = kMedium[i] == 0 ? Colour {255, 0, 0, 255} : Colour {0x10, 0x20, 0x30, 255};
		expected.push_back (Call::drawLine ({x, 0}, {x, 10}, Pen {Pen::kSolid, colour, 1.f}));
	}
	EXPECT_EQ (port.getCalls (), expected);

	// Wide enough for a line per dB: level 1 thin, level 2 at width 2 over it.
	port.clear ();
	scale.drawTicks (port, {0, 0, 1000, 10}, ScaleStyle::kHorizontal);
	std::vector<Call> lines = port.getCalls ();
	ASSERT_EQ (lines.size (), 66u + 11u);
	EXPECT_EQ (lines.front ().pen.width, 1.f);
	EXPECT_EQ (lines.back ().pen.width, 2.f);

	// A vertical axis runs upwards: the lowest value at the bottom.
	port.clear ();
	scale.drawTicks (port, {0, 0, 10, 200}, ScaleStyle::kVertical);
	EXPECT_EQ (port.getCalls ().back (),
	           Call::drawLine ({0, 199}, {10, 199}, Pen {Pen::kSolid, {0x10, 0x20, 0x30, 255}, 1}));
}

TEST (ScaleStyle, LabelsAreReducedPulledInOrDroppedAtTheEdges)
{
	MeterDisplayModel model;
	GraphicsRecordingPort port;
	{
		ScaleStyle scale (model.getScaleProvider ());
		scale.read (styleOf (""));
		scale.drawLabels (port, {0, 0, 2000, 12}, ScaleStyle::kHorizontal);
		EXPECT_EQ (labelsOf (port),
		           (std::vector<std::string> {"6", "3", "0", "-3", "-6", "-9", "-12", "-24", "-36", "-48", "-60"}));
		// Hanging over the inner rectangle: pulled in at both ends.
		std::vector<Call> texts = callsOfKind (port, Call::kDrawText);
		EXPECT_EQ (texts.front ().rect.right, 2000);
		EXPECT_EQ (texts.back ().rect.left, 0);
		EXPECT_EQ (texts.front ().alignment, IGraphicsPort::kAlignLeft);
	}
	port.clear ();
	{
		ScaleStyle scale (model.getScaleProvider ());
		scale.read (styleOf ("metric.scale.reducedtext = 1\n"));
		scale.drawLabels (port, {0, 0, 2000, 12}, ScaleStyle::kHorizontal);
		EXPECT_EQ (labelsOf (port), (std::vector<std::string> {"6", "0", "-6", "-12", "-36", "-60"}));
	}
	// Vertical: the lowest label lies half below the bottom; moved up, or
	// dropped when the text is offset downwards.
	for (int32_t offset : {0, 1})
	{
		port.clear ();
		ScaleStyle scale (model.getScaleProvider ());
		scale.read (styleOf ("metric.scale.textvoffset = " + std::to_string (offset) + "\n"));
		scale.drawLabels (port, {0, 0, 30, 400}, ScaleStyle::kVertical);
		std::vector<Call> texts = callsOfKind (port, Call::kDrawText);
		ASSERT_FALSE (texts.empty ());
		if (offset == 0)
		{
			EXPECT_EQ (ascii (texts.back ().text), "-60");
			EXPECT_EQ (texts.back ().rect.bottom, 400);
			EXPECT_EQ (texts.front ().rect.top, 0); // "6" pulled down to the top
			EXPECT_EQ (texts.back ().alignment, IGraphicsPort::kAlignRight);
		}
		else
			EXPECT_EQ (ascii (texts.back ().text), "-48");
	}
	// Labels that would overlap the one drawn before are skipped.
	port.clear ();
	ScaleStyle dense (model.getScaleProvider ());
	dense.read (styleOf ("font.textfont = 40 Sans\n"));
	dense.drawLabels (port, {0, 0, 10, 200}, ScaleStyle::kVertical | ScaleStyle::kLabelsLeft);
	std::vector<Call> texts = callsOfKind (port, Call::kDrawText);
	for (size_t i = 1; i < texts.size (); i++)
		EXPECT_LE (texts[i - 1].rect.bottom, texts[i].rect.top);
	ASSERT_FALSE (texts.empty ());
	EXPECT_EQ (texts.front ().alignment, IGraphicsPort::kAlignLeft);
}

TEST (ScalePainter, GridPassesPickTheirLevelAndLabelsKeepTheirSpacing)
{
	AutoPtr<TableProvider> horizontal (new TableProvider);
	horizontal->levels = {{0.1, 0.18, 0.5}, {0.25, 0.75}};
	AutoPtr<TableProvider> vertical (new TableProvider);
	vertical->levels = {{0.0, 0.5}, {0.25, 0.75, 1.0}, {}};
	ScalePainter painter ({0, 0, 400, 101}, horizontal, vertical);
	painter.readGridStyle (styleOf ("colour.gridColor = #00FF00\ncolour.fineColor = #0000FF\n"));
	EXPECT_EQ (painter.tickDistance, -1);

	// Vertical lines of "tickDistance" -1: level 0 whatever the spacing.
	GraphicsRecordingPort port;
	painter.drawVerticalTicks (port, false);
	std::vector<Call> lines = callsOfKind (port, Call::kDrawLines);
	ASSERT_EQ (lines.size (), 2u);
	EXPECT_EQ (lines[0].pen.colour, (Colour {0, 0, 255, 255})); // level 1, fine
	EXPECT_EQ (lines[0].points, (std::vector<Point> {{0, 75}, {400, 75}, {0, 25}, {400, 25}}));
	EXPECT_EQ (lines[1].pen.colour, (Colour {0, 255, 0, 255})); // level 0: only 0.5 is inside
	EXPECT_EQ (lines[1].points, (std::vector<Point> {{0, 50}, {400, 50}}));

	// Labels of the horizontal axis at level 1 would stand 200 apart, but
	// mode 1 starts at level 0: 0.18 lies within "labelSpacingX" of 0.1.
	port.clear ();
	painter.drawHorizontal (port, 1);
	EXPECT_EQ (labelsOf (port), (std::vector<std::string> {"L0/0", "L0/2"}));
	std::vector<Call> texts = callsOfKind (port, Call::kDrawText);
	EXPECT_EQ (texts[0].rect, (Rect {42, 101 - 2 - 12, 72, 101 - 2}));

	port.clear ();
	painter.drawAll (port);
	EXPECT_GT (port.countCalls (), 4);
	EXPECT_EQ (ScalePainter::getSharedLineBatch ().getPoints ().getCount (), 0);
}

TEST (ScalePainter, OpacityLowersTextFineAndGridButNotTheOutline)
{
	ScalePainter painter ({0, 0, 100, 100});
	painter.readGridStyle (styleOf ("colour.textColor = #FFFFFF\ncolour.outlineColor = #808080\n"
	                                "metric.opacity = 0.5\noption.labelY = 2\nmetric.labelWidthX = 44\n"));
	EXPECT_EQ (painter.textColor.alpha, 127);
	EXPECT_EQ (painter.fineColor.alpha, 127);
	EXPECT_EQ (painter.gridColor.alpha, 127);
	EXPECT_EQ (painter.outlineColor, (Colour {128, 128, 128, 255}));
	EXPECT_EQ (painter.labelY, ScalePainter::kLabelsRight);
	EXPECT_EQ (painter.labelWidthX, 44);
	EXPECT_EQ (painter.labelOffsetX, 2);

	// No providers: nothing at all.
	GraphicsRecordingPort port;
	painter.drawAll (port);
	EXPECT_EQ (port.countCalls (), 0);
}

TEST (ScalePainter, ALabelThatAShownMainGridLineWouldCrossOrThatWouldSitOnAnotherIsLeftOut)
{
	// Fixed metrics: a label "L0/0" is 24 wide and 12 high; vertical labels
	// end at 30 (the label column), horizontal ones start 2 right of their tick.
	AutoPtr<TableProvider> horizontal (new TableProvider);
	horizontal->levels = {{0.25, 0.5}, {0.3}};
	AutoPtr<TableProvider> vertical (new TableProvider);
	vertical->levels = {{0.5}};
	ScalePainter painter ({0, 0, 400, 101}, horizontal, vertical);
	GraphicsRecordingPort port;

	// The fine line at x 120 runs through "L0/0" (102 to 126): shown or
	// not, it leaves the label in place.
	painter.readGridStyle (styleOf ("colour.gridColor = #00FF00\ncolour.fineColor = #0000FF\n"));
	painter.drawHorizontal (port, 1);
	EXPECT_EQ (labelsOf (port), (std::vector<std::string> {"L0/0", "L0/1"}));
	port.clear ();
	painter.readGridStyle (styleOf ("colour.gridColor = #00FF00\ncolour.fineColor = #0000FF00\n"));
	painter.drawHorizontal (port, 1);
	EXPECT_EQ (labelsOf (port), (std::vector<std::string> {"L0/0", "L0/1"}));

	// A main line at x 20 runs through the vertical axis's label (6 to 30).
	port.clear ();
	painter.drawVertical (port);
	EXPECT_EQ (labelsOf (port), (std::vector<std::string> {"L0/0"}));
	horizontal->levels = {{0.05, 0.5}, {}};
	port.clear ();
	painter.drawVertical (port);
	EXPECT_TRUE (labelsOf (port).empty ());

	// Without lines that show, a vertical label at the bottom would sit on
	// the first horizontal one: the horizontal one stays.
	painter.readGridStyle (styleOf ("colour.gridColor = #00FF0000\ncolour.fineColor = #0000FF00\n"));
	horizontal->levels = {{0.01, 0.5}, {}};
	vertical->levels = {{0.12, 0.5}};
	port.clear ();
	painter.drawHorizontal (port, 1);
	painter.drawVertical (port);
	EXPECT_EQ (labelsOf (port), (std::vector<std::string> {"L0/0", "L0/1", "L0/1"}));
	std::vector<Call> texts = callsOfKind (port, Call::kDrawText);
	ASSERT_EQ (texts.size (), 3u);
	EXPECT_EQ (texts[2].rect, (Rect {0, 52, 30, 64}));
	// A new area forgets the labels drawn in the old one.
	painter.setRect ({0, 0, 400, 101});
	port.clear ();
	painter.drawVertical (port);
	EXPECT_EQ (labelsOf (port), (std::vector<std::string> {"L0/0", "L0/1"}));
}
