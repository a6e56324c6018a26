/*
 * Draws through the recording port and compares the calls it kept with calls built by hand from
 * the same arguments. Calls go in through IGraphicsPort or the port itself, and come back out
 * through getCalls, getCall, countCalls and countPoints. The last test records the same frame
 * three times and counts allocations in the later two, so the storage has to survive clear.
 */
#include "platform/gui/GraphicsRecordingPort.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Call = GraphicsRecordingPort::Call;

const Colour kRed {255, 0, 0, 255};
const Colour kBlue {0, 0, 255, 128};

} // namespace

TEST (GraphicsRecordingPort, KeepsEveryCallAsAValueInOrder)
{
	AutoPtr<GraphicsRecordingPort> port (new GraphicsRecordingPort);
	IGraphicsPort* drawing = port;
	GraphicsFont font;
	font.face = "Sans";
	font.size = 11;
	font.style = GraphicsFont::kBold;
	// Five points, an odd number, show that the list is kept whole and not only in pairs.
	const Point segments[] = {{0, 0}, {10, 0}, {0, 5}, {10, 5}, {7, 7}};
	Pen pen {Pen::kSolid, kRed, 2};

	drawing->fillRect ({1, 2, 3, 4}, Brush {Brush::kSolid, kBlue});
	drawing->frameRect ({5, 6, 7, 8}, pen);
	drawing->drawLine ({1, 1}, {9, 9}, pen);
	drawing->drawLines (segments, 5, pen);
	drawing->setMode (0);
	drawing->drawText ({0, 0, 50, 20}, "left", font, Brush {Brush::kSolid, kRed}, IGraphicsPort::kAlignLeft);
	drawing->drawTextBox ({0, 0, 50, 80}, "a box", font, Brush {Brush::kSolid, kRed}, IGraphicsPort::kAlignRight);

	std::vector<Call> expected = {
		Call::fillRect ({1, 2, 3, 4}, Brush {Brush::kSolid, kBlue}),
		Call::frameRect ({5, 6, 7, 8}, pen),
		Call::drawLine ({1, 1}, {9, 9}, pen),
		Call::drawLines ({{0, 0}, {10, 0}, {0, 5}, {10, 5}, {7, 7}}, pen),
		Call::setMode (0),
		Call::drawText ({0, 0, 50, 20}, "left", font, Brush {Brush::kSolid, kRed}, IGraphicsPort::kAlignLeft),
		Call::drawTextBox ({0, 0, 50, 80}, "a box", font, Brush {Brush::kSolid, kRed}, IGraphicsPort::kAlignRight),
	};
	EXPECT_EQ (port->getCalls (), expected);
	EXPECT_EQ (port->getMode (), 0u);

	// A different font, text or point makes a different call.
	GraphicsFont plain = font;
	plain.style = 0;
	EXPECT_FALSE (port->getCall (5) == Call::drawText ({0, 0, 50, 20}, "left", plain, Brush {Brush::kSolid, kRed},
	                                                   IGraphicsPort::kAlignLeft));
	EXPECT_FALSE (port->getCall (3) == Call::drawLines ({{0, 0}, {10, 0}, {0, 5}, {10, 5}, {7, 8}}, pen));
	// Seven calls were made, so 7 is the first index past the end. An index outside the list, on
	// either side, answers with a default Call.
	EXPECT_EQ (port->getCall (7), Call ());
	EXPECT_EQ (port->getCall (-1), Call ());
}

TEST (GraphicsRecordingPort, AnswersItsInterfaceAndStartsInTheGivenMode)
{
	AutoPtr<GraphicsRecordingPort> port (new GraphicsRecordingPort);
	EXPECT_EQ (port->getMode (), uint32_t (IGraphicsPort::kAntialias));
	AutoPtr<IGraphicsPort> found = queryAs<IGraphicsPort> (static_cast<IGraphicsPort*> (port));
	EXPECT_EQ (found.get (), static_cast<IGraphicsPort*> (port));
	EXPECT_EQ (GraphicsRecordingPort (0).getMode (), 0u);
	EXPECT_EQ (port->countCalls (), 0);
}

TEST (GraphicsRecordingPort, LinesWithoutPointsAreRecordedEmpty)
{
	GraphicsRecordingPort port;
	const Point one[] = {{3, 4}};
	// A null array with a count of 4, a negative count and a zero count each still add one call,
	// and each of these calls holds no points.
	port.drawLines (nullptr, 4, Pen ());
	port.drawLines (one, -3, Pen ());
	port.drawLines (one, 0, Pen ());
	ASSERT_EQ (port.countCalls (), 3);
	for (const Call& call : port.getCalls ())
		EXPECT_EQ (call, Call::drawLines ({}, Pen ()));
	EXPECT_EQ (port.countPoints (), 0);
}

TEST (GraphicsRecordingPort, AWarmedPortRecordsAFrameOfSegmentsWithoutAllocating)
{
	if (!AllocationCounter::isAvailable ())
		GTEST_SKIP () << "allocations are not counted in sanitized builds";
	GraphicsRecordingPort port;
	std::vector<Point> batch (200);
	for (size_t i = 0; i < batch.size (); i++)
		batch[i] = Point {int32_t (i), int32_t (i % 2) * 10};
	Pen pen {Pen::kSolid, kRed, 1};
	auto frame = [&] {
		port.clear ();
		port.setMode (0);
		for (int i = 0; i < 50; i++)
			port.drawLines (batch.data (), int32_t (batch.size ()), pen);
		for (int i = 0; i < 100; i++)
			port.drawLine ({i, 0}, {i, 10}, pen);
		port.fillRect ({0, 0, 10, 10}, Brush ());
		port.setMode (1);
	};
	// The first frame lets the port grow its storage and has to run before the scope starts
	// counting. Without it the growth would be counted too.
	frame ();
	AllocationCounter::Scope scope;
	frame ();
	frame ();
	EXPECT_EQ (scope.count (), 0);
	// clear starts each frame, so the totals are those of one frame: 10000 points from the batches
	// plus 200 from the single lines. The 3 further calls are the two setMode and the fillRect.
	EXPECT_EQ (port.countPoints (), 50 * 200 + 100 * 2);
	EXPECT_EQ (port.countCalls (), 50 + 100 + 3);
}
