/*
 * Runs a line batch against a port that records calls instead of painting, and checks which draws
 * and mode changes come out. The batch tests make a port with a starting mode, pass it to addLine
 * and flush, and then read the port's log. Points are held back until the batch is full or
 * flushed, so a test has to flush before it can expect the last draw. The point list is tested
 * alone at the end, for capacity, copying and shrinking.
 */
#include "app/LineBatch.h"

#include "support/AllocationCounter.h"

#include "platform/gui/GraphicsRecordingPort.h"

#include <gtest/gtest.h>

using Call = GraphicsRecordingPort::Call;

namespace {

const Pen kRed {Pen::kSolid, Colour {255, 0, 0, 255}, 1.f};

AutoPtr<GraphicsRecordingPort> makePort (uint32_t mode)
{
	return AutoPtr<GraphicsRecordingPort> (new GraphicsRecordingPort (mode));
}

} // namespace

TEST (LineBatch, AFullBatchDrawsWhatItHoldsBeforeTakingTheNextSegment)
{
	auto port = makePort (0);
	// Capacity counts points, not segments: 4 points are two lines, so the third addLine forces
	// the first draw and leaves its own two points as the new content.
	LineBatch batch (4, kRed);
	batch.addLine (*port, {0, 0}, {1, 1});
	batch.addLine (*port, {2, 2}, {3, 3});
	EXPECT_EQ (port->countCalls (), 0);
	batch.addLine (*port, {4, 4}, {5, 5});
	ASSERT_EQ (port->countCalls (), 1);
	EXPECT_EQ (port->getCall (0), Call::drawLines ({{0, 0}, {1, 1}, {2, 2}, {3, 3}}, kRed));
	EXPECT_EQ (batch.getPoints ().getCount (), 2);
	EXPECT_EQ (batch.getPoints ().at (0), (Point {4, 4}));

	batch.flush (*port);
	ASSERT_EQ (port->countCalls (), 2);
	EXPECT_EQ (port->getCall (1), Call::drawLines ({{4, 4}, {5, 5}}, kRed));
	batch.flush (*port);
	EXPECT_EQ (port->countCalls (), 2) << "an empty batch draws nothing";
}

TEST (LineBatch, BelowTwoPointsEverySegmentIsDropped)
{
	for (int32_t capacity : {1, 0, -5})
	{
		// One point cannot hold a segment, and a capacity of zero or less holds nothing, so
		// neither the adds nor the flush may reach the port.
		auto port = makePort (0);
		LineBatch batch (capacity, kRed);
		for (int i = 0; i < 3; i++)
			batch.addLine (*port, {i, i}, {i + 1, i});
		batch.flush (*port);
		EXPECT_EQ (port->countCalls (), 0) << capacity;
		EXPECT_EQ (batch.getPoints ().getCount (), 0);
	}
}

TEST (LineBatch, TheAntialiasBitIsSwitchedForTheDrawOnlyWhenItDiffers)
{
	struct Case
	{
		uint32_t portMode;
		bool modeBit;
		// The modes set on the port, in order; empty when the port's bit already agrees with
		// modeBit.
		std::vector<uint32_t> modesSet;
	};
	// The antialias bit is 0x01 in these values: a port at 0x11 with modeBit false goes to 0x10
	// for the draw and back to 0x11, and bit 0x10 survives both changes.
	const Case cases[] = {
		{IGraphicsPort::kAntialias | 0x10, true, {}},
		{0x10, false, {}},
		{IGraphicsPort::kAntialias | 0x10, false, {0x10, 0x11}},
		{0x10, true, {0x11, 0x10}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (testing::Message () << c.portMode << " " << c.modeBit);
		auto port = makePort (c.portMode);
		LineBatch batch (10, kRed);
		batch.modeBit = c.modeBit;
		batch.addLine (*port, {0, 0}, {9, 0});
		batch.flush (*port);
		std::vector<uint32_t> modesSet;
		for (const Call& call : port->getCalls ())
			if (call.kind == Call::kSetMode)
				modesSet.push_back (call.mode);
		EXPECT_EQ (modesSet, c.modesSet);
		EXPECT_EQ (port->getMode (), c.portMode);
		if (!c.modesSet.empty ())
		{
			EXPECT_EQ (port->getCall (1).kind, Call::kDrawLines) << "drawn between the two mode changes";
		}
	}
}

TEST (LineBatch, AddingSegmentsAllocatesNothing)
{
	if (!AllocationCounter::isAvailable ())
		GTEST_SKIP () << "allocations are not counted here";
	auto port = makePort (0);
	LineBatch batch (200, kRed);
	// Warm the port's logs with one frame.
	for (int i = 0; i < 1000; i++)
		batch.addLine (*port, {i, 0}, {i, 10});
	batch.flush (*port);
	// Empties the log, so that countPoints below sees the measured frame alone: 1000 segments of
	// two points are 2000.
	port->clear ();

	AllocationCounter::Scope scope;
	for (int i = 0; i < 1000; i++)
		batch.addLine (*port, {i, 0}, {i, 10});
	batch.flush (*port);
	EXPECT_EQ (scope.count (), 0);
	EXPECT_EQ (port->countPoints (), 2000);
}

TEST (PointList, FixedListsRefuseWhatDoesNotFitAndGrowingOnesTakeExactlyWhatIsNeeded)
{
	PointList fixed (3);
	EXPECT_TRUE (fixed.addLine (0, 0, 1, 1));
	// Two of three places are taken, so a line is refused whole, while the single point after it
	// still fits.
	EXPECT_FALSE (fixed.addLine ({2, 2}, {3, 3}));
	EXPECT_TRUE (fixed.addPoint (7, 7));
	EXPECT_FALSE (fixed.addPoint ({8, 8}));
	EXPECT_EQ (fixed.getCount (), 3);

	PointList growing (1, true);
	EXPECT_TRUE (growing.addPoint (1, 1));
	// The line needs 3 places in all, and the list grows to just that.
	EXPECT_TRUE (growing.addLine (2, 2, 3, 3));
	EXPECT_EQ (growing.getCapacity (), 3);
	EXPECT_EQ (growing.at (2), (Point {3, 3}));
	EXPECT_EQ (growing.at (3), (Point {})) << "outside the count";
	EXPECT_EQ (growing.at (-1), (Point {}));

	PointList copy (growing);
	EXPECT_EQ (copy.getCount (), 3);
	EXPECT_TRUE (copy.canGrow ());
	EXPECT_EQ (copy.at (1), (Point {2, 2}));

	// Shrinking below the count cuts the count too, here from 3 to 2.
	copy.setCapacity (2);
	EXPECT_EQ (copy.getCount (), 2);
	copy.setCapacity (0);
	EXPECT_EQ (copy.getCount (), 0);
	EXPECT_EQ (copy.getPoints (), nullptr) << "capacity 0 frees the storage";

	const Point some[] = {{1, 2}, {3, 4}};
	PointList fromArray (some, 2);
	EXPECT_EQ (fromArray.getCount (), 2);
	EXPECT_FALSE (fromArray.addPoint (5, 5));
	// A null array gives an empty list, whatever count comes with it.
	PointList fromNothing (nullptr, 5);
	EXPECT_EQ (fromNothing.getCount (), 0);
}
