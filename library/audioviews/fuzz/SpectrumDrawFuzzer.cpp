// The spectrum and sonogram painters over random configurations and frames:
// any mode, level and frequency ranges (reversed, equal, at 0 Hz, NaN),
// segment sizes, rectangles (empty or negative), row steps and band levels,
// drawn in every layer on the recording port and into cairo images.
//
// Input: a configuration header (see Header), then 32-bit floats for the
// values, peaks and averages of the frame.

#include "audioviews/spectrum/SonogramPainter.h"

#include "platform/gui/GraphicsImagePort.h"
#include "platform/gui/GraphicsRecordingPort.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct Header
{
	int8_t mode;
	uint8_t flags;
	int16_t width;
	int16_t height;
	int16_t rowPixels;
	int16_t count;
	uint8_t options; ///< bit 0 equalWidthAndGap, 1 peaks, 2 averages, 3 cairo, 4 micro, 5 embedded scale
	uint8_t threshold;
	float levelLow;
	float levelHigh;
	float freqLow;
	float freqHigh;
	float dBPerSegment;
	float slope;
	float secondsPerBlock;
	float imageScale;
};

} // namespace

/** Fontconfig (cairo's text) keeps its caches until exit: not a leak of ours. */
extern "C" __attribute__ ((weak, visibility ("default"), used)) const char* __lsan_default_suppressions ()
{
	return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	Header header;
	if (size < sizeof (header))
		return 0;
	std::memcpy (&header, data, sizeof (header));
	data += sizeof (header);
	size -= sizeof (header);

	std::vector<float> levels (size / 4);
	if (!levels.empty ())
		std::memcpy (levels.data (), data, levels.size () * 4);
	// Keep images small: the painters' work grows with the area.
	int32_t width = std::clamp<int32_t> (header.width, -20, 700);
	int32_t height = std::clamp<int32_t> (header.height, -20, 300);
	int32_t count = std::clamp<int32_t> (header.count, -5, int32_t (levels.size () / 3));
	size_t third = levels.size () / 3;

	SpectrumConfig config;
	config.mode = header.mode;
	config.flags = header.flags;
	config.levelLow = header.levelLow;
	config.levelHigh = header.levelHigh;
	config.freqLow = header.freqLow;
	config.freqHigh = header.freqHigh;
	config.dBPerSegment = header.dBPerSegment;
	config.slope = header.slope;
	config.secondsPerBlock = header.secondsPerBlock;
	config.slopePointsLevel = header.options & 0x40 ? 1.f : 0.f;

	SpectrumData frame;
	frame.count = count;
	frame.values = count > 0 ? levels.data () : nullptr;
	frame.peaks = header.options & 2 && count > 0 ? levels.data () + third : nullptr;
	frame.averages = header.options & 4 && count > 0 ? levels.data () + 2 * third : nullptr;

	SonogramPainter painter ({0, 0, width, height});
	painter.equalWidthAndGap = header.options & 1;
	painter.micro = header.options & 0x10;
	painter.embeddedScale = header.options & 0x20;
	painter.scaledGraphicsThreshold = header.threshold * 4;
	painter.configure (config);
	painter.setResolution (header.rowPixels);
	if (std::isfinite (header.imageScale) && header.imageScale > 0.25f && header.imageScale < 4.f)
		painter.setImageScale (header.imageScale);
	painter.setRect ({0, 0, width, height});

	AutoPtr<IGraphicsPort> port;
	if (header.options & 8)
		port = new GraphicsImagePort (std::max (1, width), std::max (1, height));
	else
		port = static_cast<IGraphicsPort*> (new GraphicsRecordingPort);
	for (int frameIndex = 0; frameIndex < 2; frameIndex++)
	{
		painter.drawBackground (*port);
		painter.drawScale (*port);
		painter.draw (*port, frame);
		painter.drawAlternate (*port, frame);
		painter.drawOverlay (*port);
		painter.drawSlopeLine (*port, {width / 2, height / 2});
	}
	painter.drawColorScale (*port, {0, 0, std::max (1, width / 8), std::max (1, height)});
	painter.drawColorScale (*port, {0, 0, std::max (1, width), std::max (1, height / 8)});
	String text;
	painter.getInfoText ({width / 3, height / 3}, text);
	return 0;
}
