// Pictures of level meters for a person to look at, with real fonts: PNG
// files in the test's temporary folder, and also in the folder that the
// environment variable ZC_METER_SNAPSHOTS names, when it is set. The lit
// columns of a meter are also counted by a Python reader of the PNG file.

#include "audioviews/graphics/GraphicsFactory.h"
#include "audioviews/meters/LevelMeterDisplay.h"
#include "audioviews/meters/LevelMeterScale.h"
#include "audioviews/meters/MeterImageCache.h"
#include "audioviews/painters/ScalePainter.h"
#include "audioviews/painters/ScaleStyle.h"
#include "audioviews/scales/FrequencyScale.h"

#include "../painters/CairoMetrics.h"
#include "MeterViewFixture.h"
#include "params/ParamList.h"
#include "platform/gui/GraphicsImagePort.h"
#include "platform/gui/GraphicsRecordingPort.h"
#include "platform/gui/GraphicsText.h"
#include "storage/ValueCurve.h"
#include "storage/files/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace ViewTests;

namespace {

using Display = MeterView<LevelMeterDisplay>;
using Scale = MeterView<LevelMeterScale>;

/** The view drawn into a bitmap of its size. */
AutoPtr<IBitmap> picture (const std::function<void (IGraphicsPort&)>& draw, int32_t width, int32_t height)
{
	AutoPtr<IBitmap> bitmap (GraphicsFactory::createBitmap (width, height, IBitmap::kAlpha, 1.f));
	AutoPtr<IGraphicsPort> port (GraphicsFactory::createBitmapGraphics (bitmap));
	draw (*port);
	return bitmap;
}

/** Writes the pictures side by side (or one below the other) with a grey
    gap, into the test folder and the snapshot folder. */
void writeSheet (const TestSupport::TestFolder& folder, const std::string& name,
                 const std::vector<AutoPtr<IBitmap>>& pictures, bool sideBySide)
{
	const int32_t gap = 6;
	int32_t width = 0;
	int32_t height = 0;
	for (const AutoPtr<IBitmap>& p : pictures)
	{
		width = sideBySide ? width + p->getWidth () + gap : std::max (width, p->getWidth ());
		height = sideBySide ? std::max (height, p->getHeight ()) : height + p->getHeight () + gap;
	}
	AutoPtr<GraphicsImagePort> sheet (new GraphicsImagePort (width + 2 * gap, height + 2 * gap));
	sheet->fillRect ({0, 0, width + 2 * gap, height + 2 * gap}, Brush (Brush::kSolid, {96, 96, 96, 255}));
	Point at {gap, gap};
	for (const AutoPtr<IBitmap>& p : pictures)
	{
		sheet->drawImage (p, at);
		(sideBySide ? at.x : at.y) += (sideBySide ? p->getWidth () : p->getHeight ()) + gap;
	}
	EXPECT_TRUE (sheet->writePng ((folder / name).c_str ()));
	if (const char* target = std::getenv ("ZC_METER_SNAPSHOTS"))
		if (*target)
			sheet->writePng ((std::string (target) + "/" + name).c_str ());
}

/** Lit columns (red + green above 150, blue below 100) of a row of a PNG
    file, as a plain Python reader of the file counts them; -1 on failure. */
int countLitByPython (const TestSupport::TestFolder& folder, const std::string& png, int row)
{
	std::string script = folder / "count.py";
	TestSupport::writeFile (script, R"(import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
pos, idat = 8, b''
while pos < len(data):
    length, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b'IHDR':
        width, height, depth, colour = struct.unpack('>IIBB', body[:10])
    elif kind == b'IDAT':
        idat += body
    pos += 12 + length
assert depth == 8 and colour in (2, 6)
bpp = 4 if colour == 6 else 3
raw, stride, rows, prev, at = zlib.decompress(idat), width * bpp, [], bytearray(width * bpp), 0
for y in range(height):
    kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
    at += 1 + stride
    for i in range(stride):
        a = line[i - bpp] if i >= bpp else 0
        b, c = prev[i], prev[i - bpp] if i >= bpp else 0
        if kind == 1: line[i] = (line[i] + a) & 255
        elif kind == 2: line[i] = (line[i] + b) & 255
        elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif kind == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line)
    prev = line
line = rows[int(sys.argv[2])]
print(sum(1 for x in range(width) if line[x * bpp] + line[x * bpp + 1] > 150 and line[x * bpp + 2] < 100))
)");
	std::string command = "/usr/bin/python3 '" + script + "' '" + (folder / png) + "' " + std::to_string (row);
	FILE* pipe = popen (command.c_str (), "r");
	if (!pipe)
		return -1;
	int count = -1;
	if (std::fscanf (pipe, "%d", &count) != 1)
		count = -1;
	pclose (pipe);
	return count;
}

/** The speaker's main meter layout: -72..+6 dB through five points, marks
    from -60 to +6. */
const SegmentCurve::Point kMainPoints[] = {{0.f, -72.f}, {0.25f, -36.f}, {0.5f, -12.f}, {0.8f, 0.f}, {1.f, 6.f}};
const float kMainMarks[] = {-60.f, -36.f, -24.f, -12.f, -6.f, 0.f, 6.f};

const SegmentCurve& mainCurve ()
{
	static const SegmentCurve curve (5, kMainPoints);
	return curve;
}

AutoPtr<GraphicsImagePort> pixelsOf (const std::function<void (IGraphicsPort&)>& draw, int32_t width, int32_t height)
{
	AutoPtr<GraphicsImagePort> port (new GraphicsImagePort (width, height));
	port->fillRect ({0, 0, width, height}, Brush (Brush::kSolid, {0, 0, 0, 255}));
	draw (*port);
	return port;
}

/** Pixels that differ between two pictures of one size. */
int countDifferences (const GraphicsImagePort& a, const GraphicsImagePort& b, int32_t width, int32_t height)
{
	int differences = 0;
	for (int32_t y = 0; y < height; y++)
		for (int32_t x = 0; x < width; x++)
			differences += !(a.getPixel (x, y) == b.getPixel (x, y));
	return differences;
}

void printProbe (const char* probe, const std::string& found)
{
	std::printf ("| %-62s | %-44s |\n", probe, found.c_str ());
}

} // namespace

TEST (MeterSnapshots, MetersAtAFewLevelsAsPictures)
{
	CairoMetrics metrics;
	MeterImageCache::instance ().clear ();
	TestSupport::TestFolder folder;
	const float levels[] = {-48.f, -20.f, -6.f, -1.f, 4.f};
	const uint32_t peaks = MeterDisplayModel::kShowLevel | MeterDisplayModel::kShowPeak;

	// Mono and stereo, horizontal, with peak-hold marks above the levels.
	for (int32_t channels : {1, 2})
	{
		AutoPtr<MeterDisplayModel> model = makeModel (channels, peaks);
		Display display = makeDisplay (model, 300, 44,
		                               "metric.ticksize = 2\nmetric.peakhold.strokewidth = 2\n"
		                               "font.textfont = 10 DejaVu Sans\n");
		std::vector<AutoPtr<IBitmap>> sheet;
		for (float level : levels)
		{
			for (int32_t channel = 0; channel < channels; channel++)
			{
				model->setMeterValue (MeterDisplayModel::kLevel, channel, level - 4 * channel);
				model->setMeterValue (MeterDisplayModel::kPeak, channel, level + 3 - 4 * channel);
			}
			sheet.push_back (picture ([&] (IGraphicsPort& port) { display.draw (port); }, 300, 44));
		}
		writeSheet (folder, channels == 1 ? "meter-mono.png" : "meter-stereo.png", sheet, false);
	}

	// Loudness: short-term and momentary, integrated marker.
	{
		AutoPtr<MeterDisplayModel> model = makeModel (1, MeterDisplayModel::kLoudnessMode);
		ParamList list;
		model->createLoudnessParams (list);
		Display display = makeDisplay (model, 300, 44, "metric.ticksize = 2\nfont.textfont = 10 DejaVu Sans\n");
		std::vector<AutoPtr<IBitmap>> sheet;
		for (float level : levels)
		{
			model->setLoudnessValue (MeterDisplayModel::kShortTerm, level);
			model->setLoudnessValue (MeterDisplayModel::kMomentary, level + 3);
			model->setLoudnessValue (MeterDisplayModel::kIntegrated, -23);
			sheet.push_back (picture ([&] (IGraphicsPort& port) { display.draw (port); }, 300, 44));
		}
		writeSheet (folder, "meter-loudness.png", sheet, false);
	}

	// The 200 x 40 meter with the default font: its labels keep apart.
	{
		AutoPtr<MeterDisplayModel> model = makeModel (1, peaks);
		Display display = makeDisplay (model, 200, 40, "");
		std::vector<AutoPtr<IBitmap>> sheet;
		for (float level : levels)
		{
			model->setMeterValue (MeterDisplayModel::kLevel, 0, level);
			model->setMeterValue (MeterDisplayModel::kPeak, 0, level + 3);
			sheet.push_back (picture ([&] (IGraphicsPort& port) { display.draw (port); }, 200, 40));
		}
		writeSheet (folder, "meter-small.png", sheet, false);
	}

	// Vertical, on the speaker's main layout, with its stand-alone scale
	// beside it: the scale's label column is as wide as its widest label.
	{
		AutoPtr<MeterDisplayModel> model = makeModel (2, peaks);
		model->setScale (&mainCurve ());
		model->setScaleValues (kMainMarks, 7);
		Display display = makeDisplay (model, 40, 240, "metric.ticksize = 2\nmetric.scalesize = 0\n");
		Scale scale (new LevelMeterScale (model, {0, 0, 30, 240}));
		scale.attach (styleOf ("colour.backcolor = #202020\nfont.textfont = 10 DejaVu Sans\n"));
		std::vector<AutoPtr<IBitmap>> sheet;
		sheet.push_back (picture ([&] (IGraphicsPort& port) { scale.draw (port); }, 30, 240));
		for (float level : levels)
		{
			for (int32_t channel = 0; channel < 2; channel++)
			{
				model->setMeterValue (MeterDisplayModel::kLevel, channel, level - 4 * channel);
				model->setMeterValue (MeterDisplayModel::kPeak, channel, level + 3 - 4 * channel);
			}
			sheet.push_back (picture ([&] (IGraphicsPort& port) { display.draw (port); }, 40, 240));
		}
		writeSheet (folder, "meter-vertical.png", sheet, true);
	}
	MeterImageCache::instance ().clear ();
}

TEST (MeterSnapshots, LitColumnsOfTheWrittenPictureMatchThePosition)
{
	TestSupport::TestFolder folder;
	AutoPtr<MeterDisplayModel> model = makeModel (1);
	Display display = makeDisplay (model, 200, 40, "");
	for (float level : {-60.f, -30.f, -20.f, -6.f, 0.f, 6.f})
	{
		model->setMeterValue (MeterDisplayModel::kLevel, 0, level);
		AutoPtr<GraphicsImagePort> port (new GraphicsImagePort (200, 40));
		port->setMode (0);
		display.draw (*port);
		ASSERT_TRUE (port->writePng ((folder / "level.png").c_str ()));
		int expected = int ((level + 60) / 66.0 * 200 + 0.5);
		EXPECT_NEAR (countLitByPython (folder, "level.png", 14), expected, 1) << level;
	}
}

// What a person would see, probed in the pixels (real fonts) and printed as
// one table: the vertical scale's labels keep their signs, labels never
// touch, frequency labels are whole, a shared cached image never shows
// another meter, and the order of the set-up does not matter.
TEST (MeterSnapshots, PixelProbes)
{
	CairoMetrics metrics;
	MeterImageCache::instance ().clear ();
	ScaleImageCache::instance ().clear ();
	std::printf ("| %-62s | %-44s |\n|%s|%s|\n", "probe", "found", std::string (64, '-').c_str (),
	             std::string (46, '-').c_str ());

	// The vertical stand-alone scale, 30 x 240 with a 10-pt font and no
	// "scalesize": the "-12" label (at the middle of the curve) has its minus
	// sign lit left of the "1", inside the image.
	{
		AutoPtr<MeterDisplayModel> model = makeModel (2);
		model->setScale (&mainCurve ());
		model->setScaleValues (kMainMarks, 7);
		Scale scale (new LevelMeterScale (model, {0, 0, 30, 240}));
		IVisualStyle* style = styleOf ("colour.backcolor = #202020\nfont.textfont = 10 DejaVu Sans\n");
		scale.attach (style);
		ScaleStyle labels (nullptr);
		labels.read (style);
		AutoPtr<GraphicsImagePort> pixels = pixelsOf ([&] (IGraphicsPort& port) { scale.draw (port); }, 30, 240);
		const int32_t top = int32_t ((1 - 0.5) * 239 - 5 + 0.5);
		// Columns lit in the label's band, grouped into runs of glyphs.
		struct Run
		{
			int32_t first = 0;
			int32_t columns = 0;
			int32_t rows = 0; ///< the most rows lit in one of its columns
		};
		std::vector<Run> runs;
		bool inRun = false;
		for (int32_t x = 0; x < 30; x++)
		{
			int32_t rows = 0;
			for (int32_t y = top; y < top + 10; y++)
				rows += pixels->getPixel (x, y).red > 110;
			if (rows > 0 && !inRun)
				runs.push_back ({x, 0, 0});
			if (rows > 0)
			{
				runs.back ().columns++;
				runs.back ().rows = std::max (runs.back ().rows, rows);
			}
			inRun = rows > 0;
		}
		ASSERT_GE (runs.size (), 3u) << "a minus sign, a 1 and a 2";
		// A whole minus sign: flat, and as wide as the font draws it (a sign
		// cut at the image's edge would leave a stub of a column or two).
		const int32_t minus = Font::measureTextWidth ("-", labels.font);
		EXPECT_LE (runs[0].rows, 2) << "the first glyph is the flat minus sign";
		EXPECT_GE (runs[0].columns, minus - 2) << "the minus sign is whole";
		EXPECT_GE (runs[1].rows, 6) << "then the tall 1";
		printProbe ("vertical scale \"-12\": minus sign's columns (rows), then glyphs",
		            "columns " + std::to_string (runs[0].first) + ".." +
		                std::to_string (runs[0].first + runs[0].columns - 1) + " (" + std::to_string (runs[0].rows) +
		                " rows lit), then " + std::to_string (runs.size () - 1) + " glyph runs");
	}

	// The 200 x 40 level meter with the default font: no two labels of its
	// scale closer than the label spacing.
	{
		RecordingBitmaps recording;
		AutoPtr<MeterDisplayModel> model = makeModel (1);
		Display display = makeDisplay (model, 200, 40, "");
		auto* background = static_cast<IBitmap*> (display.control->getBackgroundImage ());
		ASSERT_NE (background, nullptr);
		std::vector<Rect> labels;
		for (const GraphicsRecordingPort::Call& call : background->getRecording ()->getCalls ())
			if (call.kind == GraphicsRecordingPort::Call::kDrawText)
				labels.push_back (call.rect);
		ASSERT_GE (labels.size (), 4u);
		std::sort (labels.begin (), labels.end (), [] (const Rect& a, const Rect& b) { return a.left < b.left; });
		int32_t closest = INT32_MAX;
		for (size_t i = 1; i < labels.size (); i++)
			closest = std::min (closest, labels[i].left - labels[i - 1].right);
		EXPECT_GE (closest, ScaleStyle (nullptr).labelSpacing);
		printProbe ("200 x 40 meter: labels drawn, closest gap (spacing 3)",
		            std::to_string (labels.size ()) + " labels, " + std::to_string (closest) + " px");
	}

	// A frequency axis of the grid painter at 400 px, whose grid lines do
	// not show (so no label has to keep clear of them): "100 Hz" is as wide
	// as its text.
	{
		RecordingBitmaps recording;
		AutoPtr<FrequencyScale> frequencies (new FrequencyScale (20.f, 20000.f));
		frequencies->setShowUnit (true);
		ScalePainter painter ({0, 0, 400, 200}, frequencies, nullptr);
		painter.fineColor.alpha = 0;
		painter.gridColor.alpha = 0;
		GraphicsRecordingPort port;
		painter.drawHorizontal (port, 0);
		int32_t width = -1;
		for (const GraphicsRecordingPort::Call& call : port.getCalls ())
			if (call.kind == GraphicsRecordingPort::Call::kDrawText && MutableCString (call.text) == "100 Hz")
				width = call.rect.getWidth ();
		const int32_t text = Font::measureTextWidth ("100 Hz", painter.font);
		EXPECT_GE (width, text);
		printProbe ("\"100 Hz\" label box width / text width",
		            std::to_string (width) + " / " + std::to_string (text) + " px");
	}

	// With one cached style shared: a loudness meter after a mono one of the
	// same size, and a K-system meter after a plain one, draw as they do
	// without the cache.
	{
		const std::string cached = "metric.cached = 1\nmetric.ticksize = 2\nfont.textfont = 10 DejaVu Sans\n";
		const std::string uncached = "metric.ticksize = 2\nfont.textfont = 10 DejaVu Sans\n";
		struct Case
		{
			const char* name;
			uint32_t first;
			uint32_t second;
		};
		for (const Case& c :
		     {Case {"loudness after mono", MeterDisplayModel::kShowLevel, MeterDisplayModel::kLoudnessMode},
		      Case {"K-system after plain", MeterDisplayModel::kShowLevel,
		            MeterDisplayModel::kShowLevel | MeterDisplayModel::kKSystemColors}})
		{
			MeterImageCache::instance ().clear ();
			IVisualStyle* shared = styleOf (cached);
			AutoPtr<MeterDisplayModel> firstModel = makeModel (1, c.first);
			Display first (new LevelMeterDisplay (firstModel, Rect {0, 0, 300, 44}, true));
			first.attach (shared);
			AutoPtr<MeterDisplayModel> secondModel = makeModel (1, c.second);
			ParamList list;
			secondModel->createLoudnessParams (list);
			secondModel->setMeterValue (MeterDisplayModel::kLevel, 0, -3);
			secondModel->setLoudnessValue (MeterDisplayModel::kShortTerm, -3);
			secondModel->setLoudnessValue (MeterDisplayModel::kMomentary, -1);
			Display second (new LevelMeterDisplay (secondModel, Rect {0, 0, 300, 44}, true));
			second.attach (shared);
			MeterImageCache::instance ().clear ();
			Display alone = makeDisplay (secondModel, 300, 44, uncached);
			AutoPtr<GraphicsImagePort> withCache =
				pixelsOf ([&] (IGraphicsPort& port) { second.draw (port); }, 300, 44);
			AutoPtr<GraphicsImagePort> without = pixelsOf ([&] (IGraphicsPort& port) { alone.draw (port); }, 300, 44);
			const int differences = countDifferences (*withCache, *without, 300, 44);
			EXPECT_EQ (differences, 0) << c.name;
			printProbe ((std::string (c.name) + ", shared cached style: pixels unlike uncached").c_str (),
			            std::to_string (differences) + " of " + std::to_string (300 * 44));
		}
	}

	// A meter made before the scale is set draws as one made after it.
	{
		AutoPtr<MeterDisplayModel> before (new MeterDisplayModel);
		before->setChannelCount (1);
		before->createMeter (MeterDisplayModel::kLevel, 0);
		before->setScale (&mainCurve ());
		before->setScaleValues (kMainMarks, 7);
		AutoPtr<MeterDisplayModel> after (new MeterDisplayModel);
		after->setChannelCount (1);
		after->setScale (&mainCurve ());
		after->setScaleValues (kMainMarks, 7);
		after->createMeter (MeterDisplayModel::kLevel, 0);
		before->setMeterValue (MeterDisplayModel::kLevel, 0, -9);
		after->setMeterValue (MeterDisplayModel::kLevel, 0, -9);
		Display first = makeDisplay (before, 300, 44, "font.textfont = 10 DejaVu Sans\n");
		Display second = makeDisplay (after, 300, 44, "font.textfont = 10 DejaVu Sans\n");
		AutoPtr<GraphicsImagePort> a = pixelsOf ([&] (IGraphicsPort& port) { first.draw (port); }, 300, 44);
		AutoPtr<GraphicsImagePort> b = pixelsOf ([&] (IGraphicsPort& port) { second.draw (port); }, 300, 44);
		const int differences = countDifferences (*a, *b, 300, 44);
		EXPECT_EQ (differences, 0);
		EXPECT_NEAR (before->getMeterPosition (MeterDisplayModel::kLevel, 0), mainCurve ().toNormalized (-9.f), 1e-6);
		printProbe ("-9 dB, meter made before setScale: pixels unlike one after",
		            std::to_string (differences) + " of " + std::to_string (300 * 44));
	}
	MeterImageCache::instance ().clear ();
	ScaleImageCache::instance ().clear ();
}
