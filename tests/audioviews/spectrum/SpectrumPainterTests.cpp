/*
 * Drives the spectrum painters with hand-made band levels and checks the drawing calls they issue,
 * so expected pixels can be worked out by arithmetic rather than compared with stored pictures. In
 * most tests a fixture configures a painter for one mode, draws into a recording port, and the
 * recorded calls are then filtered by kind and compared in order. Segment images are built in
 * drawBackground, so that call has to come before draw in that mode. The graphics back end is
 * shared by the whole process, and a test that switches it must switch it back. The later tests
 * cover heap use per frame, unusable input and the defaults behind style keys.
 */
#include "audioviews/spectrum/SonogramPainter.h"
#include "audioviews/spectrum/SpectrumPainter.h"

#include "platform/gui/GraphicsImagePort.h"
#include "platform/gui/GraphicsRecordingPort.h"

#include "audioviews/painters/StyleFixture.h"
#include "support/AllocationCounter.h"
#include "support/AsciiText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using Call = GraphicsRecordingPort::Call;

namespace {

const Colour kFill {200, 0, 0, 255};
const Colour kAlt {0, 200, 0, 255};
const Colour kPeak {0, 0, 200, 255};

/** A painter of the mode on a rectangle at (0, 0), with fill, alternate and
    peak colours told apart. */
template<class Painter = SpectrumPainter>
struct Fixture
{
	Painter painter;
	AutoPtr<GraphicsRecordingPort> port {new GraphicsRecordingPort (0)};

	Fixture (int32_t mode, int32_t width, int32_t height, bool equalWidth = false)
	: painter (Rect {0, 0, width, height})
	{
		painter.fillColor = kFill;
		painter.altFillColor = kAlt;
		painter.peakColor = kPeak;
		painter.equalWidthAndGap = equalWidth;
		// Only the mode is set, so the level range stays at the SpectrumConfig default. The
		// expected rows rest on that range being -84 to 0 dB: -42 dB fills half the height and -21
		// dB three quarters.
		SpectrumConfig config;
		config.mode = mode;
		painter.configure (config);
	}

	// Returns copies in drawing order, so index i of the fills can be matched with band i when
	// each band draws one bar, and a result stays usable after the port is cleared or drawn to
	// again.
	std::vector<Call> calls (Call::Kind kind) const
	{
		std::vector<Call> found;
		for (const Call& call : port->getCalls ())
			if (call.kind == kind)
				found.push_back (call);
		return found;
	}
};

// The result borrows the vectors' storage, so they must outlive it and must not be resized while
// it is in use. The count comes from values alone; peaks and averages, when given, need at least
// as many entries.
SpectrumData dataOf (const std::vector<float>& values, const std::vector<float>* peaks = nullptr,
                     const std::vector<float>* averages = nullptr)
{
	SpectrumData data;
	data.values = values.data ();
	data.peaks = peaks ? peaks->data () : nullptr;
	data.averages = averages ? averages->data () : nullptr;
	data.count = int32_t (values.size ());
	return data;
}

} // namespace

TEST (SpectrumPainter, EqualWidthThirdOctaveBarsOn320PixelsWithGapsAndNoSeparators)
{
	Fixture<> f (1, 320, 100, true);
	std::vector<float> values (31, -42.f);
	f.painter.draw (*f.port, dataOf (values));
	std::vector<Call> bars = f.calls (Call::kFillRect);
	ASSERT_EQ (bars.size (), 31u);
	// 320 pixels over 31 bands is 10 each with 10 left over. Band 0 ends at 10, bands 1 to 10
	// advance by 11 and reach 120, and the remaining 20 advance by 10, so the last bar ends
	// exactly at 320.
	int32_t expectedRight = 10;
	for (size_t i = 0; i < bars.size (); i++)
	{
		// A bar starts one pixel after the previous one ends, so the gap is taken out of the
		// band's own width and the right edges keep their even spacing.
		int32_t expectedLeft = i == 0 ? 0 : bars[i - 1].rect.right + 1;
		EXPECT_EQ (bars[i].rect, (Rect {expectedLeft, 50, expectedRight, 100})) << i;
		EXPECT_EQ (bars[i].brush.colour, kFill);
		expectedRight += i < 10 ? 11 : 10;
	}
	EXPECT_TRUE (f.calls (Call::kDrawLine).empty ());
}

TEST (SpectrumPainter, SeparatorsBelowTheThresholdGapsAboveIt)
{
	struct Case
	{
		int32_t mode;
		int32_t width;
		int32_t count;
		int32_t alpha; ///< -1: no separators
	};
	// For mode 1 the widths lie on either side of the 500-pixel threshold, so one case expects
	// separators and the other gaps. Mode 2 expects separators at 1000 pixels as well.
	const Case cases[] = {
		{1, 400, 31, 142}, {1, 600, 31, -1}, {2, 400, 100, 191}, {2, 1000, 100, 191}, {0, 100, 10, 38}};
	for (const Case& c : cases)
	{
		Fixture<> f (c.mode, c.width, 100);
		std::vector<float> values (size_t (c.count), -21.f);
		f.painter.draw (*f.port, dataOf (values));
		std::vector<Call> bars = f.calls (Call::kFillRect);
		std::vector<Call> lines = f.calls (Call::kDrawLine);
		if (c.alpha < 0)
		{
			EXPECT_TRUE (lines.empty ()) << c.width;
			for (size_t i = 1; i < bars.size (); i++)
				EXPECT_EQ (bars[i].rect.left, bars[i - 1].rect.right + 1) << i; // one-pixel gaps
			continue;
		}
		ASSERT_EQ (lines.size (), bars.size ()) << c.mode << " " << c.width;
		for (size_t i = 0; i < lines.size (); i++)
		{
			// The separator lies on the last pixel column inside its bar and covers only the
			// filled part: -21 dB is three quarters of the range, so it runs from row 25 down to
			// 100.
			EXPECT_EQ (lines[i].points[0], (Point {bars[i].rect.right - 1, 25}));
			EXPECT_EQ (lines[i].points[1], (Point {bars[i].rect.right - 1, 100}));
			EXPECT_EQ (lines[i].pen.colour, (Colour {0, 0, 0, uint8_t (c.alpha)}));
		}
		if (c.mode == 2) // every even band in the alternate colour
		{
			for (size_t i = 0; i < bars.size (); i++)
				EXPECT_EQ (bars[i].brush.colour, i % 2 == 0 ? kAlt : kFill) << i;
		}
	}
}

TEST (SpectrumPainter, PeaksStrictlyInsideTheRangeAndAveragesBelowItDropUnderTheBottom)
{
	// A height of 84 pixels for 84 dB makes one row equal one dB, so a peak at -42 dB belongs on
	// row 42.
	Fixture<> f (0, 600, 84);
	std::vector<float> values (10, -84.f);
	// Both ends of the range, values beyond them and NaN are mixed with ordinary peaks. Only -42,
	// -10, -1, -83 and -20 lie strictly between -84 and 0, which gives the five rows expected
	// below.
	std::vector<float> peaks {0.f,  -84.f,  -42.f, -10.f, std::numeric_limits<float>::quiet_NaN (),
	                          10.f, -100.f, -1.f,  -83.f, -20.f};
	std::vector<float> averages (10, -83.5f); // below levelMin + 1 dB
	f.painter.draw (*f.port, dataOf (values, &peaks, &averages));
	std::vector<Call> lines = f.calls (Call::kDrawLine);
	std::vector<int32_t> peakRows;
	for (const Call& line : lines)
		if (line.pen.colour == kPeak)
		{
			EXPECT_EQ (line.points[0].y, line.points[1].y);
			peakRows.push_back (line.points[0].y);
		}
	EXPECT_EQ (peakRows, (std::vector<int32_t> {42, 10, 1, 83, 20}));
	// With gaps (wider than 500) a peak spans its whole bar.
	std::vector<Call> bars = f.calls (Call::kFillRect);
	// Row 42 belongs to band 2. Its fill can be looked up by index because a bar is recorded for
	// each band, even at -84 dB where it has no height.
	for (const Call& line : lines)
		if (line.pen.colour == kPeak && line.points[0].y == 42)
		{
			EXPECT_EQ (line.points[0].x, bars[2].rect.left);
			EXPECT_EQ (line.points[1].x, bars[2].rect.right);
		}

	std::vector<Call> curves = f.calls (Call::kStrokePath);
	ASSERT_EQ (curves.size (), 1u);
	// The curve has a point every 3 pixels with both ends included: 600 / 3 + 1 = 201. The points
	// all sit 15 pixels below the bottom edge, at y = 99, which keeps an average this low out of
	// view.
	EXPECT_EQ (curves[0].path.size (), size_t (600 / 3 + 1));
	for (const PathPoint& point : curves[0].path)
		EXPECT_FLOAT_EQ (point.point.y, 84.f + 15.f);
	EXPECT_EQ (curves[0].path[1].point.x, 3.f);
}

TEST (SpectrumPainter, SemitoneBarsMarkTheCsAndLeaveRoomForTheKeyboard)
{
	Fixture<> f (3, 400, 100);
	std::vector<float> values (121, -42.f);
	f.painter.draw (*f.port, dataOf (values));
	std::vector<Call> bars = f.calls (Call::kFillRect);
	ASSERT_FALSE (bars.empty ());
	int32_t cs = 0;
	for (const Call& bar : bars)
		cs += bar.brush.colour == kAlt ? 1 : 0;
	EXPECT_EQ (cs, 10); // bands 8, 20, ... 116
	// Separators end at the keyboard top: 400 div 40 = 10 pixels.
	for (const Call& line : f.calls (Call::kDrawLine))
		EXPECT_EQ (line.points[1].y, 90);

	// A count past the table draws the table's bands only.
	Fixture<> past (3, 400, 100);
	// 500 bands are more than the semitone table holds. The number of bars must match the 121-band
	// run, so the table and not the caller's count limits the loop.
	std::vector<float> more (500, -42.f);
	past.painter.draw (*past.port, dataOf (more));
	EXPECT_EQ (past.calls (Call::kFillRect).size (), bars.size ());
}

TEST (SpectrumPainter, NarrowKeyboardsAreDrawnThroughA1200PixelBitmap)
{
	for (int32_t width : {500, 320})
	{
		Fixture<> f (3, width, 120);
		f.painter.drawOverlay (*f.port);
		std::vector<Call> images = f.calls (Call::kDrawImageRect);
		ASSERT_EQ (images.size (), 1u) << width;
		EXPECT_EQ (images[0].image->getWidth (), 1200);
		EXPECT_EQ (images[0].image->getHeight (), 120);
		// The bitmap is scaled by width / 1200, with a quarter of the height as the minimum. At
		// 500 pixels that is max (30, 50) = 50, at 320 it is max (30, 32) = 32, and the result is
		// anchored to the bottom edge.
		int32_t k = std::max (120 / 4, int32_t (std::lround (width * 120. / 1200.)));
		EXPECT_EQ (images[0].rect, (Rect {0, 120 - k, width, 120}));
		// Drawn again, the same bitmap serves.
		f.painter.drawOverlay (*f.port);
		// The port was not cleared, so index 1 is the second overlay's call. Comparing the
		// pointers shows that the bitmap was kept and not rebuilt.
		EXPECT_EQ (f.calls (Call::kDrawImageRect)[1].image.get (), images[0].image.get ());
	}
	// Wider than the threshold it is drawn straight into the port: the front
	// strip first, 1200 wide, black keys ending 10 pixels above the bottom.
	Fixture<> wide (3, 1200, 120);
	wide.painter.drawOverlay (*wide.port);
	std::vector<Call> fills = wide.calls (Call::kFillRect);
	ASSERT_EQ (fills.size (), 121u);
	EXPECT_EQ (fills[0].rect, (Rect {0, 110, 1200, 120}));
	EXPECT_EQ (fills[0].brush.kind, Brush::kLinearGradient);
	EXPECT_TRUE (fills[0].brush.vertical);
	// The first fill after the strip starts at the keyboard's top, 120 - 1200 / 40 = 90, and stops
	// where the strip begins.
	EXPECT_EQ (fills[1].rect.top, 90);
	EXPECT_EQ (fills[1].rect.bottom, 110);
}

TEST (SpectrumPainter, SegmentColumnsCopyTheLitRowsOfThePreparedColumn)
{
	// The back end must be switched before drawBackground, because that call creates the segment
	// images. It is restored before the first assertion, so a failed ASSERT cannot leave later
	// tests on the recording back end.
	GetGraphicsService ()->setBackEnd (IGraphicsService::kRecording);
	Fixture<> f (4, 310, 85);
	f.painter.drawBackground (*f.port);
	GetGraphicsService ()->setBackEnd (IGraphicsService::kCairo);
	ASSERT_TRUE (f.painter.getSegmentOnImage ());
	ASSERT_TRUE (f.painter.getSegmentBackImage ());
	EXPECT_EQ (f.painter.getSegmentBackImage ()->getWidth (), 310);
	EXPECT_EQ (f.painter.getSegmentOnImage ()->getHeight (), 85);

	// Drops the calls made by drawBackground so that only the copies made by draw are counted.
	f.port->clear ();
	// With 1 dB per segment, -84 to 0 dB gives 85 segments, one per pixel row. The lit count is
	// level + 84: -83 lights one, the row from 84 to 85, and -40 lights 44, so its copy starts at
	// row 41. Bands at -84 light none and issue no copy, which leaves three.
	std::vector<float> values (31, -84.f); // nothing lit
	values[0] = 3.f;                       // above top: all
	values[1] = -83.f;                     // one segment
	values[2] = -40.f;
	f.painter.draw (*f.port, dataOf (values));
	std::vector<Call> copies = f.calls (Call::kDrawImageRect);
	ASSERT_EQ (copies.size (), 3u);
	int32_t columnWidth = f.painter.getSegmentOnImage ()->getWidth ();
	EXPECT_EQ (copies[0].source, (Rect {0, 0, columnWidth, 85}));
	EXPECT_EQ (copies[1].source, (Rect {0, 84, columnWidth, 85}));
	// Source and destination start at the same row, so the lit part of the prepared column lands
	// exactly over its place in the background.
	EXPECT_EQ (copies[2].source.top, 85 - 44);
	EXPECT_EQ (copies[2].rect.top, 85 - 44);

	// 2 dB segments with an odd top start the column with a half segment.
	GetGraphicsService ()->setBackEnd (IGraphicsService::kRecording);
	Fixture<> odd (4, 310, 100);
	SpectrumConfig config;
	config.mode = 4;
	// 60 dB in steps of 2 gives 30 segments plus one, hence the 31 in the check below. Each is 100
	// / 31, about 3.23 pixels high, and the half segment at the top about 1.61 before rounding.
	config.levelLow = -61.f;
	config.levelHigh = -1.f;
	config.dBPerSegment = 2.f;
	odd.painter.configure (config);
	odd.painter.drawBackground (*odd.port);
	GetGraphicsService ()->setBackEnd (IGraphicsService::kCairo);
	GraphicsRecordingPort* column = odd.painter.getSegmentOnImage ()->getRecording ();
	ASSERT_NE (column, nullptr);
	Call first = column->getCall (0);
	EXPECT_EQ (first.kind, Call::kFillRect);
	EXPECT_EQ (first.rect.top, 0);
	EXPECT_EQ (first.rect.bottom, SpectrumLayout::round (100. / 31. / 2.));
}

TEST (SpectrumPainter, DenseAndAverageLineModesDrawThroughTheirBatches)
{
	Fixture<> dense (5, 100, 84);
	dense.painter.frameColor = {1, 2, 3, 255};
	std::vector<float> values (10, -42.f);
	std::vector<float> peaks (10, -21.f);
	dense.painter.draw (*dense.port, dataOf (values, &peaks));
	std::vector<Call> batches = dense.calls (Call::kDrawLines);
	ASSERT_EQ (batches.size (), 2u);
	EXPECT_EQ (batches[0].pen.colour, (Colour {1, 2, 3, 255}));
	// Batched lines are stored as pairs of end points, so 100 columns give 200 points and 10 peak
	// marks give 20.
	EXPECT_EQ (batches[0].points.size (), 200u); // a vertical line per column
	EXPECT_EQ (batches[0].points[0], (Point {0, SpectrumLayout::round (42. + dense.painter.slopeOffset)}));
	EXPECT_EQ (batches[0].points[1], (Point {0, 84}));
	EXPECT_EQ (batches[1].pen.colour, kPeak);
	EXPECT_EQ (batches[1].points.size (), 20u); // a mark per band

	Fixture<> line (6, 100, 84);
	std::vector<float> averages (10, -42.f);
	line.painter.draw (*line.port, dataOf (values, nullptr, &averages));
	batches = line.calls (Call::kDrawLines);
	ASSERT_EQ (batches.size (), 1u);
	// Twelve positions joined in sequence make 11 segments, and each segment stores both its ends:
	// 22 points. The last one reaches the right edge at 100.
	EXPECT_EQ (batches[0].points.size (), 22u); // start, ten points, end
	EXPECT_EQ (batches[0].points.back ().x, 100);

	// Without averages mode 6 draws nothing; modes 7 to 9 draw nothing here.
	Fixture<> none (6, 100, 84);
	none.painter.draw (*none.port, dataOf (values));
	EXPECT_EQ (none.port->countCalls (), 0);
	// Values, peaks and averages are all supplied, so an empty recording is due to the mode and
	// not to missing data.
	for (int32_t mode : {-1, 7, 8, 9, 10})
	{
		Fixture<> other (mode, 100, 84);
		other.painter.draw (*other.port, dataOf (values, &peaks, &averages));
		EXPECT_EQ (other.port->countCalls (), 0) << mode;
	}
}

TEST (SpectrumPainter, EveryModeDrawsItsFramesWithoutAllocating)
{
	if (!AllocationCounter::isAvailable ())
		GTEST_SKIP () << "heap blocks are not counted in this build";
	for (int32_t mode = -1; mode <= 9; mode++)
	{
		SonogramPainter painter ({0, 0, 400, 200});
		SpectrumConfig config;
		config.mode = mode;
		painter.configure (config);
		AutoPtr<GraphicsRecordingPort> port (new GraphicsRecordingPort);
		int32_t count = mode == 3 ? 121 : 31;
		std::vector<float> values (size_t (count), -30.f);
		std::vector<float> peaks (size_t (count), -20.f);
		SpectrumData data = dataOf (values, &peaks, &peaks);
		// Changing a level after each frame gives the next one different data, so the count covers
		// real redrawing. The vector is written in place, which keeps the pointer held in data
		// valid.
		auto frame = [&] {
			port->clear ();
			painter.drawBackground (*port);
			painter.draw (*port, data);
			painter.drawOverlay (*port);
			values[0] += 1.f;
		};
		// The first frame runs outside the counting scope, so images and buffers created on first
		// use are not counted. The two frames after it must allocate nothing.
		frame ();
		AllocationCounter::Scope scope;
		frame ();
		frame ();
		EXPECT_EQ (scope.count (), 0) << "mode " << mode;
	}
}

TEST (SpectrumPainter, BadLevelsRangesAndSizesDrawInsideTheArea)
{
	const float nan = std::numeric_limits<float>::quiet_NaN ();
	const float inf = std::numeric_limits<float>::infinity ();
	struct Range
	{
		float levelLow, levelHigh, freqLow, freqHigh, dBPerSegment;
	};
	// After one ordinary range come an empty one, a reversed one with a negative step, one that is
	// not finite with zero frequencies and step, and a tiny step: 84 / 1e-9 is 8.4e10 segments,
	// far more than an int32_t can hold.
	const Range ranges[] = {{-84.f, 0.f, 20.f, 20000.f, 1.f},
	                        {-10.f, -10.f, 20.f, 20000.f, 2.f},
	                        {0.f, -84.f, 20000.f, 20.f, -1.f},
	                        {nan, inf, 0.f, 0.f, 0.f},
	                        {-84.f, 0.f, -5.f, nan, 1e-9f}};
	const Rect rects[] = {{0, 0, 0, 0}, {0, 0, -20, -10}, {0, 0, 1, 1}, {0, 0, 97, 61}};
	for (int32_t mode = -1; mode <= 9; mode++)
		for (const Range& range : ranges)
			for (const Rect& rect : rects)
			{
				SonogramPainter painter (rect);
				SpectrumConfig config;
				config.mode = mode;
				config.levelLow = range.levelLow;
				config.levelHigh = range.levelHigh;
				config.freqLow = range.freqLow;
				config.freqHigh = range.freqHigh;
				config.dBPerSegment = range.dBPerSegment;
				config.slope = 3.f;
				painter.configure (config);
				// The image is at least 1 by 1 even when the painter's rectangle is empty or
				// negative, so a real raster target takes part in each case.
				GraphicsImagePort image (std::max (1, rect.right), std::max (1, rect.bottom));
				AutoPtr<GraphicsRecordingPort> port (new GraphicsRecordingPort);
				for (int32_t count : {0, 1, 31, 121, 1000, -3})
				{
					// The extra element keeps the array non-empty for counts of 0 and -3. The
					// levels repeat as inf, NaN, -inf, NaN, and the same array serves as values,
					// peaks and averages.
					std::vector<float> values (size_t (std::max (count, 0)) + 1, nan);
					for (size_t i = 0; i < values.size (); i += 2)
						values[i] = i % 4 ? -inf : inf;
					SpectrumData data {values.data (), values.data (), values.data (), count};
					for (IGraphicsPort* target :
					     {static_cast<IGraphicsPort*> (port), static_cast<IGraphicsPort*> (&image)})
					{
						painter.drawBackground (*target);
						painter.draw (*target, data);
						painter.drawOverlay (*target);
						painter.drawScale (*target);
					}
					String text;
					painter.getInfoText ({rect.right / 2, rect.bottom / 2}, text);
				}
				// The port is not cleared between counts, so this looks at the calls of all six.
				// The limit of 1 << 20, or 1048576 pixels, is coarse on purpose of scale: it
				// separates runaway coordinates from ordinary ones and is no exact clip test.
				for (const Call& call : port->getCalls ())
					for (const Point& point : call.points)
					{
						EXPECT_LE (std::abs (point.x), 1 << 20) << mode;
						EXPECT_LE (std::abs (point.y), 1 << 20) << mode;
					}
			}
}

TEST (SpectrumPainter, StyleKeysDefaultToTheColoursJustRead)
{
	SonogramPainter painter ({0, 0, 300, 100});
	// Some keys are left out so that their fallback shows: the alternate fill and white note
	// colours take the fill colour, the average colour takes the frame colour and the side colour
	// the curve colour. Peak, lit segment and black note colours have fixed defaults instead.
	painter.readStyle (ViewTests::styleOf ("colour.fft.fillColor = #102030\n"
	                                       "colour.fft.frameColor = #405060\n"
	                                       "colour.fft.curveColor = #708090\n"
	                                       "metric.useScaledGraphicsThreshold = 250.7\n"
	                                       "metric.equalWidthAndGap = 1\n"
	                                       "metric.fft.curvePenSize = 2.5\n"
	                                       "metric.timeCurve.appendUnits = 1\n"
	                                       "colour.wf.minCol = #010203\n"
	                                       "metric.wf.lowLevel = 0.5\n"));
	const Colour fill {0x10, 0x20, 0x30, 255};
	EXPECT_EQ (painter.fillColor, fill);
	EXPECT_EQ (painter.altFillColor, fill);
	EXPECT_EQ (painter.whiteNoteTopColor, fill);
	EXPECT_EQ (painter.avgColor, (Colour {0x40, 0x50, 0x60, 255}));
	EXPECT_EQ (painter.sideColor, (Colour {0x70, 0x80, 0x90, 255}));
	EXPECT_EQ (painter.peakColor, (Colour {255, 255, 255, 255}));
	EXPECT_EQ (painter.segmentOnColor, (Colour {66, 148, 196, 255}));
	EXPECT_EQ (painter.blackNoteTopColor, (Colour {0, 0, 0, 255}));
	// The fraction is cut off, not rounded: 250.7 becomes 250.
	EXPECT_EQ (painter.scaledGraphicsThreshold, 250);
	EXPECT_TRUE (painter.equalWidthAndGap);
	EXPECT_FLOAT_EQ (painter.curvePenSize, 2.5f);
	EXPECT_TRUE (painter.getTimeCurve ().appendUnits);

	// The colour map read its keys: a new low stop halfway up the range.
	const auto& map = *static_cast<WaterfallColorMap*> (painter.getColorMap ());
	EXPECT_EQ (map.minColor, (Colour {1, 2, 3, 255}));
	// A factor is the reciprocal of the distance between neighbouring stops. The first stop moved
	// to 0.5, so the first factor is 1 / 0.5 = 2, and the next stop at 0.6 leaves 0.1, which gives
	// 10.
	EXPECT_FLOAT_EQ (map.factors[0], 2.f);
	EXPECT_FLOAT_EQ (map.factors[1], 10.f); // 1 / (0.6 - 0.5)
	Colour colour;
	// -50 dB sits at 0.5 of the range, exactly on the moved stop, so the result is the low colour
	// itself with nothing of its neighbours mixed in.
	map.map (-50.f, colour); // halfway through -100 .. 0
	EXPECT_EQ (colour, map.lowColor);

	// No style: the defaults of the table.
	SpectrumPainter plain ({0, 0, 300, 100});
	plain.readStyle (nullptr);
	EXPECT_EQ (plain.segmentOffColor, (Colour {24, 51, 63, 255}));
	EXPECT_EQ (plain.scaledGraphicsThreshold, 500);
	EXPECT_FALSE (plain.equalWidthAndGap);
}
