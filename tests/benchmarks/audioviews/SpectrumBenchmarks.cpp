// Spectrum and sonogram frames. "allocs_per_frame" counts the heap blocks a
// frame allocates after the first (goal: none in any mode).
// - A third-octave frame with peaks and the averaged spline curve at 1000 ×
//   300 on the recording port (goal: under 0.2 ms), beside the bars alone.
// - A waterfall frame of 1000 × 400 on cairo: scroll, 512 bands of colours
//   written into the locked pixels and the bitmap drawn into a cairo image
//   of the same size (goal: under 1 ms), beside the bitmap drawn alone.
// - One frame of each mode 0 to 9 on the recording port.

#include "audioviews/spectrum/SonogramPainter.h"

#include "platform/gui/GraphicsImagePort.h"
#include "platform/gui/GraphicsRecordingPort.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

struct Frame
{
	std::vector<float> values;
	std::vector<float> peaks;
	std::vector<float> averages;

	explicit Frame (int32_t count)
	{
		for (int32_t i = 0; i < count; i++)
		{
			float level = -60.f + 25.f * std::sin (i * 0.37f);
			values.push_back (level);
			peaks.push_back (level + 6.f);
			averages.push_back (level - 3.f);
		}
	}

	SpectrumData data (bool withMarks) const
	{
		return {values.data (), withMarks ? peaks.data () : nullptr, withMarks ? averages.data () : nullptr,
		        int32_t (values.size ())};
	}
};

template<class Draw>
void countFrames (benchmark::State& state, Draw&& draw)
{
	draw (); // first frame: the painter's kept storage
	int64_t blocks = 0;
	{
		AllocationCounter::Scope counter;
		for (auto _ : state)
			draw ();
		blocks = counter.count ();
	}
	state.counters["allocs_per_frame"] = double (blocks) / double (state.iterations ());
}

void thirdOctave (benchmark::State& state, bool withMarks)
{
	SpectrumPainter painter ({0, 0, 1000, 300});
	SpectrumConfig config;
	config.mode = SpectrumLayout::kThird;
	painter.configure (config);
	AutoPtr<GraphicsRecordingPort> port (new GraphicsRecordingPort);
	Frame frame (31);
	countFrames (state, [&] {
		port->clear ();
		painter.draw (*port, frame.data (withMarks));
		benchmark::DoNotOptimize (port->countCalls ());
	});
}

void BM_ThirdOctaveFrameWithPeaksAndAverages (benchmark::State& state)
{
	thirdOctave (state, true);
}
BENCHMARK (BM_ThirdOctaveFrameWithPeaksAndAverages)->Unit (benchmark::kMicrosecond);

void BM_ThirdOctaveBarsAlone (benchmark::State& state)
{
	thirdOctave (state, false);
}
BENCHMARK (BM_ThirdOctaveBarsAlone)->Unit (benchmark::kMicrosecond);

void BM_WaterfallFrame1000x400 (benchmark::State& state)
{
	SonogramPainter painter ({0, 0, 1000, 400});
	SpectrumConfig config;
	config.mode = SpectrumLayout::kWaterfall;
	painter.configure (config);
	AutoPtr<GraphicsImagePort> port (new GraphicsImagePort (1000, 400));
	Frame frame (512);
	countFrames (state, [&] { painter.draw (*port, frame.data (false)); });
}
BENCHMARK (BM_WaterfallFrame1000x400)->Unit (benchmark::kMicrosecond);

void BM_WaterfallBitmapDrawnAlone (benchmark::State& state)
{
	SonogramPainter painter ({0, 0, 1000, 400});
	SpectrumConfig config;
	config.mode = SpectrumLayout::kWaterfall;
	painter.configure (config);
	AutoPtr<GraphicsImagePort> port (new GraphicsImagePort (1000, 400));
	Frame frame (512);
	countFrames (state, [&] { painter.drawCached (*port, frame.data (false)); });
}
BENCHMARK (BM_WaterfallBitmapDrawnAlone)->Unit (benchmark::kMicrosecond);

void BM_EveryModeFrame (benchmark::State& state)
{
	int32_t mode = int32_t (state.range (0));
	SonogramPainter painter ({0, 0, 1000, 300});
	SpectrumConfig config;
	config.mode = mode;
	painter.configure (config);
	AutoPtr<GraphicsRecordingPort> port (new GraphicsRecordingPort);
	int32_t count = mode == SpectrumLayout::kSemitone ? 121 : mode >= SpectrumLayout::kDense ? 512 : 31;
	Frame frame (count);
	countFrames (state, [&] {
		port->clear ();
		painter.drawBackground (*port);
		painter.draw (*port, frame.data (true));
		painter.drawOverlay (*port);
	});
}
BENCHMARK (BM_EveryModeFrame)->DenseRange (0, 9)->Unit (benchmark::kMicrosecond);

} // namespace
