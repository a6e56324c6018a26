// Frames of 10,000 line segments on the graphics ports: the recording port
// (goal: under 0.1 ms a frame, no allocation once warmed) beside a plain copy
// of the same points, and the cairo image port at 1000 x 600.

#include "platform/gui/GraphicsImagePort.h"
#include "platform/gui/GraphicsRecordingPort.h"

#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int32_t kSegments = 10000;
/** Points a batch hands to one drawLines call, as a line batch would. */
constexpr int32_t kBatchPoints = 200;

/** Short segments spread over a 1000 x 600 area, like a spectrum's bars. */
std::vector<Point> makeSegments ()
{
	std::vector<Point> points;
	points.reserve (2 * kSegments);
	for (int32_t i = 0; i < kSegments; i++)
	{
		int32_t x = (i * 7) % 1000;
		int32_t y = (i * 13) % 600;
		points.push_back ({x, y});
		points.push_back ({x + (i % 5) - 2, (y + 9) % 600});
	}
	return points;
}

const Pen kPen {Pen::kSolid, Colour {255, 0, 0, 255}, 1};

void drawFrame (IGraphicsPort& port, const std::vector<Point>& points)
{
	for (int32_t first = 0; first < 2 * kSegments; first += kBatchPoints)
		port.drawLines (points.data () + first, kBatchPoints, kPen);
}

void reportAllocations (benchmark::State& state, int64_t blocks)
{
	if (AllocationCounter::isAvailable ())
		state.counters["allocations/frame"] = double (blocks) / double (state.iterations ());
}

} // namespace

/** The recording port, 50 drawLines calls of 100 segments a frame. */
static void RecordingPortBatches (benchmark::State& state)
{
	std::vector<Point> points = makeSegments ();
	AutoPtr<GraphicsRecordingPort> port (new GraphicsRecordingPort);
	drawFrame (*port, points);
	port->clear ();
	int64_t blocks = 0;
	for (auto _ : state)
	{
		AllocationCounter::Scope scope;
		port->setMode (0);
		drawFrame (*port, points);
		port->setMode (IGraphicsPort::kAntialias);
		blocks += scope.count ();
		port->clear ();
	}
	reportAllocations (state, blocks);
	state.counters["segments/s"] =
		benchmark::Counter (double (kSegments), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK (RecordingPortBatches)->Unit (benchmark::kMicrosecond);

/** The recording port, one drawLine call per segment. */
static void RecordingPortSingleLines (benchmark::State& state)
{
	std::vector<Point> points = makeSegments ();
	AutoPtr<GraphicsRecordingPort> port (new GraphicsRecordingPort);
	auto frame = [&] {
		for (int32_t i = 0; i < 2 * kSegments; i += 2)
			port->drawLine (points[size_t (i)], points[size_t (i) + 1], kPen);
	};
	frame ();
	port->clear ();
	int64_t blocks = 0;
	for (auto _ : state)
	{
		AllocationCounter::Scope scope;
		frame ();
		blocks += scope.count ();
		port->clear ();
	}
	reportAllocations (state, blocks);
}
BENCHMARK (RecordingPortSingleLines)->Unit (benchmark::kMicrosecond);

/** The peer: copying the frame's points into a warmed buffer. */
static void PlainCopyOfThePoints (benchmark::State& state)
{
	std::vector<Point> points = makeSegments ();
	std::vector<Point> copy (points.size ());
	for (auto _ : state)
	{
		for (int32_t first = 0; first < 2 * kSegments; first += kBatchPoints)
			std::memcpy (copy.data () + first, points.data () + first, kBatchPoints * sizeof (Point));
		benchmark::DoNotOptimize (copy.data ());
		benchmark::ClobberMemory ();
	}
}
BENCHMARK (PlainCopyOfThePoints)->Unit (benchmark::kMicrosecond);

/** The cairo image port at 1000 x 600: clear, then 10,000 segments; the
    argument is the drawing mode (1 antialiased). */
static void ImagePortFrame (benchmark::State& state)
{
	std::vector<Point> points = makeSegments ();
	AutoPtr<GraphicsImagePort> port (new GraphicsImagePort (1000, 600));
	port->setMode (uint32_t (state.range (0)));
	for (auto _ : state)
	{
		port->fillRect ({0, 0, 1000, 600}, Brush {Brush::kSolid, Colour {255, 255, 255, 255}});
		drawFrame (*port, points);
		benchmark::DoNotOptimize (port->getPixel (0, 0));
	}
}
BENCHMARK (ImagePortFrame)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
