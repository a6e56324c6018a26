// The curve line and handle painters, checked on the calls they make.

#include "audioviews/curves/CurveHandlePainter.h"
#include "audioviews/curves/CurveLinePainter.h"

#include "platform/gui/GraphicsRecordingPort.h"
#include "storage/ValueCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using Call = GraphicsRecordingPort::Call;

// The first point becomes a move and each later one a line, so a single point yields a path with
// only a move.
std::vector<PathPoint> pathOf (std::initializer_list<std::pair<float, float>> points)
{
	std::vector<PathPoint> path;
	for (auto [x, y] : points)
		path.push_back ({path.empty () ? PathPoint::kMoveTo : PathPoint::kLineTo, {x, y}});
	return path;
}

// The scale turns -10 to 10 into 0 to 1 and the axis spreads that over 100 pixels with larger
// values higher up, half a pixel down: 10 lies at y 0.5 and -10 at y 100.5.
struct LineFixture
{
	LinearCurve scale {-10.f, 10.f};
	LinearCurve axis {0.f, 100.f};
	CurveLinePainter painter;
	AutoPtr<GraphicsRecordingPort> port {new GraphicsRecordingPort};

	LineFixture ()
	{
		// The painter keeps plain pointers to curves in the same fixture, so a copied fixture
		// would still point into the one it came from.
		painter.scale = &scale;
		painter.axis = &axis;
		// The alpha of 99 must not turn up in any call, because drawing replaces it with the
		// painter's own opacity.
		painter.colour = {10, 20, 30, 99};
	}
};

} // namespace

TEST (CurveLinePainter, AlphaBytesOfLineAndFillAreClampedAndTruncated)
{
	struct Case
	{
		float alpha;
		uint8_t line, fill;
	};
	// The line takes alpha · 255 cut to a byte, so 0.5 gives 127. The fill takes an eighth of
	// that, and the clamp comes after the division: alpha 2 gives 63 rather than the 31 of alpha
	// 1. Negative values and NaN give 0.
	for (Case c : {Case {0.5f, 127, 15}, Case {2.f, 255, 63}, Case {1.f, 255, 31}, Case {-1.f, 0, 0},
	               Case {std::numeric_limits<float>::quiet_NaN (), 0, 0}})
	{
		LineFixture f;
		f.painter.alpha = c.alpha;
		f.painter.fill = true;
		const float value = 5.f;
		f.painter.draw (*f.port, &value, 1);
		// The fill comes first, so that the line lies on top of it.
		ASSERT_EQ (f.port->countCalls (), 2) << c.alpha;
		EXPECT_EQ (f.port->getCall (0).brush.colour, (Colour {10, 20, 30, c.fill})) << c.alpha;
		EXPECT_EQ (f.port->getCall (1).pen.colour, (Colour {10, 20, 30, c.line})) << c.alpha;
	}
}

TEST (CurveLinePainter, OneValueIsAPointWithoutFillAndAnAreaFromMinusOneToTwoWithIt)
{
	LineFixture f;
	const float value = 5.f; // 0.75 of the scale: y = 100 · 0.25 + 0.5
	f.painter.draw (*f.port, &value, 1);
	ASSERT_EQ (f.port->countCalls (), 1);
	EXPECT_EQ (f.port->getCall (0), Call::strokePath (pathOf ({{0.f, 25.5f}}), Pen {0, {10, 20, 30, 255}, 1.f}));

	f.port->clear ();
	f.painter.fill = true;
	f.painter.lineWidth = 2.f;
	f.painter.draw (*f.port, &value, 1);
	// The area runs from one step before the first value to one step after the position following
	// the last. Its base at 50.5 is where zero lies, halfway between -10 and 10.
	auto area = pathOf ({{-1.f, 50.5f}, {-1.f, 25.5f}, {0.f, 25.5f}, {2.f, 25.5f}, {2.f, 50.5f}});
	ASSERT_EQ (f.port->countCalls (), 2);
	EXPECT_EQ (f.port->getCall (0), Call::fillPath (area, Brush::solid ({10, 20, 30, 31})));
	EXPECT_EQ (f.port->getCall (1), Call::strokePath (area, Pen {0, {10, 20, 30, 255}, 2.f})) << "not closed";
}

TEST (CurveLinePainter, ValuesThatAreNotFiniteStayOnTheRangeAndNothingWithoutValues)
{
	LineFixture f;
	const float values[] = {std::numeric_limits<float>::quiet_NaN (), std::numeric_limits<float>::infinity (),
	                        -std::numeric_limits<float>::infinity (), 1e30f};
	f.painter.draw (*f.port, values, 4);
	ASSERT_EQ (f.port->countCalls (), 1);
	// The x coordinate is the index of the value. NaN and minus infinity land at the bottom,
	// 100.5, while infinity and 1e30 land at the top, 0.5.
	EXPECT_EQ (f.port->getCall (0).path, pathOf ({{0.f, 100.5f}, {1.f, 0.5f}, {2.f, 100.5f}, {3.f, 0.5f}}));

	f.port->clear ();
	// A count of zero, a null array and a missing scale each have to return before anything is
	// drawn.
	f.painter.draw (*f.port, values, 0);
	f.painter.draw (*f.port, nullptr, 3);
	f.painter.scale = nullptr;
	f.painter.draw (*f.port, values, 4);
	EXPECT_EQ (f.port->countCalls (), 0);
}

namespace {

// The y axis is 101 pixels long so that the middle value 50 falls on 50.5, an exact tie for the
// rounding.
struct HandleFixture
{
	LinearCurve xScale {0.f, 1000.f};
	LinearCurve xAxis {0.f, 200.f};
	LinearCurve yScale {0.f, 100.f};
	LinearCurve yAxis {0.f, 101.f};
	CurveHandlePainter painter;
	AutoPtr<GraphicsRecordingPort> port {new GraphicsRecordingPort};

	HandleFixture ()
	{
		painter.xScale = &xScale;
		painter.xAxis = &xAxis;
		painter.yScale = &yScale;
		painter.yAxis = &yAxis;
		painter.colour = {200, 100, 50, 255};
		painter.selectedColour = {1, 2, 3, 255};
	}
};

} // namespace

TEST (CurveHandlePainter, APointRoundsHalfAwayFromZeroAndTheSquareCentresOnIt)
{
	HandleFixture f;
	// x: 502 of 1000 on 200 px = 100.4; y: 1 − 0.5 of 101 px = 50.5
	f.painter.draw (*f.port, 0, 502.f, 50.f);
	ASSERT_EQ (f.port->countCalls (), 1);
	// The point rounds to (100, 51), and the default handle reaches 3 pixels to each side: 97 to
	// 103 and 48 to 54.
	EXPECT_EQ (f.port->getCall (0), Call::frameRect ({97, 48, 103, 54}, Pen {0, {200, 100, 50, 255}, 1.f}));
}

TEST (CurveHandlePainter, SelectedAndFilledDrawFrameHandleAndFillInTheSelectedColour)
{
	HandleFixture f;
	// Both sizes are distances from the centre to an edge, so handle size 2 around x 50 spans 48
	// to 52 and frame size 5 spans 45 to 55.
	f.painter.setHandleSize (2);
	f.painter.setFrameSize (5);
	f.painter.alpha = 0.5f;
	f.painter.drawHandle ({50, 60}, *f.port, CurveHandlePainter::kFilled | CurveHandlePainter::kSelected);
	Pen selected {0, {1, 2, 3, 255}, 1.f};
	// The outer frame belongs to the selected state only; the unselected draw further down makes
	// two calls instead of three.
	std::vector<Call> expected {Call::frameRect ({45, 55, 55, 65}, selected),
	                            Call::frameRect ({48, 58, 52, 62}, selected),
	                            Call::fillRect ({48, 58, 52, 62}, Brush::solid ({1, 2, 3, 255}))};
	EXPECT_EQ (f.port->getCalls (), expected);
	// Drawing writes alpha 0.5 as 127 into the painter's normal colour, where later draws find it.
	// The selected colour keeps its own 255.
	EXPECT_EQ (f.painter.colour.alpha, 127) << "the opacity stays in the colour";

	f.port->clear ();
	f.painter.drawHandle ({50, 60}, *f.port, CurveHandlePainter::kFilled | CurveHandlePainter::kHovered);
	ASSERT_EQ (f.port->countCalls (), 2) << "hovered alone draws like any handle";
	EXPECT_EQ (f.port->getCall (1), Call::fillRect ({48, 58, 52, 62}, Brush::solid ({200, 100, 50, 127})));
}

TEST (CurveHandlePainter, AnyMissingCurveDrawsNothingAndBadValuesStayFinite)
{
	for (int missing = 0; missing < 4; missing++)
	{
		HandleFixture f;
		// Holds the addresses of the painter's four pointers, so each round can clear a different
		// one; the new fixture in every round restores the others.
		const ValueCurve** curves[] = {&f.painter.xScale, &f.painter.xAxis, &f.painter.yScale, &f.painter.yAxis};
		*curves[missing] = nullptr;
		f.painter.draw (*f.port, 1, 500.f, 50.f);
		EXPECT_EQ (f.port->countCalls (), 0) << missing;
	}
	HandleFixture f;
	f.painter.draw (*f.port, 0, std::numeric_limits<float>::quiet_NaN (), std::numeric_limits<float>::infinity ());
	ASSERT_EQ (f.port->countCalls (), 1);
	// x starts at 0, and y is inverted, so the end of its scale is also pixel 0. The handle
	// therefore centres on the origin.
	EXPECT_EQ (f.port->getCall (0).rect, (Rect {-3, -3, 3, 3})) << "NaN at the scale's start, infinity at its end";
}
