// A frame of 10,000 line segments through a line batch on the recording
// port (goal: under 0.1 ms, no allocation per segment; heap blocks a frame
// counted), beside the port taking the same points in one drawLines call.

#include "app/LineBatch.h"

#include "support/AllocationCounter.h"

#include "platform/gui/GraphicsRecordingPort.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int32_t kSegments = 10000;
constexpr int32_t kBatchPoints = 500;
const Pen kPen {Pen::kSolid, Colour {0, 200, 0, 255}, 1.f};

void frame (LineBatch& batch, GraphicsRecordingPort& port)
{
	port.clear ();
	for (int32_t i = 0; i < kSegments; i++)
		batch.addLine (port, {i % 1000, i / 1000}, {i % 1000, i / 1000 + 8});
	batch.flush (port);
}

void LineBatch_10000SegmentsAFrame_RecordingPort (benchmark::State& state)
{
	AutoPtr<GraphicsRecordingPort> port (new GraphicsRecordingPort (0));
	LineBatch batch (kBatchPoints, kPen);
	frame (batch, *port); // warms the port's logs
	int64_t blocks = 0;
	int64_t frames = 0;
	for (auto _ : state)
	{
		AllocationCounter::Scope scope;
		frame (batch, *port);
		blocks += AllocationCounter::isAvailable () ? scope.count () : 0;
		frames++;
	}
	state.counters["blocks/frame"] = double (blocks) / double (frames);
	state.counters["points"] = double (port->countPoints ());
}
BENCHMARK (LineBatch_10000SegmentsAFrame_RecordingPort)->Unit (benchmark::kMicrosecond);

void Peer_OneDrawLinesOfTheSamePoints_RecordingPort (benchmark::State& state)
{
	AutoPtr<GraphicsRecordingPort> port (new GraphicsRecordingPort (0));
	std::vector<Point> points;
	for (int32_t i = 0; i < kSegments; i++)
	{
		points.push_back ({i % 1000, i / 1000});
		points.push_back ({i % 1000, i / 1000 + 8});
	}
	for (auto _ : state)
	{
		port->clear ();
		port->drawLines (points.data (), int32_t (points.size ()), kPen);
		benchmark::ClobberMemory ();
	}
}
BENCHMARK (Peer_OneDrawLinesOfTheSamePoints_RecordingPort)->Unit (benchmark::kMicrosecond);

} // namespace
